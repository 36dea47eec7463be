/*
 * Finds the text at a point of a page. position_from_label turns a mapping Label into a position.
 * find_text_at_position then walks the page's blocks and lines, comparing one corner of each
 * line's box with that point through matches and within. The lookup_settings choose the corner,
 * the tolerances and whether the walk stops at the first block that yields text. When line_reads
 * belongs to the same page, it records each line that matched.
 */
#include "organizer_foundations/positional_lookup.hpp"

#include <vector>

#include "base/file_error.hpp"
#include "base/text_utilities.hpp"
#include "organizer_foundations/unread_text.hpp"

namespace sorvanta {
namespace {

// A missing member and a non-numeric one raise distinct messages; a JSON integer such as 12 comes
// back as 12.0.
double number_member(const mapping_document& label, const char* key, std::string_view where) {
    if (!label.contains(key)) {
        throw mapping_error(std::string(where), std::string("\"Label\" has no \"") + key + "\"");
    }
    const auto& value = label.at(key);
    if (!value.is_number()) {
        throw mapping_error(std::string(where),
                            std::string("\"Label\" member \"") + key + "\" is not a number");
    }
    return value.get<double>();
}

origin_coordinate origin_member(const mapping_document& label, std::string_view where) {
    if (!label.contains("origin_coordinate")) {
        throw mapping_error(std::string(where), "\"Label\" has no \"origin_coordinate\"");
    }
    const auto& value = label.at("origin_coordinate");
    if (value == "top_left") {
        return origin_coordinate::top_left;
    }
    if (value == "bottom_right") {
        return origin_coordinate::bottom_right;
    }
    // value.dump() prints the member as JSON, so a number or a misspelt string shows as written.
    throw mapping_error(std::string(where), "\"Label\" has origin_coordinate " + value.dump() +
                                                "; expected \"top_left\" or \"bottom_right\"");
}

bool within(double point, double corner, double tolerance) {
    // Bounds are inclusive: a corner at 100 with tolerance 3 accepts 97 through 103.
    return corner - tolerance <= point && point <= corner + tolerance;
}

bool matches(const text_line& line, const position& point, const lookup_settings& settings) {
    // always_bottom_right overrides the position's own origin; otherwise a bottom_right position
    // is compared with (x1, y1) and a top_left one with (x0, y0).
    const bool bottom_right = settings.corner == compared_corner::always_bottom_right ||
                              point.origin == origin_coordinate::bottom_right;
    const double corner_x = bottom_right ? line.bbox.x1 : line.bbox.x0;
    const double corner_y = bottom_right ? line.bbox.y1 : line.bbox.y0;
    return within(point.bbox_x, corner_x, settings.x_tolerance) &&
           within(point.bbox_y, corner_y, settings.y_tolerance);
}

}  // namespace

std::string line_text(const text_line& line) {
    std::string text;
    for (const text_span& span : line.spans) {
        // The separator is chosen by the span's address, not its text, so only the first span has
        // no leading blank; spans "A", " ", "B" give "A  B".
        text += (&span == &line.spans.front() ? "" : " ") + trim_white_space(span.text);
    }
    return text;
}

position position_from_label(const mapping_document& label, std::string_view where) {
    // Checked first because contains and at are applied to the Label below. Members are read
    // origin, bbox_x, bbox_y, so the first faulty one in that order is the one reported.
    if (!label.is_object()) {
        throw mapping_error(std::string(where), "\"Label\" is not an object");
    }
    position result;
    result.origin = origin_member(label, where);
    result.bbox_x = number_member(label, "bbox_x", where);
    result.bbox_y = number_member(label, "bbox_y", where);
    return result;
}

std::string find_text_at_position(const page_text_dictionary& page, const position& point,
                                  const lookup_settings& settings, page_line_reads* line_reads) {
    // Reads that belong to another page are dropped rather than noted, since their block and line
    // numbers would refer to a different page.
    if (line_reads != nullptr && &line_reads->page() != &page) {
        line_reads = nullptr;
    }
    std::vector<std::string> texts;
    for (std::size_t block_number = 0; block_number < page.blocks.size(); ++block_number) {
        const std::vector<text_line>& lines = page.blocks[block_number].lines;
        for (std::size_t line_number = 0; line_number < lines.size(); ++line_number) {
            const text_line& line = lines[line_number];
            if (!matches(line, point, settings)) {
                continue;
            }
            if (line_reads != nullptr) {
                line_reads->note(block_number, line_number);
            }
            for (const text_span& span : line.spans) {
                texts.push_back(trim_white_space(span.text));
            }
            // Only the first matching line of a block contributes; later lines of that block are
            // not compared.
            break;
        }
        // texts grows by one entry per span even when the span trims to empty, so a matched line
        // with spans stops the walk, while a matched line without spans does not.
        if (settings.blocks == visited_blocks::until_one_yields_text && !texts.empty()) {
            break;
        }
    }
    std::string joined;
    for (const std::string& text : texts) {
        // As in line_text, a blank goes before every text but the first; texts "Form", "", "W-2"
        // give "Form  W-2".
        if (&text != &texts.front()) {
            joined += ' ';
        }
        joined += text;
    }
    return joined;
}

}  // namespace sorvanta
