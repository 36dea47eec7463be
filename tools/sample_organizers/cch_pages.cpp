#include "cch_pages.hpp"

#include <algorithm>
#include <stdexcept>

#include "organizer_foundations/positional_lookup.hpp"
#include "organizer_foundations/reader_contract.hpp"

namespace sorvanta::samples {
namespace {

using fixtures::fixture_line;
using fixtures::line_corner;

// Text extraction measures a Helvetica line as 1.374 times its font size,
// its baseline three quarters of the way down.
constexpr double line_height_per_point = 1.374;
constexpr double baseline_share = 0.75;

double estimated_baseline(const fixture_line& line) {
    const double height = line_height_per_point * line.font_size;
    return line.corner == line_corner::top_left ? line.y + baseline_share * height
                                                : line.y - (1 - baseline_share) * height;
}

const mapping_document* first_section_of(const mapping_document& mapping,
                                         const std::string& form_id, std::string& section_key) {
    const auto key = first_section_with_label(mapping, form_id);
    if (!key) {
        return nullptr;
    }
    section_key = *key;
    return &mapping.at(*key);
}

struct mapped_field {
    std::string name;
    position point;
};

std::vector<mapped_field> fields_of(const mapping_document& section,
                                    const std::string& section_key) {
    std::vector<mapped_field> fields;
    for (const auto& field : section.value("fields", mapping_document::array())) {
        const std::string name = field.value("field_name", "");
        fields.push_back(
            {name, position_from_label(field.at("Label"),
                                       "section \"" + section_key + "\", field \"" + name + "\"")});
    }
    return fields;
}

fixture_line line_at_point(const std::string& text, const position& point, double shift_x) {
    const line_corner corner = point.origin == origin_coordinate::top_left
                                   ? line_corner::top_left
                                   : line_corner::bottom_right;
    return fixtures::line_at(text, corner, point.bbox_x + shift_x, point.bbox_y);
}

}  // namespace

std::vector<fixture_line> identification_lines(const std::string& top_line, const std::string& year,
                                               const std::string& first_name,
                                               const std::string& last_name) {
    std::vector<fixture_line> lines;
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
    return fixtures::line_at(amount, line_corner::bottom_right, 540, row_top + 12);
}

fixture_line text_line(const std::string& text, double x, double y) {
    return fixtures::line_at(text, line_corner::top_left, x, y);
}

fixtures::fixture_page page_of_lines(std::vector<fixture_line> lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const fixture_line& a, const fixture_line& b) {
        return estimated_baseline(a) < estimated_baseline(b);
    });
    std::vector<std::vector<fixture_line>> blocks;
    for (auto& line : lines) {
        const bool joins_previous =
            !blocks.empty() &&
            estimated_baseline(line) - estimated_baseline(blocks.back().back()) <=
                1.5 * line.font_size;
        if (!joins_previous) {
            blocks.emplace_back();
        }
        blocks.back().push_back(std::move(line));
    }
    fixtures::fixture_page page;
    for (auto& block : blocks) {
        std::stable_sort(block.begin(), block.end(),
                         [](const fixture_line& a, const fixture_line& b) { return a.x < b.x; });
        page.add_block(std::move(block));
    }
    return page;
}

fixtures::fixture_page build_cch_page(const mapping_document& mapping, const cch_page& page) {
    std::string section_key;
    const mapping_document* section = first_section_of(mapping, page.form_id, section_key);
    if (section == nullptr && !page.texts.empty()) {
        throw std::invalid_argument("No section of the mapping has the form_label \"" +
                                    page.form_id + "\"");
    }
    std::vector<fixture_line> lines = page.other_lines;
    lines.push_back(fixture_line{
        {{section ? section_key : page.form_id, fixtures::fixture_font::helvetica_bold}},
        line_corner::top_left,
        36,
        30,
        10});
    lines.push_back(fixtures::line_at(page.form_id, line_corner::bottom_right, form_id_x,
                                      page.form_id_higher ? higher_form_id_y : form_id_y));
    if (section != nullptr && !page.texts.empty()) {
        const std::vector<mapped_field> fields = fields_of(*section, section_key);
        std::vector<bool> used(fields.size(), false);
        for (const field_text& text : page.texts) {
            std::size_t slot = 0;
            while (slot < fields.size() && (used[slot] || fields[slot].name != text.field_name)) {
                ++slot;
            }
            if (slot == fields.size()) {
                throw std::invalid_argument("Section \"" + section_key + "\" has no field \"" +
                                            text.field_name + "\" left for \"" + text.text + "\"");
            }
            used[slot] = true;
            if (!text.text.empty()) {
                lines.push_back(line_at_point(text.text, fields[slot].point, text.shift_x));
            }
        }
    }
    return page_of_lines(std::move(lines));
}

}  // namespace sorvanta::samples
