/*
 * Tallies how a mapping file fits an organizer folder. The constructor sets out one section_fit
 * per section, with its fields numbered from 1 and indexed by section key. add_organizer counts
 * each organizer's pages into sections, fields and unrecognised form texts, and unrecognised_forms
 * lists those texts by page count.
 */
#include "mapping_fit.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "organizer_foundations/mapping_fields.hpp"

namespace sorvanta {
namespace {

std::vector<field_fit> fields_of(const mapping_document& section, const std::string& section_key,
                                 std::string_view mapping_path) {
    std::vector<field_fit> fields;
    const mapping_document* entries = fields_of_section(section, section_key, mapping_path);
    if (entries == nullptr) {
        return fields;
    }
    // Field numbers start at 1, as the numbers carried by page reads do.
    for (std::size_t i = 0; i < entries->size(); ++i) {
        field_fit field;
        field.field_number = i + 1;
        field.field_name = field_name_of((*entries)[i], i + 1, section_key, mapping_path);
        fields.push_back(std::move(field));
    }
    return fields;
}

}  // namespace

mapping_fit_tally::mapping_fit_tally(const mapping_document& mapping, std::string_view mapping_path,
                                     std::string_view label_key) {
    check_mapping_sections(mapping, mapping_path, label_key);
    // The first section of each form id: the one that the readers use.
    std::map<std::string, std::string, std::less<>> first_section_of_form;
    for (const auto& [section_key, section] : mapping.items()) {
        section_fit fit;
        fit.section_key = section_key;
        fit.form_id = section.at(std::string(label_key)).get<std::string>();
        fit.fields = fields_of(section, section_key, mapping_path);
        // emplace keeps the first key for a form id, so with two sections labelled "W-2" the
        // second gets shadowed_by set to the first one's key.
        const auto [first, is_first] = first_section_of_form.emplace(fit.form_id, section_key);
        if (!is_first) {
            fit.shadowed_by = first->second;
        }
        section_index_.emplace(section_key, sections_.size());
        sections_.push_back(std::move(fit));
    }
}

void mapping_fit_tally::add_organizer(const std::vector<fitted_page>& pages) {
    ++organizers_;
    // Both sets are per organizer: a section recognised on three pages of one organizer adds 3
    // pages but 1 organizer, and the same holds for an unrecognised form id text.
    std::set<std::size_t> sections_seen;
    std::set<std::string, std::less<>> forms_seen;
    for (const fitted_page& page : pages) {
        ++pages_;
        const auto known =
            page.section_key ? section_index_.find(*page.section_key) : section_index_.end();
        if (known == section_index_.end()) {
            unrecognised_form& form = unrecognised_[page.form_id_text];
            form.form_id_text = page.form_id_text;
            ++form.pages;
            if (forms_seen.insert(page.form_id_text).second) {
                ++form.organizers;
            }
            continue;
        }
        ++recognised_pages_;
        section_fit& section = sections_[known->second];
        ++section.pages;
        if (sections_seen.insert(known->second).second) {
            ++section.organizers;
        }
        for (const auto& [field_number, found] : page.fields_found) {
            // Field numbers run from 1 to the field count; with 4 fields, reads of field 0 or 5
            // are dropped.
            if (field_number == 0 || field_number > section.fields.size()) {
                continue;
            }
            field_fit& field = section.fields[field_number - 1];
            ++field.pages_read;
            field.pages_found += found ? 1 : 0;
        }
    }
}

std::vector<unrecognised_form> mapping_fit_tally::unrecognised_forms() const {
    std::vector<unrecognised_form> forms;
    for (const auto& [text, form] : unrecognised_) {
        forms.push_back(form);
    }
    // The map yields the forms in text order and the stable sort keeps that order for ties: pages
    // A 2, B 5, C 2 come out B, A, C.
    std::stable_sort(forms.begin(), forms.end(),
                     [](const unrecognised_form& left, const unrecognised_form& right) {
                         return left.pages > right.pages;
                     });
    return forms;
}

}  // namespace sorvanta
