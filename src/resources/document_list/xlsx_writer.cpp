#include "document_list/xlsx_writer.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "base/logging.hpp"
#include "base/platform.hpp"
#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "document_list/cell_references.hpp"
#include "document_list/output_error.hpp"

namespace sorvanta {
namespace {

const char* number_format_code(number_display display) {
    switch (display) {
        case number_display::date:
            return "yyyy-mm-dd";
        case number_display::time:
            return "hh:mm:ss";
        case number_display::date_time:
            return "yyyy-mm-dd hh:mm:ss";
        case number_display::general:
            break;
    }
    return nullptr;
}

bool is_hex_digit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

// Whether an "_xHHHH_" escape starts at position.
bool escape_starts_at(const std::u32string& characters, std::size_t position) {
    return position + 7 <= characters.size() && characters[position] == U'_' &&
           characters[position + 1] == U'x' && characters[position + 6] == U'_' &&
           std::all_of(characters.begin() + static_cast<std::ptrdiff_t>(position) + 2,
                       characters.begin() + static_cast<std::ptrdiff_t>(position) + 6,
                       is_hex_digit);
}

// A text as the file stores it: valid UTF-8 (what is not becomes U+FFFD),
// with the characters XML does not allow (control characters but tab and
// line feed, U+FFFE, U+FFFF) written as "_xHHHH_" escapes, which Excel reads
// back as the characters. A raw carriage return reads back as a line feed, so
// it is escaped as well. libxlsxwriter escapes plain strings itself, but not
// rich text or formula results. A text that holds such an escape literally
// gets its underscore escaped ("_x005F_") so that it reads back unchanged.
std::string stored_text(std::string_view text) {
    const std::u32string characters = to_code_points(valid_utf8(text));
    std::string stored;
    for (std::size_t position = 0; position < characters.size(); ++position) {
        const char32_t c = characters[position];
        if (escape_starts_at(characters, position)) {
            stored += "_x005F_";
        } else if (!is_xml_character(c) || c == U'\r') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "_x%04X_", static_cast<unsigned>(c));
            stored += escape;
        } else {
            append_utf8(stored, c);
        }
    }
    return stored;
}

// A formula or a sheet name as the file can hold it: valid UTF-8 without the
// characters XML does not allow, which have no meaning there.
std::string xml_characters_only(std::string_view text) {
    std::string kept;
    for (const char32_t c : to_code_points(valid_utf8(text))) {
        if (is_xml_character(c)) {
            append_utf8(kept, c);
        }
    }
    return kept;
}

// libxlsxwriter prints its failures on standard error ("[ERROR][...]")
// besides returning them; the caller reports them as one message of ours.
const logging::logger& library_log() {
    static const logging::logger log("xlsxwriter");
    return log;
}

// Standard error goes to a buffer while the workbook is written. The
// library's own lines then go to the debug log, anything else (what another
// thread wrote meanwhile) back to standard error.
class library_messages {
public:
    library_messages() = default;
    ~library_messages() { pass_on(); }
    library_messages(const library_messages&) = delete;
    library_messages& operator=(const library_messages&) = delete;

    // Ends the redirection and hands on what was written meanwhile.
    void pass_on() {
        std::string others;
        for (const std::string& line : split(capture_.captured(), "\n")) {
            if (line.starts_with("[ERROR]") || line.starts_with("[WARNING]")) {
                library_log().debug(line);
            } else if (!line.empty()) {
                others += line + "\n";
            }
        }
        if (!others.empty()) {
            std::fputs(others.c_str(), stderr);
        }
    }

private:
    platform::standard_error_capture capture_;
};

}  // namespace

// ---------------------------------------------------------------- xlsx_sheet

void xlsx_sheet::fail_at(std::uint32_t row, std::uint32_t column,
                         const std::string& problem) const {
    throw output_error(workbook_->reported_name(),
                       "sheet \"" + name_ + "\", row " + std::to_string(std::uint64_t{row} + 1) +
                           ", column " + column_name(column) + ": " + problem);
}

void xlsx_sheet::check_position(std::uint32_t row, std::uint32_t column) {
    if (row < current_row_) {
        fail_at(row, column,
                "rows are written in order, and row " + std::to_string(current_row_ + 1) +
                    " was written already");
    }
    check_bounds(row, column);
    current_row_ = row;
}

void xlsx_sheet::check_bounds(std::uint32_t row, std::uint32_t column) const {
    if (row >= excel_max_rows) {
        fail_at(row, column,
                "Excel allows at most " + with_thousands_separators(excel_max_rows) +
                    " rows in a sheet");
    }
    if (column >= excel_max_columns) {
        fail_at(row, column,
                "Excel allows at most " + with_thousands_separators(excel_max_columns) +
                    " columns in a sheet");
    }
}

void xlsx_sheet::require_rows(std::uint64_t row_count) const {
    if (row_count > excel_max_rows) {
        check_bounds(excel_max_rows, 0);
    }
}

