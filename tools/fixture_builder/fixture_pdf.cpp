/*
 * Writes a fixture_document as a PDF whose text lines have a chosen corner at a given point, as
 * seen by text extraction. Each line is first drawn alone at a fixed origin on a large page of a
 * helper file, and read back through pdf_document to learn the offset from its origin to its box
 * corners. The origin that puts the wanted corner on its point is then the point minus that
 * offset. pdf_file builds the final bytes through pdf_writer: two shared Helvetica fonts, one per
 * remapped run, a small image and an optional form. check_written reads the file back and deletes
 * it if its blocks, lines or corners differ from the description.
 */
#include "fixture_pdf.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"
#include "pdf_writer.hpp"

namespace sorvanta::fixtures {
namespace {

// Where a line's baseline starts, in page space.
struct origin {
    // The y coordinate counts down from the page's top, as text extraction does; line_operators
    // turns it into PDF's bottom-up space.
    double x = 0;
    double y = 0;
};

// Fixed notation with four decimals, then trailing zeros and a bare point dropped: 12.5 gives
// "12.5000", then "12.5"; 48 gives "48.0000", then "48". The point always stops the loop before
// any integer digit. A tiny negative gives "-0.0000", then "-0", which becomes "0".
std::string number(double value) {
    char digits[64];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4).ptr;
    std::string text(digits, end);
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

// WinAnsiEncoding: Latin-1 plus the typographic characters at 0x80-0x9F.
char win_ansi_byte(char32_t character, const std::string& text) {
    // Printable ASCII and the upper Latin-1 half are their own byte; 0x7F-0x9F and the control
    // characters are not.
    if ((character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<char>(character);
    }
    // The only characters allowed in 0x80-0x9F; any other character outside the ranges above
    // throws.
    static const std::map<char32_t, unsigned char> typographic = {
        {U'\u20AC', 0x80}, {U'\u201A', 0x82}, {U'\u0192', 0x83}, {U'\u201E', 0x84},
        {U'\u2026', 0x85}, {U'\u2020', 0x86}, {U'\u2021', 0x87}, {U'\u02C6', 0x88},
        {U'\u2030', 0x89}, {U'\u0160', 0x8A}, {U'\u2039', 0x8B}, {U'\u0152', 0x8C},
        {U'\u017D', 0x8E}, {U'\u2018', 0x91}, {U'\u2019', 0x92}, {U'\u201C', 0x93},
        {U'\u201D', 0x94}, {U'\u2022', 0x95}, {U'\u2013', 0x96}, {U'\u2014', 0x97},
        {U'\u02DC', 0x98}, {U'\u2122', 0x99}, {U'\u0161', 0x9A}, {U'\u203A', 0x9B},
        {U'\u0153', 0x9C}, {U'\u017E', 0x9E}, {U'\u0178', 0x9F}};
    const auto found = typographic.find(character);
    if (found == typographic.end()) {
        // The message quotes the whole text, so the failing fixture can be found.
        throw std::invalid_argument("fixture text \"" + text +
                                    "\" has a character that Helvetica cannot draw");
    }
    return static_cast<char>(found->second);
}

// A literal string of bytes, with the delimiters and non-ASCII bytes escaped.
std::string literal_string(const std::string& bytes) {
    // Parentheses and backslash take a backslash, so the string's delimiters stay balanced.
    std::string literal = "(";
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '(' || byte == ')' || byte == '\\') {
            literal += '\\';
            literal += byte;
        } else if (code < 0x20 || code >= 0x7F) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", code);
            literal += octal;
        } else {
            literal += byte;
        }
    }
    return literal + ")";
}

// One WinAnsi byte per code point of the UTF-8 text; throws on the first character Helvetica
// cannot draw.
std::string win_ansi_string(const std::string& text) {
    std::string bytes;
    for (const char32_t character : to_code_points(text)) {
        bytes += win_ansi_byte(character, text);
    }
    return literal_string(bytes);
}

// Four hex digits per UTF-16 unit. Above the BMP a surrogate pair is built: U+1F600 less 0x10000
// is 0xF600, whose top ten bits give D83D and bottom ten bits DE00.
std::string utf16_hex(char32_t character) {
    std::string hex;
    const auto add_unit = [&hex](unsigned unit) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", unit & 0xFFFFu);
        hex += digits;
    };
    if (character >= 0x10000) {
        add_unit(0xD800 + ((character - 0x10000) >> 10));
        add_unit(0xDC00 + ((character - 0x10000) & 0x3FF));
    } else {
        add_unit(character);
    }
    return hex;
}

