// A quick test of whether MuPDF's text search can find a form label on a
// page at all, so that the search itself runs only where it may hit.
//
// The search compares one page character with each character of the text it
// looks for, ignoring the case of ASCII letters, and reads a line end as a
// blank. So a label of ASCII characters without blanks can only be found
// within one line, as a run of characters that equal the label's but for
// the case of ASCII letters. The screen keeps each line's text with ASCII
// letters in lower case and lets every other character stand for any
// character of the label (the search may hold some of them equal to an
// ASCII letter); it never rules out a label the search would find.
#pragma once

#include <string>
#include <string_view>

#include "organizer_foundations/pdf/page_text.hpp"

namespace sorvanta::drake {

class label_search_screen {
public:
    explicit label_search_screen(const page_text_dictionary& page);

    // False only when a search of the page for the label surely finds
    // nothing. Labels with blanks or other than ASCII characters are not
    // screened: true.
    bool may_find(std::string_view label) const;

private:
    // The lines' texts, each followed by a line end; one byte per character.
    std::string folded_lines_;
    bool has_other_characters_ = false;
};

}  // namespace sorvanta::drake
