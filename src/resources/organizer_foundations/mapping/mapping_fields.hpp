// Reading the sections and fields of a mapping file the same way in every
// reader, so that a malformed file names the file, the section and the field
// to fix: `mappings/drake.json: section "Wages (W-2)", field 2 has no text
// "field_id"`.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "organizer_foundations/mapping/mapping_file.hpp"
#include "organizer_foundations/positional_lookup.hpp"

namespace sorvanta {

// `section "Wages"`.
std::string section_place(std::string_view section_key);
// `section "Wages", field "Employer"`.
std::string field_place(std::string_view section_key, std::string_view field_name);

// The mapping file as messages name it: "{mapping directory}/{file name}",
// UTF-8 with forward slashes.
std::string shown_mapping_path(std::string_view mapping_file_name);

// The section's "fields" list, or nullptr when the section has no "fields".
// Throws input_error naming mapping_path for a section that does not exist
// or is not an object, and for "fields" that is not a list. Finding the
// section takes a pass over the sections: a pass over every section takes
// each one's fields with fields_of_section instead.
const mapping_document* find_section_fields(const mapping_document& mapping,
                                            std::string_view section_key,
                                            std::string_view mapping_path);

// As find_section_fields, for the section object itself.
const mapping_document* fields_of_section(const mapping_document& section,
                                          std::string_view section_key,
                                          std::string_view mapping_path);

// As find_section_fields, but a section without "fields" is an error too.
const mapping_document& section_fields(const mapping_document& mapping,
                                       std::string_view section_key, std::string_view mapping_path);

// The text "field_name" of a field of a "fields" list; field_number counts
// from 1. Throws input_error for a field that is not an object or has no
// text "field_name".
std::string field_name_of(const mapping_document& field, std::size_t field_number,
                          std::string_view section_key, std::string_view mapping_path);

// A member's text; nullopt when it is missing or not a text.
std::optional<std::string> optional_text_member(const mapping_document& object,
                                                std::string_view key);

// Checks, when a reader loads its mapping file, what the reader steers by:
// every section is an object with a non-null "required" (the page rule must
// not pass over a page because the flag is missing; the problem is the
// checklist's own text) and a text label (label_key: "form_label", or
// "form_id" for Lacerte), "fields", where present, is a list of objects, and
// every field has a text "field_name" and a value for each of
// field_keys. Throws input_error naming mapping_path, the section and the key.
void check_mapping_sections(const mapping_document& mapping, std::string_view mapping_path,
                            std::string_view label_key,
                            std::initializer_list<std::string_view> field_keys = {});

// A field of a reader that reads printed text: its name, the position of its
// text (its "Label") and, where the reader uses it, its "field_type".
struct positioned_field {
    std::string field_name;
    position label;
    std::optional<std::string> field_type;
    // Its place in the section's "fields", from 1.
    std::size_t field_number = 0;
};

enum class field_type_rule { optional, required };

// The section's fields in file order. Throws input_error naming mapping_path,
// the section and the field for a section without a "fields" list, a field
// that is not an object, a field without a text "field_name", without a valid
// "Label", or, when field_type_rule::required, without a text "field_type".
std::vector<positioned_field> read_positioned_fields(const mapping_document& mapping,
                                                     std::string_view section_key,
                                                     std::string_view mapping_path,
                                                     field_type_rule type_rule);

}  // namespace sorvanta
