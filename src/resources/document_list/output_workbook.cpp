#include "document_list/output_workbook.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>

#include "base/text_utilities.hpp"
#include "base/trace_output.hpp"
#include "document_list/xlsx_writer.hpp"

namespace sorvanta {
namespace {

constexpr std::string_view document_list_sheet_name = "Document List";
constexpr std::string_view documents_column_name = "Documents";

const cell_style header_style{.header = true};

// ------------------------------------------------------------- the table

// The cell as written with bold labels: rich text with the part before the
// first colon in bold, or, without a colon, a text cell of its text form.
// Returns false when the cell keeps its plain value: Excel refuses a rich
// text with an empty run, so a colon at either end leaves the cell as it is.
bool write_labelled_cell(xlsx_sheet& sheet, std::uint32_t row, std::uint32_t column,
                         const cell& value, cell_style style) {
    const std::string text = value.text_form();
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        sheet.write_text(row, column, text, style);
        return true;
    }
    if (colon == 0 || colon + 1 == text.size()) {
        return false;
    }
    sheet.write_rich_text(
        row, column, {{text.substr(0, colon), true}, {":", false}, {text.substr(colon + 1), false}},
        style);
    return true;
}

void write_table_cell(xlsx_sheet& sheet, std::uint32_t row, std::uint32_t column, const cell& value,
                      bool bold_labels, cell_style style) {
    if (value.is_absent() || (value.is_text() && value.text().empty())) {
        return;  // an empty cell, even where the column wraps
    }
    if (bold_labels && write_labelled_cell(sheet, row, column, value, style)) {
        return;
    }
    if (value.is_number()) {
        sheet.write_number(row, column, static_cast<double>(value.number()), style);
    } else {
        sheet.write_text(row, column, value.text(), style);
    }
}

// The "Documents" cells hold one document per line: they wrap, so that the
// lines stay inside their row instead of running over the rows below. Every
// cell stands at the top of its row, so that a client's name is printed
// beside the first of its documents.
const cell_style index_style{.top = true};
cell_style data_style(const table& rows, std::size_t column) {
    return {.wrap = rows.columns()[column] == documents_column_name, .top = true};
}

// The lines of a cell's text form: its line feeds plus one.
std::size_t line_count(const cell& value) {
    if (!value.is_text()) {
        return 1;
    }
    return 1 + static_cast<std::size_t>(std::count(value.text().begin(), value.text().end(), '\n'));
}

// A row as tall as its cell of most lines, so that a spreadsheet shows every
// line instead of the last one over the rows above; nullopt for a row of one
// line, which keeps the default height.
std::optional<double> row_height(const table::row_type& cells) {
    std::size_t lines = 1;
    for (const cell& value : cells) {
        lines = std::max(lines, line_count(value));
    }
    if (lines == 1) {
        return std::nullopt;
    }
    return std::min(static_cast<double>(lines) * excel_line_height, excel_max_row_height);
}

void write_document_list_sheet(xlsx_workbook& workbook, const table& rows, bool index,
                               bool bold_labels) {
    xlsx_sheet sheet = workbook.add_sheet(std::string(document_list_sheet_name));
    const std::uint32_t first_column = index ? 1 : 0;
    if (index) {
        sheet.write_blank(0, 0, header_style);
    }
    sheet.require_rows(std::uint64_t{rows.row_count()} + 1);
    const auto& columns = rows.columns();
    for (std::uint32_t column = 0; column < columns.size(); ++column) {
        sheet.write_text(0, first_column + column, columns[column], header_style);
    }
    for (std::size_t row_number = 0; row_number < rows.row_count(); ++row_number) {
        const auto sheet_row = static_cast<std::uint32_t>(row_number + 1);
        const auto& cells = rows.row(row_number);
        if (const auto height = row_height(cells)) {
            sheet.set_row_height(sheet_row, *height);
        }
        if (index) {
            sheet.write_number(sheet_row, 0, static_cast<double>(row_number), index_style);
        }
        for (std::uint32_t column = 0; column < cells.size(); ++column) {
            write_table_cell(sheet, sheet_row, first_column + column, cells[column], bold_labels,
                             data_style(rows, column));
        }
    }
    const auto widths = document_list_column_widths(rows);
    for (std::uint32_t column = 0; column < widths.size(); ++column) {
        sheet.set_column_width(first_column + column, widths[column]);
    }
    const auto last_column = static_cast<std::uint32_t>(first_column + columns.size());
    if (last_column > 0) {
        sheet.freeze_first_row();
        sheet.add_autofilter(static_cast<std::uint32_t>(rows.row_count()), last_column - 1);
        sheet.print_one_page_wide_with_headers();
    }
}

// ------------------------------------------------------- the extra sheets

number_display display_of(double serial) {
    if (serial < 1) {
        return number_display::time;
    }
    return serial == std::floor(serial) ? number_display::date : number_display::date_time;
}

cell_style style_of(const sheet_cell& source) {
    cell_style style{.header = source.row == 0};
    if (source.value) {
        if (const auto* date = std::get_if<date_value>(&*source.value)) {
            style.numbers = display_of(date->serial);
        }
    }
    return style;
}

formula_result cached_result(const std::optional<stored_value>& value) {
    if (!value) {
        return {};
    }
    if (const auto* number = std::get_if<double>(&*value)) {
        return *number;
    }
    if (const auto* date = std::get_if<date_value>(&*value)) {
        return date->serial;
    }
    if (const auto* text = std::get_if<std::string>(&*value)) {
        return *text;
    }
    if (const auto* error = std::get_if<error_value>(&*value)) {
        return error->code;
    }
    return {};  // a truth value: the formula is recalculated when the file opens
}

void write_stored_value(xlsx_sheet& sheet, const sheet_cell& source, cell_style style) {
    const stored_value& value = *source.value;
    if (const auto* text = std::get_if<std::string>(&value)) {
        sheet.write_text(source.row, source.column, *text, style);
    } else if (const auto* number = std::get_if<double>(&value)) {
        sheet.write_number(source.row, source.column, *number, style);
    } else if (const auto* date = std::get_if<date_value>(&value)) {
        sheet.write_number(source.row, source.column, date->serial, style);
    } else if (const auto* truth = std::get_if<bool>(&value)) {
        sheet.write_boolean(source.row, source.column, *truth, style);
    } else {
        // An error value is kept as the formula that gives it.
        const auto& code = std::get<error_value>(value).code;
        sheet.write_formula(source.row, source.column, code, style, code);
    }
}

void write_source_cell(xlsx_sheet& sheet, const sheet_cell& source) {
    const cell_style style = style_of(source);
    if (source.formula && source.formula->array_end) {
        const auto cached = cached_result(source.value);
        const auto* number = std::get_if<double>(&cached);
        sheet.write_array_formula(source.row, source.column, source.formula->array_end->first,
                                  source.formula->array_end->second, source.formula->text, style,
                                  number ? *number : 0);
    } else if (source.formula) {
        sheet.write_formula(source.row, source.column, source.formula->text, style,
                            cached_result(source.value));
    } else {
        write_stored_value(sheet, source, style);
    }
}

// Whether the cell lies in the range of another cell's array formula, which
// fills it.
bool filled_by_array_formula(const sheet_cell& candidate,
                             const std::vector<const sheet_cell*>& arrays) {
    return std::any_of(arrays.begin(), arrays.end(), [&](const sheet_cell* array) {
        const auto [last_row, last_column] = *array->formula->array_end;
        return &candidate != array && candidate.row >= array->row && candidate.row <= last_row &&
               candidate.column >= array->column && candidate.column <= last_column;
    });
}

// The cells in the order the workbook writes them: row by row, each row left
// to right.
std::vector<const sheet_cell*> in_row_order(const workbook_sheet& source) {
    std::vector<const sheet_cell*> ordered;
    for (const auto& cell : source.cells) {
        ordered.push_back(&cell);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const sheet_cell* a, const sheet_cell* b) {
        return std::tie(a->row, a->column) < std::tie(b->row, b->column);
    });
    return ordered;
}

