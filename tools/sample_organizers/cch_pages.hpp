// Builds CCH organizer pages from a mapping file: each text of a page is
// printed at the position that the page's section gives its field, so a page
// described as "employer ACME in the first W2 slot" lands where the reader
// looks for it, whatever the mapping's positions are.
//
// Coordinates are page space: points, origin at the page's top-left corner,
// y growing downward.
#pragma once

#include <string>
#include <vector>

#include "organizer_pages.hpp"

namespace sorvanta::samples {

struct cch_page {
    std::string form_id;
    std::vector<field_text> texts;
    // Printed as given: headings, amounts, the "3" page's identification.
    std::vector<fixtures::fixture_line> other_lines;
    // The form id ends at (576, 52) instead of (576, 63), as on pages that
    // print it a little higher.
    bool form_id_higher = false;
};

// Where the form id ends.
inline constexpr double form_id_x = 576;
inline constexpr double form_id_y = 63;
inline constexpr double higher_form_id_y = 52;

// The lines of the "3" page that identify the organizer: the top line ending
// with the client number at (0, 9), the year at (36, 61), the first name at
// (144, 85) and the last name at (324, 85). Empty texts print nothing.
std::vector<fixtures::fixture_line> identification_lines(const std::string& top_line,
                                                         const std::string& year,
                                                         const std::string& first_name,
                                                         const std::string& last_name);

// A right-aligned amount ending at (540, row_top + 12): the prior-year column
// of the row whose texts start at row_top.
fixtures::fixture_line amount_line(const std::string& amount, double row_top);

// The page: the title (the key of the first section with the form id, or the
// form id itself) at the top, the form id, the other lines and the field
// texts, grouped into blocks as text extraction groups them. Throws
// std::invalid_argument for a text whose field name has no unused field left
// in the section, or a form id that no section carries while texts are given.
fixtures::fixture_page build_cch_page(const mapping_document& mapping, const cch_page& page);

}  // namespace sorvanta::samples
