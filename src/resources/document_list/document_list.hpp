// The document list of one processing run: the export rows of every organizer
// in one table, prepared for the three output layouts and written as xlsx or
// CSV by organizer_data_to_excel.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "organizer_foundations/table.hpp"

namespace sorvanta {

// The one output failure the rest of the system expects: the target file is
// held open by another program (a spreadsheet program's lock file stands
// beside it, or Windows refuses writing for the program that holds it).
inline constexpr std::string_view file_open_message =
    "Error: File is open. Please close the file and try again.";

class document_list_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The output file of a base path and a file type: ".csv" for "csv", ".xlsx"
// for any other type.
std::string output_file_name(const std::string& file_path, const std::string& file_type);

class document_list {
public:
    // The nine export columns, no rows.
    document_list();

    const table& documents() const { return documents_; }

    // Appends export rows. Every column of rows must be a column of the list
    // (fewer columns, in any order, are fine; missing ones become absent).
    // Throws document_list_error otherwise and leaves the list unchanged.
    void add_row(const table& rows);

    // Renames a column in place; nothing happens when there is no such column.
    void change_column_name(std::string_view old_column_name, std::string new_column_name);

    // Adds a last column "length" (Unicode characters of "Documents") and
    // orders the rows by it, longest first.
    void sort_by_documents_character_length();

    // Characters are counted as Excel counts them, in UTF-16 units (an emoji
    // counts two; see utf16_length).
    //
    // A documents text (one document per line) whose cell would hold more
    // than most_characters: cut after the last whole line that fits with a
    // last line "... and {n} more documents". What was cut is reported.
    struct cut_documents {
        std::string file_name;  // the row's "File Name" text
        std::size_t documents = 0;
        std::size_t characters = 0;
        std::size_t kept = 0;
    };
    // Cuts every "Documents" text longer than most_characters so; returns
    // one entry per cut cell, in row order.
    std::vector<cut_documents> cut_documents_to_fit(std::size_t most_characters);

    // A text of any column longer than a cell holds: cut to its first
    // most_characters - 1 characters and a closing "…", so that the cut
    // shows. What was cut is reported once per organizer and column.
    struct cut_text {
        std::string file_name;  // the rows' "File Name" text
        std::string column;
        std::size_t characters = 0;  // of the longest text cut
        std::size_t cells = 0;       // cut in this column of the organizer's rows
    };
    // Cuts every text longer than most_characters so; returns one entry per
    // organizer and column with a cut cell, in the order of their first.
    std::vector<cut_text> cut_texts_to_fit(std::size_t most_characters);

    // One table per distinct value of column (keyed by its text form), in
    // ascending order of the values (by code point); rows whose value is
    // absent belong to none. Each table has every column but the splitting
    // one. Throws table_error when the list has no such column.
    std::vector<std::pair<std::string, table>> create_dictionary_of_dataframes(
        std::string_view column) const;

    // Writes the override table when it has at least one row and one column,
    // the list's own documents otherwise, to file_path plus ".csv" (file_type
    // "csv") or ".xlsx" (any other file_type). index adds a leading row-label
    // column (the system never asks for one). extra_sheets names a workbook
    // whose sheets follow "Document List"; bold_labels writes the text before
    // the first colon of each cell in bold.
    //
    // Returns file_open_message, writing nothing, when an existing target is
    // held open by another program; nullopt after a complete write. An
    // extra sheet without cells is skipped with a warning on standard output.
    //
    // Throws input_error when the extra-sheets workbook cannot be read, and
    // output_error when the file cannot be written or a value is beyond
    // Excel's limits (the message names sheet, row and column). The file is
    // assembled beside the target and renamed over it, so a failure leaves
    // an existing target untouched and no temporary file.
    std::optional<std::string> organizer_data_to_excel(const std::string& file_path,
                                                       const table& override_table = table(),
                                                       bool index = false,
                                                       const std::string& file_type = "xlsx",
                                                       const std::string& extra_sheets = "",
                                                       bool bold_labels = false) const;

private:
    table documents_;
};

}  // namespace sorvanta