// A text string: plain when ASCII, otherwise UTF-16BE with its byte order
// mark, as a hexadecimal string.
std::string text_string(const std::string& text) {
    // Any code point of 0x80 or above switches the whole string to hex: "é" becomes "<FEFF00E9>".
    const std::u32string characters = to_code_points(text);
    bool ascii = true;
    for (const char32_t character : characters) {
        ascii = ascii && character < 0x80;
    }
    if (ascii) {
        return literal_string(text);
    }
    std::string hex = "<FEFF";
    for (const char32_t character : characters) {
        hex += utf16_hex(character);
    }
    return hex + ">";
}

const char* base_font_name(fixture_font font) {
    return font == fixture_font::helvetica_bold ? "Helvetica-Bold" : "Helvetica";
}

// The font resource of each run that has a font of its own (one whose text
// is extracted as other characters), by the run's address.
using remapped_fonts = std::map<const text_run*, std::string>;

// A run listed in `remapped` uses its own font, found by the run's address. Every other run shares
// /F1 or /F2 by weight.
std::string font_resource(const text_run& run, const remapped_fonts& remapped) {
    const auto own = remapped.find(&run);
    if (own != remapped.end()) {
        return own->second;
    }
    return run.font == fixture_font::helvetica_bold ? "/F2" : "/F1";
}

// A ToUnicode map that makes each byte the run draws stand for the character
// the run says it is extracted as.
std::string to_unicode_map(const text_run& run) {
    // Pairs the drawn and extracted characters by position, so both need the same count.
    const std::u32string drawn = to_code_points(run.text);
    const std::u32string& extracted = *run.extracted_as;
    if (drawn.size() != extracted.size()) {
        throw std::invalid_argument("fixture run \"" + run.text +
                                    "\" needs one extracted character per drawn one");
    }
    // Keyed by drawn byte. A repeated byte with the same target is allowed; one byte with two
    // targets throws, since a font maps each byte once.
    std::map<unsigned char, char32_t> codes;
    for (std::size_t index = 0; index < drawn.size(); ++index) {
        const auto byte = static_cast<unsigned char>(win_ansi_byte(drawn[index], run.text));
        const auto [place, added] = codes.emplace(byte, extracted[index]);
        if (!added && place->second != extracted[index]) {
            throw std::invalid_argument("fixture run \"" + run.text +
                                        "\" extracts one character as two different ones");
        }
    }
    // A one-byte codespace 00-FF. The bfchar count comes from the ordered map, so it matches the
    // entries written below in byte order.
    std::string map =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Fixture-UCS def /CMapType 2 def\n"
        "1 begincodespacerange <00> <FF> endcodespacerange\n" +
        std::to_string(codes.size()) + " beginbfchar\n";
    for (const auto& [byte, character] : codes) {
        char code[8];
        std::snprintf(code, sizeof code, "<%02X>", byte);
        map += std::string(code) + " <" + utf16_hex(character) + ">\n";
    }
    return map + "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end\n";
}

std::string line_operators(const fixture_line& line, const origin& start, double page_height,
                           const remapped_fonts& remapped) {
    // Each run gets its own Tf and Tj. Tj advances the text position, so each run continues where
    // the previous one ended, on the same baseline.
    if (line.runs.empty()) {
        throw std::invalid_argument("a fixture line needs at least one run of text");
    }
    // An absolute text matrix per line, y flipped: origin y 100 on a 792-high page becomes 692.
    std::string operators =
        "1 0 0 1 " + number(start.x) + " " + number(page_height - start.y) + " Tm\n";
    for (const text_run& run : line.runs) {
        operators += font_resource(run, remapped) + " " + number(line.font_size) + " Tf " +
                     win_ansi_string(run.text) + " Tj\n";
    }
    return operators;
}

// Scales the image's unit square to the box, with its bottom edge at page_height - y1. For y0 100
// and y1 150 on a 792-high page, height is 50 at 642. Every image draws the same shared /Im1.
std::string image_operators(const fixture_image& image, double page_height) {
    return "q " + number(image.x1 - image.x0) + " 0 0 " + number(image.y1 - image.y0) + " " +
           number(image.x0) + " " + number(page_height - image.y1) + " cm /Im1 Do Q\n";
}

// A content stream for the page; `origins` supplies the origin of each
// line, in drawing order.
std::string page_contents(const fixture_page& page, const std::vector<origin>& origins,
                          std::size_t& next_line, const remapped_fonts& remapped) {
    // `next_line` is carried across pages by the caller, so `origins` is one list for the whole
    // document. Its order must match lines_in_drawing_order; `at` throws if origins run short.
    // Each block gets its own BT/ET pair.
    std::string contents;
    for (const auto& item : page.content) {
        if (const auto* image = std::get_if<fixture_image>(&item)) {
            contents += image_operators(*image, page.size.height);
            continue;
        }
        contents += "BT\n";
        for (const fixture_line& line : std::get<fixture_block>(item).lines) {
            contents += line_operators(line, origins.at(next_line++), page.size.height, remapped);
        }
        contents += "ET\n";
    }
    return contents;
}