void xlsx_sheet::check_text_length(std::uint32_t row, std::uint32_t column,
                                   std::string_view text) const {
    // Excel counts UTF-16 units: an emoji takes two of the cell's characters.
    const std::size_t characters = utf16_length(text);
    if (characters > excel_max_cell_characters) {
        fail_at(row, column,
                "the text has " + with_thousands_separators(characters) +
                    " characters; Excel allows at most " +
                    with_thousands_separators(excel_max_cell_characters) + " in a cell");
    }
}

std::string xlsx_sheet::stored_formula(std::uint32_t row, std::uint32_t column,
                                       std::string_view formula) const {
    std::string stored = xml_characters_only(formula);
    const std::size_t characters = character_count(stored);
    if (characters > excel_max_formula_characters) {
        fail_at(row, column,
                "the formula has " + with_thousands_separators(characters) +
                    " characters; Excel allows at most " +
                    with_thousands_separators(excel_max_formula_characters));
    }
    return stored;
}

void xlsx_sheet::check_write(int result, std::uint32_t row, std::uint32_t column) const {
    if (result != LXW_NO_ERROR) {
        fail_at(row, column, lxw_strerror(static_cast<lxw_error>(result)));
    }
}

void xlsx_sheet::write_text(std::uint32_t row, std::uint32_t column, std::string_view text,
                            cell_style style) {
    check_position(row, column);
    check_text_length(row, column, text);
    const std::string owned = stored_text(text);
    check_write(
        worksheet_write_string(sheet_, row, column, owned.c_str(), workbook_->format_for(style)),
        row, column);
}

void xlsx_sheet::write_number(std::uint32_t row, std::uint32_t column, double number,
                              cell_style style) {
    check_position(row, column);
    check_write(worksheet_write_number(sheet_, row, column, number, workbook_->format_for(style)),
                row, column);
}

void xlsx_sheet::write_boolean(std::uint32_t row, std::uint32_t column, bool truth,
                               cell_style style) {
    check_position(row, column);
    check_write(
        worksheet_write_boolean(sheet_, row, column, truth ? 1 : 0, workbook_->format_for(style)),
        row, column);
}

void xlsx_sheet::write_blank(std::uint32_t row, std::uint32_t column, cell_style style) {
    check_position(row, column);
    check_write(worksheet_write_blank(sheet_, row, column, workbook_->format_for(style)), row,
                column);
}

void xlsx_sheet::write_formula(std::uint32_t row, std::uint32_t column, const std::string& text,
                               cell_style style, const formula_result& cached) {
    check_position(row, column);
    const std::string formula = stored_formula(row, column, text);
    lxw_format* format = workbook_->format_for(style);
    lxw_error result = LXW_NO_ERROR;
    if (const auto* number = std::get_if<double>(&cached)) {
        result = worksheet_write_formula_num(sheet_, row, column, formula.c_str(), format, *number);
    } else if (const auto* text = std::get_if<std::string>(&cached)) {
        check_text_length(row, column, *text);
        result = worksheet_write_formula_str(sheet_, row, column, formula.c_str(), format,
                                             stored_text(*text).c_str());
    } else {
        result = worksheet_write_formula(sheet_, row, column, formula.c_str(), format);
    }
    check_write(result, row, column);
}

void xlsx_sheet::write_array_formula(std::uint32_t first_row, std::uint32_t first_column,
                                     std::uint32_t last_row, std::uint32_t last_column,
                                     const std::string& text, cell_style style, double cached) {
    check_position(first_row, first_column);
    check_bounds(last_row, last_column);
    const std::string formula = stored_formula(first_row, first_column, text);
    check_write(
        worksheet_write_array_formula_num(sheet_, first_row, first_column, last_row, last_column,
                                          formula.c_str(), workbook_->format_for(style), cached),
        first_row, first_column);
}

void xlsx_sheet::write_rich_text(std::uint32_t row, std::uint32_t column,
                                 const std::vector<rich_run>& runs, cell_style style) {
    check_position(row, column);
    std::string whole;
    for (const auto& run : runs) {
        whole += run.text;
    }
    check_text_length(row, column, whole);

    std::vector<std::string> texts;
    for (const auto& run : runs) {
        texts.push_back(stored_text(run.text));
    }
    std::vector<lxw_rich_string_tuple> tuples;
    for (std::size_t index = 0; index < runs.size(); ++index) {
        tuples.push_back(
            {runs[index].bold ? workbook_->bold_format() : nullptr, texts[index].data()});
    }
    std::vector<lxw_rich_string_tuple*> pointers;
    for (auto& tuple : tuples) {
        pointers.push_back(&tuple);
    }
    pointers.push_back(nullptr);
    check_write(worksheet_write_rich_string(sheet_, row, column, pointers.data(),
                                            workbook_->format_for(style)),
                row, column);
}

void xlsx_sheet::set_column_width(std::uint32_t column, double width) {
    check_bounds(0, column);
    if (width > excel_max_column_width) {
        fail_at(0, column, "a column can be at most 255 characters wide");
    }
    check_write(worksheet_set_column(sheet_, column, column, width, nullptr), 0, column);
}

