// A report of a run or a fit, as the user names its file: CSV or JSON.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sorvanta {

class table;
struct run_options;

// What a report would replace: a file the run reads or writes. A run writes
// its list (in any layout and file type, under the chosen prefix or the
// default one, with a timestamp or without) into the organizer folder, and
// reads the folder's organizers, the practice's and the shipped mapping
// files and the extra-sheets workbook; a fit (writes_list false) writes no
// list. Names the file found, such as "the run's list
// /home/anna/samples/Document Request List.csv"; nullopt when the report
// replaces none. Links are followed, and on Windows names match in any
// letter case. Reads the folder's listing only.
std::optional<std::string> report_replacing_run_file(const std::filesystem::path& report,
                                                     const run_options& options, bool writes_list);

// Writes a report to file as CSV (the rows of make_rows, with a header
// line) or as JSON (the text of make_json), by the file's extension in any
// letter case; completely or not at all, making only the form written.
// Throws input_error "{file}: {report_name} is written as .csv or .json"
// for another extension ("a run report") and output_error when the file
// cannot be written.
void write_report_file(const std::filesystem::path& file, std::string_view report_name,
                       const std::function<table()>& make_rows,
                       const std::function<std::string()>& make_json);

}  // namespace sorvanta