// The field tree of the dotted names, in the order the names first appear.
struct field_node {
    std::string partial_name;
    // Set only on the node that ends a field's full name; points into the caller's field list,
    // which must outlive the tree.
    const fixture_field* field = nullptr;
    std::vector<field_node> kids;
};

// A linear search keeps children in first-appearance order, and an existing child is reused.
field_node& child_named(field_node& parent, const std::string& partial_name) {
    for (field_node& kid : parent.kids) {
        if (kid.partial_name == partial_name) {
            return kid;
        }
    }
    return parent.kids.emplace_back(field_node{partial_name, nullptr, {}});
}

// "a.b" and "a.c" share the node "a". A name like "a..b" throws. A repeated full name leaves the
// later field on its node.
field_node field_tree(const std::vector<fixture_field>& fields) {
    field_node root;
    for (const fixture_field& field : fields) {
        field_node* node = &root;
        for (const std::string& piece : split(field.name, ".")) {
            if (piece.empty()) {
                throw std::invalid_argument("fixture field name \"" + field.name +
                                            "\" has an empty piece");
            }
            node = &child_named(*node, piece);
        }
        node->field = &field;
    }
    return root;
}

int add_field(pdf_writer& writer, const field_node& node, int parent) {
    // The number is reserved before the kids are written, so each kid can name it as /Parent.
    const int number = writer.reserve();
    std::string body = "<< /T " + text_string(node.partial_name);
    if (parent != 0) {
        body += " /Parent " + pdf_writer::reference(parent);
    }
    // PDF has no field that is both a value-holding leaf and a parent, so such a name clash
    // throws.
    if (node.field != nullptr && !node.kids.empty()) {
        throw std::invalid_argument("fixture field \"" + node.field->name +
                                    "\" is also the branch of other fields");
    }
    if (node.field != nullptr) {
        body += " /FT /Tx";
        if (node.field->value) {
            body += " /V " + text_string(*node.field->value);
        }
        if (node.field->default_value) {
            body += " /DV " + text_string(*node.field->default_value);
        }
    } else {
        body += " /Kids [";
        for (const field_node& kid : node.kids) {
            body += " " + pdf_writer::reference(add_field(writer, kid, number));
        }
        body += " ]";
    }
    writer.set(number, body + " >>");
    return number;
}

// Only the root's children are top-level fields; parent 0 means no /Parent entry.
std::string acro_form(pdf_writer& writer, const std::vector<fixture_field>& fields) {
    std::string top_fields;
    for (const field_node& top : field_tree(fields).kids) {
        top_fields += " " + pdf_writer::reference(add_field(writer, top, 0));
    }
    return " /AcroForm << /Fields [" + top_fields + " ] >>";
}

// A font resource of its own for every run that is extracted as other
// characters: /R1, /R2, ... in drawing order.
remapped_fonts remapped_font_names(const fixture_document& document) {
    // Keys are the runs' addresses, so the names are valid only for this exact document object
    // while it is unchanged. The names count up from the current size: the first remapped run gets
    // /R1, the next /R2.
    remapped_fonts names;
    for (const fixture_page& page : document.pages) {
        for (const auto& item : page.content) {
            if (const auto* block = std::get_if<fixture_block>(&item)) {
                for (const fixture_line& line : block->lines) {
                    for (const text_run& run : line.runs) {
                        if (run.extracted_as) {
                            names.emplace(&run, "/R" + std::to_string(names.size() + 1));
                        }
                    }
                }
            }
        }
    }
    return names;
}

