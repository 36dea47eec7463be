// How well a mapping file fits a folder of organizers, added up from what
// the readers told of each organizer's pages (mapping_fit_recorder.hpp): per
// section of the mapping, the pages recognised as it; per field of a
// section, on how many of those pages an item writer read it and on how
// many it found a value; and the pages that no section recognised, grouped
// by what stood where the form id is read.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "organizer_foundations/mapping_file.hpp"
#include "organizer_foundations/mapping_fit_recorder.hpp"

namespace sorvanta {

struct field_fit {
    std::size_t field_number = 0;  // its place in the section's "fields", from 1
    std::string field_name;
    int pages_read = 0;   // pages of its section on which an item writer read it
    int pages_found = 0;  // pages on which a read found a value
};

struct section_fit {
    std::string section_key;
    std::string form_id;  // the section's label
    int pages = 0;        // pages recognised as the section
    int organizers = 0;   // organizers with at least one such page
    std::vector<field_fit> fields;
    // The earlier section with the same form id, which pages are recognised
    // as instead; absent when there is none.
    std::optional<std::string> shadowed_by;
};

struct unrecognised_form {
    // What stood where the form id is read; empty when nothing did.
    std::string form_id_text;
    int pages = 0;
    int organizers = 0;
};

class mapping_fit_tally {
public:
    // The sections and fields of the mapping, in file order, each without
    // pages. label_key: "form_label", or "form_id" for Lacerte. Throws
    // input_error naming mapping_path, the section and the key for a
    // mapping that its reader would refuse for the same reason: a section
    // that is not an object or lacks "required" or its label, "fields" that
    // is not a list, a field without a text "field_name".
    mapping_fit_tally(const mapping_document& mapping, std::string_view mapping_path,
                      std::string_view label_key);

    // Adds the pages of one organizer. A page whose section the mapping
    // lacks counts as unrecognised; a read of a field number the section
    // lacks is not counted.
    void add_organizer(const std::vector<fitted_page>& pages);

    // Every section of the mapping, in file order.
    const std::vector<section_fit>& sections() const { return sections_; }
    // The most frequent first; equal counts in the order of their texts.
    std::vector<unrecognised_form> unrecognised_forms() const;

    int organizers() const { return organizers_; }
    int pages() const { return pages_; }
    int recognised_pages() const { return recognised_pages_; }

private:
    std::vector<section_fit> sections_;
    std::map<std::string, std::size_t, std::less<>> section_index_;
    std::map<std::string, unrecognised_form, std::less<>> unrecognised_;
    int organizers_ = 0;
    int pages_ = 0;
    int recognised_pages_ = 0;
};

}  // namespace sorvanta
