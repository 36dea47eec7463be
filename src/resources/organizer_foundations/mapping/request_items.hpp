// The request-item checklist: the optional sections of a mapping file,
// offered to the user as check boxes. Built by each reader class without an
// organizer at hand, so the window can show it before any file is read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "organizer_foundations/mapping/mapping_file.hpp"

namespace sorvanta {

struct request_item {
    // How many items had been listed before this one, in file order; the
    // sort by "order" does not renumber it.
    long long id = 0;
    // "{section key} | {form id}".
    std::string list_value;
    // The section's "required" value as stored; always a false value here.
    mapping_document required_value;
};

// "Required value for key '{section key}' does not exist in the mapping.
// Please make sure it is added correctly to the json mappings files.": the
// problem of a section without "required" (or with a null one).
std::string missing_required_text(std::string_view section_key);

// Builds the checklist of a loaded mapping file. label_key is "form_label",
// or "form_id" for Lacerte. mapping_name names the file in errors.
// Throws input_error for a section without "required" (or with a null one),
// and for an optional section without "order" or with orders that cannot be
// compared with one another.
std::vector<request_item> build_request_items(const mapping_document& mapping,
                                              std::string_view label_key,
                                              std::string_view mapping_name);

// Loads the named mapping file and builds its checklist.
std::vector<request_item> load_request_items(std::string_view mapping_file_name,
                                             std::string_view label_key);

}  // namespace sorvanta
