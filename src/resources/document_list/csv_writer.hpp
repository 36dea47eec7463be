// The CSV form of a table: UTF-8 without byte order mark, comma separated, a
// header line of column names, one line per row. Absent and empty cells both
// give an empty field; a field holding a comma, a double quote, a carriage
// return or a line feed is quoted, with its double quotes doubled.
//
// Fields are valid UTF-8 (what is not becomes U+FFFD) without the characters
// XML does not allow. A field that begins with "=", "+", "-", "@", a tab or a
// carriage return gets a leading apostrophe, so that a spreadsheet opening
// the file shows it as text instead of running it as a formula.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "organizer_foundations/table.hpp"

namespace sorvanta {

// The whole file content. index adds a leading field: empty in the header
// line, the row number (from 0) in each row line. line_end ends every line;
// line feeds inside a field stay as they are.
std::string csv_text(const table& rows, bool index, std::string_view line_end);

// Writes csv_text with the platform's line end to path, replacing the file
// as a whole. Throws output_error naming the path when it cannot be written.
void write_csv_file(const std::filesystem::path& path, const table& rows, bool index);

}  // namespace sorvanta
