// What the readers tell about how their mapping file fits an organizer, when
// their run hands them a recorder (run_context.hpp): for each page they
// process, what stood where they read its form id and the section they
// recognised it as; for each mapped field that an item writer reads on that
// page, whether the field found a value. Nothing else changes: the readers
// harvest as they always do. Without a recorder, telling costs the test of
// one pointer.
//
// The fields an item writer reads belong to the section that its page was
// recognised as, so a field is named by its number in that section's
// "fields" alone. Reads outside page processing (while a reader is
// constructed) belong to no page and are not kept.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sorvanta {

// One processed page, as its reader told it.
struct fitted_page {
    // What stood where the reader reads the form id: the text at the form-id
    // position, or, on a Drake page that no section recognised, the lines
    // that look like a form label (joined by ", "). May be empty.
    std::string form_id_text;
    // The section the page was recognised as; absent when none was.
    std::optional<std::string> section_key;
    // Per field read on the page (its number in the section's "fields",
    // from 1): whether any read of it found a value.
    std::map<std::size_t, bool> fields_found;
};

// Hears what the readers it is handed to tell; used on one thread at a time.
class mapping_fit_recorder {
public:
    mapping_fit_recorder() = default;
    mapping_fit_recorder(const mapping_fit_recorder&) = delete;
    mapping_fit_recorder& operator=(const mapping_fit_recorder&) = delete;

    // The pages told since construction or the last call, in order; the
    // recorder starts afresh, with no current page, so that reads until the
    // next page is told are not kept.
    std::vector<fitted_page> take_pages();

    // What the readers' notes below add.
    void add_page(std::string form_id_text, std::optional<std::string> section_key);
    void add_field_read(std::size_t field_number, bool found_value);

private:
    std::vector<fitted_page> pages_;
    bool page_is_open_ = false;
};

// The readers' side: each tells `recorder`, and is a no-op when it is null
// (nobody listens).
namespace mapping_fit {

// A page is being processed: what stood where the form id is read, and the
// section it was recognised as. The field reads that follow belong to it.
void note_page(mapping_fit_recorder* recorder, const std::string& form_id_text,
               const std::optional<std::string>& section_key);

// A field of the current page's section was read (field_number counts from
// 1 in the section's "fields"), and whether it found a value: a text at its
// position, or a form field's value.
void note_field_read(mapping_fit_recorder* recorder, std::size_t field_number, bool found_value);

}  // namespace mapping_fit
}  // namespace sorvanta
