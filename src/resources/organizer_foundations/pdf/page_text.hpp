// What the readers read of an organizer PDF, as plain values: the text of a
// page with the place of every line, its words and text blocks, and the
// values of the document's form fields. pdf_document.hpp fills them; nothing
// here depends on the PDF library, so tests can also build them by hand.
//
// Coordinates are points in the page's own space as text extraction gives
// it: origin at the page's top-left corner, x growing to the right, y growing
// downward. A box's (x0, y0) is its top-left corner, (x1, y1) its bottom-right.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sorvanta {

struct text_box {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

// A run of adjacent characters of one line that share font, size, style
// flags (bold, italic, serif, monospaced, superscript) and colour. The text
// is UTF-8, white space kept as printed.
struct text_span {
    std::string text;
    text_box bbox;
};

// Characters that share a baseline. bbox is the union of its characters'
// boxes.
struct text_line {
    text_box bbox;
    std::vector<text_span> spans;
};

enum class block_type : int { text = 0, image = 1 };

// An image block has a box and no lines.
struct text_block {
    block_type type = block_type::text;
    text_box bbox;
    std::vector<text_line> lines;
};

// The page text dictionary: the page's blocks in the order the page draws
// them, image blocks included. A block's number is its index in `blocks`;
// the word and block lists use the same numbers.
struct page_text_dictionary {
    double width = 0;
    double height = 0;
    std::vector<text_block> blocks;
};

// A run of non-blank characters within one line (blank: Unicode white
// space). Line and word numbers count from 0 within their block and line.
struct page_word {
    text_box bbox;
    std::string text;
    int block_number = 0;
    int line_number = 0;
    int word_number = 0;
};
using page_word_list = std::vector<page_word>;

// One entry per text block: its lines' texts joined by "\n".
struct page_block_entry {
    text_box bbox;
    std::string text;
    int block_number = 0;
    block_type type = block_type::text;
};
using page_block_list = std::vector<page_block_entry>;

// One terminal field of a document's interactive form. `value` is the
// field's "/V", `default_value` its "/DV"; each is absent when the field has
// none. Texts are UTF-8; a name value gives its text, a number its decimal
// form.
struct form_field {
    std::string name;
    std::optional<std::string> value;
    std::optional<std::string> default_value;
};

// The form fields under their fully qualified names (partial names from the
// root of the field tree, joined by "."), in the document's field order.
// Names are unique: a second field of a name already present replaces that
// entry's values and keeps its place.
class form_field_map {
public:
    using const_iterator = std::vector<form_field>::const_iterator;

    // Adds a field at the end, or replaces the values of the field of that name.
    void add(form_field field);

    // The field of exactly this name, or nullptr. The pointer stays valid
    // until the next add.
    const form_field* find(std::string_view name) const;

    // The fields whose names begin with prefix (every field for the empty
    // prefix), in byte order of their names. Answered from an index sorted
    // by name, built on the first query after an add, so a query costs a
    // binary search, not a pass over every field. Pointers stay valid until
    // the next add. Like every query, not to be run on two threads at once.
    std::vector<const form_field*> fields_with_prefix(std::string_view prefix) const;

    bool empty() const { return fields_.empty(); }
    std::size_t size() const { return fields_.size(); }
    const_iterator begin() const { return fields_.begin(); }
    const_iterator end() const { return fields_.end(); }

private:
    std::vector<form_field> fields_;
    std::unordered_map<std::string, std::size_t> index_by_name_;
    // Indices into fields_ in name order; empty until the first prefix query.
    mutable std::vector<std::size_t> indices_by_name_;
};

}  // namespace sorvanta
