/*
 * Reads the field list of one section of a mapping file into section_field records in file order.
 * It stops at the first bad field with an input_error that names the mapping file and the field's
 * place. read_section_fields fetches the section's list and hands each entry, numbered from 1, to
 * read_field. read_field reads the field name first, so that the place text used in its later
 * errors can name the field; then it reads the label and the field type.
 */
#include "cch_section_fields.hpp"

#include "organizer_foundations/input_error.hpp"
#include "organizer_foundations/mapping_fields.hpp"

namespace sorvanta::cch {
namespace {

section_field read_field(const mapping_document& field, std::size_t field_number,
                         const std::string& section_key, const std::string& mapping_path,
                         field_type_rule type_rule) {
    section_field result;
    result.field_name = field_name_of(field, field_number, section_key, mapping_path);
    const std::string place = field_place(section_key, result.field_name);
    const auto label = field.find("Label");
    if (label == field.end()) {
        throw input_error(mapping_path, place + " has no \"Label\"");
    }
    // The label's own errors get the mapping path and the field's place as their context.
    result.label = position_from_label(*label, mapping_path + ": " + place);
    result.field_type = optional_text_member(field, "field_type");
    // Under field_type_rule::optional a missing or non-text field_type stays nullopt; only the
    // required rule turns it into an error.
    if (!result.field_type && type_rule == field_type_rule::required) {
        throw input_error(mapping_path, place + " has no text \"field_type\"");
    }
    return result;
}

}  // namespace

std::vector<section_field> read_section_fields(const mapping_document& mapping,
                                               const std::string& section_key,
                                               const std::string& mapping_path,
                                               field_type_rule type_rule) {
    const mapping_document& fields = section_fields(mapping, section_key, mapping_path);
    std::vector<section_field> result;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // field_number is i + 1, so fields are numbered from 1 rather than by their vector index.
        result.push_back(read_field(fields[i], i + 1, section_key, mapping_path, type_rule));
    }
    return result;
}

}  // namespace sorvanta::cch
