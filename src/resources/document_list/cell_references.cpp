/*
 * Converts between A1-style cell names and 0-based positions, and rewrites a formula as if it were
 * moved to another cell. parse_coordinate reads one half of a name (an optional $, then letters or
 * digits) and refuses values past Excel's last column or row. parse_cell_reference builds full
 * cells from it, and parse_whole builds the ends of whole-column and whole-row ranges.
 * formula_shifter walks the formula once, left to right. It copies quoted and bracketed parts
 * unchanged and gives each run of token characters to shift_token, which moves references with
 * moved and writes them back with written.
 */
#include "document_list/cell_references.hpp"

#include "base/text_utilities.hpp"

namespace sorvanta {
namespace {

// Excel's last row and last column (XFD), both counted from 1.
constexpr long last_row = 1'048'576;
constexpr long last_column = 16'384;

// The dot, underscore and backslash keep names such as Tax.Rate1 and numbers such as 1.5 as one
// token, so no part of them is mistaken for a reference.
bool is_token_character(char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '$' || c == '_' || c == '.' || c == '\\';
}

// One half of a reference: a column (letters) or a row (digits), each
// perhaps made absolute by a leading "$". Numbers count from 1.
struct coordinate {
    bool absolute = false;
    long number = 0;
};

struct cell_reference {
    coordinate column;
    coordinate row;
};

// Parses an optional "$" and then letters (a column) or digits (a row) from
// the start of text; returns the characters used, 0 when there is none.
std::size_t parse_coordinate(std::string_view text, bool letters, coordinate& result) {
    std::size_t position = 0;
    result.absolute = position < text.size() && text[position] == '$';
    if (result.absolute) {
        ++position;
    }
    const std::size_t start = position;
    long number = 0;
    while (position < text.size() &&
           (letters ? is_ascii_letter(text[position]) : is_ascii_digit(text[position]))) {
        const char c = text[position];
        // (c | 0x20) lowercases an ASCII letter, so 'B' and 'b' both give 2; letters count base 26
        // with A as 1, so "AB" is 1 * 26 + 2 = 28.
        number = letters ? number * 26 + ((c | 0x20) - 'a' + 1) : number * 10 + (c - '0');
        // Checked after each character, so a long run of letters or digits is refused before
        // number can overflow.
        if (number > (letters ? last_column : last_row)) {
            return 0;
        }
        ++position;
    }
    // position == start means nothing followed the optional $; a column takes at most three
    // letters.
    if (position == start || (letters && position - start > 3)) {
        return 0;
    }
    result.number = number;
    return position;
}

std::optional<cell_reference> parse_cell_reference(std::string_view token) {
    cell_reference reference;
    const std::size_t column_length = parse_coordinate(token, true, reference.column);
    if (column_length == 0) {
        return std::nullopt;
    }
    const std::size_t row_length =
        parse_coordinate(token.substr(column_length), false, reference.row);
    // Row 0, as in "A0", is no cell, and the whole token must be used, so "A1B" is refused.
    if (row_length == 0 || column_length + row_length != token.size() ||
        reference.row.number == 0) {
        return std::nullopt;
    }
    return reference;
}

// One end of a whole range: the token must be exactly one coordinate other than 0, such as "$C" or
// "5".
std::optional<coordinate> parse_whole(std::string_view token, bool letters) {
    coordinate result;
    const std::size_t length = parse_coordinate(token, letters, result);
    if (length == 0 || length != token.size() || result.number == 0) {
        return std::nullopt;
    }
    return result;
}

// The coordinate moved by offset, or nullopt when it leaves the sheet.
std::optional<coordinate> moved(coordinate place, long offset, long limit) {
    // An absolute part keeps its number. A relative row 3 moved by 2 gives 5; moved by -3 it gives
    // 0, which is off the sheet.
    if (!place.absolute) {
        place.number += offset;
    }
    if (place.number < 1 || place.number > limit) {
        return std::nullopt;
    }
    return place;
}

// column_name counts from 0, hence number - 1, so column 28 is written "AB".
std::string written(coordinate place, bool letters) {
    return (place.absolute ? "$" : "") +
           (letters ? column_name(static_cast<std::uint32_t>(place.number - 1))
                    : std::to_string(place.number));
}

class formula_shifter {
public:
    formula_shifter(std::string_view formula, long row_offset, long column_offset)
        : formula_(formula), row_offset_(row_offset), column_offset_(column_offset) {}

