// Reads an xlsx workbook's sheets as their cells are stored, so that they can
// be copied into an output workbook: texts (shared, rich-text and inline),
// numbers, dates, truth values, error values and formulas with their cached
// results. Formats, widths and merged cells are not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sorvanta {

// A date or time: the day number of Excel's 1900 date system (days since
// 1899-12-30 for dates from March 1900 on), its fraction the time of day.
// Workbooks kept in the 1904 date system are converted to it.
struct date_value {
    double serial = 0;
    bool operator==(const date_value&) const = default;
};

// An error value as Excel writes it, such as "#DIV/0!" or "#N/A".
struct error_value {
    std::string code;
    bool operator==(const error_value&) const = default;
};

using stored_value = std::variant<std::string, double, date_value, bool, error_value>;

struct sheet_formula {
    std::string text;  // without the leading "="
    // For an array formula: the last row and column (from 0) of the cells it
    // fills, the formula's own cell being the first.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> array_end;
};

struct sheet_cell {
    std::uint32_t row = 0;     // from 0
    std::uint32_t column = 0;  // from 0
    // The stored value; for a formula its cached result, absent when the
    // workbook holds none.
    std::optional<stored_value> value;
    std::optional<sheet_formula> formula;
};

struct workbook_sheet {
    std::string name;
    // A chart sheet (or any other sheet that is not a worksheet) has no cells.
    bool is_chart_sheet = false;
    // The cells that hold a value or a formula, by row, then by column.
    std::vector<sheet_cell> cells;

    // Size of the rectangle from A1 to the last used row and column; 0 for
    // a sheet without cells.
    std::uint32_t used_rows() const;
    std::uint32_t used_columns() const;
};

// What a workbook of extra sheets may take. A zip archive of a few kilobytes
// can inflate to gigabytes; these bounds keep such a file, or a workbook far
// beyond what extra sheets are for, from exhausting memory.
struct workbook_limits {
    // Inflated bytes of one part (a sheet, the shared strings, ...).
    std::size_t part_bytes = std::size_t{32} * 1024 * 1024;
    // Inflated bytes of all parts read, together.
    std::size_t workbook_bytes = std::size_t{128} * 1024 * 1024;
    // Cells that hold a value or a formula, in all sheets together.
    std::size_t cells = 2'000'000;
};

// The sheets of the workbook at path (UTF-8), in workbook order. Throws
// input_error naming the file and the problem when it cannot be read as an
// xlsx workbook: a missing file, an .xls file, a broken zip archive, a
// missing or malformed part; and, naming the sheet where there is one, when
// it is beyond the limits or has a row or column beyond Excel's sheet
// (1,048,576 rows, 16,384 columns). A part is refused as soon as it inflates
// past its bound, whatever size the archive states for it.
std::vector<workbook_sheet> read_workbook(const std::string& path,
                                          const workbook_limits& limits = {});

// Whether a number format code shows dates or times: a d, m, y, h or s
// outside quoted texts, brackets and escaped characters.
bool is_date_format_code(std::string_view code);

// The day number (see date_value) of an ISO 8601 date, date and time or
// time of day as a "t=\"d\"" cell stores it: "2024-04-15",
// "2024-04-15T13:30:00", "13:30:00.5" (a fraction of a day), a trailing "Z"
// allowed. nullopt for any other text and for dates before 1900, which Excel
// cannot show.
std::optional<double> serial_of_iso_date(std::string_view text);

// Replaces the _xHHHH_ escapes of xlsx texts by the characters they stand
// for ("_x000D_" is a carriage return, "_x005F_" an underscore).
std::string decode_escaped_characters(std::string_view text);

}  // namespace sorvanta
