// libxlsxwriter behind two small classes. xlsx_workbook owns one workbook
// and its cell formats; xlsx_sheet writes cells into one of its sheets. Every
// write is checked: a value beyond Excel's limits (or any refusal of the
// library) throws output_error naming the file, the sheet, the row and the
// column, instead of leaving a cell silently missing or cut short.
//
// Every text reaches the file as valid UTF-8 (what is not becomes U+FFFD)
// holding only characters XML allows: in cell texts the others are written
// as Excel's "_xHHHH_" escapes; from formulas and sheet names they are
// dropped.
//
// Rows and columns are counted from 0 here, as libxlsxwriter counts them;
// messages show them as Excel does (row 1, column A).
//
// Memory: the workbook holds one row of a sheet at a time and writes it out
// when the next row begins, so a list of any length costs no more than a
// row. Each sheet's rows must therefore be written in order, top to bottom;
// cells within a row in any order.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace sorvanta {

inline constexpr std::uint32_t excel_max_rows = 1'048'576;
inline constexpr std::uint32_t excel_max_columns = 16'384;
// Counted in UTF-16 units, as Excel counts (see utf16_length).
inline constexpr std::size_t excel_max_cell_characters = 32'767;
inline constexpr std::size_t excel_max_formula_characters = 8'192;
// Excel's widest column, in character units; libxlsxwriter keeps widths in a
// byte, so a wider value would wrap around to a narrow (or hidden) column.
inline constexpr double excel_max_column_width = 255;
// Excel's tallest row, and the height of one line of its default font, in
// points.
inline constexpr double excel_max_row_height = 409;
inline constexpr double excel_line_height = 15;

// How a number cell is displayed.
enum class number_display { general, date, time, date_time };

struct cell_style {
    // The header style: bold, centred horizontally, aligned to the top, thin
    // border on all four sides.
    bool header = false;
    number_display numbers = number_display::general;
    // Lines wrap inside the cell, and the row grows to show them.
    bool wrap = false;
    // The text stands at the top of the cell, beside the first line of a
    // taller neighbour.
    bool top = false;

    auto operator<=>(const cell_style&) const = default;
};

// One run of a rich-text cell; plain runs use the default font.
struct rich_run {
    std::string text;
    bool bold = false;
};

// The value a formula cell shows until it is recalculated: none, a number or
// a text.
using formula_result = std::variant<std::monostate, double, std::string>;

class xlsx_workbook;

// A sheet of an xlsx_workbook: a borrowed handle, valid while its workbook is
// open (not yet closed or destroyed).
class xlsx_sheet {
public:
    const std::string& name() const { return name_; }

    // An empty text leaves the cell empty (a header cell keeps its style).
    void write_text(std::uint32_t row, std::uint32_t column, std::string_view text,
                    cell_style style = {});
    void write_number(std::uint32_t row, std::uint32_t column, double number,
                      cell_style style = {});
    void write_boolean(std::uint32_t row, std::uint32_t column, bool truth, cell_style style = {});
    void write_blank(std::uint32_t row, std::uint32_t column, cell_style style);
    // formula without or with its leading "=".
    void write_formula(std::uint32_t row, std::uint32_t column, const std::string& formula,
                       cell_style style, const formula_result& cached);
    // One formula over the rectangle of cells from (first_row, first_column)
    // to (last_row, last_column).
    void write_array_formula(std::uint32_t first_row, std::uint32_t first_column,
                             std::uint32_t last_row, std::uint32_t last_column,
                             const std::string& formula, cell_style style, double cached);
    // Each run must be non-empty and there must be at least two (libxlsxwriter
    // refuses anything else); throws output_error otherwise.
    void write_rich_text(std::uint32_t row, std::uint32_t column, const std::vector<rich_run>& runs,
                         cell_style style = {});
    // width in character units, at most excel_max_column_width.
    void set_column_width(std::uint32_t column, double width);
    // The row's height in points, at most excel_max_row_height. Set before
    // the row's cells are written: the workbook writes rows in order.
    void set_row_height(std::uint32_t row, double points);
    // Keeps the first row in view while the rows below it scroll.
    void freeze_first_row();
    // A filter button on each column of the first row, over the rows up to
    // last_row.
    void add_autofilter(std::uint32_t last_row, std::uint32_t last_column);
    // Prints across the paper, all columns on one page wide, the first row
    // atop every page, and a footer with the file name and "Page 2 of 5".
    void print_one_page_wide_with_headers();

    // Throws output_error, naming the first row beyond the limit, when a
    // sheet of row_count rows does not fit Excel's sheet.
    void require_rows(std::uint64_t row_count) const;

private:
    friend class xlsx_workbook;
    xlsx_sheet(xlsx_workbook& workbook, lxw_worksheet* sheet, std::string name)
        : workbook_(&workbook), sheet_(sheet), name_(std::move(name)) {}

    // A cell is written: within the sheet, and not in a row above the last
    // one written.
    void check_position(std::uint32_t row, std::uint32_t column);
    void check_bounds(std::uint32_t row, std::uint32_t column) const;
    void check_text_length(std::uint32_t row, std::uint32_t column, std::string_view text) const;
    // The formula as the file can hold it; throws output_error beyond
    // Excel's length.
    std::string stored_formula(std::uint32_t row, std::uint32_t column,
                               std::string_view formula) const;
    void check_write(int result, std::uint32_t row, std::uint32_t column) const;
    [[noreturn]] void fail_at(std::uint32_t row, std::uint32_t column,
                              const std::string& problem) const;

    xlsx_workbook* workbook_;
    lxw_worksheet* sheet_;
    std::string name_;
    // The row of the last cell written: rows before it are written out.
    std::uint32_t current_row_ = 0;
};

class xlsx_workbook {
public:
    // Starts a workbook that close() writes to file. reported_name is the
    // file named in error messages (the final target when file is a
    // temporary). Throws output_error when libxlsxwriter cannot start one.
    xlsx_workbook(const std::filesystem::path& file, std::string reported_name);
    // Frees an unclosed workbook without writing anything.
    ~xlsx_workbook();

    xlsx_workbook(const xlsx_workbook&) = delete;
    xlsx_workbook& operator=(const xlsx_workbook&) = delete;

    // Adds a sheet after the existing ones. Throws output_error for a name
    // Excel refuses (longer than 31 characters, holding one of []:*?/\,
    // already used, ...).
    xlsx_sheet add_sheet(const std::string& name);

    // Writes the file. Throws output_error with libxlsxwriter's reason.
    void close();

    const std::string& reported_name() const { return reported_name_; }

private:
    friend class xlsx_sheet;
    // nullptr for the plain style (libxlsxwriter's default format).
    lxw_format* format_for(cell_style style);
    lxw_format* bold_format();

    std::string reported_name_;
    // libxlsxwriter keeps a pointer into it; absent where the output's
    // folder has no path the library can open.
    std::optional<std::string> temporary_folder_;
    lxw_workbook* workbook_ = nullptr;
    std::map<cell_style, lxw_format*> formats_;
    lxw_format* bold_format_ = nullptr;
};

}  // namespace sorvanta
