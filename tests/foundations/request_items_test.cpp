/*
 * Tests build_request_items, which turns the optional sections of a mapping into list items.
 * Required sections are dropped. The remaining sections are sorted stably by "order", and each
 * keeps its id from its position among the optional sections. A missing or null "required", or an
 * "order" that is missing or cannot be compared, fails with an input_error naming the file. The
 * shipped mapping files must each yield items.
 */
#include "organizer_foundations/mapping/request_items.hpp"

#include <gtest/gtest.h>

#include "base/file_error.hpp"

namespace sorvanta {
namespace {

// Builds items from JSON text under the file name "test.json", using "form_label" unless another
// label key is given.
std::vector<request_item> items_of(const std::string& json_text,
                                   const char* label_key = "form_label") {
    return build_request_items(mapping_document::parse(json_text), label_key, "test.json");
}

// Returns the problem text of the failure after checking that it names test.json, or "(no
// failure)" when nothing was thrown.
std::string failure_of(const std::string& json_text) {
    try {
        items_of(json_text);
    } catch (const input_error& error) {
        EXPECT_EQ(error.file(), "test.json");
        return error.problem();
    }
    return "(no failure)";
}

TEST(request_items, all_required_gives_no_items) {
    // 1 is truthy, so B is required and dropped like A.
    EXPECT_TRUE(items_of(R"({"A": {"form_label": "1", "required": true},
                             "B": {"form_label": "2", "required": 1}})")
                    .empty());
}

TEST(request_items, sorts_stably_by_order_keeping_ids) {
    // R is required and skipped, so the ids count only the optional sections: A is 0, B is 1, C is
    // 2. Sorting by order puts B first, and A stays before C because the sort is stable.
    const auto items = items_of(R"({"A": {"form_label": "a", "required": false, "order": 2},
                                    "R": {"form_label": "r", "required": true},
                                    "B": {"form_label": "b", "required": false, "order": 1},
                                    "C": {"form_label": "c", "required": false, "order": 2}})");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].list_value, "B | b");
    EXPECT_EQ(items[1].list_value, "A | a");
    EXPECT_EQ(items[2].list_value, "C | c");
    EXPECT_EQ(items[0].id, 1);
    EXPECT_EQ(items[1].id, 0);
    EXPECT_EQ(items[2].id, 2);
    // required_value keeps the JSON value from the file, here false.
    EXPECT_EQ(items[0].required_value, mapping_document(false));
}

TEST(request_items, falsy_required_values_are_optional) {
    // 0 and "" are falsy, so both sections are optional, and required_value keeps the 0 itself
    // rather than false.
    const auto items = items_of(R"({"Zero": {"form_label": "0", "required": 0, "order": 1},
                                    "Empty": {"form_label": "e", "required": "", "order": 2}})");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].required_value, mapping_document(0));
}

TEST(request_items, lacerte_uses_form_id) {
    const auto items = items_of(
        R"({"Deductions": {"form_id": "25 p2", "required": false, "order": 1}})", "form_id");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].list_value, "Deductions | 25 p2");
}

TEST(request_items, missing_or_null_required_fails_with_the_exact_text) {
    const std::string expected =
        "Required value for key 'Wages' does not exist in the mapping. Please make sure it is "
        "added correctly to the json mappings files.";
    EXPECT_EQ(failure_of(R"({"Wages": {"form_label": "3A"}})"), expected);
    EXPECT_EQ(failure_of(R"({"Wages": {"form_label": "3A", "required": null}})"), expected);
    // A later section without "required" fails even when an earlier optional
    // section also lacks "order": the sections are visited before the sort.
    EXPECT_EQ(failure_of(R"({"Early": {"form_label": "1", "required": false},
                             "Wages": {"form_label": "3A"}})"),
              expected);
}

TEST(request_items, order_problems_fail_the_build) {
    // An optional section without "order" fails, and the message names "order". A number and a
    // string cannot be compared, which also fails.
    EXPECT_NE(failure_of(R"({"A": {"form_label": "1", "required": false}})").find("\"order\""),
              std::string::npos);
    EXPECT_NE(failure_of(R"({"A": {"form_label": "1", "required": false, "order": 1},
                             "B": {"form_label": "2", "required": false, "order": "2"}})")
                  .find("cannot be compared"),
              std::string::npos);
    // A required section needs no "order", since only optional sections are sorted.
    EXPECT_NO_THROW(items_of(R"({"Required": {"form_label": "1", "required": true},
                                "A": {"form_label": "2", "required": false, "order": 1}})"));
}

TEST(request_items, shipped_mapping_files_build) {
    // Each shipped file must hold at least one optional section; lacerte.json labels its sections
    // with "form_id".
    for (const char* file : {"cch.json", "drake.json", "ultratax.json"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(load_request_items(file, "form_label").empty());
    }
    EXPECT_FALSE(load_request_items("lacerte.json", "form_id").empty());
}

}  // namespace
}  // namespace sorvanta
