/*
 * Picks out the lines of a page whose text has the shape of a form label, visiting blocks and
 * lines in page order. looks_like_form_label judges one line's text, and lines_like_form_labels
 * joins the texts that pass.
 */
#include "drake_organizer/form_label_lines.hpp"

#include <algorithm>

#include "base/text_utilities.hpp"
#include "organizer_foundations/positional_lookup.hpp"

namespace sorvanta::drake {
namespace {

bool is_label_character(char character) {
    return is_ascii_letter(character) || is_ascii_digit(character) || character == '_' ||
           character == '.';
}

}  // namespace

bool looks_like_form_label(std::string_view line_text) {
    if (line_text.empty() || !std::all_of(line_text.begin(), line_text.end(), is_label_character)) {
        return false;
    }
    // The search starts at index 1, so at least one character must come before the "_". In
    // "S_INC.LD" the "_" is found at 1, while "_A.B" fails.
    const std::size_t underscore = line_text.find('_', 1);
    if (underscore == std::string_view::npos) {
        return false;
    }
    const std::size_t dot = line_text.find('.', underscore + 1);
    // The dot must come after the "_" and must not be the last character. In "S_INC.LD" the dot is
    // at 5, and 5 + 1 < 8, so it passes; "S_INC." fails.
    return dot != std::string_view::npos && dot + 1 < line_text.size();
}

std::string lines_like_form_labels(const page_text_dictionary& page) {
    std::string labels;
    for (const text_block& block : page.blocks) {
        for (const text_line& line : block.lines) {
            const std::string text = line_text(line);
            if (looks_like_form_label(text)) {
                labels += (labels.empty() ? "" : ", ") + text;
            }
        }
    }
    return labels;
}

}  // namespace sorvanta::drake
