// Builds fillable Drake organizers from a mapping file: each page prints the
// tax year at its top-left corner, a title, a caption per field of the
// page's section and the page's form label on a line of its own; the
// document's form holds a text field per mapped field, named by the field's
// field_id, with last year's value in "/V" where one is given.
//
// Coordinates are page space: points, origin at the page's top-left corner,
// y growing downward.
#pragma once

#include <string>
#include <vector>

#include "fixture_pdf.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"

namespace sorvanta::samples {

// A value for the next field of that name not yet given one, in the
// section's field order.
struct drake_value {
    std::string field_name;
    std::string value;
};

struct drake_page {
    // Printed alone on a line whose top-left corner is at (36, 756); the
    // first section with this form_label gives the page's fields. Empty:
    // no label is printed and the page has no fields.
    std::string form_label;
    // Printed with its top-left corner at (32, 24); empty: not printed.
    std::string year;
    std::vector<drake_value> values;
    // Printed as given, for pages that need more than the usual lines.
    std::vector<fixtures::fixture_line> other_lines;
};

// Where a Drake page prints its tax year and its form label.
inline constexpr double year_x = 32;
inline constexpr double year_y = 24;
inline constexpr double form_label_x = 36;
inline constexpr double form_label_y = 756;

// The organizer's pages and form. A field of a section whose label is on
// several pages is one form field. Throws std::invalid_argument for a value
// whose field name has no field left in the section, a form label that no
// section carries while values are given, and one form field given two
// different values.
fixtures::fixture_document build_drake_organizer(const mapping_document& mapping,
                                                 const std::vector<drake_page>& pages);

}  // namespace sorvanta::samples
