// The sections and fields of ultratax.json as the reader steers by them,
// checked once when the file is loaded, before any page is read, so that a
// malformed file is refused naming the file, the section, the field and the
// key: `mappings/ultratax.json: section "Wages", field "Employer Name" has no
// "field_id"`.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "organizer_foundations/mapping/mapping_file.hpp"

namespace sorvanta::ultratax {

// One entry of a section's "fields".
struct mapping_field {
    std::string section_key = {};  // the section that lists it, for messages
    std::string field_name = {};
    // Absent only on fields no read has needed yet: a read throws for it.
    std::optional<std::string> field_type = {};
    // The pieces of the field's form field name, as written into it: a text
    // as it stands, a whole number in decimal digits. Present on every field
    // whose type contains "Form".
    std::optional<std::string> section_id = {};
    std::optional<std::string> field_id = {};
    // Where a printed value ends: its right and bottom edges, page space.
    // Present on every field whose type contains "Data".
    std::optional<double> bbox_x = {};
    std::optional<double> bbox_y = {};
    // Which entity or line of a page the field belongs to. Present on the
    // fields that the K-1 and summary pages look up by name and group.
    std::optional<long long> group_id = {};
    // Its place in the section's "fields", from 1.
    std::size_t field_number = 0;

    bool reads_form_field() const;
    bool reads_printed_text() const;
};

struct mapping_section {
    std::string section_key;
    std::string form_label;
    std::vector<mapping_field> fields;  // empty for a section without "fields"
};

// Every section in file order. Throws input_error naming mapping_path, the
// section, the field and the key for: a section that is not an object or
// has no text "form_label"; "fields" that is not a list of objects; a field
// without a text "field_name"; a "field_type" that is not a text; a
// "section_id" or "field_id" that is neither a whole number nor a text; a
// "bbox_x" or "bbox_y" that is not a number; a "group_id" that is not a
// whole number; a "Form" field without "section_id" or "field_id"; a "Data"
// field without "bbox_x" or "bbox_y"; and a field that a K-1 or summary page
// looks up by group ("Entity Number", "EIN", "Name of Entity" on "38";
// "Form Type", "Description" on "10" and "11") without "group_id".
std::vector<mapping_section> read_mapping_sections(const mapping_document& mapping,
                                                   std::string_view mapping_path);

}  // namespace sorvanta::ultratax
