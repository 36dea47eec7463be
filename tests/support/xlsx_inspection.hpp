// Reads an xlsx file back for tests by unzipping it and parsing its XML,
// independently of the reader under test, so cells can be compared by
// meaning: type, value, formula, rich-text runs, style, column width and row
// height, the frozen pane and the autofilter.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sorvanta::testing {

struct inspected_run {
    std::string text;
    bool bold = false;
    bool operator==(const inspected_run&) const = default;
};

struct inspected_cell {
    // The "t" attribute: "s" (a shared or an inline string), "b", "str", "e"; "n"
    // for numbers.
    std::string type;
    std::string value;                // a string's text, else the stored value
    std::string formula;              // empty for a cell without one
    std::vector<inspected_run> runs;  // rich text; empty for a plain string
    bool bold = false;
    bool centred = false;
    bool top_aligned = false;
    bool thin_border_all_around = false;
    bool wrapped = false;       // the alignment wraps text
    std::string number_format;  // format code; empty for the general format
    bool operator==(const inspected_cell&) const = default;
};

struct inspected_sheet {
    std::string name;
    std::map<std::string, inspected_cell> cells;  // by cell name, "A1"
    std::map<unsigned, double> widths;            // by column, from 0
    std::map<unsigned, double> heights;           // by row, from 0; rows of a set height only
    std::string frozen_at;   // the first cell that scrolls, "A2"; empty when nothing is frozen
    std::string autofilter;  // the filtered range, "A1:I3"; empty without a filter
    // How the sheet prints: across or down the paper; fitted to pages (so
    // many wide and tall, 0 for as many as it takes); the rows printed atop
    // every page ("$1:$1"); the footer's code ("&L&F&RPage &P of &N").
    bool landscape = false;
    bool fitted_to_pages = false;
    unsigned pages_wide = 1;
    unsigned pages_tall = 1;
    std::string rows_on_every_page;
    std::string footer;
    bool operator==(const inspected_sheet&) const = default;

    bool has(const std::string& cell_name) const { return cells.count(cell_name) != 0; }
    const inspected_cell& at(const std::string& cell_name) const { return cells.at(cell_name); }
};

// The sheets in workbook order; throws std::runtime_error for a file that is
// not an xlsx workbook.
std::vector<inspected_sheet> inspect_xlsx(const std::filesystem::path& file);

// The named sheet; throws std::runtime_error when there is none.
const inspected_sheet& sheet_named(const std::vector<inspected_sheet>& sheets,
                                   const std::string& name);

// Every part of a zip archive (name, content), in archive order. Throws
// std::runtime_error for a file that is not a zip archive.
std::vector<std::pair<std::string, std::string>> read_zip(const std::filesystem::path& file);

// The name of the first part of the file that is not valid UTF-8 made of
// characters XML allows (Excel and LibreOffice refuse to open such a file);
// the empty text when every part is.
std::string part_that_will_not_open(const std::filesystem::path& file);

// Writes a zip archive of the given parts (name, content), for hand-made
// workbooks. Throws std::runtime_error on failure.
void write_zip(const std::filesystem::path& file,
               const std::vector<std::pair<std::string, std::string>>& parts);

}  // namespace sorvanta::testing
