#include "drake_organizer/label_search_screen.hpp"

#include <algorithm>

namespace sorvanta::drake {
namespace {

// Stands for a character that is not ASCII; matches any label character.
constexpr char any_character = '\x01';
// Ends a line; matches no label character that the screen looks for.
constexpr char line_end = '\n';

char folded(char ascii) {
    return ascii >= 'A' && ascii <= 'Z' ? static_cast<char>(ascii - 'A' + 'a') : ascii;
}

// One byte per character of UTF-8 text: ASCII folded, any other character
// as any_character (from its first byte; the bytes that continue it add
// nothing).
void append_folded(std::string& folded_text, std::string_view utf8) {
    for (const char byte : utf8) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            folded_text += folded(byte);
        } else if (code >= 0xc0) {
            folded_text += any_character;
        }
    }
}

// Printable ASCII other than the blank: what the screen can judge.
bool is_screened(char character) {
    return character > ' ' && character < 0x7f;
}

bool matches_at(std::string_view text, std::size_t start, std::string_view label) {
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char character = text[start + i];
        if (character != label[i] && character != any_character) {
            return false;
        }
    }
    return true;
}

}  // namespace

label_search_screen::label_search_screen(const page_text_dictionary& page) {
    for (const text_block& block : page.blocks) {
        for (const text_line& line : block.lines) {
            for (const text_span& span : line.spans) {
                append_folded(folded_lines_, span.text);
            }
            folded_lines_ += line_end;
        }
    }
    has_other_characters_ = folded_lines_.find(any_character) != std::string::npos;
}

bool label_search_screen::may_find(std::string_view label) const {
    if (!std::all_of(label.begin(), label.end(), is_screened)) {
        return true;
    }
    std::string folded_label;
    append_folded(folded_label, label);
    if (!has_other_characters_) {
        return folded_lines_.find(folded_label) != std::string::npos;
    }
    if (folded_label.size() > folded_lines_.size()) {
        return false;
    }
    for (std::size_t start = 0; start + folded_label.size() <= folded_lines_.size(); ++start) {
        if (matches_at(folded_lines_, start, folded_label)) {
            return true;
        }
    }
    return false;
}

}  // namespace sorvanta::drake
