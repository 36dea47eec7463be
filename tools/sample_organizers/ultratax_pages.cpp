/*
 * Turns an UltraTax sample description into a fixture document, one page per described page and,
 * for a fillable sample, one form field per "Form" field of each page's section. For each page,
 * document_builder looks up the first section whose form label is the page's form id. It reads
 * that section's fields, resolves each value to a field, prints the form number, the title, the
 * row labels and the printed amounts, and then adds the form fields. The page counter and the set
 * of field names already emitted are shared across all pages of one build, so page order decides
 * instances and which duplicate name wins.
 */
#include "ultratax_pages.hpp"

#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "cch_pages.hpp"
#include "organizer_foundations/reader_contract.hpp"

namespace sorvanta::samples {
namespace {

using fixtures::fixture_line;
using fixtures::line_corner;

// A field of the page's section as the generator needs it.
struct section_field {
    std::string name;
    std::string type;
    std::string section_id;
    std::string field_id;
    std::optional<double> x;
    std::optional<double> y;
    long long group_id = 0;

    // A substring test, so any type that contains "Form" counts, not only the exact type "Form".
    bool is_form() const { return type.find("Form") != std::string::npos; }
};

// Printed amounts sit in a right-hand column; their row labels end here.
constexpr double amount_column_start = 400;
constexpr double row_label_end = 300;

// A string id is returned as is, and any other JSON value as its dump, so a numeric section_id 12
// becomes "12". A missing key gives an empty id.
std::string id_text(const mapping_document& field, const char* key) {
    const auto found = field.find(key);
    if (found == field.end()) {
        return {};
    }
    return found->is_string() ? found->get<std::string>() : found->dump();
}

// A missing key gives nullopt. Such a field gets no row label and cannot take a printed value.
std::optional<double> coordinate(const mapping_document& field, const char* key) {
    const auto found = field.find(key);
    return found == field.end() ? std::nullopt : std::optional<double>(found->get<double>());
}

// A section without "fields" gives no fields. Missing names, types or groups default to "", "" and
// 0.
std::vector<section_field> fields_of(const mapping_document& section) {
    std::vector<section_field> fields;
    for (const auto& field : section.value("fields", mapping_document::array())) {
        fields.push_back({field.value("field_name", ""), field.value("field_type", ""),
                          id_text(field, "section_id"), id_text(field, "field_id"),
                          coordinate(field, "bbox_x"), coordinate(field, "bbox_y"),
                          field.value("group_id", 0LL)});
    }
    return fields;
}

fixture_line form_number_line(const std::string& form_id, form_number_place place) {
    switch (place) {
        case form_number_place::landscape:
            return fixtures::line_at(form_id, line_corner::bottom_right, 760, 25);
        case form_number_place::landscape_three_characters:
            return fixtures::line_at(form_id, line_corner::bottom_right, 754, 26);
        case form_number_place::portrait:
            break;
    }
    // Portrait is also the fallback for any value the switch does not return for.
    return fixtures::line_at(form_id, line_corner::bottom_right, 580, 25);
}

// The index of the field a value goes to; marks it used.
std::size_t field_of_value(const std::vector<section_field>& fields, std::vector<bool>& used,
                           const ultratax_value& value, const std::string& form_id) {
    // Without a group, the first field of that name not yet used is taken, so two "Medical Payee"
    // values fill the first and second such fields. With a group, the first field of that name and
    // group is taken even if it is already used.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool fits = fields[i].name == value.field_name &&
                          (value.group_id != 0 ? fields[i].group_id == value.group_id : !used[i]);
        if (fits) {
            used[i] = true;
            return i;
        }
    }
    // The form value and printed text are joined only to identify the value in the message.
    throw std::invalid_argument("Form " + form_id + " has no field \"" + value.field_name +
                                "\" left for \"" + value.form_value + value.printed + "\"");
}

// Builds one document from one sample. Call build() once per builder, because it moves the
// document out.
class document_builder {
public:
    document_builder(const mapping_document& mapping, const ultratax_sample& sample)
        : mapping_(mapping), sample_(sample) {}

