// Small PDF files that cost a reader far more than their size: what the
// reading budgets stop. Each is a valid PDF of one page.
#pragma once

#include <cstddef>
#include <filesystem>

namespace sorvanta::fixtures {

// A page whose compressed content stream draws `characters` characters of
// text: a few hundred kilobytes that extract to gigabytes.
void write_text_bomb_pdf(const std::filesystem::path& path, std::size_t characters);

// A page that draws a form, which draws the next form `fan_out` times, and so
// on `depth` levels down to a small square: reading it takes no memory to
// speak of and does not end in any lifetime for a depth of 20 or more.
void write_form_nest_pdf(const std::filesystem::path& path, int depth, int fan_out);

// A form of `field_count` fields whose value is one and the same text of
// `value_bytes` bytes, stored once.
void write_large_form_values_pdf(const std::filesystem::path& path, std::size_t value_bytes,
                                 int field_count);

// A form whose one field with a value sits `levels` levels down a chain of
// fields named "a", its own name "z".
void write_deep_form_pdf(const std::filesystem::path& path, int levels);

}  // namespace sorvanta::fixtures
