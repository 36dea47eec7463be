/*
 * Checks and reads the sections and fields of a JSON mapping file. Every problem throws
 * mapping_error with the mapping path and a place phrase such as `section "Wages", field
 * "Amount"`. check_mapping_sections checks the whole file's shape: each section, its "required",
 * its label key and the keys of each field. read_positioned_fields turns one section's fields into
 * positioned_field values with parsed label positions. field_name_of runs before any other field
 * check, so later messages can name the field. A field without a usable name is named by its
 * number, counted from 1.
 */
#include "organizer_foundations/mapping/mapping_fields.hpp"

#include "base/file_error.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"
#include "organizer_foundations/mapping/request_items.hpp"

namespace sorvanta {
namespace {

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Used only while a field has no text name yet, e.g. `section "Wages", field 3`.
std::string numbered_field_place(std::string_view section_key, std::size_t field_number) {
    return section_place(section_key) + ", field " + std::to_string(field_number);
}

// Only the presence of each key is checked, not its type. The name check runs first and throws
// before any key is looked at.
void check_field(const mapping_document& field, std::size_t field_number,
                 std::string_view section_key, std::string_view mapping_path,
                 std::initializer_list<std::string_view> field_keys) {
    const std::string field_name = field_name_of(field, field_number, section_key, mapping_path);
    for (const std::string_view key : field_keys) {
        if (!field.contains(std::string(key))) {
            throw mapping_error(std::string(mapping_path),
                                field_place(section_key, field_name) + " has no " + quoted(key));
        }
    }
}

// field_number is the 1-based place of the field in the section's list, and it is also stored in
// the result.
positioned_field read_positioned_field(const mapping_document& field, std::size_t field_number,
                                       std::string_view section_key, std::string_view mapping_path,
                                       field_type_rule type_rule) {
    positioned_field result;
    result.field_name = field_name_of(field, field_number, section_key, mapping_path);
    const std::string place = field_place(section_key, result.field_name);
    const auto label = field.find("Label");
    if (label == field.end()) {
        throw mapping_error(std::string(mapping_path), place + " has no \"Label\"");
    }
    // The context passed in is "{path}: {place}", so errors from parsing the label name the file
    // and the field.
    result.label = position_from_label(*label, std::string(mapping_path) + ": " + place);
    result.field_type = optional_text_member(field, "field_type");
    // A field_type that is missing or not a text reads as absent; it is an error only under
    // field_type_rule::required.
    if (!result.field_type && type_rule == field_type_rule::required) {
        throw mapping_error(std::string(mapping_path), place + " has no text \"field_type\"");
    }
    result.field_number = field_number;
    return result;
}

}  // namespace

std::string section_place(std::string_view section_key) {
    return "section " + quoted(section_key);
}

std::string field_place(std::string_view section_key, std::string_view field_name) {
    return section_place(section_key) + ", field " + quoted(field_name);
}

// Names the mapping file that mapping_file_in_use picks for this file name, in its shown form.
std::string shown_mapping_path(std::string_view mapping_file_name) {
    return shown_path(mapping_file_in_use(mapping_file_name).path);
}

// A missing section throws, but a section without "fields" gives nullptr, so callers can tell "no
// fields" apart.
const mapping_document* find_section_fields(const mapping_document& mapping,
                                            std::string_view section_key,
                                            std::string_view mapping_path) {
    const auto section = mapping.find(std::string(section_key));
    if (section == mapping.end()) {
        throw mapping_error(std::string(mapping_path), "there is no " + section_place(section_key));
    }
    return fields_of_section(*section, section_key, mapping_path);
}

const mapping_document* fields_of_section(const mapping_document& section,
                                          std::string_view section_key,
                                          std::string_view mapping_path) {
    // A section that is not an object gets the same "there is no section" message as a missing
    // one.
    if (!section.is_object()) {
        throw mapping_error(std::string(mapping_path), "there is no " + section_place(section_key));
    }
    const auto fields = section.find("fields");
    if (fields == section.end()) {
        return nullptr;
    }
    // A "fields" that exists but is not a list is an error, unlike a missing one. The pointer
    // returned points into the mapping and lives as long as it does.
    if (!fields->is_array()) {
        throw mapping_error(std::string(mapping_path),
                            section_place(section_key) + ": \"fields\" is not a list of fields");
    }
    return &*fields;
}

const mapping_document& section_fields(const mapping_document& mapping,
                                       std::string_view section_key,
                                       std::string_view mapping_path) {
    const mapping_document* fields = find_section_fields(mapping, section_key, mapping_path);
    // For callers that need fields, a section without "fields" becomes an error here.
    if (fields == nullptr) {
        throw mapping_error(std::string(mapping_path),
                            section_place(section_key) + " has no \"fields\"");
    }
    return *fields;
}

std::string field_name_of(const mapping_document& field, std::size_t field_number,
                          std::string_view section_key, std::string_view mapping_path) {
    if (!field.is_object()) {
        throw mapping_error(std::string(mapping_path),
                            numbered_field_place(section_key, field_number) + " is not an object");
    }
    // A field_name that is not a text, such as a number, counts as missing.
    std::optional<std::string> name = optional_text_member(field, "field_name");
    if (!name) {
        throw mapping_error(
            std::string(mapping_path),
            numbered_field_place(section_key, field_number) + " has no text \"field_name\"");
    }
    return *name;
}

std::optional<std::string> optional_text_member(const mapping_document& object,
                                                std::string_view key) {
    const auto member = object.find(std::string(key));
    // A missing member and a non-text one, including null, both give nullopt.
    if (member == object.end() || !member->is_string()) {
        return std::nullopt;
    }
    return member->get<std::string>();
}

void check_mapping_sections(const mapping_document& mapping, std::string_view mapping_path,
                            std::string_view label_key,
                            std::initializer_list<std::string_view> field_keys) {
    // Every top-level member of the mapping is taken as a section. The first problem found throws,
    // so later sections go unchecked.
    for (const auto& [section_key, section] : mapping.items()) {
        if (!section.is_object()) {
            throw mapping_error(std::string(mapping_path),
                                section_place(section_key) + " is not an object");
        }
        const auto required = section.find("required");
        // A null "required" counts as missing; any other value passes, false included.
        if (required == section.end() || required->is_null()) {
            throw mapping_error(std::string(mapping_path), missing_required_text(section_key));
        }
        const auto label = section.find(std::string(label_key));
        if (label == section.end()) {
            throw mapping_error(std::string(mapping_path),
                                section_place(section_key) + " has no " + quoted(label_key));
        }
        if (!label->is_string()) {
            throw mapping_error(
                std::string(mapping_path),
                section_place(section_key) + ": " + quoted(label_key) + " is not a text");
        }
        const mapping_document* fields = fields_of_section(section, section_key, mapping_path);
        // A section without "fields" passes, and its field checks are skipped.
        if (fields == nullptr) {
            continue;
        }
        for (std::size_t i = 0; i < fields->size(); ++i) {
            // i + 1 makes field numbers in messages count from 1.
            check_field((*fields)[i], i + 1, section_key, mapping_path, field_keys);
        }
    }
}

std::vector<positioned_field> read_positioned_fields(const mapping_document& mapping,
                                                     std::string_view section_key,
                                                     std::string_view mapping_path,
                                                     field_type_rule type_rule) {
    // Here "fields" must exist. Fields are read in file order, and the first bad field throws with
    // nothing returned.
    const mapping_document& fields = section_fields(mapping, section_key, mapping_path);
    std::vector<positioned_field> result;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        result.push_back(
            read_positioned_field(fields[i], i + 1, section_key, mapping_path, type_rule));
    }
    return result;
}

}  // namespace sorvanta
