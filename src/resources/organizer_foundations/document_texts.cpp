/*
 * Turns the rows of an entry table into document texts. One shared walk resolves the named columns
 * and drops rows without a source when asked. It builds "{label}{label column}{separator}{source}"
 * for each row it keeps and hands it to a collector. document_texts_of keeps the texts alone,
 * while add_form_document_texts pairs each text with its row's form id. fill_year_placeholder and
 * texts_of then finish the paired list.
 */
#include "organizer_foundations/document_texts.hpp"

#include <optional>

#include "base/text_utilities.hpp"

namespace sorvanta {

namespace {

// Calls add(row, text) for each row kept, in row order.
template <class Add>
void for_each_document_text(const table& entries, const document_text_form& form, Add add) {
    // The columns are looked up once, before the rows, so a missing column throws before any text
    // is built.
    std::optional<std::size_t> label_column;
    if (!form.label_column.empty()) {
        label_column = entries.column_index(form.label_column);
    }
    std::optional<std::size_t> source_column;
    if (!form.source_column.empty()) {
        source_column = entries.column_index(form.source_column);
    }
    for (const auto& row : entries.rows()) {
        // The filter needs a source column: with only_rows_with_source set and no source_column,
        // every row is kept.
        if (form.only_rows_with_source && source_column) {
            const cell& source = row[*source_column];
            // An absent cell or a non-text cell counts as empty here, so only a non-empty text
            // source keeps the row.
            if (!(source.is_text() && !source.text().empty())) {
                continue;
            }
        }
        // Example: label "Deductions - ", label column "Mortgage", source "Bank" gives "Deductions
        // - Mortgage| Bank".
        std::string text(form.label);
        if (label_column) {
            text += row[*label_column].text_form();
        }
        // Without a source column the separator is left out too, so the text ends at the label.
        if (source_column) {
            text += form.separator;
            text += row[*source_column].text_form();
        }
        add(row, std::move(text));
    }
}

}  // namespace

std::vector<std::string> document_texts_of(const table& entries, const document_text_form& form) {
    std::vector<std::string> texts;
    for_each_document_text(entries, form, [&texts](const table::row_type&, std::string text) {
        texts.push_back(std::move(text));
    });
    return texts;
}

void add_form_document_texts(std::vector<form_document_text>& documents, const table& entries,
                             std::string_view form_id_column, const document_text_form& form) {
    // The form id column is resolved before the walk, so a missing one throws before any document
    // is appended.
    const std::size_t form_id = entries.column_index(form_id_column);
    for_each_document_text(entries, form,
                           [&documents, form_id](const table::row_type& row, std::string text) {
                               documents.push_back({row[form_id].text_form(), std::move(text)});
                           });
}

void fill_year_placeholder(std::vector<form_document_text>& documents, std::string_view year) {
    for (form_document_text& document : documents) {
        document.text = replace_all(document.text, "[[YEAR]]", year);
    }
}

// Takes the list by value so each text can be moved out, not copied.
std::vector<std::string> texts_of(std::vector<form_document_text> documents) {
    std::vector<std::string> texts;
    texts.reserve(documents.size());
    for (form_document_text& document : documents) {
        texts.push_back(std::move(document.text));
    }
    return texts;
}

}  // namespace sorvanta
