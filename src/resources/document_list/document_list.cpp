/*
 * Holds the export rows of every organizer in one table with nine fixed columns and prepares it
 * for output. Rows are merged in by column name. The table can be ordered by the length of its
 * Documents text, and its over-long texts can be cut, with a report of each cut returned to the
 * caller. It can also be split into one table per value of a column. The cutting methods change
 * cells in place; text_cuts folds repeated cuts into one entry per organizer and column.
 */
#include "document_list/document_list.hpp"

#include <algorithm>
#include <map>

#include "base/text_utilities.hpp"

namespace sorvanta {
namespace {

const std::vector<std::string> export_columns = {
    "Client Number",      "File Name",      "Taxpayer First Name",
    "Taxpayer Last Name", "Taxpayer Email", "Spouse First Name",
    "Spouse Last Name",   "Spouse Email",   "Documents"};

// "... and 1 more document", "... and 7 more documents".
std::string more_documents_line(std::size_t count) {
    return "... and " + with_thousands_separators(count) + " more document" +
           (count == 1 ? "" : "s");
}

// The documents text cut after as many whole lines as fit before the closing
// line; `kept` tells how many. Called for a text longer than
// most_characters (counted as Excel counts, in UTF-16 units), so at least
// the last line goes.
std::string cut_to_fit(const std::vector<std::string>& lines, std::size_t most_characters,
                       std::size_t& kept) {
    // characters_before[k]: the first k lines, each with its line feed.
    std::vector<std::size_t> characters_before = {0};
    for (const auto& line : lines) {
        // Each line counts one more for the line feed that follows it: lines of 10, 20 and 5 units
        // give 0, 11, 32, 38.
        characters_before.push_back(characters_before.back() + utf16_length(line) + 1);
    }
    // All lines but the last are tried first, since the whole text is known not to fit. With a
    // limit of 40 and the lines above, keeping 2 needs 32 + 23 units, which is too many; keeping 1
    // needs 11 + 24 = 35, which fits. kept can reach 0, leaving only the closing line.
    kept = lines.size() - 1;
    while (kept > 0 &&
           characters_before[kept] + utf16_length(more_documents_line(lines.size() - kept)) >
               most_characters) {
        --kept;
    }
    std::string cut;
    for (std::size_t index = 0; index < kept; ++index) {
        cut += lines[index] + "\n";
    }
    return cut + more_documents_line(lines.size() - kept);
}

// The cuts so far, one per organizer and column, so that an organizer's
// long name in each of its rows is told once.
class text_cuts {
public:
    void note(const std::string& file_name, const std::string& column, std::size_t characters) {
        // Only a new (file name, column) pair gets the next slot in cuts_, which keeps entries in
        // first-seen order; a repeated pair raises characters to the largest and counts one more
        // cell.
        const auto [entry, added] = index_.try_emplace({file_name, column}, cuts_.size());
        if (added) {
            cuts_.push_back({file_name, column, characters, 1});
            return;
        }
        document_list::cut_text& cut = cuts_[entry->second];
        cut.characters = std::max(cut.characters, characters);
        ++cut.cells;
    }
    // cuts_ is moved out, so take gives the cuts only on its first call.
    std::vector<document_list::cut_text> take() { return std::move(cuts_); }

private:
    std::vector<document_list::cut_text> cuts_;
    std::map<std::pair<std::string, std::string>, std::size_t> index_;
};

}  // namespace

std::string output_file_name(const std::string& file_path, const std::string& file_type) {
    return file_path + (file_type == "csv" ? ".csv" : ".xlsx");
}

document_list::document_list() : documents_(export_columns) {}

void document_list::add_row(const table& rows) {
    // Where each new column lands in the list; all are checked before any
    // row is appended, so a refused call changes nothing.
    std::vector<std::size_t> target_columns;
    for (const auto& column : rows.columns()) {
        const auto target = documents_.find_column(column);
        if (!target) {
            throw document_list_error(
                "The new rows' columns must match the document list's columns: \"" + column +
                "\" is not a column of the document list");
        }
        target_columns.push_back(*target);
    }
    for (const auto& row : rows.rows()) {
        // Each row is sized to the list and each value is placed by column name, so input columns
        // in another order still line up; list columns the input lacks stay at the default cell.
        table::row_type cells(documents_.column_count());
        for (std::size_t column = 0; column < row.size(); ++column) {
            cells[target_columns[column]] = row[column];
        }
        documents_.append_row(std::move(cells));
    }
}

void document_list::change_column_name(std::string_view old_column_name,
                                       std::string new_column_name) {
    documents_.rename_column(old_column_name, std::move(new_column_name));
}

void document_list::sort_by_documents_character_length() {
    const std::size_t documents_column = documents_.column_index("Documents");
    documents_.add_column("length", [documents_column](const table::row_type& row) {
        return cell::whole_number(
            static_cast<long long>(character_count(row[documents_column].text_form())));
    });
    // add_column appends, so the new column is the last one.
    const std::size_t length_column = documents_.column_count() - 1;
    documents_.sort_rows(
        [length_column](const table::row_type& left, const table::row_type& right) {
            // Comparing with greater-than puts the longest Documents text first.
            return left[length_column].number() > right[length_column].number();
        });
}

std::vector<document_list::cut_documents> document_list::cut_documents_to_fit(
    std::size_t most_characters) {
    std::vector<cut_documents> cuts;
    for (std::size_t row = 0; row < documents_.row_count(); ++row) {
        cell& documents = documents_.at(row, "Documents");
        const std::size_t characters = utf16_length(documents.text_form());
        // Non-text cells are never cut. The UTF-16 length measured here is reported as the text's
        // size before the cut.
        if (!documents.is_text() || characters <= most_characters) {
            continue;
        }
        // Each line is one document; the line count is reported as the number of documents.
        const std::vector<std::string> lines = split(documents.text(), "\n");
        std::size_t kept = 0;
        documents = cell(cut_to_fit(lines, most_characters, kept));
        const cell& file_name = documents_.at(row, "File Name");
        cuts.push_back({file_name.text_form(), lines.size(), characters, kept});
    }
    return cuts;
}

std::vector<document_list::cut_text> document_list::cut_texts_to_fit(std::size_t most_characters) {
    text_cuts cuts;
    const auto file_name_column = documents_.find_column("File Name");
    for (std::size_t row = 0; row < documents_.row_count(); ++row) {
        // Without a "File Name" column, for instance after change_column_name renamed it, cuts are
        // noted under an empty file name.
        const std::string file_name =
            file_name_column ? documents_.row(row)[*file_name_column].text_form() : std::string();
        for (std::size_t column = 0; column < documents_.column_count(); ++column) {
            cell& value = documents_.at(row, documents_.columns()[column]);
            if (!value.is_text()) {
                continue;
            }
            const std::size_t characters = utf16_length(value.text());
            if (characters <= most_characters) {
                continue;
            }
            // most_characters - 1 units plus the one-unit "…" make exactly most_characters: with a
            // limit of 5, "abcdefgh" becomes "abcd…".
            value = cell(first_utf16_units(value.text(), most_characters - 1) + "\u2026");
            cuts.note(file_name, documents_.columns()[column], characters);
        }
    }
    return cuts.take();
}

std::vector<std::pair<std::string, table>> document_list::create_dictionary_of_dataframes(
    std::string_view column) const {
    // An unknown column throws here, before any table is built.
    const std::size_t key_column = documents_.column_index(column);
    std::vector<std::string> kept_columns;
    for (const auto& name : documents_.columns()) {
        if (name != column) {
            kept_columns.push_back(name);
        }
    }
    // std::string orders by unsigned bytes, and UTF-8 byte order is code
    // point order.
    std::map<std::string, table> tables;
    for (const auto& row : documents_.rows()) {
        const cell& key = row[key_column];
        if (key.is_absent()) {
            continue;
        }
        // A key's first row creates its table with the kept columns; later rows with the same key
        // are appended to that table in list order.
        auto [entry, inserted] = tables.try_emplace(key.text_form(), kept_columns);
        table::row_type cells;
        for (std::size_t index = 0; index < row.size(); ++index) {
            if (index != key_column) {
                cells.push_back(row[index]);
            }
        }
        entry->second.append_row(std::move(cells));
    }
    // The map's entries move into the vector in ascending key order.
    return {std::make_move_iterator(tables.begin()), std::make_move_iterator(tables.end())};
}

}  // namespace sorvanta
