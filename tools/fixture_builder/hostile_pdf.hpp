// Small PDF files that cost a reader far more than their size, or that nest
// deeper than a recursive reader's stack: what the reading budgets and
// bounds stop. Each is a valid PDF.
#pragma once

#include <cstddef>
#include <filesystem>

namespace sorvanta::fixtures {

// A page whose compressed content stream draws `characters` characters of
// text: a few hundred kilobytes that extract to gigabytes.
void write_text_bomb_pdf(const std::filesystem::path& path, std::size_t characters);

// `pages` pages that each draw a form, which draws the next form `fan_out`
// times, and so on `depth` levels down to a small square: reading a page
// takes no memory to speak of and does not end in any lifetime for a depth
// of 20 or more.
void write_form_nest_pdf(const std::filesystem::path& path, int depth, int fan_out, int pages = 1);

// A form of `field_count` fields whose value is one and the same text of
// `value_bytes` bytes, stored once.
void write_large_form_values_pdf(const std::filesystem::path& path, std::size_t value_bytes,
                                 int field_count);

// A form whose one field with a value sits `levels` levels down a chain of
// fields named "a", its own name "z".
void write_deep_form_pdf(const std::filesystem::path& path, int levels);

// A form whose field tree begins with a chain of `chain_levels` unnamed
// fields; below it, each of `levels` levels holds `fan_out` fields named
// "f0", "f1", ..., whose kids are one and the same array, down to fields
// whose value is "v": fan_out^levels fields, named by their path ("f3.f0"),
// from a few kilobytes beside the chain.
void write_wide_form_pdf(const std::filesystem::path& path, int chain_levels, int fan_out,
                         int levels);

// A form of `fields` fields whose kids are one and the same array of
// `widgets` widgets: reading it takes time in proportion to fields times
// widgets, and next to no memory.
void write_shared_widgets_form_pdf(const std::filesystem::path& path, int fields, int widgets);

// A page tree whose branches at each level are one and the same node
// `fan_out` times, `levels` levels deep, down to entries that are no page:
// a few kilobytes whose tree holds fan_out^levels entries.
void write_repeated_entries_pdf(const std::filesystem::path& path, int fan_out, int levels);

// A page that reads "Linked page" and links to a named destination, which a
// name tree holds `levels` levels down: MuPDF looks the name up, recursively,
// when it loads the page's links.
void write_deep_destination_pdf(const std::filesystem::path& path, int levels);

// A page that reads "Deep page" and whose resources name a form, whose
// resources name the next form, and so on `levels` levels down; with
// `drawn`, the page and each form draw the next form. MuPDF walks such
// resources recursively when it loads the page, and draws them so.
void write_deep_resources_pdf(const std::filesystem::path& path, int levels, bool drawn);

}  // namespace sorvanta::fixtures