void copy_sheet(xlsx_workbook& workbook, const workbook_sheet& source, const std::string& name) {
    xlsx_sheet sheet = workbook.add_sheet(name);
    std::vector<const sheet_cell*> arrays;
    for (const auto& cell : source.cells) {
        if (cell.formula && cell.formula->array_end) {
            arrays.push_back(&cell);
        }
    }
    // The header style spans the whole first row, empty names included:
    // written first, as the first row's cells may overwrite it.
    for (std::uint32_t column = 0; column < source.used_columns(); ++column) {
        sheet.write_blank(0, column, header_style);
    }
    for (const sheet_cell* cell : in_row_order(source)) {
        if (!filled_by_array_formula(*cell, arrays)) {
            write_source_cell(sheet, *cell);
        }
    }
}

// The output names of the copied sheets: their own, except that a sheet
// named like the list's own sheet takes the first "{its name} (n)" that no
// sheet of the workbook bears. Excel compares sheet names without regard to
// letter case, so a copied "document list" would clash as well.
std::vector<std::string> output_sheet_names(const std::vector<workbook_sheet>& sheets) {
    std::set<std::string> taken = {to_ascii_lower(document_list_sheet_name)};
    for (const auto& sheet : sheets) {
        taken.insert(to_ascii_lower(sheet.name));
    }
    std::vector<std::string> names;
    for (const auto& sheet : sheets) {
        if (to_ascii_lower(sheet.name) != to_ascii_lower(document_list_sheet_name)) {
            names.push_back(sheet.name);
            continue;
        }
        for (int number = 1;; ++number) {
            std::string candidate = sheet.name + " (" + std::to_string(number) + ")";
            if (taken.insert(to_ascii_lower(candidate)).second) {
                names.push_back(std::move(candidate));
                break;
            }
        }
    }
    return names;
}

}  // namespace

