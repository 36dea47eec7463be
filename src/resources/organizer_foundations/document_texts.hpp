// Document texts built from the rows of an entry table. A text is
// "{label}| {source}" as a rule ("W-2| ABC Corp"); the label may be fixed,
// taken from a column of the row, or both ("Deductions - " and the row's
// type), and some kinds use another separator, as each reader says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "table.hpp"

namespace sorvanta {

struct document_text_form {
    // The text's start: this fixed text, then the row's text in label_column
    // when one is named.
    std::string_view label = {};
    std::string_view label_column = {};
    std::string_view separator = "| ";
    std::string_view source_column = {};
    // When set, a row whose source is absent or the empty text gives no
    // document (a text of blanks still does).
    bool only_rows_with_source = false;
};

// One text per row (of the rows kept), in row order. Absent cells read as the
// empty text. Throws table_error for a column the table lacks.
std::vector<std::string> document_texts_of(const table& entries, const document_text_form& form);

}  // namespace sorvanta