    fixtures::fixture_document build() {
        for (const ultratax_page& page : sample_.pages) {
            add_page(page);
        }
        return std::move(document_);
    }

private:
    void add_page(const ultratax_page& page) {
        // Form "1" stays instance 1 and never advances the counter. Any other id counts its own
        // pages, so the second "12" page gets instance 2.
        const int instance = page.form_id == "1" ? 1 : ++instances_[page.form_id];
        const std::optional<std::string> section_key =
            first_section_with_label(mapping_, page.form_id);
        // A page without values may lack a section. It then still prints its form number, with the
        // form id itself as the title.
        if (!section_key && !page.values.empty()) {
            throw std::invalid_argument("No section of the mapping has the form_label \"" +
                                        page.form_id + "\"");
        }
        std::vector<fixture_line> lines = page.other_lines;
        if (!page.form_id.empty()) {
            lines.push_back(form_number_line(page.form_id, page.place));
            // The title is printed in bold at the top-left point (36, 60). It names the section
            // key, or the form id when no section matches.
            lines.push_back(fixture_line{
                {{section_key.value_or(page.form_id), fixtures::fixture_font::helvetica_bold}},
                line_corner::top_left,
                36,
                60,
                10});
        }
        if (section_key) {
            const std::vector<section_field> fields = fields_of(mapping_.at(*section_key));
            add_row_labels(fields, lines);
            std::vector<bool> used(fields.size(), false);
            std::map<std::size_t, const ultratax_value*> values_by_field;
            for (const ultratax_value& value : page.values) {
                const std::size_t index = field_of_value(fields, used, value, page.form_id);
                values_by_field[index] = &value;
                // The printed text ends at the field's point. A field without bbox_x or bbox_y
                // makes value() throw std::bad_optional_access here.
                if (!value.printed.empty()) {
                    lines.push_back(fixtures::line_at(value.printed, line_corner::bottom_right,
                                                      fields[index].x.value(),
                                                      fields[index].y.value()));
                }
            }
            // Form fields come after all values are resolved, so a field without a value still
            // gets a form field, just with no default.
            add_form_fields(fields, values_by_field, instance);
        }
        fixtures::fixture_page built = page_of_lines(std::move(lines));
        // Both landscape places switch the page size, not only the form number's position.
        if (page.place != form_number_place::portrait) {
            built.size = fixtures::landscape;
        }
        document_.pages.push_back(std::move(built));
    }

    static void add_row_labels(const std::vector<section_field>& fields,
                               std::vector<fixture_line>& lines) {
        for (const section_field& field : fields) {
            // Every positioned field in the amount column gets its name as a row label, whether or
            // not the page gives it a value. A field at (450, 200) gets its label ending at (300,
            // 200).
            if (field.x && field.y && *field.x >= amount_column_start) {
                lines.push_back(fixtures::line_at(field.name, line_corner::bottom_right,
                                                  row_label_end, *field.y));
            }
        }
    }

    void add_form_fields(const std::vector<section_field>& fields,
                         const std::map<std::size_t, const ultratax_value*>& values_by_field,
                         int instance) {
        // A non-fillable sample still resolves its values, so a missing field throws here as well,
        // but it gets no form fields.
        if (!sample_.fillable) {
            return;
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!fields[i].is_form()) {
                continue;
            }
            const auto value = values_by_field.find(i);
            std::string name = ultratax_form_field_name(sample_, fields[i].section_id, instance,
                                                        fields[i].field_id);
            fixtures::fixture_field field{name, std::nullopt, std::nullopt};
            if (value != values_by_field.end()) {
                field.name += value->second->name_suffix;
                if (!value->second->form_value.empty()) {
                    field.default_value = value->second->form_value;
                }
            }
            // Names are deduplicated across the whole document, so a repeated name keeps the first
            // page's field and default.
            if (field_names_.insert(field.name).second) {
                document_.form_fields.push_back(std::move(field));
            }
        }
    }

    const mapping_document& mapping_;
    const ultratax_sample& sample_;
    fixtures::fixture_document document_;
    // Pages seen per form id; it holds the last instance that was handed out.
    std::map<std::string, int> instances_;
    std::set<std::string> field_names_;
};

}  // namespace

std::string ultratax_form_field_name(const ultratax_sample& sample, const std::string& section_id,
                                     int instance, const std::string& field_id) {
    // The second "12" page of sample year "2023", client "381", section "12" and field "5" gives
    // "CSIEORG2023_381_12_2_5".
    return "CSIEORG" + sample.year + "_" + sample.client_number + "_" + section_id + "_" +
           std::to_string(instance) + "_" + field_id;
}

fixtures::fixture_document build_ultratax_document(const mapping_document& mapping,
                                                   const ultratax_sample& sample) {
    return document_builder(mapping, sample).build();
}

void write_ultratax_samples(const mapping_document& mapping,
                            const std::vector<ultratax_sample>& samples,
                            const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const ultratax_sample& sample : samples) {
        // Going through std::u8string makes the path read the bytes as UTF-8 rather than in the
        // native narrow encoding.
        const std::u8string file_name(sample.file_name.begin(), sample.file_name.end());
        fixtures::write_fixture_pdf(build_ultratax_document(mapping, sample),
                                    folder / std::filesystem::path(file_name));
    }
}

}  // namespace sorvanta::samples