void xlsx_sheet::set_row_height(std::uint32_t row, double points) {
    check_position(row, 0);
    if (points > excel_max_row_height) {
        fail_at(row, 0, "a row can be at most 409 points high");
    }
    check_write(worksheet_set_row(sheet_, row, points, nullptr), row, 0);
}

void xlsx_sheet::freeze_first_row() {
    worksheet_freeze_panes(sheet_, 1, 0);
}

void xlsx_sheet::print_one_page_wide_with_headers() {
    worksheet_set_landscape(sheet_);
    worksheet_fit_to_pages(sheet_, 1, 0);
    check_write(worksheet_repeat_rows(sheet_, 0, 0), 0, 0);
    check_write(worksheet_set_footer(sheet_, "&L&F&RPage &P of &N"), 0, 0);
}

void xlsx_sheet::add_autofilter(std::uint32_t last_row, std::uint32_t last_column) {
    check_bounds(last_row, last_column);
    check_write(worksheet_autofilter(sheet_, 0, 0, last_row, last_column), 0, 0);
}

// ------------------------------------------------------------- xlsx_workbook

xlsx_workbook::xlsx_workbook(const std::filesystem::path& file, std::string reported_name)
    : reported_name_(std::move(reported_name)),
      temporary_folder_(platform::path_for_narrow_apis(
          file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path())) {
    // libxlsxwriter assembles the parts in temporary files of its own; keep
    // them beside the output (in the writer's private folder), the one
    // folder known to be writable. Without such a path the library falls
    // back to the system's temporary folder.
    lxw_workbook_options options{};
    options.tmpdir = temporary_folder_ ? temporary_folder_->data() : nullptr;
    options.constant_memory = LXW_TRUE;
    // The library opens its output with the C library's 8-bit fopen on
    // Windows as well: through the folder's short form there.
    const std::string file_name =
        temporary_folder_ ? utf8_from_path(path_from_utf8(*temporary_folder_) / file.filename())
                          : utf8_from_path(file);
    workbook_ = workbook_new_opt(file_name.c_str(), &options);
    if (workbook_ == nullptr) {
        throw output_error(reported_name_, "cannot start an xlsx workbook");
    }
}

xlsx_workbook::~xlsx_workbook() {
    if (workbook_ == nullptr) {
        return;
    }
    // In constant-memory mode each sheet's rows wait in a temporary file
    // that only workbook_close closes; freed unclosed, the library would
    // leave it open (on Windows, in the private folder, which then cannot
    // go).
    lxw_worksheet* sheet = nullptr;
    LXW_FOREACH_WORKSHEET(sheet, workbook_) {
        if (sheet->optimize_tmpfile != nullptr) {
            std::fclose(sheet->optimize_tmpfile);
            sheet->optimize_tmpfile = nullptr;
            sheet->file = nullptr;
        }
    }
    lxw_workbook_free(workbook_);
}

xlsx_sheet xlsx_workbook::add_sheet(const std::string& requested_name) {
    const std::string name = xml_characters_only(requested_name);
    const lxw_error validity = workbook_validate_sheet_name(workbook_, name.c_str());
    if (validity != LXW_NO_ERROR) {
        throw output_error(reported_name_, "sheet \"" + name + "\": " + lxw_strerror(validity));
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, name.c_str());
    if (sheet == nullptr) {
        throw output_error(reported_name_, "sheet \"" + name + "\" cannot be added");
    }
    return xlsx_sheet(*this, sheet, name);
}

void xlsx_workbook::close() {
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;  // workbook_close frees it, whatever its result
    library_messages messages;
    errno = 0;
    const lxw_error result = workbook_close(workbook);
    const int error_number = errno;
    messages.pass_on();
    if (result != LXW_NO_ERROR) {
        // A full disk or a failing device shows as the system's reason.
        throw output_error(reported_name_,
                           "cannot be written: " +
                               (error_number != 0 ? std::generic_category().message(error_number)
                                                  : std::string(lxw_strerror(result))));
    }
}

lxw_format* xlsx_workbook::format_for(cell_style style) {
    if (style == cell_style{}) {
        return nullptr;
    }
    const auto known = formats_.find(style);
    if (known != formats_.end()) {
        return known->second;
    }
    lxw_format* format = workbook_add_format(workbook_);
    if (style.header) {
        format_set_bold(format);
        format_set_align(format, LXW_ALIGN_CENTER);
        format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        format_set_border(format, LXW_BORDER_THIN);
    }
    if (const char* code = number_format_code(style.numbers)) {
        format_set_num_format(format, code);
    }
    if (style.wrap) {
        format_set_text_wrap(format);
    }
    if (style.top) {
        format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    }
    formats_.emplace(style, format);
    return format;
}

lxw_format* xlsx_workbook::bold_format() {
    if (bold_format_ == nullptr) {
        bold_format_ = workbook_add_format(workbook_);
        format_set_bold(bold_format_);
    }
    return bold_format_;
}

}  // namespace sorvanta
