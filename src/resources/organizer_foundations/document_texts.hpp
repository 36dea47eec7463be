// Document texts built from the rows of an entry table. A text is
// "{label}| {source}" as a rule ("W-2| ABC Corp"); the label may be fixed,
// taken from a column of the row, or both ("Deductions - " and the row's
// type), and some kinds use another separator, as each reader says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "organizer_foundations/table.hpp"

namespace sorvanta {

struct document_text_form {
    // The text's start: this fixed text, then the row's text in label_column
    // when one is named.
    std::string_view label = {};
    std::string_view label_column = {};
    std::string_view separator = "| ";
    // None: the text is the label alone, without separator.
    std::string_view source_column = {};
    // When set, a row whose source is absent or the empty text gives no
    // document (a text of blanks still does).
    bool only_rows_with_source = false;
};

// One text per row (of the rows kept), in row order. Absent cells read as the
// empty text. Throws table_error for a column the table lacks.
std::vector<std::string> document_texts_of(const table& entries, const document_text_form& form);

// A document text with the form id of the page that gave it, by which the
// readers order their documents.
struct form_document_text {
    std::string form_id;
    std::string text;
};

// Appends the texts of the table's rows (as document_texts_of), each with
// its row's text in form_id_column.
void add_form_document_texts(std::vector<form_document_text>& documents, const table& entries,
                             std::string_view form_id_column, const document_text_form& form);

// Replaces every "[[YEAR]]" of the texts with the year. The placeholder comes
// from field names of the mapping files, which become the rows' types.
void fill_year_placeholder(std::vector<form_document_text>& documents, std::string_view year);

// The texts alone, in order.
std::vector<std::string> texts_of(std::vector<form_document_text> documents);

}  // namespace sorvanta
