/*
 * Turns a MuPDF structured-text page into plain values. dictionary_of walks blocks, then lines,
 * then characters, and starts a new span each time a character's style differs from the previous
 * one. words_of splits each line at white space and numbers the words by block, line and position.
 * blocks_of needs no MuPDF at all: it joins the span texts of an already built dictionary. Block
 * numbers count image blocks as well, so the same block has the same number in all three lists.
 */
#include "organizer_foundations/pdf/mupdf/pdf_text_extraction.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/text_utilities.hpp"

namespace sorvanta::pdf_reading {
namespace {

// The box around the character's quad, as fz_rect_from_quad gives it;
// written out so that it is inlined in the loops over every character.
inline text_box char_box(const fz_stext_char* character) {
    // The quad may be rotated, so each edge of the box takes the extreme of all four corners.
    const fz_quad& quad = character->quad;
    return {std::min({quad.ul.x, quad.ur.x, quad.ll.x, quad.lr.x}),
            std::min({quad.ul.y, quad.ur.y, quad.ll.y, quad.lr.y}),
            std::max({quad.ul.x, quad.ur.x, quad.ll.x, quad.lr.x}),
            std::max({quad.ul.y, quad.ur.y, quad.ll.y, quad.lr.y})};
}

// Spans and words are seeded with their first character's box. That way the union never includes a
// default {0,0,0,0} box.
inline void extend(text_box& box, const text_box& added) {
    box.x0 = std::min(box.x0, added.x0);
    box.y0 = std::min(box.y0, added.y0);
    box.x1 = std::max(box.x1, added.x1);
    box.y1 = std::max(box.y1, added.y1);
}

// What makes characters belong to one span. The flags follow MuPDF's
// dictionary: superscript 1, italic 2, serif 4, monospaced 8, bold 16.
struct span_style {
    fz_font* font = nullptr;
    const char* font_name = "";
    float size = 0;
    int flags = 0;
    int color = 0;

