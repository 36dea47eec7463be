/*
 * Checks document_list, which holds one table with the nine export columns. add_row places cells
 * by column name and rejects, unchanged, any table with a column the list lacks.
 * change_column_name renames in place and so changes what add_row accepts.
 * sort_by_documents_character_length adds a length column and orders rows by the character count
 * of Documents, longest first, keeping input order on ties. create_dictionary_of_dataframes splits
 * rows by one column's values in byte order, dropping that column and rows whose value is absent,
 * and leaves the list as it was.
 */
#include "document_list/document_list.hpp"

#include <gtest/gtest.h>

namespace sorvanta {
namespace {

using names = std::vector<std::string>;

// This is the order documents() reports; add_row keeps it whatever order its input has.
const names export_columns = {"Client Number",      "File Name",      "Taxpayer First Name",
                              "Taxpayer Last Name", "Taxpayer Email", "Spouse First Name",
                              "Spouse Last Name",   "Spouse Email",   "Documents"};

table file_and_documents(const std::vector<std::pair<cell, cell>>& rows) {
    table result({"File Name", "Documents"});
    for (const auto& [file_name, documents] : rows) {
        result.append_row({file_name, documents});
    }
    return result;
}

TEST(document_list, starts_empty_with_the_nine_export_columns) {
    const document_list list;
    EXPECT_EQ(list.documents().columns(), export_columns);
    EXPECT_TRUE(list.documents().has_no_rows());
}

TEST(document_list, add_row_places_cells_by_name_and_leaves_missing_columns_absent) {
    document_list list;
    table rows({"Documents", "File Name"});  // fewer columns, in another order
    rows.append_row({"W-2: ABC Corp", "Smith_2024"});
    rows.append_row({"", "Smith_2024"});
    list.add_row(rows);
    // A table with columns but no rows adds nothing.
    list.add_row(table({"File Name"}));  // no rows: nothing changes

    const table& documents = list.documents();
    EXPECT_EQ(documents.columns(), export_columns);
    ASSERT_EQ(documents.row_count(), 2u);
    EXPECT_EQ(documents.at(0, "File Name"), cell("Smith_2024"));
    EXPECT_EQ(documents.at(0, "Documents"), cell("W-2: ABC Corp"));
    // The empty text stays an empty cell, distinct from the absent cells of the columns the input
    // lacked.
    EXPECT_EQ(documents.at(1, "Documents"), cell(""));
    for (const auto& column :
         {"Client Number", "Taxpayer First Name", "Taxpayer Last Name", "Taxpayer Email",
          "Spouse First Name", "Spouse Last Name", "Spouse Email"}) {
        SCOPED_TRACE(column);
        EXPECT_TRUE(documents.at(0, column).is_absent());
    }
}

TEST(document_list, add_row_refuses_a_foreign_column_and_changes_nothing) {
    document_list list;
    list.add_row(file_and_documents({{"A", "W-2: ACME"}}));
    table rows({"File Name", "Client Code"});
    rows.append_row({"B", "7"});
    // The error must name both the rule and the foreign column. The row count of 1 afterwards
    // shows the row of "B" was not appended.
    try {
        list.add_row(rows);
        FAIL() << "rows with a foreign column were accepted";
    } catch (const document_list_error& error) {
        EXPECT_NE(std::string(error.what()).find("columns must match"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("Client Code"), std::string::npos);
    }
    EXPECT_EQ(list.documents().row_count(), 1u);
}

TEST(document_list, renamed_column_keeps_place_and_decides_what_add_row_accepts) {
    document_list list;
    table numbered({"Client Number", "File Name"});
    numbered.append_row({cell::whole_number(1), "A"});
    list.add_row(numbered);

    // Renaming a column the list lacks changes nothing and raises no error.
    list.change_column_name("No Such Column", "Other");
    EXPECT_EQ(list.documents().columns(), export_columns);

    list.change_column_name("Client Number", "Client Counter");
    EXPECT_EQ(list.documents().columns().front(), "Client Counter");
    EXPECT_EQ(list.documents().at(0, "Client Counter"), cell::whole_number(1));
    // After the rename, "Client Number" is itself a foreign column.
    EXPECT_THROW(list.add_row(numbered), document_list_error);

    table counted({"Client Counter", "File Name"});
    counted.append_row({cell::whole_number(3), "B"});
    list.add_row(counted);
    EXPECT_EQ(list.documents().at(1, "Client Counter"), cell::whole_number(3));
}

TEST(document_list, sorts_by_documents_length_in_characters_longest_first) {
    document_list list;
    list.add_row(
        file_and_documents({{"ten", std::string(10, 'x')},
                            {"twenty-five", std::string(25, 'y')},
                            {"three", "abc"},
                            {"lines", "ab\ncd"},
                            {"accents", "\xC3\xA9t\xC3\xA9"},  // "été": 3 characters, 5 bytes
                            {"same-as-three", "xyz"}}));
    // Worked: "ab\ncd" counts 5, its newline included. "été" counts 3 though it is 5 bytes. The
    // three rows of length 3 stay in the order they were added.
    list.sort_by_documents_character_length();

    const table& documents = list.documents();
    ASSERT_EQ(documents.columns().back(), "length");
    const std::vector<std::pair<std::string, long long>> expected = {
        {"twenty-five", 25}, {"ten", 10},    {"lines", 5},
        {"three", 3},        {"accents", 3}, {"same-as-three", 3}};
    ASSERT_EQ(documents.row_count(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(documents.at(row, "File Name"), cell(expected[row].first));
        EXPECT_EQ(documents.at(row, "length"), cell::whole_number(expected[row].second));
    }
}

TEST(document_list, splits_by_a_column_in_ascending_order_without_that_column) {
    document_list list;
    list.add_row(
        file_and_documents({{"B", "first"},
                            {"A", "second"},
                            {"B", "third"},
                            {cell(), "no client"},
                            {"\xC3\x89mile", "accented"},  // "Émile" sorts after "B" by code point
                            {"a", "lower case"}}));
    // Expected keys are "A", "B", "a", then "Émile". Bytes are compared, so upper-case letters
    // precede lower-case and the multibyte letter comes last. The row with an absent file name
    // belongs to no table.
    const auto tables = list.create_dictionary_of_dataframes("File Name");

    ASSERT_EQ(tables.size(), 4u);
    EXPECT_EQ(tables[0].first, "A");
    EXPECT_EQ(tables[1].first, "B");
    EXPECT_EQ(tables[2].first, "a");
    EXPECT_EQ(tables[3].first, "\xC3\x89mile");

    names without_file_name = export_columns;
    // Index 1 is "File Name" in export_columns.
    without_file_name.erase(without_file_name.begin() + 1);
    const table& b = tables[1].second;
    EXPECT_EQ(b.columns(), without_file_name);
    ASSERT_EQ(b.row_count(), 2u);
    EXPECT_EQ(b.at(0, "Documents"), cell("first"));
    EXPECT_EQ(b.at(1, "Documents"), cell("third"));
    EXPECT_EQ(tables[0].second.row_count(), 1u);
    EXPECT_EQ(list.documents().row_count(), 6u);  // the list itself is unchanged
}

// Rows whose value is absent make no table, and an empty list gives none either.
TEST(document_list, splitting_without_any_value_gives_no_tables) {
    document_list list;
    list.add_row(file_and_documents({{cell(), "one"}, {cell(), "two"}}));
    EXPECT_TRUE(list.create_dictionary_of_dataframes("File Name").empty());
    EXPECT_TRUE(document_list().create_dictionary_of_dataframes("File Name").empty());
}

}  // namespace
}  // namespace sorvanta
