#include "organizer_foundations/table.hpp"

#include <algorithm>
#include <sstream>

#include "base/text_utilities.hpp"

namespace sorvanta {

std::optional<std::string> cell::optional_text() const {
    if (is_text()) {
        return text();
    }
    return std::nullopt;
}

std::string cell::text_form() const {
    if (is_text()) {
        return text();
    }
    if (is_number()) {
        return std::to_string(number());
    }
    return {};
}

bool cell::is_blank_text() const {
    return is_text() && is_blank(text());
}

table::table(std::vector<std::string> column_names) : columns_(std::move(column_names)) {}

std::optional<std::size_t> table::find_column(std::string_view name) const {
    const auto found = std::find(columns_.begin(), columns_.end(), name);
    if (found == columns_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - columns_.begin());
}

std::size_t table::column_index(std::string_view name) const {
    const auto index = find_column(name);
    if (!index) {
        throw table_error("The table has no column \"" + std::string(name) + "\"");
    }
    return *index;
}

const cell& table::at(std::size_t row_index, std::string_view column) const {
    return rows_.at(row_index).at(column_index(column));
}

cell& table::at(std::size_t row_index, std::string_view column) {
    return rows_.at(row_index).at(column_index(column));
}

void table::append_row(row_type cells) {
    if (cells.size() != columns_.size()) {
        throw table_error("A row of " + std::to_string(cells.size()) +
                          " cells does not fit a table of " + std::to_string(columns_.size()) +
                          " columns");
    }
    rows_.push_back(std::move(cells));
}

void table::append_row(std::initializer_list<std::pair<std::string_view, cell>> named_cells) {
    row_type cells(columns_.size());
    for (const auto& [name, value] : named_cells) {
        cells[column_index(name)] = value;
    }
    rows_.push_back(std::move(cells));
}

void table::drop_rows_where_absent(std::string_view column) {
    const std::size_t index = column_index(column);
    keep_rows_if([index](const row_type& row) { return !row[index].is_absent(); });
}

void table::drop_rows_where_blank(std::string_view column) {
    const std::size_t index = column_index(column);
    keep_rows_if([index](const row_type& row) { return !row[index].is_blank_text(); });
}

void table::drop_duplicate_rows() {
    std::vector<row_type> unique_rows;
    for (auto& candidate : rows_) {
        if (std::find(unique_rows.begin(), unique_rows.end(), candidate) == unique_rows.end()) {
            unique_rows.push_back(std::move(candidate));
        }
    }
    rows_ = std::move(unique_rows);
}

void table::drop_columns(const std::vector<std::string>& names) {
    std::vector<std::string> kept;
    for (const auto& column : columns_) {
        if (std::find(names.begin(), names.end(), column) == names.end()) {
            kept.push_back(column);
        }
    }
    *this = select_columns(kept);
}

void table::add_column(std::string name, const std::function<cell(const row_type&)>& value_of_row) {
    for (auto& row : rows_) {
        row.push_back(value_of_row(row));
    }
    columns_.push_back(std::move(name));
}

void table::rename_column(std::string_view old_name, std::string new_name) {
    const auto index = find_column(old_name);
    if (index) {
        columns_[*index] = std::move(new_name);
    }
}

void table::keep_rows_if(const std::function<bool(const row_type&)>& keep) {
    std::erase_if(rows_, [&keep](const row_type& row) { return !keep(row); });
}

void table::remove_row(std::size_t index) {
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
}

void table::sort_rows(const std::function<bool(const row_type&, const row_type&)>& less) {
    std::stable_sort(rows_.begin(), rows_.end(), less);
}

table table::select_columns(const std::vector<std::string>& names) const {
    std::vector<std::size_t> indexes;
    for (const auto& name : names) {
        indexes.push_back(column_index(name));
    }
    table result(names);
    for (const auto& row : rows_) {
        row_type cells;
        for (const std::size_t index : indexes) {
            cells.push_back(row[index]);
        }
        result.rows_.push_back(std::move(cells));
    }
    return result;
}

namespace {

std::string rendering(const cell& value) {
    if (value.is_absent()) {
        return "(absent)";
    }
    if (value.is_number()) {
        return std::to_string(value.number());
    }
    return "\"" + value.text() + "\"";
}

}  // namespace

std::string table::to_text() const {
    std::ostringstream out;
    out << "columns:";
    for (const auto& column : columns_) {
        out << " [" << column << "]";
    }
    out << "\n";
    if (rows_.empty()) {
        out << "(no rows)\n";
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        out << i << ":";
        for (const auto& value : rows_[i]) {
            out << " " << rendering(value);
        }
        out << "\n";
    }
    return out.str();
}

}  // namespace sorvanta
