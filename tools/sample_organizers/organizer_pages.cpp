/*
 * Turns a mapping section's field positions and a page's texts into positioned fixture lines, and
 * groups lines into the text blocks of a fixture page. build_organizer_page is the entry point: it
 * finds the section whose label key equals the form id, adds a bold title and the form id line,
 * and places the field texts through field_text_lines. page_of_lines then orders the lines by
 * estimated baseline, starts a new block wherever the gap grows past 1.5 times the font size, and
 * sorts each block left to right. write_sample_pdf writes finished pages into one PDF.
 */
#include "organizer_pages.hpp"

#include <algorithm>
#include <optional>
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

// A 10-point line is 13.74 points high: with its top-left corner at y 100 its baseline is about
// 110.3, and with its bottom-right corner at y 100 about 96.6.
double estimated_baseline(const fixture_line& line) {
    const double height = line_height_per_point * line.font_size;
    return line.corner == line_corner::top_left ? line.y + baseline_share * height
                                                : line.y - (1 - baseline_share) * height;
}

struct mapped_field {
    std::string name;
    position point;
};

// Fields come in the section's listed order, each with its position read from its "Label"; a
// section without "fields" gives none, and a field without "field_name" gets an empty name.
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
    // Only the x of the mapping's position is shifted; the corner follows the position's origin.
    const line_corner corner = point.origin == origin_coordinate::top_left
                                   ? line_corner::top_left
                                   : line_corner::bottom_right;
    return fixtures::line_at(text, corner, point.bbox_x + shift_x, point.bbox_y);
}

}  // namespace

fixture_line text_line(const std::string& text, double x, double y) {
    return fixtures::line_at(text, line_corner::top_left, x, y);
}

fixtures::fixture_page page_of_lines(std::vector<fixture_line> lines) {
    // The sort is stable, so lines of equal baseline keep their given order.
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
        // Within a block, lines go left to right by x, keeping their order for equal x.
        std::stable_sort(block.begin(), block.end(),
                         [](const fixture_line& a, const fixture_line& b) { return a.x < b.x; });
        page.add_block(std::move(block));
    }
    return page;
}

std::vector<fixture_line> field_text_lines(const mapping_document& section,
                                           std::string_view section_key,
                                           const std::vector<field_text>& texts) {
    const std::vector<mapped_field> fields = fields_of(section, std::string(section_key));
    std::vector<bool> used(fields.size(), false);
    std::vector<fixture_line> lines;
    for (const field_text& text : texts) {
        std::size_t slot = 0;
        // The first unused field of the name wins, so repeated names fill the section's fields of
        // that name in listed order.
        while (slot < fields.size() && (used[slot] || fields[slot].name != text.field_name)) {
            ++slot;
        }
        // A name the section lacks, or more texts of a name than the section has fields for it,
        // throws.
        if (slot == fields.size()) {
            throw std::invalid_argument("Section \"" + std::string(section_key) +
                                        "\" has no field \"" + text.field_name + "\" left for \"" +
                                        text.text + "\"");
        }
        used[slot] = true;
        // An empty text still uses up its field, which is how callers skip a slot.
        if (!text.text.empty()) {
            lines.push_back(line_at_point(text.text, fields[slot].point, text.shift_x));
        }
    }
    return lines;
}

fixtures::fixture_page build_organizer_page(const mapping_document& mapping,
                                            const page_layout& layout, const std::string& form_id,
                                            const std::vector<field_text>& texts,
                                            std::vector<fixture_line> other_lines) {
    const std::optional<std::string> section_key =
        first_section_with_label(mapping, form_id, layout.label_key);
    // Without a matching section, a page with no texts is still built and is titled with the form
    // id itself.
    if (!section_key && !texts.empty()) {
        throw std::invalid_argument("No section of the mapping has the " +
                                    std::string(layout.label_key) + " \"" + form_id + "\"");
    }
    std::vector<fixture_line> lines = std::move(other_lines);
    // The title is the section key when one is found, set in bold 10-point type at the layout's
    // title point.
    lines.push_back(
        fixture_line{{{section_key.value_or(form_id), fixtures::fixture_font::helvetica_bold}},
                     line_corner::top_left,
                     layout.title_x,
                     layout.title_y,
                     10});
    lines.push_back(layout.form_id_line);
    if (section_key && !texts.empty()) {
        const std::vector<fixture_line> placed =
            field_text_lines(mapping.at(*section_key), *section_key, texts);
        lines.insert(lines.end(), placed.begin(), placed.end());
    }
    return page_of_lines(std::move(lines));
}

void write_sample_pdf(const std::vector<fixtures::fixture_page>& pages,
                      const std::filesystem::path& folder, const std::string& file_name) {
    // Missing folders are created before the file is written.
    std::filesystem::create_directories(folder);
    fixtures::fixture_document document;
    document.pages = pages;
    // The name's bytes are taken as UTF-8.
    fixtures::write_fixture_pdf(document, folder / std::filesystem::path(std::u8string(
                                                       file_name.begin(), file_name.end())));
}

}  // namespace sorvanta::samples
