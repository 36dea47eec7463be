/*
 * Builds a per-section, per-field tally of how a mapping file fits a folder's pages. The
 * constructor lays out one section_fit per mapping section, with its fields numbered from 1, and
 * indexes them by section key. add_organizer counts recognised and unrecognised pages and field
 * reads. add_unread_text merges the text no field read into groups per section. The counting
 * queries reflect only what has been added before they are called.
 */
#include "fit/mapping_fit.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "organizer_foundations/mapping/mapping_fields.hpp"

namespace sorvanta {
namespace {

// Numbers the section's fields from 1 in list order, each with its name; gives an empty list when
// fields_of_section yields no entries.
std::vector<field_fit> fields_of(const mapping_document& section, const std::string& section_key,
                                 std::string_view mapping_path) {
    std::vector<field_fit> fields;
    const mapping_document* entries = fields_of_section(section, section_key, mapping_path);
    if (entries == nullptr) {
        return fields;
    }
    for (std::size_t i = 0; i < entries->size(); ++i) {
        field_fit field;
        field.field_number = i + 1;
        field.field_name = field_name_of((*entries)[i], i + 1, section_key, mapping_path);
        fields.push_back(std::move(field));
    }
    return fields;
}

// What groups a page's unread text: the nearest field and the offset, or
// the form field.
std::pair<std::size_t, std::string> group_of(const unread_text_fit& text) {
    return {text.field_number, text.field_shown + "\n" + text.where};
}

// Each text starts at 0 pages; the count is set when it is merged into a section.
std::vector<unread_text_fit> unread_texts_of(const checked_page& page) {
    std::vector<unread_text_fit> texts;
    for (const unread_line& line : page.lines) {
        texts.push_back({line.field_number, field_shown(line), offset_shown(line), line.text, 0});
    }
    for (const unread_form_field& field : page.form_fields) {
        texts.push_back({0, field.shown, "", field.value, 0});
    }
    return texts;
}

}  // namespace

bool section_fit::field_looks_moved(std::size_t field_number) const {
    return std::any_of(unread.begin(), unread.end(), [&](const unread_text_fit& text) {
        return !text.is_form_field() && text.field_number == field_number;
    });
}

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
        // A page with no section key, or with one the mapping lacks, falls to the unrecognised
        // branch.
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

void mapping_fit_tally::add_unread_text(const unread_text_tally& unread) {
    for (std::size_t organizer = 0; organizer < unread.organizers(); ++organizer) {
        for (const checked_page& page : unread.unread_pages(organizer)) {
            const auto known = section_index_.find(page.section_key);
            if (known == section_index_.end()) {
                continue;
            }
            std::vector<unread_text_fit>& section_unread = sections_[known->second].unread;
            // Kept per page, so a group counts one page however many of its lines or values stand
            // on that page.
            std::set<std::pair<std::size_t, std::string>> counted;
            for (unread_text_fit& text : unread_texts_of(page)) {
                if (!counted.insert(group_of(text)).second) {
                    continue;
                }
                // A linear search of the section's groups; a new group starts at 1 page and a
                // known one gains a page.
                const auto same = std::find_if(
                    section_unread.begin(), section_unread.end(),
                    [&](const unread_text_fit& kept) { return group_of(kept) == group_of(text); });
                if (same == section_unread.end()) {
                    text.pages = 1;
                    section_unread.push_back(std::move(text));
                } else {
                    ++same->pages;
                }
            }
        }
    }
    // Sorted once, after every organizer is merged; the stable sort leaves groups with equal pages
    // in the order they were first met.
    for (section_fit& section : sections_) {
        std::stable_sort(section.unread.begin(), section.unread.end(),
                         [](const unread_text_fit& left, const unread_text_fit& right) {
                             return left.pages > right.pages;
                         });
    }
}

int mapping_fit_tally::fields_looking_moved() const {
    int moved = 0;
    for (const section_fit& section : sections_) {
        for (const field_fit& field : section.fields) {
            moved += section.field_looks_moved(field.field_number) ? 1 : 0;
        }
    }
    return moved;
}

// Counts groups, not values: all values of one form field in a section share a group, so each form
// field counts once per section.
int mapping_fit_tally::unread_form_fields() const {
    int form_fields = 0;
    for (const section_fit& section : sections_) {
        form_fields += static_cast<int>(
            std::count_if(section.unread.begin(), section.unread.end(),
                          [](const unread_text_fit& text) { return text.is_form_field(); }));
    }
    return form_fields;
}

int mapping_fit_tally::fields_found_on_no_page() const {
    int found_nothing = 0;
    for (const section_fit& section : sections_) {
        for (const field_fit& field : section.fields) {
            // A field never read, such as one in a section that no page was recognised as, has
            // pages_read 0 and is not counted.
            if (field.pages_read > 0 && field.pages_found == 0 &&
                !section.field_looks_moved(field.field_number)) {
                ++found_nothing;
            }
        }
    }
    return found_nothing;
}

}  // namespace sorvanta
