// Cells named in Excel's A1 style ("B3": column B, row 3), and formulas
// moved to another cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvanta {

// A cell's row and column, both counted from 0.
struct cell_position {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
};

// Excel's name of a column counted from 0: 0 gives "A", 26 gives "AA".
std::string column_name(std::uint32_t column);

// The position named by "B3" (or "$B$3"); nullopt for anything else,
// including names beyond Excel's last row and column.
std::optional<cell_position> parse_cell_name(std::string_view name);

// Moving a formula to another cell, as Excel does when it fills a shared
// formula into the cells of its range: relative references shift with the
// cell, absolute ones ($A$1, the $ parts of $A1 and A$1) stay.
//
// The A1-style formula (without its leading "=") as it reads when moved by
// row_offset rows and column_offset columns. Cell references (A1, $B$2,
// Sheet1!C3, 'My Sheet'!D4), whole columns (A:C) and whole rows (2:5) are
// shifted; texts in double quotes, quoted sheet names, bracketed parts
// (structured references, external workbooks), function names and other
// names are left as they are. A reference moved off the sheet becomes #REF!.
std::string shift_relative_references(std::string_view formula, long row_offset,
                                      long column_offset);

}  // namespace sorvanta
