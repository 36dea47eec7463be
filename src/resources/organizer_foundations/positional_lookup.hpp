// The positional lookup: the text of the line that starts, or ends, at a
// point of a page. Every reader reads form ids, years, names and field values
// this way; the readers differ only in the lookup_settings they pass.
//
// Coordinates are those of page_text.hpp: points, origin at the page's
// top-left corner, y growing downward. The lookup does not log; the readers
// write their own lines around it.
#pragma once

#include <string>
#include <string_view>

#include "organizer_foundations/mapping/mapping_file.hpp"
#include "organizer_foundations/pdf/page_text.hpp"

namespace sorvanta {

class page_line_reads;

// Which corner of a line's box is compared with the point.
enum class origin_coordinate { top_left, bottom_right };

struct position {
    origin_coordinate origin = origin_coordinate::top_left;
    double bbox_x = 0;
    double bbox_y = 0;
};

// Reads a mapping field's "Label": {"origin_coordinate": "top_left" or
// "bottom_right", "bbox_x": number, "bbox_y": number}. `where` names the
// field for errors, e.g. `mappings/cch.json: section "Wages", field
// "Employer"`. Throws input_error for a Label that is not an object, a
// missing or mistyped member, or another origin_coordinate.
position position_from_label(const mapping_document& label, std::string_view where);

enum class compared_corner {
    by_origin,            // the position's origin_coordinate decides
    always_bottom_right,  // the position's origin_coordinate is ignored
};

enum class visited_blocks {
    until_one_yields_text,  // stop after the first block that gives a text
    all,                    // every block's first matching line contributes
};

// The defaults are the common lookup; UltraTax compares the bottom-right
// corner always, Lacerte visits all blocks and may widen the tolerances.
struct lookup_settings {
    compared_corner corner = compared_corner::by_origin;
    double x_tolerance = 3;
    double y_tolerance = 3;
    visited_blocks blocks = visited_blocks::until_one_yields_text;
};

// Visits the text blocks in order (blocks without lines are passed over).
// In each, the first line whose compared corner lies within the tolerances of
// the point on both axes (bounds included) contributes each of its spans'
// texts, trimmed of Unicode white space; a span left empty still counts.
// The contributed texts are joined with one blank; the empty text when no
// line matches. The lines read are noted in `line_reads` (may be null) when
// it is the reads of this page.
std::string find_text_at_position(const page_text_dictionary& page, const position& point,
                                  const lookup_settings& settings = {},
                                  page_line_reads* line_reads = nullptr);

// A line's text as the lookup reads it: its spans' texts, trimmed of Unicode
// white space, joined with one blank.
std::string line_text(const text_line& line);

}  // namespace sorvanta
