/*
 * Turns the mapping document into sections of fields for the UltraTax reader.
 * read_mapping_sections first checks that the sections carry a "form_label", then reads each entry
 * of a section's fields list with read_field, numbering the fields from 1. read_field reads each
 * optional member through field_reader, which throws mapping_error naming the file and the field
 * when a member has the wrong type. It then requires the members that the field's kind needs: ids
 * for "Form" fields, a position for "Data" fields, and a group for the fields that K-1 and summary
 * pages pick by name and group.
 */
#include "ultratax_organizer/ultratax_mapping.hpp"

#include <array>
#include <utility>

#include "base/file_error.hpp"
#include "base/text_utilities.hpp"
#include "organizer_foundations/mapping/mapping_fields.hpp"

namespace sorvanta::ultratax {
namespace {

// The fields that the K-1 and summary pages pick by name and group.
struct grouped_names {
    std::string_view form_label;
    std::array<std::string_view, 3> field_names;
};
// The summary entries list only two names; their empty third slot can never match, because
// is_picked_by_group skips empty names.
constexpr std::array<grouped_names, 3> fields_picked_by_group{{
    {"38", {"Entity Number", "EIN", "Name of Entity"}},
    {"10", {"Form Type", "Description", ""}},
    {"11", {"Form Type", "Description", ""}},
}};

// Example: ("10", "Description") gives true, ("10", "EIN") gives false, and any label not in the
// table gives false.
bool is_picked_by_group(std::string_view form_label, std::string_view field_name) {
    for (const grouped_names& grouped : fields_picked_by_group) {
        if (grouped.form_label != form_label) {
            continue;
        }
        for (const std::string_view name : grouped.field_names) {
            if (!name.empty() && name == field_name) {
                return true;
            }
        }
    }
    return false;
}

// Holds the entry, path and field by reference, so it must not outlive them. Its errors name the
// field by its section_key and field_name, so both must be set before any member is read.
class field_reader {
public:
    field_reader(const mapping_document& entry, std::string_view mapping_path, mapping_field& field)
        : entry_(entry), mapping_path_(mapping_path), field_(field) {}

    [[noreturn]] void refuse(const std::string& problem) const {
        throw mapping_error(std::string(mapping_path_),
                            field_place(field_.section_key, field_.field_name) + problem);
    }

    const mapping_document* member(std::string_view key) const {
        const auto found = entry_.find(std::string(key));
        // Returns a pointer into the entry, valid only while the entry lives; nullptr marks an
        // absent member, which callers turn into an empty optional.
        return found == entry_.end() ? nullptr : &*found;
    }

    std::optional<std::string> text(std::string_view key) const {
        const mapping_document* value = member(key);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (!value->is_string()) {
            refuse(": \"" + std::string(key) + "\" is not a text");
        }
        return value->get<std::string>();
    }

    // Accepts a text or a whole number, and turns a number into its decimal text (12 becomes
    // "12"). Unsigned values are checked first, so those above the signed range keep their value;
    // a number with a fraction is refused.
    std::optional<std::string> name_piece(std::string_view key) const {
        const mapping_document* value = member(key);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (value->is_string()) {
            return value->get<std::string>();
        }
        if (value->is_number_unsigned()) {
            return std::to_string(value->get<unsigned long long>());
        }
        if (value->is_number_integer()) {
            return std::to_string(value->get<long long>());
        }
        refuse(": \"" + std::string(key) + "\" is neither a whole number nor a text");
    }

    std::optional<double> number(std::string_view key) const {
        const mapping_document* value = member(key);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (!value->is_number()) {
            refuse(": \"" + std::string(key) + "\" is not a number");
        }
        // Any number is accepted and converted to double, whole numbers included.
        return value->get<double>();
    }

    std::optional<long long> whole_number(std::string_view key) const {
        const mapping_document* value = member(key);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (!value->is_number_integer()) {
            refuse(": \"" + std::string(key) + "\" is not a whole number");
        }
        return value->get<long long>();
    }

    // Absence is refused only where a caller demands it, for example: ` has no "group_id", which
    // the page of form 38 picks it by`.
    template <class value_type>
    void require(const std::optional<value_type>& value, std::string_view key,
                 std::string_view because) const {
        if (!value) {
            refuse(" has no \"" + std::string(key) + "\", which " + std::string(because));
        }
    }

private:
    const mapping_document& entry_;
    std::string_view mapping_path_;
    mapping_field& field_;
};

mapping_field read_field(const mapping_document& entry, std::size_t field_number,
                         const mapping_section& section, std::string_view mapping_path) {
    mapping_field field;
    field.section_key = section.section_key;
    field.field_number = field_number;
    // The name is read before the reader is made, because the reader's errors name the field by
    // it.
    field.field_name = field_name_of(entry, field_number, section.section_key, mapping_path);
    const field_reader reader(entry, mapping_path, field);
    field.field_type = reader.text("field_type");
    field.section_id = reader.name_piece("section_id");
    field.field_id = reader.name_piece("field_id");
    field.bbox_x = reader.number("bbox_x");
    field.bbox_y = reader.number("bbox_y");
    field.group_id = reader.whole_number("group_id");
    // The two kind checks are independent: a type containing both "Form" and "Data" needs all four
    // members, while a field with no type needs none.
    if (field.reads_form_field()) {
        reader.require(field.section_id, "section_id", "a \"Form\" field needs");
        reader.require(field.field_id, "field_id", "a \"Form\" field needs");
    }
    if (field.reads_printed_text()) {
        reader.require(field.bbox_x, "bbox_x", "a \"Data\" field needs");
        reader.require(field.bbox_y, "bbox_y", "a \"Data\" field needs");
    }
    // Applies whatever the field type is, since the K-1 and summary writers look these fields up
    // by group.
    if (is_picked_by_group(section.form_label, field.field_name)) {
        reader.require(field.group_id, "group_id",
                       "the page of form " + section.form_label + " picks it by");
    }
    return field;
}

}  // namespace

bool mapping_field::reads_form_field() const {
    // A substring test, so any type containing "Form" counts. An absent type gives false.
    return field_type && contains(*field_type, "Form");
}

bool mapping_field::reads_printed_text() const {
    return field_type && contains(*field_type, "Data");
}

std::vector<mapping_section> read_mapping_sections(const mapping_document& mapping,
                                                   std::string_view mapping_path) {
    check_mapping_sections(mapping, mapping_path, "form_label");
    std::vector<mapping_section> sections;
    // Sections follow the document's own iteration order. A section is kept even when it has no
    // fields list, and it then has empty fields.
    for (const auto& [section_key, section_entry] : mapping.items()) {
        mapping_section& section = sections.emplace_back();
        section.section_key = section_key;
        section.form_label = section_entry.at("form_label").get<std::string>();
        const mapping_document* fields =
            fields_of_section(section_entry, section_key, mapping_path);
        if (fields == nullptr) {
            continue;
        }
        for (std::size_t i = 0; i < fields->size(); ++i) {
            // The field number counts from 1 in list order, so it matches the entry's place in the
            // section's "fields".
            section.fields.push_back(read_field((*fields)[i], i + 1, section, mapping_path));
        }
    }
    return sections;
}

}  // namespace sorvanta::ultratax
