// The xlsx form of a document list: the sheet "Document List" with the
// table, then the sheets of the extra-sheets workbook.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "document_list/workbook_reader.hpp"
#include "organizer_foundations/table.hpp"

namespace sorvanta {

// Writes the workbook to file (UTF-8 path). reported_name is the file that
// error messages name. index adds a leading row-label column; bold_labels
// writes the text before the first colon of each cell in bold. Each row of
// "Document List" is as tall as its cell of most lines; its first row stays
// in view and carries a filter button on each column. An extra sheet without
// cells is skipped with a warning on standard output.
//
// Throws output_error when a value, sheet name or row count is beyond
// Excel's limits or the file cannot be written; file is then not complete,
// and the caller discards it.
void write_document_list_workbook(const std::filesystem::path& file,
                                  const std::string& reported_name, const table& rows, bool index,
                                  const std::vector<workbook_sheet>& extra_sheets,
                                  bool bold_labels);

// The "Document List" column widths in character units: per column the
// longest line of its cells' text forms or its name, plus 2, capped at
// Excel's widest column.
std::vector<double> document_list_column_widths(const table& rows);

}  // namespace sorvanta
