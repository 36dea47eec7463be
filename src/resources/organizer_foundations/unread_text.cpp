#include "organizer_foundations/unread_text.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "base/text_utilities.hpp"

namespace sorvanta {
namespace {

// How far the area of a section's fields reaches beyond their positions: a
// line of the organizers' 10-point text with its leading, so that a field
// moved by up to a row still has its text inside.
constexpr double line_widening = 12;

struct area {
    double x0 = std::numeric_limits<double>::max();
    double y0 = std::numeric_limits<double>::max();
    double x1 = std::numeric_limits<double>::lowest();
    double y1 = std::numeric_limits<double>::lowest();

    void take(const position& point) {
        x0 = std::min(x0, point.bbox_x);
        y0 = std::min(y0, point.bbox_y);
        x1 = std::max(x1, point.bbox_x);
        y1 = std::max(y1, point.bbox_y);
    }
    bool holds(double x, double y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
};

bool compares_bottom_right(const position& point, const lookup_settings& settings) {
    return settings.corner == compared_corner::always_bottom_right ||
           point.origin == origin_coordinate::bottom_right;
}

double corner_x(const text_line& line, bool bottom_right) {
    return bottom_right ? line.bbox.x1 : line.bbox.x0;
}

double corner_y(const text_line& line, bool bottom_right) {
    return bottom_right ? line.bbox.y1 : line.bbox.y0;
}

bool at_position(const text_line& line, const position& point, const lookup_settings& settings) {
    const bool bottom_right = compares_bottom_right(point, settings);
    return std::abs(corner_x(line, bottom_right) - point.bbox_x) <= settings.x_tolerance &&
           std::abs(corner_y(line, bottom_right) - point.bbox_y) <= settings.y_tolerance;
}

// Letter case and runs of blanks aside, so that "First name  and initial"
// names the field "First Name and Initial".
std::string comparable(std::string_view text) {
    std::string joined;
    for (const std::string& word : split_at_white_space(text)) {
        joined += (joined.empty() ? "" : " ") + to_ascii_lower(word);
    }
    return joined;
}

bool names_a_field(const std::string& text, const std::vector<positioned_field>& fields) {
    const std::string compared = comparable(text);
    return std::any_of(fields.begin(), fields.end(), [&](const positioned_field& field) {
        return comparable(field.field_name) == compared;
    });
}

int row_of(const std::vector<positioned_field>& fields, std::size_t index) {
    int row = 0;
    int same_name = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].field_name == fields[index].field_name) {
            ++same_name;
            if (i <= index) {
                ++row;
            }
        }
    }
    return same_name > 1 ? row : 0;
}

unread_line nearest_field(const text_line& line, std::string text,
                          const std::vector<positioned_field>& fields,
                          const lookup_settings& settings) {
    std::size_t nearest = 0;
    double nearest_distance = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool bottom_right = compares_bottom_right(fields[i].label, settings);
        const double distance = std::hypot(corner_x(line, bottom_right) - fields[i].label.bbox_x,
                                           corner_y(line, bottom_right) - fields[i].label.bbox_y);
        if (distance < nearest_distance) {
            nearest = i;
            nearest_distance = distance;
        }
    }
    const positioned_field& field = fields[nearest];
    const bool bottom_right = compares_bottom_right(field.label, settings);
    return {.text = std::move(text),
            .box = line.bbox,
            .field_number = field.field_number,
            .field_name = field.field_name,
            .field_row = row_of(fields, nearest),
            .offset_x = corner_x(line, bottom_right) - field.label.bbox_x,
            .offset_y = corner_y(line, bottom_right) - field.label.bbox_y};
}

std::string points(double distance) {
    return std::to_string(std::llround(std::abs(distance))) + " pt";
}

}  // namespace

page_line_reads::page_line_reads(const page_text_dictionary& page) : page_(page) {
    matched_.reserve(page.blocks.size());
    for (const text_block& block : page.blocks) {
        matched_.emplace_back(block.lines.size(), false);
    }
}

void page_line_reads::note(std::size_t block, std::size_t line) {
    if (block < matched_.size() && line < matched_[block].size()) {
        matched_[block][line] = true;
    }
}

void page_line_reads::note_block(std::size_t block) {
    if (block < matched_.size()) {
        std::fill(matched_[block].begin(), matched_[block].end(), true);
    }
}

