// Writes small organizer-like PDFs from a description: pages of text lines,
// each placed so that a chosen corner of the line's box, as text extraction
// reports it, lands exactly on a given point; image blocks; and an
// interactive form with hierarchical field names. Tests and the sample
// organizer generator describe a case as data and get a real PDF.
//
// Coordinates are page space as the readers see it: points, origin at the
// page's top-left corner, y growing downward.
//
// Text is drawn in the standard Helvetica fonts (WinAnsi encoding), so line
// texts may hold ASCII and Latin-1 characters. Form values may hold any text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sorvanta::fixtures {

enum class line_corner { top_left, bottom_right };

enum class fixture_font { helvetica, helvetica_bold };

// Characters drawn in one font; runs in different fonts become separate
// spans of the line.
struct text_run {
    std::string text;
    fixture_font font = fixture_font::helvetica;
    // When given, text extraction reports these characters instead, one for
    // each character of `text` (the run's font maps them so): for what no
    // font draws, such as U+FFFF or a lone surrogate. A character of `text`
    // must stand for the same one wherever it occurs in the run.
    std::optional<std::u32string> extracted_as = std::nullopt;
};

struct fixture_line {
    std::vector<text_run> runs;
    line_corner corner = line_corner::top_left;
    double x = 0;
    double y = 0;
    double font_size = 10;
};

// A line of one run whose `corner` lands on (x, y).
fixture_line line_at(std::string text, line_corner corner, double x, double y,
                     double font_size = 10);

// Lines that text extraction is to put into one block. It keeps a line in
// the block before it when their baselines lie within 1.5 times the line's
// font size of each other (vertically), and starts a new block otherwise; so
// lines of one block lie close together, and consecutive blocks further
// apart (or at very different font sizes, or with an image between them).
struct fixture_block {
    std::vector<fixture_line> lines;
};

// A small grey image covering the box (x0, y0) to (x1, y1).
struct fixture_image {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

struct page_size {
    double width = 0;
    double height = 0;
};
inline constexpr page_size portrait{612, 792};
inline constexpr page_size landscape{792, 612};

struct fixture_page {
    page_size size = portrait;
    // Drawn in this order, which is the order of the page's blocks.
    std::vector<std::variant<fixture_block, fixture_image>> content;

    // A block holding just this line.
    fixture_page& add_line(fixture_line line);
    fixture_page& add_block(std::vector<fixture_line> lines);
    fixture_page& add_image(fixture_image image);
};

// A text field; a dotted name ("topmostSubform.Page1.Name") becomes a branch
// of the field tree with one partial name per piece.
struct fixture_field {
    std::string name;
    std::optional<std::string> value;          // "/V"
    std::optional<std::string> default_value;  // "/DV"
};

struct fixture_document {
    std::vector<fixture_page> pages;
    std::vector<fixture_field> form_fields;  // no form at all when empty
};

// Writes the document to `path`. The lines' corners are measured through
// the PDF layer and the text moved until each corner sits on its point (a
// helper file beside `path` is written and removed meanwhile); the written
// file is then read back and checked: its blocks, lines and corners (within
// 0.01 points) are the described ones. Throws std::invalid_argument for a
// line without text, a character Helvetica cannot draw, a field name with an
// empty piece or a field that is also a branch; std::runtime_error when text
// extraction does not give the described blocks and lines (the file is
// then removed); and the PDF layer's errors. Call it on one thread at a time
// per path.
void write_fixture_pdf(const fixture_document& document, const std::filesystem::path& path);

}  // namespace sorvanta::fixtures
