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

#include "organizer_foundations/mapping/mapping_file.hpp"
#include "organizer_foundations/mapping_fit_recorder.hpp"
#include "organizer_foundations/unread_text.hpp"

namespace sorvanta {

struct field_fit {
    std::size_t field_number = 0;  // its place in the section's "fields", from 1
    std::string field_name;
    int pages_read = 0;   // pages of its section on which an item writer read it
    int pages_found = 0;  // pages on which a read found a value
};

// Text on a section's pages that no field reads, as the fit groups it: the
// lines that lie nearest one field at one offset, or the values of one form
// field, with the pages they stand on. Printed labels are left out.
struct unread_text_fit {
    std::size_t field_number = 0;  // the nearest field; 0 for a form field
    std::string field_shown;       // "W2 (row 1)", or "section_id 12, field_id 7"
    std::string where;             // "text 12 pt above its box"; empty for a form field
    std::string example;           // one of its texts or values
    int pages = 0;

    bool is_form_field() const { return field_number == 0; }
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
    // Most pages first.
    std::vector<unread_text_fit> unread;

    // Whether text that no field reads lies nearest the field.
    bool field_looks_moved(std::size_t field_number) const;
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

    // Adds the text that no field read on the pages of every organizer of
    // the tally, printed labels left out.
    void add_unread_text(const unread_text_tally& unread);

    // Fields with text lying nearest them that no field read: moved, most
    // likely.
    int fields_looking_moved() const;
    // Form fields with a value that no field of the mapping names.
    int unread_form_fields() const;
    // Fields that found nothing on any page they were read on, those that
    // look moved left out.
    int fields_found_on_no_page() const;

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
