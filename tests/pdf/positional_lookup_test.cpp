/*
 * Tests find_text_at_position on one written PDF page and on a hand-built text dictionary, and
 * tests position_from_label on parsed labels. The suite writes the fixture page and opens it as
 * one shared document before any test runs, and every fixture test reads page 0's text dictionary
 * from it. Table rows pair a point, a lookup_settings and the expected text, and SCOPED_TRACE
 * names the row that fails. The settings vary which corner is compared, the x and y tolerances,
 * and whether the lookup stops at the first block that yields text or joins every block.
 */
#include "organizer_foundations/positional_lookup.hpp"

#include <gtest/gtest.h>

#include "base/file_error.hpp"
#include "written_fixture.hpp"

namespace sorvanta::testing {
namespace {

using fixtures::fixture_font;
using fixtures::fixture_line;
using fixtures::fixture_page;
using fixtures::line_at;
using fixtures::line_corner;

// The boundary test below shows that these defaults accept a point exactly 3 points off on each
// axis and reject one 3.01 off, and that they compare the corner named by the point's origin.
const lookup_settings common_lookup{};
// Compares each line's bottom-right corner whatever origin the point names, so top_left_at(576,
// 63) still finds "3A".
const lookup_settings bottom_right_lookup{compared_corner::always_bottom_right, 3, 3,
                                          visited_blocks::until_one_yields_text};
// Joins the text of every matching block with one blank: the point (100, 301) gives "Big small"
// here but only "Big" under common_lookup.
const lookup_settings all_blocks_lookup{compared_corner::by_origin, 3, 3, visited_blocks::all};
// The x tolerance of 20 admits the point 576.5 against the corner at 561.5, which is 15 off in x.
// The y tolerance stays 3: 2 below matches, 4 below does not.
const lookup_settings wide_all_blocks_lookup{compared_corner::by_origin, 20, 3,
                                             visited_blocks::all};

position top_left_at(double x, double y) {
    return {origin_coordinate::top_left, x, y};
}
position bottom_right_at(double x, double y) {
    return {origin_coordinate::bottom_right, x, y};
}

fixture_line runs_at(std::vector<fixtures::text_run> runs, double x, double y) {
    return fixture_line{std::move(runs), line_corner::top_left, x, y, 10};
}

// One page with a case for every rule of the lookup, each far enough from
// the others to sit in blocks of its own.
fixture_page lookup_page() {
    fixture_page page;
    // The image's top-left corner is (100, 100), the same as Alpha's, so a lookup at that point
    // must pass over the image block. Since the image is added first, it takes block 0 and Alpha
    // takes block 1.
    page.add_image({100, 100, 120, 110})
        .add_line(line_at("Alpha", line_corner::top_left, 100, 100))
        // Two lines of one block whose top-left corners are 2 points apart.
        .add_block({line_at("First", line_corner::top_left, 100, 200),
                    line_at("Second", line_corner::top_left, 100, 202)})
        // Two blocks (very different sizes) whose corners are 2 points apart.
        .add_line(line_at("Big", line_corner::top_left, 100, 300, 40))
        .add_line(line_at("small", line_corner::top_left, 100, 302, 6))
        .add_line(runs_at({{"Jane", fixture_font::helvetica},
                           {" ", fixture_font::helvetica_bold},
                           {"Doe", fixture_font::helvetica}},
                          100, 420))
        .add_line(runs_at(
            {{" ", fixture_font::helvetica}, {"\u00a0", fixture_font::helvetica_bold}}, 100, 470))
        .add_line(line_at("3A", line_corner::bottom_right, 576, 63))
        .add_line(line_at("10, 13.1, 13.2", line_corner::bottom_right, 561.5, 159));
    return page;
}

class positional_lookup : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Both objects are created once for the whole suite. The teardown below deletes them in
        // reverse order of creation.
        fixture = new written_fixture(one_page(lookup_page()));
        document = new pdf_document(fixture->open());
    }
    static void TearDownTestSuite() {
        delete document;
        delete fixture;
    }
    // The dictionary is fetched again on each call, so it needs SetUpTestSuite to have run first.
    static const page_text_dictionary& page() { return document->page_text(0).dictionary(); }
    // The measured box of the line "Alpha", the boundary cases' reference.
    static const text_box& alpha_box() { return page().blocks.at(1).lines.at(0).bbox; }