// The document as PDF bytes, every line started at its origin.
std::string pdf_file(const fixture_document& document, const std::vector<origin>& origins) {
    pdf_writer writer;
    // Catalog and page-tree numbers are reserved first, because their bodies name objects written
    // after them.
    const int catalog = writer.reserve();
    const int pages = writer.reserve();
    const int regular = writer.add(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    const int bold = writer.add(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    const int image = writer.add_stream(
        "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
        "/BitsPerComponent 8",
        std::string("\x40\x80\x80\x40", 4));
    // Each remapped run gets its own ToUnicode stream and a font object over the same base font.
    const remapped_fonts remapped = remapped_font_names(document);
    std::string fonts =
        "/F1 " + pdf_writer::reference(regular) + " /F2 " + pdf_writer::reference(bold);
    for (const auto& [run, name] : remapped) {
        const int map = writer.add_stream("", to_unicode_map(*run));
        fonts += " " + name + " " +
                 pdf_writer::reference(writer.add("<< /Type /Font /Subtype /Type1 /BaseFont /" +
                                                  std::string(base_font_name(run->font)) +
                                                  " /Encoding /WinAnsiEncoding /ToUnicode " +
                                                  pdf_writer::reference(map) + " >>"));
    }
    // All pages share one resource dictionary holding every font and the image.
    const std::string resources =
        "<< /Font << " + fonts + " >> /XObject << /Im1 " + pdf_writer::reference(image) + " >> >>";
    std::string kids;
    std::size_t next_line = 0;
    for (const fixture_page& page : document.pages) {
        const int contents =
            writer.add_stream("", page_contents(page, origins, next_line, remapped));
        kids += " " +
                pdf_writer::reference(writer.add(
                    "<< /Type /Page /Parent " + pdf_writer::reference(pages) + " /MediaBox [0 0 " +
                    number(page.size.width) + " " + number(page.size.height) + "] /Resources " +
                    resources + " /Contents " + pdf_writer::reference(contents) + " >>"));
    }
    writer.set(pages, "<< /Type /Pages /Kids [" + kids + " ] /Count " +
                          std::to_string(document.pages.size()) + " >>");
    std::string catalog_body = "<< /Type /Catalog /Pages " + pdf_writer::reference(pages);
    // The form is added only when fields exist; otherwise the catalog has no /AcroForm.
    if (!document.form_fields.empty()) {
        catalog_body += acro_form(writer, document.form_fields);
    }
    writer.set(catalog, catalog_body + " >>");
    return writer.finish(catalog);
}

// Walks pages, items and lines in the same order as page_contents and remapped_font_names, so
// index i here matches origins[i].
std::vector<const fixture_line*> lines_in_drawing_order(const fixture_document& document) {
    std::vector<const fixture_line*> lines;
    for (const fixture_page& page : document.pages) {
        for (const auto& item : page.content) {
            if (const auto* block = std::get_if<fixture_block>(&item)) {
                for (const fixture_line& line : block->lines) {
                    lines.push_back(&line);
                }
            }
        }
    }
    return lines;
}

// Text moves rigidly with its origin, so the offset from a line's origin to
// each corner of its box, measured once anywhere, places it anywhere. Each
// line is measured alone on a page of its own, far from the page's edges.
constexpr page_size measuring_page{4000, 4000};
// Tolerance, in page units, on each axis when a measured corner is compared with its point.
constexpr double corner_accuracy = 0.01;
constexpr const char* block_grouping_hint =
    " (text extraction keeps a line in the block before it when their baselines lie within 1.5 "
    "times the line's font size of each other)";
// Far from every edge of the 4000 by 4000 measuring page, so no line is clipped by the mediabox.
constexpr origin measuring_origin{100, 2000};

// Offsets from a line's origin to its box's top-left and bottom-right corners, in extraction's
// top-down space.
struct corner_offsets {
    double top_left_x, top_left_y, bottom_right_x, bottom_right_y;
};

// One page per line, all at measuring_origin, written to the helper file and read back. Each page
// must give exactly one block of one line, or it throws with the line's 1-based number.
std::vector<corner_offsets> measure(const std::vector<const fixture_line*>& lines,
                                    const std::filesystem::path& helper_path) {
    fixture_document measuring;
    for (const fixture_line* line : lines) {
        measuring.pages.emplace_back().size = measuring_page;
        measuring.pages.back().add_line(*line);
    }
    write_pdf_bytes(helper_path,
                    pdf_file(measuring, std::vector<origin>(lines.size(), measuring_origin)));
    std::vector<corner_offsets> offsets;
    const pdf_document measured(utf8_from_path(helper_path));
    for (int page = 0; page < measured.page_count(); ++page) {
        const auto& blocks = measured.page_text(page).dictionary().blocks;
        if (blocks.size() != 1 || blocks.front().lines.size() != 1) {
            throw std::runtime_error("fixture line " + std::to_string(page + 1) +
                                     " does not come out of text extraction as one line");
        }
        const text_box& box = blocks.front().lines.front().bbox;
        offsets.push_back({box.x0 - measuring_origin.x, box.y0 - measuring_origin.y,
                           box.x1 - measuring_origin.x, box.y1 - measuring_origin.y});
    }
    return offsets;
}

std::string page_label(std::size_t page_index) {
    return "fixture page " + std::to_string(page_index + 1);
}

// A top-left line compares the box's x0/y0 with its point; any other corner uses x1/y1. Both axes
// must be within corner_accuracy.
bool lands_on(const text_box& box, const fixture_line& line) {
    const bool top_left = line.corner == line_corner::top_left;
    const double x = top_left ? box.x0 : box.x1;
    const double y = top_left ? box.y0 : box.y1;
    return std::abs(x - line.x) <= corner_accuracy && std::abs(y - line.y) <= corner_accuracy;
}

void check_block(const fixture_block& wanted, const text_block& found, const std::string& label) {
    // A wrong type or line count throws with the grouping hint, since merged blocks are the usual
    // cause of a count mismatch.
    if (found.type != block_type::text || found.lines.size() != wanted.lines.size()) {
        throw std::runtime_error(label + " does not come out as a text block of " +
                                 std::to_string(wanted.lines.size()) + " lines" +
                                 block_grouping_hint);
    }
    for (std::size_t index = 0; index < wanted.lines.size(); ++index) {
        if (!lands_on(found.lines[index].bbox, wanted.lines[index])) {
            throw std::runtime_error(label + ", line " + std::to_string(index + 1) +
                                     ": its corner does not land on its point");
        }
    }
}

// Reads the written file back and checks that its blocks, lines and corners
// are the described ones.
void check_written(const fixture_document& document, const std::filesystem::path& path) {
    // Block counts must match the page's content items one for one. Text items are checked line by
    // line; image items need only come out as image blocks. Block labels count from 0, pages from
    // 1.
    const pdf_document written(utf8_from_path(path));
    for (std::size_t page_index = 0; page_index < document.pages.size(); ++page_index) {
        const auto& wanted = document.pages[page_index].content;
        const auto& found = written.page_text(static_cast<int>(page_index)).dictionary().blocks;
        if (found.size() != wanted.size()) {
            throw std::runtime_error(page_label(page_index) + " comes out as " +
                                     std::to_string(found.size()) + " blocks instead of " +
                                     std::to_string(wanted.size()) + block_grouping_hint);
        }
        for (std::size_t index = 0; index < wanted.size(); ++index) {
            const std::string label = page_label(page_index) + ", block " + std::to_string(index);
            if (const auto* block = std::get_if<fixture_block>(&wanted[index])) {
                check_block(*block, found[index], label);
            } else if (found[index].type != block_type::image) {
                throw std::runtime_error(label + " does not come out as an image");
            }
        }
    }
}

}  // namespace

// One run in regular Helvetica.
fixture_line line_at(std::string text, line_corner corner, double x, double y, double font_size) {
    return fixture_line{
        {text_run{std::move(text), fixture_font::helvetica}}, corner, x, y, font_size};
}

// A single line becomes its own block.
fixture_page& fixture_page::add_line(fixture_line line) {
    return add_block({std::move(line)});
}

fixture_page& fixture_page::add_block(std::vector<fixture_line> lines) {
    content.emplace_back(fixture_block{std::move(lines)});
    return *this;
}

fixture_page& fixture_page::add_image(fixture_image image) {
    content.emplace_back(image);
    return *this;
}

void write_fixture_pdf(const fixture_document& document, const std::filesystem::path& path) {
    const std::vector<const fixture_line*> lines = lines_in_drawing_order(document);
    std::vector<corner_offsets> offsets;
    // With no text lines there is nothing to measure and no helper file is made.
    if (!lines.empty()) {
        std::filesystem::path helper_path = path;
        // The helper file sits next to the target and is removed on success and on failure alike.
        helper_path += ".measuring.pdf";
        try {
            offsets = measure(lines, helper_path);
        } catch (...) {
            std::filesystem::remove(helper_path);
            throw;
        }
        std::filesystem::remove(helper_path);
    }
    std::vector<origin> origins;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const fixture_line& line = *lines[index];
        const corner_offsets& offset = offsets[index];
        const bool top_left = line.corner == line_corner::top_left;
        // Origin is point minus offset. To put a top-left corner at (72, 100), with a measured
        // offset of (0.3, -9.1), the origin is (71.7, 109.1).
        origins.push_back({line.x - (top_left ? offset.top_left_x : offset.bottom_right_x),
                           line.y - (top_left ? offset.top_left_y : offset.bottom_right_y)});
    }
    write_pdf_bytes(path, pdf_file(document, origins));
    try {
        // A file that does not come out as described is deleted before the error is rethrown, so
        // no failing fixture is left on disk.
        check_written(document, path);
    } catch (...) {
        std::filesystem::remove(path);
        throw;
    }
}

}  // namespace sorvanta::fixtures
