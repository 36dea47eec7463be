// The fields of one section of cch.json as the item writers read them, checked
// as they are read so that a malformed mapping file names the place to fix.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "organizer_foundations/mapping_file.hpp"
#include "organizer_foundations/positional_lookup.hpp"

namespace sorvanta::cch {

struct section_field {
    std::string field_name;
    position label;
    std::optional<std::string> field_type;
};

enum class field_type_rule { optional, required };

// The section's fields in file order. Throws input_error naming mapping_path,
// the section and the field for a section without a "fields" list, a field
// that is not an object, a field without a text "field_name", without a valid
// "Label", or, when field_type_rule::required, without a text "field_type".
std::vector<section_field> read_section_fields(const mapping_document& mapping,
                                               const std::string& section_key,
                                               const std::string& mapping_path,
                                               field_type_rule type_rule);

}  // namespace sorvanta::cch