    // Two fonts of one name are one font here, as in MuPDF's dictionary.
    bool operator==(const span_style& other) const {
        // Two spans with the same name, size, flags and colour compare equal even if MuPDF handed
        // out distinct font objects.
        return size == other.size && flags == other.flags && color == other.color &&
               (font == other.font || std::strcmp(font_name, other.font_name) == 0);
    }
};

// The name and style flags of a font. Font queries read fields of the font
// and never throw.
span_style font_style(fz_context* context, fz_font* font) {
    span_style style;
    style.font = font;
    if (font != nullptr) {
        style.font_name = fz_font_name(context, font);
        style.flags |= fz_font_is_italic(context, font) ? 2 : 0;
        style.flags |= fz_font_is_serif(context, font) ? 4 : 0;
        style.flags |= fz_font_is_monospaced(context, font) ? 8 : 0;
        style.flags |= fz_font_is_bold(context, font) ? 16 : 0;
    }
    return style;
}

// The character's style; `font` holds the style of the font of the previous
// character, so that MuPDF is asked once per change of font.
span_style style_of(fz_context* context, const fz_stext_line* line, const fz_stext_char* character,
                    span_style& font) {
    // The cache starts with a null font. A leading character with no font therefore keeps the
    // default style, with an empty name and no flags.
    if (character->font != font.font) {
        font = font_style(context, character->font);
    }
    span_style style = font;
    style.size = character->size;
    style.color = character->color;
    const bool horizontal = line->wmode == 0 && line->dir.x == 1 && line->dir.y == 0;
    // Superscript is detected only on plain left-to-right horizontal lines, and y grows downward.
    // Example: with size 10 and a first-character origin at y 100, a character at y 89 is above 99
    // and gets flag 1.
    if (horizontal && character->origin.y < line->first_char->origin.y - character->size * 0.1f) {
        style.flags |= 1;
    }
    return style;
}

text_line line_of(fz_context* context, const fz_stext_line* line) {
    text_line result;
    result.bbox = to_box(line->bbox);
    span_style font;
    span_style current;
    for (const fz_stext_char* character = line->first_char; character != nullptr;
         character = character->next) {
        const span_style style = style_of(context, line, character, font);
        const text_box box = char_box(character);
        // `current` changes only when a span starts. Every span therefore holds characters of
        // exactly one style.
        if (result.spans.empty() || !(style == current)) {
            result.spans.push_back({{}, box});
            current = style;
        }
        text_span& span = result.spans.back();
        // ASCII code points are appended as single bytes. Everything else goes through UTF-8
        // encoding.
        if (character->c >= 0 && character->c < 0x80) {
            span.text.push_back(static_cast<char>(character->c));
        } else {
            append_utf8(span.text, static_cast<char32_t>(character->c));
        }
        extend(span.bbox, box);
    }
    return result;
}

void add_words_of_line(const fz_stext_line* line, int block_number, int line_number,
                       page_word_list& words) {
    // Word numbers restart at 0 on every line.
    int word_number = 0;
    bool in_word = false;
    for (const fz_stext_char* character = line->first_char; character != nullptr;
         character = character->next) {
        // White space is never part of a word, and a run of several blanks ends just one word.
        if (is_white_space(static_cast<char32_t>(character->c))) {
            in_word = false;
            continue;
        }
        if (!in_word) {
            // A new word starts with its first character's box, and extend then widens it.
            words.push_back({char_box(character), {}, block_number, line_number, word_number++});
            in_word = true;
        }
        page_word& word = words.back();
        append_utf8(word.text, static_cast<char32_t>(character->c));
        extend(word.bbox, char_box(character));
    }
}

}  // namespace

text_box to_box(const fz_rect& rect) {
    return {rect.x0, rect.y0, rect.x1, rect.y1};
}

page_text_dictionary dictionary_of(fz_context* context, const fz_stext_page* page) {
    page_text_dictionary dictionary;
    // The page size comes from the media box, so it does not depend on where the text lies.
    dictionary.width = page->mediabox.x1 - page->mediabox.x0;
    dictionary.height = page->mediabox.y1 - page->mediabox.y0;
    for (const fz_stext_block* block = page->first_block; block != nullptr; block = block->next) {
        text_block& added = dictionary.blocks.emplace_back();
        added.bbox = to_box(block->bbox);
        // Any block that is not text is kept as an image entry with only a box. This keeps the
        // dictionary's indices in line with MuPDF's block order.
        if (block->type != FZ_STEXT_BLOCK_TEXT) {
            added.type = block_type::image;
            continue;
        }
        for (const fz_stext_line* line = block->u.t.first_line; line != nullptr;
             line = line->next) {
            added.lines.push_back(line_of(context, line));
        }
    }
    return dictionary;
}

page_word_list words_of(const fz_stext_page* page) {
    page_word_list words;
    int block_number = 0;
    // The block number advances on skipped image blocks too, so words carry the same block numbers
    // as the dictionary.
    for (const fz_stext_block* block = page->first_block; block != nullptr;
         block = block->next, ++block_number) {
        if (block->type != FZ_STEXT_BLOCK_TEXT) {
            continue;
        }
        int line_number = 0;
        for (const fz_stext_line* line = block->u.t.first_line; line != nullptr;
             line = line->next, ++line_number) {
            add_words_of_line(line, block_number, line_number, words);
        }
    }
    return words;
}

page_block_list blocks_of(const page_text_dictionary& dictionary) {
    page_block_list blocks;
    for (std::size_t number = 0; number < dictionary.blocks.size(); ++number) {
        const text_block& block = dictionary.blocks[number];
        if (block.type != block_type::text) {
            continue;
        }
        std::string text;
        for (const text_line& line : block.lines) {
            // Lines are compared by address, so "\n" goes between lines but not before the first.
            // For example, lines "a" and "b" give "a\nb", and a block without lines gives an empty
            // text.
            if (&line != &block.lines.front()) {
                text += '\n';
            }
            for (const text_span& span : line.spans) {
                text += span.text;
            }
        }
        // `number` is the block's index in the dictionary, with image blocks counted.
        blocks.push_back({block.bbox, std::move(text), static_cast<int>(number), block.type});
    }
    return blocks;
}

}  // namespace sorvanta::pdf_reading
