/*
 * Tests the cell value and the table of named columns: cells keep absent apart from empty text,
 * rows append by position or by column name, and rows and columns are dropped, deduplicated,
 * renamed, selected and stably sorted. The people_table fixture varies only Source Name, so each
 * drop rule's effect shows in the row count.
 */
#include "organizer_foundations/table.hpp"

#include <gtest/gtest.h>

namespace sorvanta {
namespace {

// Source Name holds text, absent, white space only, empty text and the first text again.
table people_table() {
    table people({"Section", "Type", "Source Name"});
    people.append_row({"3A", "W2", "ACME"});
    people.append_row({"3A", "W2", cell()});
    people.append_row({"3A", "W2", " \xC2\xA0 "});  // blanks and a no-break space
    people.append_row({"3A", "W2", ""});
    people.append_row({"3A", "W2", "ACME"});
    return people;
}

TEST(cell, tells_absent_from_empty_text_and_numbers) {
    EXPECT_TRUE(cell().is_absent());
    EXPECT_TRUE(cell("").is_text());
    // Absent and empty text compare unequal, and the drop and duplicate tests below rely on this.
    EXPECT_NE(cell(), cell(""));
    EXPECT_EQ(cell::whole_number(7).text_form(), "7");
    EXPECT_EQ(cell().text_form(), "");
    EXPECT_EQ(cell(std::optional<std::string>()).is_absent(), true);
    EXPECT_EQ(cell(std::optional<std::string>("x")), cell("x"));
}

TEST(table, append_by_name_leaves_unnamed_columns_absent) {
    table entries({"A", "B", "C"});
    // Named cells may come in any order; B, named by none, stays absent.
    entries.append_row({{"C", "c"}, {"A", "a"}});
    EXPECT_EQ(entries.row(0), (table::row_type{"a", cell(), "c"}));
    EXPECT_THROW(entries.append_row({{"D", "d"}}), table_error);
    EXPECT_THROW(entries.append_row(table::row_type{"only one"}), table_error);
}

TEST(table, drops_absent_and_blank_rows_separately) {
    auto absent_dropped = people_table();
    absent_dropped.drop_rows_where_absent("Source Name");
    // Only the cell() row goes, so 5 rows leave 4; empty and white-space text stay.
    EXPECT_EQ(absent_dropped.row_count(), 4u);

    auto blank_dropped = people_table();
    blank_dropped.drop_rows_where_blank("Source Name");
    // Blank means text that trims to nothing, not absence: the white-space and empty rows go,
    // leaving ACME, absent, ACME, so row 1 is the absent one.
    ASSERT_EQ(blank_dropped.row_count(), 3u);
    EXPECT_TRUE(blank_dropped.at(1, "Source Name").is_absent());
}

TEST(table, drops_later_duplicates_with_absent_equal_to_absent) {
    table entries({"A", "B"});
    entries.append_row({"x", cell()});
    entries.append_row({"y", cell()});
    entries.append_row({"x", cell()});
    entries.append_row({"x", ""});
    // Row three repeats row one, absent matching absent, and goes; {x, ""} stays because empty
    // text is not absent, and it ends up last of 3.
    entries.drop_duplicate_rows();
    ASSERT_EQ(entries.row_count(), 3u);
    EXPECT_EQ(entries.row(2), (table::row_type{"x", ""}));
}

TEST(table, drops_renames_and_selects_columns) {
    auto entries = people_table();
    // A name that is not in the table is skipped rather than thrown on.
    entries.drop_columns({"Type", "Not There"});
    EXPECT_EQ(entries.columns(), (std::vector<std::string>{"Section", "Source Name"}));
    entries.rename_column("Missing", "Other");
    entries.rename_column("Section", "Form ID");
    EXPECT_EQ(entries.columns(), (std::vector<std::string>{"Form ID", "Source Name"}));
    const auto selected = entries.select_columns({"Source Name"});
    EXPECT_EQ(selected.row(0), (table::row_type{"ACME"}));
    EXPECT_THROW(entries.select_columns({"Nope"}), table_error);
}

TEST(table, sorts_stably) {
    table entries({"key", "order"});
    entries.append_row({"b", cell::whole_number(1)});
    entries.append_row({"a", cell::whole_number(2)});
    entries.append_row({"c", cell::whole_number(1)});
    // b and c tie on order 1 and keep their appended order, b before c.
    entries.sort_rows([](const table::row_type& left, const table::row_type& right) {
        return left[1].number() < right[1].number();
    });
    EXPECT_EQ(entries.at(0, "key"), cell("b"));
    EXPECT_EQ(entries.at(1, "key"), cell("c"));
    EXPECT_EQ(entries.at(2, "key"), cell("a"));
}

}  // namespace
}  // namespace sorvanta