    static written_fixture* fixture;
    static pdf_document* document;
};
written_fixture* positional_lookup::fixture = nullptr;
pdf_document* positional_lookup::document = nullptr;

struct lookup_case {
    const char* description;
    position point;
    const lookup_settings* settings;
    const char* expected;
};

TEST_F(positional_lookup, reads_the_line_at_a_point_by_the_rules_of_each_variant) {
    const std::vector<lookup_case> cases = {
        {"image block at the point is passed over", top_left_at(100, 100), &common_lookup, "Alpha"},
        {"image block passed over, all blocks", top_left_at(100, 100), &all_blocks_lookup, "Alpha"},
        {"image block passed over, bottom-right variant", bottom_right_at(120, 110),
         &bottom_right_lookup, ""},
        {"two matching lines in one block give the first", top_left_at(100, 201), &common_lookup,
         "First"},
        {"two matching lines in one block, all blocks", top_left_at(100, 201), &all_blocks_lookup,
         "First"},
        {"matching lines in two blocks give the first block's", top_left_at(100, 301),
         &common_lookup, "Big"},
        {"matching lines in two blocks, all blocks joined by a blank", top_left_at(100, 301),
         &all_blocks_lookup, "Big small"},
        {"name, lone blank, name", top_left_at(100, 420), &common_lookup, "Jane  Doe"},
        {"two blank spans give one blank", top_left_at(100, 470), &common_lookup, " "},
        {"bottom-right corner by origin", bottom_right_at(578, 65), &common_lookup, "3A"},
        {"bottom-right corner 4 points off in x", bottom_right_at(580, 63), &common_lookup, ""},
        {"bottom-right variant ignores top_left", top_left_at(576, 63), &bottom_right_lookup, "3A"},
        {"bottom-right variant does not compare the top-left corner", top_left_at(100, 100),
         &bottom_right_lookup, ""},
        {"top_left position does not match a bottom-right corner", top_left_at(576, 63),
         &common_lookup, ""},
        {"wide x tolerance: 15 left and 2 below", bottom_right_at(576.5, 157),
         &wide_all_blocks_lookup, "10, 13.1, 13.2"},
        {"wide x tolerance: 15 left and 4 below", bottom_right_at(576.5, 155),
         &wide_all_blocks_lookup, ""},
        {"common tolerance: 15 left", bottom_right_at(576.5, 157), &common_lookup, ""},
        {"nothing at the point", top_left_at(300, 700), &common_lookup, ""},
    };
    // Every row runs even when an earlier one fails, and the trace names the row in each failure.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(find_text_at_position(page(), row.point, *row.settings), row.expected);
    }
}

// Probes Alpha's measured box at offsets from its corners. For example, with x0 at 100, a point at
// 103 must find "Alpha" while one at 103.01 must not, which shows that both ends of the tolerance
// are included.
TEST_F(positional_lookup, includes_both_bounds_of_the_tolerance) {
    struct offset_case {
        double dx;
        double dy;
        bool found;
    };
    const std::vector<offset_case> cases = {
        {3, 0, true},     {-3, 0, true},     {0, 3, true},     {0, -3, true},     {3, -3, true},
        {3.01, 0, false}, {-3.01, 0, false}, {0, 3.01, false}, {0, -3.01, false},
    };
    const text_box& box = alpha_box();
    for (const auto& row : cases) {
        SCOPED_TRACE(::testing::Message() << "dx " << row.dx << " dy " << row.dy);
        const char* expected = row.found ? "Alpha" : "";
        EXPECT_EQ(find_text_at_position(page(), top_left_at(box.x0 + row.dx, box.y0 + row.dy)),
                  expected);
        // The bottom-right variant is probed from x1 and y1 with the same offsets, so both corner
        // rules share one boundary.
        EXPECT_EQ(find_text_at_position(page(), top_left_at(box.x1 + row.dx, box.y1 + row.dy),
                                        bottom_right_lookup),
                  expected);
    }
}

