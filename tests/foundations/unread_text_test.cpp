// Text that no field reads: which lines of a harvested page count, how they
// are placed against the field they lie nearest, and the printed labels that
// a folder's pages tell apart.
#include "organizer_foundations/unread_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvanta {
namespace {

// A line of one span whose top-left corner is at (x, y), 60 points wide and
// 10 high.
text_line line_at(const std::string& text, double x, double y) {
    return {{x, y, x + 60, y + 10}, {{text, {x, y, x + 60, y + 10}}}};
}

// Every line in a block of its own, in the order given.
page_text_dictionary page_of(const std::vector<text_line>& lines) {
    page_text_dictionary page;
    for (const text_line& line : lines) {
        page.blocks.push_back({block_type::text, line.bbox, {line}});
    }
    return page;
}

positioned_field field(std::size_t number, const std::string& name, double x, double y,
                       origin_coordinate origin = origin_coordinate::top_left) {
    return {name, {origin, x, y}, std::nullopt, number};
}

// Wages rows as the shipped CCH mapping lists them: a marker and a name
// per row, a row every 24 points.
const std::vector<positioned_field> wage_fields = {
    field(1, "TSJ", 36, 144), field(2, "W2", 60, 144), field(3, "TSJ", 36, 168),
    field(4, "W2", 60, 168)};

std::vector<std::string> texts_of(const std::vector<unread_line>& lines) {
    std::vector<std::string> texts;
    for (const unread_line& line : lines) {
        texts.push_back(line.text);
    }
    return texts;
}

TEST(unread_lines, are_the_lines_among_the_fields_that_no_lookup_matched_and_no_field_places) {
    const page_text_dictionary page = page_of({
        line_at("Employer", 60, 120),           // a heading above the rows and the widening
        line_at("T", 36, 144),                  // at a field, read
        line_at("Northwind Traders", 60, 156),  // half a row below the first W2: unread
        line_at("S", 36, 168),                  // at a field, never looked up
        line_at("W2", 24, 176),                 // the name of a field: a printed label
        line_at("   ", 60, 180),                // blank
        line_at("84,250", 480, 144),            // the amounts column, right of the area
        line_at("Fabrikam Inc", 72, 168),       // read at an offset from the field
    });
    page_line_reads reads(page);
    EXPECT_EQ(find_text_at_position(page, {origin_coordinate::top_left, 36, 144}, {}, &reads), "T");
    EXPECT_EQ(find_text_at_position(page, {origin_coordinate::top_left, 72, 168}, {}, &reads),
              "Fabrikam Inc");
    const std::vector<unread_line> unread = reads.unread_lines(wage_fields);
    ASSERT_EQ(texts_of(unread), std::vector<std::string>{"Northwind Traders"});
    EXPECT_EQ(unread[0].field_number, 2u);
    EXPECT_EQ(unread[0].field_row, 1);
    EXPECT_DOUBLE_EQ(unread[0].offset_x, 0);
    EXPECT_DOUBLE_EQ(unread[0].offset_y, 12);
    EXPECT_EQ(field_shown(unread[0]), "W2 (row 1)");
    EXPECT_EQ(offset_shown(unread[0]), "text 12 pt below its box");
}

TEST(unread_lines, reach_a_line_beyond_the_fields_and_no_further) {
    // The area is the box around the positions widened by the tolerance
    // (3) and a line (12): from y 129 to 183 here.
    struct reach_case {
        double y;
        bool unread;
    };
    for (const auto& [y, unread] : {reach_case{129, true}, reach_case{128.5, false},
                                    reach_case{183, true}, reach_case{183.5, false}}) {
        SCOPED_TRACE(y);
        const page_text_dictionary page = page_of({line_at("Acme", 60, y)});
        const page_line_reads reads(page);
        EXPECT_EQ(reads.unread_lines(wage_fields).size(), unread ? 1u : 0u);
    }
}

TEST(unread_lines, of_bottom_right_fields_compare_the_line_s_bottom_right_corner) {
    const std::vector<positioned_field> amounts = {
        field(1, "Federal 1st Quarter", 540, 156, origin_coordinate::bottom_right),
        field(2, "Federal 2nd Quarter", 540, 180, origin_coordinate::bottom_right)};
    // Ends 4 points left of the first field's position: outside the
    // tolerance, inside the area.
    const page_text_dictionary page = page_of({line_at("2,500", 476, 146)});
    const page_line_reads reads(page);
    const std::vector<unread_line> unread = reads.unread_lines(amounts);
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(field_shown(unread[0]), "Federal 1st Quarter");
    EXPECT_EQ(offset_shown(unread[0]), "text 4 pt left of its box");
}

TEST(unread_lines, are_none_without_fields_or_outside_the_page_read) {
    const page_text_dictionary page = page_of({line_at("Acme", 60, 150)});
    page_line_reads reads(page);
    EXPECT_TRUE(reads.unread_lines({}).empty());
    // A lookup on another page leaves this one's lines unread, and so does
    // one that is not handed the reads.
    const page_text_dictionary other = page_of({line_at("Acme", 60, 150)});
    EXPECT_EQ(find_text_at_position(other, {origin_coordinate::top_left, 60, 150}, {}, &reads),
              "Acme");
    EXPECT_EQ(find_text_at_position(page, {origin_coordinate::top_left, 60, 150}), "Acme");
    EXPECT_EQ(reads.unread_lines(wage_fields).size(), 1u);
    // Words and blocks of the page count as its lines.
    reads.note(0, 0);
    EXPECT_TRUE(reads.unread_lines(wage_fields).empty());
}

TEST(offset_shown, names_each_direction_and_the_place_itself) {
    struct offset_case {
        double x;
        double y;
        const char* shown;
    };
    for (const auto& [x, y, shown] :
         {offset_case{0, -12, "text 12 pt above its box"},
          offset_case{-5.4, 9, "text 5 pt left of and 9 pt below its box"},
          offset_case{20, 0.3, "text 20 pt right of its box"},
          offset_case{0.4, -0.2, "text at its box"}}) {
        unread_line line;
        line.offset_x = x;
        line.offset_y = y;
        EXPECT_EQ(offset_shown(line), shown);
    }
}

checked_page page_with(int number, const std::string& section,
                       const std::vector<std::string>& texts) {
    checked_page page;
    page.page_number = number;
    page.section_key = section;
    for (const std::string& text : texts) {
        unread_line line;
        line.text = text;
        line.box = {60, 240, 120, 250};
        page.lines.push_back(line);
    }
    return page;
}

TEST(unread_text_tally, leaves_out_what_stands_on_every_page_of_a_section) {
    unread_text_tally tally;
    const std::size_t smith = tally.add_organizer(
        {page_with(3, "Interest", {"Dividend income", "First Bank"}), page_with(4, "Wages", {})});
    const std::size_t garcia = tally.add_organizer({page_with(2, "Interest", {"Dividend income"})});
    const std::size_t lee = tally.add_organizer({page_with(5, "Wages", {"Globex"})});
    EXPECT_EQ(tally.organizers(), 3u);
    EXPECT_EQ(tally.pages_of("Interest"), 2);
    EXPECT_EQ(tally.pages_of("Wages"), 2);

    const std::vector<checked_page> smith_unread = tally.unread_pages(smith);
    ASSERT_EQ(smith_unread.size(), 1u);
    EXPECT_EQ(smith_unread[0].page_number, 3);
    EXPECT_EQ(texts_of(smith_unread[0].lines), std::vector<std::string>{"First Bank"});
    EXPECT_TRUE(tally.unread_pages(garcia).empty());
    // On one of two pages: data.
    ASSERT_EQ(tally.unread_pages(lee).size(), 1u);
}

// A section's single page gives nothing to compare: its printed headings
// ("Dividend income" between the rows) cannot be told from data, so none of
// its lines is taken for unread text. Form fields are never labels.
TEST(unread_text_tally, takes_no_line_of_a_single_page_for_unread_text) {
    unread_text_tally tally;
    const std::size_t only = tally.add_organizer({page_with(1, "Wages", {"Dividend income"})});
    EXPECT_TRUE(tally.unread_pages(only).empty());
    // Form fields are never labels.
    checked_page with_form_field;
    with_form_field.page_number = 2;
    with_form_field.section_key = "W-2";
    with_form_field.form_fields.push_back({"S_INC.W2_EMPLOYER_09", "Acme", "S_INC.W2_EMPLOYER_09"});
    const std::size_t first = tally.add_organizer({with_form_field});
    const std::size_t second = tally.add_organizer({with_form_field});
    EXPECT_EQ(tally.unread_pages(first).size(), 1u);
    EXPECT_EQ(tally.unread_pages(second).size(), 1u);
}

}  // namespace
}  // namespace sorvanta
