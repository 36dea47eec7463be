/*
 * Places a Lacerte page's form id, year and prior-year amounts at fixed points, and hands the page
 * to build_organizer_page. That call finds the page's section by "form_id" and prints the title at
 * (200, 72).
 */
#include "lacerte_pages.hpp"

namespace sorvanta::samples {

using fixtures::line_corner;

fixtures::fixture_line lacerte_year_line(const std::string& year) {
    return fixtures::line_at(year, line_corner::top_left, 23, 40);
}

fixtures::fixture_line lacerte_amount_line(const std::string& amount, double row_top) {
    // Row texts start at row_top, so the amount's bottom edge lies 12 points lower: row 0 at y 150
    // ends at y 162.
    return fixtures::line_at(amount, line_corner::bottom_right, 560, row_top + 12);
}

fixtures::fixture_page build_lacerte_page(const mapping_document& mapping,
                                          const lacerte_page& page) {
    const page_layout layout{"form_id", 200, 72,
                             fixtures::line_at(page.form_id, line_corner::bottom_right,
                                               lacerte_form_id_x + page.form_id_shift_x,
                                               lacerte_form_id_y + page.form_id_shift_y)};
    return build_organizer_page(mapping, layout, page.form_id, page.texts, page.other_lines);
}

}  // namespace sorvanta::samples
