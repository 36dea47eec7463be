/*
 * Checks formula shifting and cell naming. shift_relative_references moves only the unanchored row
 * and column parts of references. It leaves quoted strings, sheet names, function names,
 * structured references and defined names alone, and turns a reference pushed off the grid into
 * #REF!. column_name and parse_cell_name convert between zero-based column and row numbers and
 * names such as "B7".
 */
#include "document_list/cell_references.hpp"

#include <gtest/gtest.h>

namespace sorvanta {
namespace {

TEST(cell_references, shift_relative_parts_only) {
    struct shift_case {
        std::string formula;
        long rows;
        long columns;
        std::string shifted;
    };
    // In "$A$1+A$1+$A1" shifted 2 rows and 3 columns, $A$1 stays put, A$1 moves only its column (A
    // to D) and $A1 only its row (1 to 3).
    const std::vector<shift_case> cases = {
        {"A1*2", 1, 0, "A2*2"},
        {"$A$1+A$1+$A1", 2, 3, "$A$1+D$1+$A3"},
        {"SUM(B2:C3)", 1, 1, "SUM(C3:D4)"},
        {"Sheet2!A1+'My Sheet'!B2", 1, 0, "Sheet2!A2+'My Sheet'!B3"},
        {"\"A1 stays\"&A1", 1, 0, "\"A1 stays\"&A2"},
        {"\"say \"\"A1\"\"\"&A1", 1, 0, "\"say \"\"A1\"\"\"&A2"},
        {"'it''s A1'!A1", 0, 1, "'it''s A1'!B1"},
        {"LOG10(A1)+ATAN2(B1,C1)", 1, 0, "LOG10(A2)+ATAN2(B2,C2)"},
        {"_xlfn.CONCAT(A1,\"x\")", 1, 0, "_xlfn.CONCAT(A2,\"x\")"},
        {"Table1[[#This Row],[A1]]+A1", 1, 0, "Table1[[#This Row],[A1]]+A2"},
        {"SUM(A:B)+SUM(2:3)+SUM($C:$C)", 1, 1, "SUM(B:C)+SUM(3:4)+SUM($C:$C)"},
        {"1E5+A1+TRUE+tax_rate", 1, 0, "1E5+A2+TRUE+tax_rate"},
        {"XFD1+A1", 0, 1, "#REF!+B1"},
        {"A2", -1, 0, "A1"},
        {"A1", -1, 0, "#REF!"},
    };
    for (const auto& [formula, rows, columns, shifted] : cases) {
        SCOPED_TRACE(formula);
        EXPECT_EQ(shift_relative_references(formula, rows, columns), shifted);
    }
}

TEST(cell_references, name_columns_and_parse_cell_names) {
    const std::vector<std::pair<std::uint32_t, std::string>> columns = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {701, "ZZ"}, {702, "AAA"}, {16'383, "XFD"}};
    for (const auto& [column, name] : columns) {
        SCOPED_TRACE(name);
        EXPECT_EQ(column_name(column), name);
        // Row 7 parses to 6, since rows are zero-based like columns.
        const auto position = parse_cell_name(name + "7");
        ASSERT_TRUE(position.has_value());
        EXPECT_EQ(position->column, column);
        EXPECT_EQ(position->row, 6u);
    }
    // Rejected: no row, no column, row 0, a column past XFD, a row past 1,048,576, text after the
    // row, and digits first.
    for (const std::string invalid : {"", "A", "7", "A0", "XFE1", "A1048577", "A1B", "1A"}) {
        SCOPED_TRACE(invalid);
        EXPECT_FALSE(parse_cell_name(invalid).has_value());
    }
    // Lower-case letters and $ anchors are accepted.
    EXPECT_EQ(parse_cell_name("$b$2")->column, 1u);
}

}  // namespace
}  // namespace sorvanta
