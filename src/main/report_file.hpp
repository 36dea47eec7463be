// A report of a run or a fit, as the user names its file: CSV or JSON.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace sorvanta {

class table;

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
