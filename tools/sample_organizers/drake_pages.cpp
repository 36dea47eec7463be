/*
 * Builds a Drake organizer fixture one page at a time. Each page prints its year and form label.
 * When a mapping section has that label, the page also prints the section key as a bold title and
 * one caption for every field of the section. Values given on a page fill that section's fields in
 * order. They are gathered into one form-field list shared by the whole document, which keeps each
 * field at its first position and rejects conflicting values.
 */
#include "drake_pages.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "cch_pages.hpp"
#include "organizer_foundations/reader_contract.hpp"

namespace sorvanta::samples {
namespace {

using fixtures::fixture_field;
using fixtures::fixture_line;

// Field captions run down the page from here, one every caption_spacing.
constexpr double first_caption_y = 96;
// The third field (index 2) gets its caption at y 96 + 2 × 20 = 136.
constexpr double caption_spacing = 20;
constexpr double caption_x = 36;
constexpr double title_y = 48;

struct section_field {
    std::string field_name;
    fixture_field form_field;
};

std::vector<section_field> fields_of(const mapping_document& section) {
    std::vector<section_field> fields;
    for (const auto& field : section.value("fields", mapping_document::array())) {
        // The given defaults stand in for absent keys, and each field starts without a value,
        // which give_values relies on to find open fields.
        fields.push_back({field.value("field_name", ""), {field.value("field_id", ""), {}, {}}});
    }
    return fields;
}

// Gives each value to the first field of its name that has none yet.
void give_values(std::vector<section_field>& fields, const std::vector<drake_value>& values,
                 const std::string& section_key) {
    for (const drake_value& given : values) {
        // Taking the first field of that name that has no value lets repeated names fill
        // successive fields: two "W2" values take the first and the second "W2" field.
        const auto open_field = std::find_if(fields.begin(), fields.end(), [&](const auto& field) {
            return field.field_name == given.field_name && !field.form_field.value;
        });
        if (open_field == fields.end()) {
            throw std::invalid_argument("Section \"" + section_key + "\" has no field \"" +
                                        given.field_name + "\" left for \"" + given.value + "\"");
        }
        open_field->form_field.value = given.value;
    }
}

// A field already in the form keeps its place; a value fills it.
void add_to_form(std::vector<fixture_field>& form, const fixture_field& added) {
    // Fields are matched by name across pages, so a field seen on an earlier page keeps its
    // earlier place in the form.
    const auto present = std::find_if(form.begin(), form.end(),
                                      [&](const auto& field) { return field.name == added.name; });
    if (present == form.end()) {
        form.push_back(added);
        return;
    }
    // A repeat without a value never clears one already set, and the same value given twice is
    // accepted.
    if (!added.value) {
        return;
    }
    if (present->value && *present->value != *added.value) {
        throw std::invalid_argument("Form field \"" + added.name + "\" is given both \"" +
                                    *present->value + "\" and \"" + *added.value + "\"");
    }
    present->value = added.value;
}

fixtures::fixture_page build_page(const mapping_document& mapping, const drake_page& page,
                                  std::vector<fixture_field>& form) {
    std::vector<fixture_line> lines = page.other_lines;
    if (!page.year.empty()) {
        lines.push_back(text_line(page.year, year_x, year_y));
    }
    const std::optional<std::string> section_key =
        page.form_label.empty() ? std::nullopt : first_section_with_label(mapping, page.form_label);
    // A page with an unknown label may still print its lines, but values need a section to land
    // in.
    if (!section_key && !page.values.empty()) {
        throw std::invalid_argument("No section of the mapping has the form_label \"" +
                                    page.form_label + "\"");
    }
    if (!page.form_label.empty()) {
        lines.push_back(text_line(page.form_label, form_label_x, form_label_y));
    }
    if (section_key) {
        lines.push_back(fixture_line{{{*section_key, fixtures::fixture_font::helvetica_bold}},
                                     fixtures::line_corner::top_left,
                                     year_x,
                                     title_y,
                                     10});
        std::vector<section_field> fields = fields_of(mapping.at(*section_key));
        give_values(fields, page.values, *section_key);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            lines.push_back(text_line(fields[i].field_name, caption_x,
                                      first_caption_y + caption_spacing * static_cast<double>(i)));
            // Every field of the section enters the form, including those without a value.
            add_to_form(form, fields[i].form_field);
        }
    }
    return page_of_lines(std::move(lines));
}

}  // namespace

fixtures::fixture_document build_drake_organizer(const mapping_document& mapping,
                                                 const std::vector<drake_page>& pages) {
    fixtures::fixture_document document;
    for (const drake_page& page : pages) {
        // Every page adds to the same document.form_fields, so a conflict found on a later page
        // throws, and no document is returned.
        document.pages.push_back(build_page(mapping, page, document.form_fields));
    }
    return document;
}

}  // namespace sorvanta::samples
