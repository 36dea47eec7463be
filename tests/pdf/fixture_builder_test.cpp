/*
 * Checks that the fixture builder writes PDFs that the PDF layer reads back as they were
 * described. Each line's chosen corner lands on its point, and blocks, images and lines keep their
 * order. A run with its own character map is extracted as the characters it stands for, and
 * descriptions the builder cannot write are refused with an exception. Each test builds a
 * fixture_document or fixture_page, writes it, opens it as a pdf_document and compares the text
 * dictionary with the description.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "written_fixture.hpp"

namespace sorvanta::testing {
namespace {

using fixtures::fixture_document;
using fixtures::fixture_line;
using fixtures::fixture_page;
using fixtures::line_at;
using fixtures::line_corner;

// One line to place: its text, which corner of the line is pinned, the point that corner must
// reach, its font size and the size of its page.
struct placement_case {
    const char* text;
    line_corner corner;
    double x;
    double y;
    double font_size;
    fixtures::page_size size;
};

// Every row is one line on a page of its own; its chosen corner must land on
// its point within 0.01 points, as the PDF layer reads it.
TEST(fixture_builder, places_the_chosen_corner_of_each_line_on_its_point) {
    // The rows cover both corners and both page sizes, a point with fractions, parentheses and a
    // backslash that PDF strings must escape, non-ASCII letters and a dash, and a line touching x
    // 0.
    const std::vector<placement_case> cases = {
        {"2024", line_corner::top_left, 36, 61, 10, fixtures::portrait},
        {"3A", line_corner::bottom_right, 576, 63, 10, fixtures::portrait},
        {"Taxpayer (Jane) \\ Doe", line_corner::top_left, 144.5, 85.25, 9, fixtures::portrait},
        {"17b", line_corner::bottom_right, 760, 25, 7, fixtures::landscape},
        {"Müller – Señor", line_corner::bottom_right, 754, 26, 12, fixtures::landscape},
        {"x", line_corner::top_left, 0, 9, 6, fixtures::portrait},
    };
    fixture_document document;
    for (const auto& row : cases) {
        // A page per row makes the page index equal the row index below, and leaves each page
        // exactly one block, line and span.
        fixture_page& page = document.pages.emplace_back();
        page.size = row.size;
        page.add_line(line_at(row.text, row.corner, row.x, row.y, row.font_size));
    }
    const written_fixture written(document);
    const pdf_document opened = written.open();
    ASSERT_EQ(opened.page_count(), static_cast<int>(cases.size()));
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const auto& row = cases[index];
        SCOPED_TRACE(row.text);
        // Width and height are compared exactly, so the page size must come back unrounded.
        const auto& dictionary = opened.page_text(static_cast<int>(index)).dictionary();
        EXPECT_EQ(dictionary.width, row.size.width);
        EXPECT_EQ(dictionary.height, row.size.height);
        ASSERT_EQ(dictionary.blocks.size(), 1u);
        ASSERT_EQ(dictionary.blocks[0].lines.size(), 1u);
        const text_line& line = dictionary.blocks[0].lines[0];
        ASSERT_EQ(line.spans.size(), 1u);
        EXPECT_EQ(line.spans[0].text, row.text);
        // The top-left corner is the box's (x0, y0) and the bottom-right its (x1, y1); only the
        // pinned corner is compared, since the other follows from the text's size.
        const bool top_left = row.corner == line_corner::top_left;
        EXPECT_NEAR(top_left ? line.bbox.x0 : line.bbox.x1, row.x, 0.01);
        EXPECT_NEAR(top_left ? line.bbox.y0 : line.bbox.y1, row.y, 0.01);
    }
}

TEST(fixture_builder, keeps_blocks_images_and_line_order_as_described) {
    fixture_page page;
    page.add_image({10, 10, 30, 20})
        .add_block({line_at("First", line_corner::top_left, 100, 200),
                    line_at("Second", line_corner::top_left, 100, 212)})
        .add_line(line_at("Apart", line_corner::bottom_right, 300, 400));
    const written_fixture written(one_page(page));
    const pdf_document opened = written.open();
    const auto& blocks = opened.page_text(0).dictionary().blocks;
    // Image first, then the two-line block, then the lone line: blocks keep the order they were
    // added in.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].type, block_type::image);
    EXPECT_TRUE(blocks[0].lines.empty());
    EXPECT_NEAR(blocks[0].bbox.x0, 10, 0.01);
    EXPECT_NEAR(blocks[0].bbox.y1, 20, 0.01);
    ASSERT_EQ(blocks[1].lines.size(), 2u);
    EXPECT_EQ(blocks[1].lines[1].spans.at(0).text, "Second");
    EXPECT_NEAR(blocks[1].lines[1].bbox.y0, 212, 0.01);
    EXPECT_NEAR(blocks[2].lines.at(0).bbox.x1, 300, 0.01);
}

// Characters that no font draws reach the page text through the run's own
// font, which maps each drawn character to the one it is extracted as.
TEST(fixture_builder, extracts_a_run_as_the_characters_it_stands_for) {
    fixture_page page;
    // The bold run draws "abca" but maps it to four code points, one per drawn character: 'a' maps
    // to U+FFFF both times, 'b' to é and 'c' to an emoji outside the Basic Multilingual Plane.
    page.add_line(fixture_line{{{"Jane ", fixtures::fixture_font::helvetica},
                                {"abca", fixtures::fixture_font::helvetica_bold,
                                 std::u32string{U'\uFFFF', U'\u00E9', U'\U0001F600', U'\uFFFF'}}},
                               line_corner::top_left,
                               100,
                               100,
                               10});
    const written_fixture written(one_page(page));
    const pdf_document opened = written.open();
    const auto& spans = opened.page_text(0).dictionary().blocks.at(0).lines.at(0).spans;
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].text, "Jane ");
    // UTF-8 of the four mapped code points: three bytes for each U+FFFF, two for é and four for
    // the emoji.
    EXPECT_EQ(spans[1].text, "\xEF\xBF\xBF\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBF");
    EXPECT_NEAR(opened.page_text(0).dictionary().blocks[0].lines[0].bbox.x0, 100, 0.01);
}

TEST(fixture_builder, refuses_what_it_cannot_write_as_described) {
    temporary_directory folder;
    const auto path = folder.path() / "refused.pdf";
    {
        // U+4E2D has no WinAnsi code, so the description is refused as invalid.
        SCOPED_TRACE("a character outside WinAnsi");
        EXPECT_THROW(fixtures::write_fixture_pdf(one_page(fixture_page{}.add_line(line_at(
                                                     "\u4e2d", line_corner::top_left, 100, 100))),
                                                 path),
                     std::invalid_argument);
    }
    {
        SCOPED_TRACE("two blocks that text extraction joins");
        EXPECT_THROW(fixtures::write_fixture_pdf(
                         one_page(fixture_page{}
                                      .add_line(line_at("One", line_corner::top_left, 100, 100))
                                      .add_line(line_at("Two", line_corner::top_left, 100, 112))),
                         path),
                     std::runtime_error);
    }
    {
        SCOPED_TRACE("a field name with an empty piece");
        fixture_document document = one_page(fixture_page{});
        // The name splits on dots into "a", "" and "b", and the empty middle piece is refused.
        document.form_fields.push_back({"a..b", "x", std::nullopt});
        EXPECT_THROW(fixtures::write_fixture_pdf(document, path), std::invalid_argument);
    }
    {
        SCOPED_TRACE("a run extracted as fewer characters than it draws");
        // Two drawn characters mapped to one: the map must give one character per drawn character.
        const fixture_line line{
            {{"ab", fixtures::fixture_font::helvetica, U"x"}}, line_corner::top_left, 100, 100, 10};
        EXPECT_THROW(fixtures::write_fixture_pdf(one_page(fixture_page{}.add_line(line)), path),
                     std::invalid_argument);
    }
    // None of the refusals leaves a side file named after the target.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "refused.pdf.measuring.pdf"));
}

}  // namespace
}  // namespace sorvanta::testing