// A line without spans cannot be drawn in a PDF; the rule is shown on a
// dictionary built by hand.
TEST(positional_lookup_rules, a_matching_line_without_spans_gives_nothing_for_its_block) {
    // In the first block, the first line has no spans but matches (10, 10). The second line,
    // "Hidden", is 1 point lower and also in range, yet the lookup returns the next block's
    // "Next". So a matching spanless line ends its block with no text, and the text " Next " comes
    // back trimmed.
    page_text_dictionary page;
    page.blocks.push_back({block_type::text,
                           {},
                           {text_line{{10, 10, 50, 20}, {}},
                            text_line{{10, 11, 50, 21}, {text_span{"Hidden", {}}}}}});
    page.blocks.push_back(
        {block_type::text, {}, {text_line{{11, 10, 51, 20}, {text_span{" Next ", {}}}}}});
    EXPECT_EQ(find_text_at_position(page, top_left_at(10, 10)), "Next");
    // The point (50, 20) is exactly the bottom-right corner of the spanless line, while the next
    // block's corner is (51, 20), 1 point off.
    EXPECT_EQ(find_text_at_position(page, top_left_at(50, 20), bottom_right_lookup), "Next");
    EXPECT_EQ(find_text_at_position(page, top_left_at(10, 10), all_blocks_lookup), "Next");
    // A third matching block shows that all_blocks_lookup joins "Next" and "Last" with one blank.
    // The default lookup still stops at "Next", the first block that yields text.
    page.blocks.push_back(
        {block_type::text, {}, {text_line{{12, 10, 60, 20}, {text_span{"Last", {}}}}}});
    EXPECT_EQ(find_text_at_position(page, top_left_at(10, 10), all_blocks_lookup), "Next Last");
    EXPECT_EQ(find_text_at_position(page, top_left_at(10, 10)), "Next");
}

TEST(position_from_label, reads_the_corner_and_the_point) {
    const auto label = mapping_document::parse(
        R"({"origin_coordinate": "bottom_right", "bbox_x": 576, "bbox_y": 52.5})");
    // The second argument is only context, and it opens every error message (see the next test).
    const position read = position_from_label(label, "cch.json: field \"Year\"");
    EXPECT_EQ(read.origin, origin_coordinate::bottom_right);
    EXPECT_EQ(read.bbox_x, 576);
    EXPECT_EQ(read.bbox_y, 52.5);
    EXPECT_EQ(position_from_label(mapping_document::parse(
                                      R"({"origin_coordinate": "top_left", "bbox_x": 1,
                                          "bbox_y": 2})"),
                                  "x")
                  .origin,
              origin_coordinate::top_left);
}

// Each expected message is the context, then a colon and "Label", then the fault: a missing
// member, an origin that is neither corner, a member that is not a number, or a label that is not
// an object.
TEST(position_from_label, names_the_field_and_the_fault) {
    struct fault_case {
        const char* label;
        const char* message;
    };
    const std::vector<fault_case> cases = {
        {R"({"bbox_x": 1, "bbox_y": 2})",
         R"(cch.json: field "Year": "Label" has no "origin_coordinate")"},
        {R"({"origin_coordinate": "center", "bbox_x": 1, "bbox_y": 2})",
         R"(cch.json: field "Year": "Label" has origin_coordinate "center"; expected "top_left" or "bottom_right")"},
        {R"({"origin_coordinate": "top_left", "bbox_y": 2})",
         R"(cch.json: field "Year": "Label" has no "bbox_x")"},
        {R"({"origin_coordinate": "top_left", "bbox_x": 1, "bbox_y": "2"})",
         R"(cch.json: field "Year": "Label" member "bbox_y" is not a number)"},
        {R"([1, 2])", R"(cch.json: field "Year": "Label" is not an object)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // ADD_FAILURE records a parse that throws nothing. Only input_error is caught, so any
        // other exception escapes the loop and fails the test.
        try {
            position_from_label(mapping_document::parse(row.label), "cch.json: field \"Year\"");
            ADD_FAILURE() << "no error";
        } catch (const input_error& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

}  // namespace
}  // namespace sorvanta::testing
