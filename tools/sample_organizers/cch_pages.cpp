/*
 * Places the fixed lines of CCH pages at the positions the header declares, then hands each page
 * to build_organizer_page with a layout whose form-id line is right-aligned near the top.
 */
#include "cch_pages.hpp"

namespace sorvanta::samples {
using fixtures::fixture_line;
using fixtures::line_corner;

std::vector<fixture_line> identification_lines(const std::string& top_line, const std::string& year,
                                               const std::string& first_name,
                                               const std::string& last_name) {
    std::vector<fixture_line> lines;
    // An empty text adds no line, so a missing part, such as an empty top line or year, leaves its
    // slot blank.
    const auto add = [&lines](const std::string& text, double x, double y) {
        if (!text.empty()) {
            lines.push_back(text_line(text, x, y));
        }
    };
    add(top_line, 0, 9);
    add(year, 36, 61);
    add(first_name, 144, 85);
    add(last_name, 324, 85);
    return lines;
}

fixture_line amount_line(const std::string& amount, double row_top) {
    // The amount ends 12 points below the row top: a row starting at 168 gets its amount ending at
    // (540, 180).
    return fixtures::line_at(amount, line_corner::bottom_right, 540, row_top + 12);
}

fixtures::fixture_page build_cch_page(const mapping_document& mapping, const cch_page& page) {
    // form_id_higher moves the end of the form id from y 63 up to y 52; x stays 576.
    const page_layout layout{"form_label", 36, 30,
                             fixtures::line_at(page.form_id, line_corner::bottom_right, form_id_x,
                                               page.form_id_higher ? higher_form_id_y : form_id_y)};
    return build_organizer_page(mapping, layout, page.form_id, page.texts, page.other_lines);
}

}  // namespace sorvanta::samples
