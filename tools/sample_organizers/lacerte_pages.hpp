// Builds Lacerte organizer pages from a mapping file: each text of a page is
// printed at the position that the page's section (found by its "form_id")
// gives its field, and the form id ends at the page's top right corner.
//
// Coordinates are page space: points, origin at the page's top-left corner,
// y growing downward.
#pragma once

#include <string>
#include <vector>

#include "organizer_pages.hpp"

namespace sorvanta::samples {

// Where the form id ends.
inline constexpr double lacerte_form_id_x = 576.5;
inline constexpr double lacerte_form_id_y = 57;

struct lacerte_page {
    std::string form_id;
    std::vector<field_text> texts;
    // Printed as given: headings, amounts, the "1" page's year.
    std::vector<fixtures::fixture_line> other_lines;
    // The form id's bottom-right corner lies this far from its point, as
    // on pages that print it a little off.
    double form_id_shift_x = 0;
    double form_id_shift_y = 0;
};

// The year of a "1" page, its top-left corner at (23, 40).
fixtures::fixture_line lacerte_year_line(const std::string& year);

// A right-aligned amount ending at (560, row_top + 12): the prior-year
// column of the row whose texts start at row_top.
fixtures::fixture_line lacerte_amount_line(const std::string& amount, double row_top);

// The page: its title, the form id, the other lines and the field texts.
// Throws std::invalid_argument for a text whose field name has no unused
// field left in the section, or a form id that no section carries while
// texts are given.
fixtures::fixture_page build_lacerte_page(const mapping_document& mapping,
                                          const lacerte_page& page);

}  // namespace sorvanta::samples
