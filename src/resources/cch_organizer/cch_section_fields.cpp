#include "cch_section_fields.hpp"

#include "organizer_foundations/input_error.hpp"

namespace sorvanta::cch {
namespace {

std::string section_place(const std::string& section_key) {
    return "section \"" + section_key + "\"";
}

std::string field_place(const std::string& section_key, const std::string& field_name) {
    return section_place(section_key) + ", field \"" + field_name + "\"";
}

const mapping_document& fields_of(const mapping_document& mapping, const std::string& section_key,
                                  const std::string& mapping_path) {
    const auto section = mapping.find(section_key);
    if (section == mapping.end() || !section->is_object()) {
        throw input_error(mapping_path, "there is no " + section_place(section_key));
    }
    const auto fields = section->find("fields");
    if (fields == section->end()) {
        throw input_error(mapping_path, section_place(section_key) + " has no \"fields\"");
    }
    if (!fields->is_array()) {
        throw input_error(mapping_path,
                          section_place(section_key) + ": \"fields\" is not a list of fields");
    }
    return *fields;
}

section_field read_field(const mapping_document& field, std::size_t field_number,
                         const std::string& section_key, const std::string& mapping_path,
                         field_type_rule type_rule) {
    const std::string numbered =
        section_place(section_key) + ", field " + std::to_string(field_number);
    if (!field.is_object()) {
        throw input_error(mapping_path, numbered + " is not an object");
    }
    const auto name = field.find("field_name");
    if (name == field.end() || !name->is_string()) {
        throw input_error(mapping_path, numbered + " has no text \"field_name\"");
    }
    section_field result;
    result.field_name = name->get<std::string>();
    const std::string place = field_place(section_key, result.field_name);
    const auto label = field.find("Label");
    if (label == field.end()) {
        throw input_error(mapping_path, place + " has no \"Label\"");
    }
    result.label = position_from_label(*label, mapping_path + ": " + place);
    const auto type = field.find("field_type");
    if (type != field.end() && type->is_string()) {
        result.field_type = type->get<std::string>();
    } else if (type_rule == field_type_rule::required) {
        throw input_error(mapping_path, place + " has no text \"field_type\"");
    }
    return result;
}

}  // namespace

std::vector<section_field> read_section_fields(const mapping_document& mapping,
                                               const std::string& section_key,
                                               const std::string& mapping_path,
                                               field_type_rule type_rule) {
    const mapping_document& fields = fields_of(mapping, section_key, mapping_path);
    std::vector<section_field> result;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        result.push_back(read_field(fields[i], i + 1, section_key, mapping_path, type_rule));
    }
    return result;
}

}  // namespace sorvanta::cch
