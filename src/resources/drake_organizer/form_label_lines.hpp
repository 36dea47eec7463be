// The lines of a Drake page that look like a form label ("S_INC.LD",
// "C_E2.LD"): what a page that no section recognised shows where the reader
// looks for its form id, so that a practice can tell which form its mapping
// lacks.
#pragma once

#include <string>
#include <string_view>

#include "organizer_foundations/pdf/page_text.hpp"

namespace sorvanta::drake {

// A line read as the reader reads one (its spans trimmed and joined with
// one blank) looks like a form label when it is a single word of ASCII
// letters, digits, "_" and ".", with a "_" after its first character and a
// "." after that "_", not at the end: the shape of every label the reader
// searches for.
bool looks_like_form_label(std::string_view line_text);

// The texts of the page's lines that look like a form label, in page order,
// joined by ", "; the empty text when none does. A label printed twice, which
// recognises no page, is listed twice.
std::string lines_like_form_labels(const page_text_dictionary& page);

}  // namespace sorvanta::drake
