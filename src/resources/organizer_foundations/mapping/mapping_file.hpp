// The per-vendor mapping files (cch.json, drake.json, lacerte.json,
// ultratax.json): one JSON object whose members are the organizer's sections,
// in file order. Every reader construction and every checklist build gets
// its own copy; a file is parsed once and parsed again only when its size or
// its time of change differs, so an edited file takes effect at the next
// organizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace sorvanta {

// ordered_json keeps the members in file order, which decides the checklist
// order and which of two sections with one form id is used.
using mapping_document = nlohmann::ordered_json;

// Mappings nest a few levels; a deeper one is refused when it is parsed.
inline constexpr std::size_t deepest_mapping_level = 64;

// Mappings take some ten kilobytes; a file larger than this is refused
// before it is read, as it would take many times its size to parse.
inline constexpr std::uintmax_t largest_mapping_file = std::uintmax_t{8} << 20;

// Loads the mapping file in use under file_name: the practice's, else the
// shipped one (mapping_location.hpp). Throws input_error naming the file
// and the cause for an entry that is missing, no regular file (a folder, a
// FIFO, a device, a link to nothing or to itself; none is opened) or
// unreadable (with the system's reason), that is larger than
// largest_mapping_file, for a file that is not JSON (with
// the parser's reason), that nests deeper than deepest_mapping_level, or
// whose top level is not an object of at least one section.
mapping_document load_mapping_file(std::string_view file_name);
mapping_document load_mapping_file_at(const std::filesystem::path& path);

// JSON truthiness: false, null, 0, and an empty text, array or object are
// false; every other value is true.
bool is_truthy(const mapping_document& value);

// The text of a member that a reader reads by name; throws input_error
// naming the section and the key when it is missing or not a text.
std::string required_text_member(const mapping_document& object, std::string_view key,
                                 std::string_view where);

}  // namespace sorvanta
