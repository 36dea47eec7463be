/*
 * Records the pages and field reads that readers report, and its free functions forward to a
 * recorder only when one is given.
 */
#include "organizer_foundations/mapping_fit_recorder.hpp"

#include <utility>

namespace sorvanta {

std::vector<fitted_page> mapping_fit_recorder::take_pages() {
    page_is_open_ = false;
    // Moves the pages out and leaves an empty vector, so a second call right after returns
    // nothing.
    return std::exchange(pages_, {});
}

void mapping_fit_recorder::add_page(std::string form_id_text,
                                    std::optional<std::string> section_key) {
    pages_.push_back({std::move(form_id_text), std::move(section_key), {}});
    page_is_open_ = true;
}

void mapping_fit_recorder::add_field_read(std::size_t field_number, bool found_value) {
    // Reads that come before the first page, or after take_pages, are dropped here.
    if (!page_is_open_) {
        return;
    }
    bool& found = pages_.back().fields_found[field_number];
    // The first read of a number creates its entry as false; the OR keeps any success, so reads
    // false, true, false leave true.
    found = found || found_value;
}

namespace mapping_fit {

void note_page(mapping_fit_recorder* recorder, const std::string& form_id_text,
               const std::optional<std::string>& section_key) {
    if (recorder != nullptr) {
        recorder->add_page(form_id_text, section_key);
    }
}

void note_field_read(mapping_fit_recorder* recorder, std::size_t field_number, bool found_value) {
    if (recorder != nullptr) {
        recorder->add_field_read(field_number, found_value);
    }
}

}  // namespace mapping_fit
}  // namespace sorvanta
