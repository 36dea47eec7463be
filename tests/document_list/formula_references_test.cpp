/*
 * Checks that shift_relative_references moves only the relative parts of cell references by the
 * given row and column offsets. Absolute parts, quoted text, sheet names, function names, table
 * columns and names stay as they are, and references pushed off the grid become #REF!.
 */
#include "document_list/formula_references.hpp"

#include <gtest/gtest.h>

namespace sorvanta {
namespace {

TEST(formula_references, shift_relative_parts_only) {
    struct shift_case {
        std::string formula;
        long rows;
        long columns;
        std::string shifted;
    };
    // With rows 2 and columns 3, the dollar-marked half stays: A$1 gets column A+3, giving D$1,
    // and $A1 gets row 1+2, giving $A3. XFD1 moved one column, or A1 moved up one row, leaves the
    // grid.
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
        // Names the formula of a failing case in the test's output.
        SCOPED_TRACE(formula);
        EXPECT_EQ(shift_relative_references(formula, rows, columns), shifted);
    }
}

}  // namespace
}  // namespace sorvanta
