// The one table type of the system: a reader's entry tables, the export rows
// and the run's document list are all tables of named columns and ordered rows.
//
// A cell is absent, a text (the empty text is a value, not absence) or a whole
// number. Cleaning rules tell absent from empty, so the distinction is kept
// until a writer turns both into an empty output cell.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sorvanta {

class cell {
public:
    cell() = default;  // absent
    cell(std::string text) : value_(std::move(text)) {}
    cell(const char* text) : value_(std::string(text)) {}
    cell(std::string_view text) : value_(std::string(text)) {}
    // An optional text: nullopt becomes an absent cell.
    cell(const std::optional<std::string>& text) {
        if (text) {
            value_ = *text;
        }
    }
    static cell whole_number(long long number) {
        cell result;
        result.value_ = number;
        return result;
    }

    bool is_absent() const { return std::holds_alternative<std::monostate>(value_); }
    bool is_text() const { return std::holds_alternative<std::string>(value_); }
    bool is_number() const { return std::holds_alternative<long long>(value_); }

    // Precondition: is_text() / is_number(); throws std::bad_variant_access otherwise.
    const std::string& text() const { return std::get<std::string>(value_); }
    long long number() const { return std::get<long long>(value_); }

    // The text as an optional: absent (and numbers) give nullopt.
    std::optional<std::string> optional_text() const;

    // What a writer shows: the text itself, a number's decimal digits, or the
    // empty text for an absent cell.
    std::string text_form() const;

    // True for a text that is empty after trimming white space at both ends.
    bool is_blank_text() const;

    bool operator==(const cell&) const = default;

private:
    std::variant<std::monostate, std::string, long long> value_;
};

class table_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class table {
public:
    using row_type = std::vector<cell>;

    table() = default;
    explicit table(std::vector<std::string> column_names);

    const std::vector<std::string>& columns() const { return columns_; }
    std::size_t column_count() const { return columns_.size(); }
    std::size_t row_count() const { return rows_.size(); }
    bool has_no_rows() const { return rows_.empty(); }
    bool has_column(std::string_view name) const { return find_column(name).has_value(); }
    std::optional<std::size_t> find_column(std::string_view name) const;
    // Throws table_error naming the column when there is none.
    std::size_t column_index(std::string_view name) const;

    const std::vector<row_type>& rows() const { return rows_; }
    const row_type& row(std::size_t index) const { return rows_.at(index); }
    const cell& at(std::size_t row_index, std::string_view column) const;
    cell& at(std::size_t row_index, std::string_view column);

    // Appends a row holding one cell per column, in column order.
    void append_row(row_type cells);
    // Appends a row given by column name; columns not named are absent.
    // Throws table_error for a name that is not a column.
    void append_row(std::initializer_list<std::pair<std::string_view, cell>> named_cells);

    // The operations the readers' cleaning is made of. Remaining rows keep
    // their order.
    void drop_rows_where_absent(std::string_view column);
    // Drops rows whose cell is a text that is blank after trimming.
    void drop_rows_where_blank(std::string_view column);
    // Drops every row equal to an earlier row in all columns (absent equals
    // absent); the first of equal rows stays.
    void drop_duplicate_rows();
    // Columns that do not exist are passed over.
    void drop_columns(const std::vector<std::string>& names);
    void add_column(std::string name, const std::function<cell(const row_type&)>& value_of_row);
    // Nothing changes when no column has the old name.
    void rename_column(std::string_view old_name, std::string new_name);
    void keep_rows_if(const std::function<bool(const row_type&)>& keep);
    void remove_row(std::size_t index);
    // Stable sort by the given "less" over rows.
    void sort_rows(const std::function<bool(const row_type&, const row_type&)>& less);

    // The same rows restricted to the given columns, in the given order.
    table select_columns(const std::vector<std::string>& names) const;

    // A plain text rendering, one line per row, used by trace and debug output.
    std::string to_text() const;

    bool operator==(const table&) const = default;

private:
    std::vector<std::string> columns_;
    std::vector<row_type> rows_;
};

}  // namespace sorvanta