std::vector<unread_line> page_line_reads::unread_lines(const std::vector<positioned_field>& fields,
                                                       const lookup_settings& settings) const {
    std::vector<unread_line> unread;
    if (fields.empty()) {
        return unread;
    }
    // One box around every position, whichever corner its field compares.
    area fields_area;
    bool some_top_left = false;
    bool some_bottom_right = false;
    for (const positioned_field& field : fields) {
        fields_area.take(field.label);
        (compares_bottom_right(field.label, settings) ? some_bottom_right : some_top_left) = true;
    }
    fields_area.x0 -= settings.x_tolerance + line_widening;
    fields_area.x1 += settings.x_tolerance + line_widening;
    fields_area.y0 -= settings.y_tolerance + line_widening;
    fields_area.y1 += settings.y_tolerance + line_widening;
    for (std::size_t block = 0; block < page_.blocks.size(); ++block) {
        const std::vector<text_line>& lines = page_.blocks[block].lines;
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const text_line& line = lines[index];
            if (matched_[block][index]) {
                continue;
            }
            const bool within =
                (some_top_left && fields_area.holds(line.bbox.x0, line.bbox.y0)) ||
                (some_bottom_right && fields_area.holds(line.bbox.x1, line.bbox.y1));
            if (!within) {
                continue;
            }
            std::string text = line_text(line);
            if (is_blank(text) || names_a_field(text, fields)) {
                continue;
            }
            const bool at_a_field =
                std::any_of(fields.begin(), fields.end(), [&](const positioned_field& field) {
                    return at_position(line, field.label, settings);
                });
            if (!at_a_field) {
                unread.push_back(nearest_field(line, std::move(text), fields, settings));
            }
        }
    }
    return unread;
}

std::string field_shown(const unread_line& line) {
    return line.field_row == 0 ? line.field_name
                               : line.field_name + " (row " + std::to_string(line.field_row) + ")";
}

std::string offset_shown(const unread_line& line) {
    std::vector<std::string> parts;
    if (std::llround(line.offset_x) != 0) {
        parts.push_back(points(line.offset_x) + (line.offset_x < 0 ? " left of" : " right of"));
    }
    if (std::llround(line.offset_y) != 0) {
        parts.push_back(points(line.offset_y) + (line.offset_y < 0 ? " above" : " below"));
    }
    if (parts.empty()) {
        return "text at its box";
    }
    std::string shown = "text ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        shown += (i == 0 ? "" : " and ") + parts[i];
    }
    return shown + " its box";
}

unread_text_tally::line_place unread_text_tally::place_of(const std::string& section_key,
                                                          const unread_line& line) {
    return {section_key, line.text, std::llround(line.box.x0), std::llround(line.box.y0)};
}

std::size_t unread_text_tally::add_organizer(const std::vector<checked_page>& pages) {
    std::vector<checked_page> with_unread_text;
    for (const checked_page& page : pages) {
        ++pages_by_section_[page.section_key];
        std::set<line_place> places;
        for (const unread_line& line : page.lines) {
            places.insert(place_of(page.section_key, line));
        }
        for (const line_place& place : places) {
            ++pages_by_line_place_[place];
        }
        if (page.has_unread_text()) {
            with_unread_text.push_back(page);
        }
    }
    kept_.push_back(std::move(with_unread_text));
    return kept_.size() - 1;
}

int unread_text_tally::pages_of(const std::string& section_key) const {
    const auto found = pages_by_section_.find(section_key);
    return found == pages_by_section_.end() ? 0 : found->second;
}

bool unread_text_tally::is_printed_label(const std::string& section_key,
                                         const unread_line& line) const {
    const int section_pages = pages_of(section_key);
    const auto found = pages_by_line_place_.find(place_of(section_key, line));
    return section_pages < 2 ||
           (found != pages_by_line_place_.end() && found->second == section_pages);
}

std::vector<checked_page> unread_text_tally::unread_pages(std::size_t organizer) const {
    std::vector<checked_page> pages;
    for (checked_page page : kept_.at(organizer)) {
        std::erase_if(page.lines, [&](const unread_line& line) {
            return is_printed_label(page.section_key, line);
        });
        if (page.has_unread_text()) {
            pages.push_back(std::move(page));
        }
    }
    return pages;
}

}  // namespace sorvanta
