#include "document_texts.hpp"

#include <optional>

namespace sorvanta {

std::vector<std::string> document_texts_of(const table& entries, const document_text_form& form) {
    std::optional<std::size_t> label_column;
    if (!form.label_column.empty()) {
        label_column = entries.column_index(form.label_column);
    }
    const std::size_t source_column = entries.column_index(form.source_column);
    std::vector<std::string> texts;
    for (const auto& row : entries.rows()) {
        const cell& source = row[source_column];
        if (form.only_rows_with_source && !(source.is_text() && !source.text().empty())) {
            continue;
        }
        std::string text(form.label);
        if (label_column) {
            text += row[*label_column].text_form();
        }
        text += form.separator;
        text += source.text_form();
        texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace sorvanta
