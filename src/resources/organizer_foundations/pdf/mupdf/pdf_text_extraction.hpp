// MuPDF's structured text of a page turned into plain values: the page text
// dictionary, the word list and the block list of page_text.hpp. Internal
// to the foundations.
#pragma once

#include <mupdf/fitz.h>

#include "organizer_foundations/pdf/page_text.hpp"

namespace sorvanta::pdf_reading {

// MuPDF's structured text as its dictionary form gives it: ligatures and
// white space as printed, images kept as blocks, nothing outside the page.
inline constexpr int text_extraction_flags = FZ_STEXT_PRESERVE_LIGATURES |
                                             FZ_STEXT_PRESERVE_WHITESPACE |
                                             FZ_STEXT_PRESERVE_IMAGES | FZ_STEXT_MEDIABOX_CLIP;

// A MuPDF rectangle as a text_box.
text_box to_box(const fz_rect& rect);

// The page's text in the dictionary's form: blocks of lines of spans, a
// span for each run of characters in one style.
page_text_dictionary dictionary_of(fz_context* context, const fz_stext_page* page);

// The page's words: the runs of characters between white space, each with
// the numbers of its block, its line and its place in the line.
page_word_list words_of(const fz_stext_page* page);

// The text blocks of a dictionary, each with its number among the blocks
// and its lines joined by "\n".
page_block_list blocks_of(const page_text_dictionary& dictionary);

}  // namespace sorvanta::pdf_reading