namespace {

// The characters of the longest line of a cell's text form.
std::size_t longest_line(const cell& value) {
    if (!value.is_text()) {
        return character_count(value.text_form());
    }
    std::size_t longest = 0;
    std::string_view rest = value.text();
    while (true) {
        const std::size_t line_end = rest.find('\n');
        longest = std::max(longest, character_count(rest.substr(0, line_end)));
        if (line_end == std::string_view::npos) {
            return longest;
        }
        rest.remove_prefix(line_end + 1);
    }
}

}  // namespace

std::vector<double> document_list_column_widths(const table& rows) {
    std::vector<double> widths;
    for (std::size_t column = 0; column < rows.column_count(); ++column) {
        std::size_t longest = character_count(rows.columns()[column]);
        for (const auto& row : rows.rows()) {
            longest = std::max(longest, longest_line(row[column]));
        }
        widths.push_back(std::min(static_cast<double>(longest + 2), excel_max_column_width));
    }
    return widths;
}

void write_document_list_workbook(const std::filesystem::path& file,
                                  const std::string& reported_name, const table& rows, bool index,
                                  const std::vector<workbook_sheet>& extra_sheets,
                                  bool bold_labels) {
    xlsx_workbook workbook(file, reported_name);
    write_document_list_sheet(workbook, rows, index, bold_labels);
    const std::vector<std::string> names = output_sheet_names(extra_sheets);
    for (std::size_t index = 0; index < extra_sheets.size(); ++index) {
        const workbook_sheet& source = extra_sheets[index];
        const std::string& name = names[index];
        if (source.cells.empty()) {
            write_trace_line("Warning: Sheet '" + name + "' is empty and will be skipped.");
            continue;
        }
        copy_sheet(workbook, source, name);
    }
    workbook.close();
}

}  // namespace sorvanta