    std::string result() {
        while (position_ < formula_.size()) {
            const char c = formula_[position_];
            if (c == '"') {
                copy_quoted('"');
            } else if (c == '\'') {
                copy_quoted('\'');
            } else if (c == '[') {
                copy_bracketed();
            } else if (is_token_character(c)) {
                shift_token();
            } else {
                output_.push_back(c);
                ++position_;
            }
        }
        // output_ is moved out, so result gives the formula only on its first call.
        return std::move(output_);
    }

private:
    // A text or a quoted sheet name; a doubled quote stays inside.
    void copy_quoted(char quote) {
        output_.push_back(formula_[position_++]);
        while (position_ < formula_.size()) {
            const char c = formula_[position_++];
            output_.push_back(c);
            if (c == quote) {
                // A doubled quote, as in 'It''s', is an escaped quote, so copying goes on; an
                // unclosed quote copies to the end of the formula.
                if (position_ < formula_.size() && formula_[position_] == quote) {
                    output_.push_back(formula_[position_++]);
                } else {
                    return;
                }
            }
        }
    }

    void copy_bracketed() {
        int depth = 0;
        while (position_ < formula_.size()) {
            const char c = formula_[position_++];
            output_.push_back(c);
            // Nested brackets such as [Table[Col]] end only at the matching ']'; an unclosed
            // bracket copies to the end.
            depth += (c == '[') - (c == ']');
            if (depth == 0) {
                return;
            }
        }
    }

    std::string_view token_at(std::size_t start) const {
        std::size_t end = start;
        while (end < formula_.size() && is_token_character(formula_[end])) {
            ++end;
        }
        return formula_.substr(start, end - start);
    }

    char character_at(std::size_t position) const {
        return position < formula_.size() ? formula_[position] : '\0';
    }

    void shift_token() {
        const std::string_view token = token_at(position_);
        const std::size_t after = position_ + token.size();
        const char next = character_at(after);
        // In Sheet1!C3 the sheet name is copied as it is. The '!' goes out through the default
        // branch, and C3 then arrives as the next token.
        if (next == '(' || next == '!') {  // a function or a sheet name
            output_.append(token);
            position_ = after;
            return;
        }
        if (const auto reference = parse_cell_reference(token)) {
            output_.append(shifted_cell(*reference));
            position_ = after;
            return;
        }
        // A token that is no cell may begin a range like A:C or 2:5; otherwise it is copied
        // unchanged, as a name or a plain number such as 12.
        if (next == ':' && shift_whole_range(token, after)) {
            return;
        }
        output_.append(token);
        position_ = after;
    }

    std::string shifted_cell(const cell_reference& reference) const {
        const auto column = moved(reference.column, column_offset_, last_column);
        const auto row = moved(reference.row, row_offset_, last_row);
        // One half off the sheet spoils the whole reference: A1 moved up one row gives #REF!.
        if (!column || !row) {
            return "#REF!";
        }
        return written(*column, true) + written(*row, false);
    }

    // A:C or 2:5; true when the token and the one after the colon form one.
    bool shift_whole_range(std::string_view first, std::size_t colon) {
        const std::string_view second = token_at(colon + 1);
        // Columns are tried first, then rows. Both ends must be of the same kind, so A:5 is not
        // shifted.
        for (const bool letters : {true, false}) {
            const auto start = parse_whole(first, letters);
            const auto end = parse_whole(second, letters);
            if (!start || !end) {
                continue;
            }
            const long offset = letters ? column_offset_ : row_offset_;
            const long limit = letters ? last_column : last_row;
            const auto moved_start = moved(*start, offset, limit);
            const auto moved_end = moved(*end, offset, limit);
            if (moved_start && moved_end) {
                output_.append(written(*moved_start, letters) + ":" + written(*moved_end, letters));
            } else {
                output_.append("#REF!");
            }
            // Continues after the second end; the colon and that end were written above.
            position_ = colon + 1 + second.size();
            return true;
        }
        return false;
    }

    std::string_view formula_;
    long row_offset_;
    long column_offset_;
    std::size_t position_ = 0;
    std::string output_;
};

}  // namespace

std::string column_name(std::uint32_t column) {
    std::string name;
    // rest is the 1-based column number. Each step takes its last letter ((rest - 1) % 26) and
    // drops it ((rest - 1) / 26): column 27 gives rest 28, so 'B' is taken, then rest 1 gives 'A',
    // making "AB". The 64-bit type keeps column + 1 from wrapping.
    for (std::uint64_t rest = std::uint64_t{column} + 1; rest > 0; rest = (rest - 1) / 26) {
        name.insert(name.begin(), static_cast<char>('A' + (rest - 1) % 26));
    }
    return name;
}

std::optional<cell_position> parse_cell_name(std::string_view name) {
    const auto reference = parse_cell_reference(name);
    if (!reference) {
        return std::nullopt;
    }
    // The $ markers are accepted and dropped: "$B$3" gives row 2, column 1.
    return cell_position{static_cast<std::uint32_t>(reference->row.number - 1),
                         static_cast<std::uint32_t>(reference->column.number - 1)};
}

std::string shift_relative_references(std::string_view formula, long row_offset,
                                      long column_offset) {
    return formula_shifter(formula, row_offset, column_offset).result();
}

}  // namespace sorvanta
