/*
 * Reads an xlsx workbook back into plain structures so tests can check what was written.
 * inspect_xlsx opens the archive with libzip and parses the workbook, its relationships, the
 * styles and the shared strings with pugixml. It then walks the sheets in workbook order, finds
 * each sheet's part through the relationship whose Id matches the sheet's r:id, and fills an
 * inspected_sheet with column widths, the frozen pane, the filter, the print setup and every cell.
 * A cell takes its text from the shared-string table or from its own inline string, and its look
 * from the cellXfs entry its "s" attribute indexes. read_zip, part_that_will_not_open and
 * write_zip work on the raw parts of an archive.
 */
#include "xlsx_inspection.hpp"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>

#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"

namespace sorvanta::testing {
namespace {

// Deleter for the unique_ptr archives below: zip_discard closes the archive without writing
// anything back, so a read-only archive is released the same way on return or on a throw.
struct archive_closer {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Returns the whole content of one archive part, read in 4096-byte chunks. A name that is not in
// the archive throws runtime_error, so a required part that is missing fails the whole inspection.
std::string read_part(zip_t* archive, const std::string& name) {
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    if (file == nullptr) {
        throw std::runtime_error("no part " + name);
    }
    std::string content;
    char buffer[4096];
    zip_int64_t count = 0;
    while ((count = zip_fread(file, buffer, sizeof buffer)) > 0) {
        content.append(buffer, static_cast<std::size_t>(count));
    }
    zip_fclose(file);
    return content;
}

pugi::xml_document parse(const std::string& content) {
    pugi::xml_document document;
    // parse_ws_pcdata_single keeps a text node made only of whitespace, so a value such as " " is
    // read back as one space instead of as empty text.
    if (!document.load_string(content.c_str(),
                              pugi::parse_default | pugi::parse_ws_pcdata_single)) {
        throw std::runtime_error("malformed XML");
    }
    return document;
}

// Stored texts escape some characters as _xHHHH_ (UTF-16 units; the tests
// use none beyond the first plane).
std::string decoded(const std::string& text) {
    std::string result;
    for (std::size_t position = 0; position < text.size();) {
        // Matches exactly four hex digits between "_x" and "_": find_first_not_of must first stop
        // at the closing underscore, so "_x12G4_" or "_x123_" are copied through unchanged.
        if (text.compare(position, 2, "_x") == 0 && position + 7 <= text.size() &&
            text[position + 6] == '_' &&
            text.find_first_not_of("0123456789abcdefABCDEF", position + 2) == position + 6) {
            const unsigned unit = std::stoul(text.substr(position + 2, 4), nullptr, 16);
            // Each unit is encoded to UTF-8 on its own. For example, "_x0041_" gives 'A';
            // "_x00E9_" gives 0xC3 0xA9 (0xE9 >> 6 = 3, 0xE9 & 0x3F = 0x29); "_x20AC_" gives 0xE2
            // 0x82 0xAC.
            if (unit < 0x80) {
                result.push_back(static_cast<char>(unit));
            } else if (unit < 0x800) {
                result.push_back(static_cast<char>(0xC0 | (unit >> 6)));
                result.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
            } else {
                result.push_back(static_cast<char>(0xE0 | (unit >> 12)));
                result.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
                result.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
            }
            position += 7;
        } else {
            result.push_back(text[position++]);
        }
    }
    return result;
}

// Only ids 14 and 22 are known. Every other id, including 0, gives the empty text that
// inspected_cell uses for the general format.
std::string built_in_format(unsigned id) {
    static const std::map<unsigned, std::string> codes = {{14, "m/d/yyyy"}, {22, "m/d/yyyy h:mm"}};
    const auto found = codes.find(id);
    return found == codes.end() ? "" : found->second;
}

struct cell_format {
    bool bold = false;
    bool centred = false;
    bool top_aligned = false;
    bool thin_border_all_around = false;
    bool wrapped = false;
    std::string number_format;
};

// Builds lookup tables from numFmts, fonts and borders in document order, then one cell_format per
// cellXfs "xf", so that the vector index is the value a cell's "s" attribute holds. fontId and
// borderId count positions in those lists, and at() throws out_of_range for an id past their end.
std::vector<cell_format> read_formats(const pugi::xml_document& styles) {
    const auto sheet = styles.child("styleSheet");
    std::map<unsigned, std::string> codes;
    for (const auto format : sheet.child("numFmts").children("numFmt")) {
        codes[format.attribute("numFmtId").as_uint()] = format.attribute("formatCode").value();
    }
    std::vector<bool> bold_fonts;
    for (const auto font : sheet.child("fonts").children("font")) {
        // A font counts as bold when it has a "b" child at all; that child's attributes are not
        // read.
        bold_fonts.push_back(static_cast<bool>(font.child("b")));
    }
    std::vector<bool> thin_borders;
    for (const auto border : sheet.child("borders").children("border")) {
        // All four sides must have style "thin". A missing side reads as an empty style, so it
        // makes the border count as not thin.
        bool all_thin = true;
        for (const char* side : {"left", "right", "top", "bottom"}) {
            all_thin =
                all_thin && std::string(border.child(side).attribute("style").value()) == "thin";
        }
        thin_borders.push_back(all_thin);
    }
    std::vector<cell_format> formats;
    for (const auto xf : sheet.child("cellXfs").children("xf")) {
        cell_format format;
        format.bold = bold_fonts.at(xf.attribute("fontId").as_uint());
        format.thin_border_all_around = thin_borders.at(xf.attribute("borderId").as_uint());
        const auto alignment = xf.child("alignment");
        format.centred = std::string(alignment.attribute("horizontal").value()) == "center";
        format.top_aligned = std::string(alignment.attribute("vertical").value()) == "top";
        format.wrapped = alignment.attribute("wrapText").as_bool();
        const unsigned id = xf.attribute("numFmtId").as_uint();
        // A code declared in numFmts wins over the built-in table for the same id.
        format.number_format = codes.count(id) ? codes[id] : built_in_format(id);
        formats.push_back(format);
    }
    return formats;
}

struct shared_string {
    std::string text;
    std::vector<inspected_run> runs;
};

// A string's text and rich-text runs, from a shared string's "si" or an
// inline string's "is".
shared_string string_of(pugi::xml_node item) {
    // A plain string keeps its text in a direct "t" child, and rich text keeps it in "r" runs. The
    // text is the direct "t" followed by every run's text in order, so a rich string's text is its
    // runs joined together.
    shared_string string;
    string.text = decoded(item.child("t").child_value());
    for (const auto run : item.children("r")) {
        const bool bold = static_cast<bool>(run.child("rPr").child("b"));
        string.runs.push_back({decoded(run.child("t").child_value()), bold});
        string.text += string.runs.back().text;
    }
    return string;
}

std::vector<shared_string> read_shared_strings(zip_t* archive) {
    std::vector<shared_string> strings;
    // The shared-strings part is optional. Without it the table is empty, and any "s" cell then
    // throws from strings.at() in inspect_xlsx.
    if (zip_name_locate(archive, "xl/sharedStrings.xml", 0) < 0) {
        return strings;
    }
    const auto document = parse(read_part(archive, "xl/sharedStrings.xml"));
    for (const auto item : document.child("sst").children("si")) {
        strings.push_back(string_of(item));
    }
    return strings;
}

// The sheet's page setup, and the rows it repeats on every page: a name
// of the workbook's, local to the sheet, "'Document List'!$1:$1".
void read_print_setup(const pugi::xml_node& root, const pugi::xml_document& workbook,
                      std::size_t sheet_index, inspected_sheet& sheet) {
    sheet.fitted_to_pages =
        root.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool();
    const auto setup = root.child("pageSetup");
    sheet.landscape = std::string(setup.attribute("orientation").value()) == "landscape";
    // A missing fitToWidth or fitToHeight reads as 1, the same default inspected_sheet gives.
    sheet.pages_wide = setup.attribute("fitToWidth").as_uint(1);
    sheet.pages_tall = setup.attribute("fitToHeight").as_uint(1);
    sheet.footer = root.child("headerFooter").child("oddFooter").child_value();
    for (const auto name :
         workbook.child("workbook").child("definedNames").children("definedName")) {
        // localSheetId is compared with the sheet's position in workbook order. The caller passes
        // sheets.size() before pushing the sheet, and that count is this sheet's position.
        if (std::string(name.attribute("name").value()) == "_xlnm.Print_Titles" &&
            name.attribute("localSheetId").as_uint() == sheet_index) {
            const std::string titles = name.child_value();
            // Keeps what follows the last '!'. For example, "'Document List'!$1:$1" gives "$1:$1".
            // Without a '!', npos + 1 wraps to 0 and the whole text is kept.
            sheet.rows_on_every_page = titles.substr(titles.rfind('!') + 1);
        }
    }
}

}  // namespace

std::vector<inspected_sheet> inspect_xlsx(const std::filesystem::path& file) {
    int error = 0;
    // Opened read-only. The unique_ptr discards the archive on every exit, including the throws
    // from read_part and parse below.
    std::unique_ptr<zip_t, archive_closer> archive(
        zip_open(utf8_from_path(file).c_str(), ZIP_RDONLY, &error));
    if (!archive) {
        throw std::runtime_error("not a zip archive: " + utf8_from_path(file));
    }
    // The workbook, its relationships and the styles are required; a missing one throws "no part".
    const auto workbook = parse(read_part(archive.get(), "xl/workbook.xml"));
    const auto links = parse(read_part(archive.get(), "xl/_rels/workbook.xml.rels"));
    const auto formats = read_formats(parse(read_part(archive.get(), "xl/styles.xml")));
    const auto strings = read_shared_strings(archive.get());

    std::vector<inspected_sheet> sheets;
    for (const auto entry : workbook.child("workbook").child("sheets").children("sheet")) {
        inspected_sheet sheet;
        sheet.name = entry.attribute("name").value();
        // The relationship's Target is relative to "xl/". For example, "worksheets/sheet1.xml" is
        // read as "xl/worksheets/sheet1.xml".
        const auto link = links.child("Relationships")
                              .find_child_by_attribute("Id", entry.attribute("r:id").value());
        const auto content =
            parse(read_part(archive.get(), "xl/" + std::string(link.attribute("Target").value())));
        const auto root = content.child("worksheet");
        for (const auto column : root.child("cols").children("col")) {
            // min and max count columns from 1 and include both ends, but widths count from 0. For
            // example, min="2" max="3" width="12" sets widths[1] and widths[2] to 12.
            for (unsigned index = column.attribute("min").as_uint();
                 index <= column.attribute("max").as_uint(); ++index) {
                sheet.widths[index - 1] = column.attribute("width").as_double();
            }
        }
        const auto pane = root.child("sheetViews").child("sheetView").child("pane");
        // Only a frozen pane is recorded; a pane in any other state leaves frozen_at empty.
        if (std::string(pane.attribute("state").value()) == "frozen") {
            sheet.frozen_at = pane.attribute("topLeftCell").value();
        }
        sheet.autofilter = root.child("autoFilter").attribute("ref").value();
        read_print_setup(root, workbook, sheets.size(), sheet);
        for (const auto row : root.child("sheetData").children("row")) {
            // Only rows with customHeight are recorded. Row r is stored under r - 1 to count from
            // 0.
            if (row.attribute("customHeight").as_bool()) {
                sheet.heights[row.attribute("r").as_uint() - 1] = row.attribute("ht").as_double();
            }
            for (const auto node : row.children("c")) {
                inspected_cell cell;
                // A cell without "t" is a number.
                cell.type = node.attribute("t") ? node.attribute("t").value() : "n";
                // For an "s" cell, this value is the index into the shared strings, and the text
                // found there replaces it below.
                cell.value = decoded(node.child("v").child_value());
                cell.formula = node.child("f").child_value();
                if (cell.type == "s") {
                    // std::stoul throws on an index that is not a number, and at() throws on one
                    // past the table's end.
                    const auto& string = strings.at(std::stoul(cell.value));
                    cell.value = string.text;
                    cell.runs = string.runs;
                } else if (cell.type == "inlineStr") {
                    // A string kept in the cell is a string all the same.
                    const auto string = string_of(node.child("is"));
                    cell.type = "s";
                    cell.value = string.text;
                    cell.runs = string.runs;
                }
                // A cell without "s" reads as 0 and takes the first cellXfs entry.
                const cell_format& format = formats.at(node.attribute("s").as_uint());
                cell.bold = format.bold;
                cell.centred = format.centred;
                cell.top_aligned = format.top_aligned;
                cell.thin_border_all_around = format.thin_border_all_around;
                cell.wrapped = format.wrapped;
                cell.number_format = format.number_format;
                // Cells are keyed by their "r" name, such as "A1". A cell without "r" would be
                // stored under the empty name.
                sheet.cells[node.attribute("r").value()] = cell;
            }
        }
        sheets.push_back(sheet);
    }
    return sheets;
}

const inspected_sheet& sheet_named(const std::vector<inspected_sheet>& sheets,
                                   const std::string& name) {
    // Returns the first sheet with that name, searching in workbook order.
    for (const auto& sheet : sheets) {
        if (sheet.name == name) {
            return sheet;
        }
    }
    throw std::runtime_error("no sheet named " + name);
}

std::vector<std::pair<std::string, std::string>> read_zip(const std::filesystem::path& file) {
    int error = 0;
    std::unique_ptr<zip_t, archive_closer> archive(
        zip_open(utf8_from_path(file).c_str(), ZIP_RDONLY, &error));
    if (!archive) {
        throw std::runtime_error("not a zip archive: " + utf8_from_path(file));
    }
    std::vector<std::pair<std::string, std::string>> parts;
    // Entries are read by index, so the result follows archive order; each part is then read again
    // by its name through read_part.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const std::string name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(index), 0);
        parts.emplace_back(name, read_part(archive.get(), name));
    }
    return parts;
}

std::string part_that_will_not_open(const std::filesystem::path& file) {
    for (const auto& [name, content] : read_zip(file)) {
        // A part is flagged when valid_utf8 returns anything other than the part's own bytes, or
        // when any decoded code point fails is_xml_character. The first such part in archive order
        // is returned.
        const std::u32string characters = to_code_points(content);
        if (valid_utf8(content) != content ||
            !std::all_of(characters.begin(), characters.end(), is_xml_character)) {
            return name;
        }
    }
    return {};
}

void write_zip(const std::filesystem::path& file,
               const std::vector<std::pair<std::string, std::string>>& parts) {
    int error = 0;
    // ZIP_TRUNCATE replaces any archive already at that path instead of adding to it.
    zip_t* archive = zip_open(utf8_from_path(file).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        throw std::runtime_error("cannot create " + file.string());
    }
    for (const auto& [name, content] : parts) {
        // With freep 0, libzip neither copies nor frees the buffer, and reads it when zip_close
        // writes the archive. The caller's parts therefore have to stay alive until this function
        // returns, and the const reference guarantees that.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (source == nullptr ||
            zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            // Discarding here means no partial archive is written when one part cannot be added.
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name);
        }
    }
    // When zip_close fails, the archive is still open, so it is discarded before the throw.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace sorvanta::testing
