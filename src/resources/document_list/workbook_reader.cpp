/*
 * Reads the cells of every sheet of an xlsx workbook, a zip package of XML parts, for copying into
 * another workbook. read_workbook follows the package relationships to the workbook part, then
 * reads that part's relationships to find the shared strings, the styles and each sheet's part.
 * Shared strings and the date flags of cell formats are read once and lent to one sheet_reader per
 * worksheet, which turns each "c" element into a sheet_cell holding its stored value and formula.
 * zip_package bounds the bytes each part and the whole workbook inflate to, and a running count
 * shared by the readers bounds the cells; exceeding either throws input_error. Sheets whose part
 * is not a worksheet come back flagged, without cells.
 */
#include "document_list/workbook_reader.hpp"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <tuple>

#include "base/file_error.hpp"
#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "document_list/cell_references.hpp"

namespace sorvanta {
namespace {

// ------------------------------------------------------------ zip container

struct zip_closer {
    // zip_discard closes the read-only archive without writing anything back.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct zip_file_closer {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Builds a zip_error_t from the code that zip_open reported, only to get its text, then releases
// it.
std::string zip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// "64 MiB", or the bytes when they are no whole number of mebibytes.
std::string size_text(std::size_t bytes) {
    // Example: 67108864 bytes gives "64 MiB"; 1000 bytes gives the byte count with thousands
    // separators followed by " bytes".
    constexpr std::size_t mebibyte = 1024 * 1024;
    return bytes % mebibyte == 0 ? std::to_string(bytes / mebibyte) + " MiB"
                                 : with_thousands_separators(bytes) + " bytes";
}

class zip_package {
public:
    zip_package(const std::string& path, const workbook_limits& limits)
        : path_(path), limits_(limits) {
        // A missing file is reported in its own words here, before zip_open, instead of through
        // the zip library's error text.
        if (!std::filesystem::exists(path_from_utf8(path))) {
            throw input_error(path, "the workbook does not exist");
        }
        int code = 0;
        archive_.reset(zip_open(path.c_str(), ZIP_RDONLY, &code));
        if (!archive_) {
            // When the file is no zip package, an ".xls" extension (compared in lowercase) gets a
            // message asking for .xlsx; any other file gets the library's reason.
            if (to_ascii_lower(utf8_from_path(path_from_utf8(path).extension())) == ".xls") {
                throw input_error(path,
                                  "is an .xls workbook, which cannot be read; save it as .xlsx "
                                  "and choose that file");
            }
            throw input_error(path,
                              "cannot be read as an xlsx workbook (" + zip_error_text(code) + ")");
        }
    }

    const std::string& path() const { return path_; }

    // The part's bytes; nullopt when the package has no such part. Part
    // names compare without regard to letter case, as the format wants.
    // `what` names the part in messages ("part xl/sharedStrings.xml"). Throws
    // input_error for a part that inflates past the bounds above, whatever
    // size the archive states for it.
    std::optional<std::string> read(const std::string& part, const std::string& what) const {
        // A negative index means no part of that name, which callers take as an absent part rather
        // than an error.
        const zip_int64_t index = zip_name_locate(archive_.get(), part.c_str(), ZIP_FL_NOCASE);
        if (index < 0) {
            return std::nullopt;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The size stated in the archive is checked before inflating, when the archive gives one.
        // The running check inside the loop still bounds the real bytes if that stated size is
        // wrong.
        if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_SIZE) != 0) {
            check_inflated(what, stat.size);
        }
        std::unique_ptr<zip_file_t, zip_file_closer> file(
            zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0));
        if (!file) {
            // fail_reading never returns, so file is never used while null.
            fail_reading(part, zip_strerror(archive_.get()));
        }
        std::string content;
        char buffer[65536];
        while (true) {
            const zip_int64_t count = zip_fread(file.get(), buffer, sizeof buffer);
            if (count < 0) {
                fail_reading(part, zip_file_strerror(file.get()));
            }
            // inflated_ grows only when a part has been read completely. Until then the check
            // below adds the current part's bytes to the finished parts' total.
            if (count == 0) {
                inflated_ += content.size();
                return content;
            }
            content.append(buffer, static_cast<std::size_t>(count));
            check_inflated(what, content.size());
        }
    }

private:
    // Two bounds: one part alone, and all parts read so far plus this one. Example: with earlier
    // parts at 40 MiB, a workbook limit of 64 MiB and 30 MiB read of this part, 70 MiB exceeds the
    // limit and throws, naming this part.
    void check_inflated(const std::string& what, std::uint64_t part_bytes) const {
        if (part_bytes > limits_.part_bytes) {
            throw input_error(path_, what + " inflates to more than " +
                                         size_text(limits_.part_bytes) +
                                         ", more than extra sheets may take");
        }
        if (inflated_ + part_bytes > limits_.workbook_bytes) {
            throw input_error(path_, "the workbook inflates to more than " +
                                         size_text(limits_.workbook_bytes) +
                                         ", more than extra sheets may take (at " + what + ")");
        }
    }

    [[noreturn]] void fail_reading(const std::string& part, const char* reason) const {
        throw input_error(path_, "part " + part + " of the workbook cannot be read (" +
                                     std::string(reason) + ")");
    }

    // The path as the caller gave it, used in every input_error.
    std::string path_;
    workbook_limits limits_;
    std::unique_ptr<zip_t, zip_closer> archive_;
    // The bytes of the parts read so far.
    mutable std::uint64_t inflated_ = 0;
};

// ---------------------------------------------------------------- XML parts

// Element and attribute names are compared without their namespace prefix:
// writers differ in the prefixes they choose ("x:row", "row").
std::string_view local_name(const char* name) {
    // Example: "x:row" gives "row"; a name without a colon is returned whole.
    const std::string_view whole(name);
    const std::size_t colon = whole.find(':');
    return colon == std::string_view::npos ? whole : whole.substr(colon + 1);
}

// Returns the first element child of that local name, or a null node. Later calls on a null node
// yield nothing, so a missing part or element simply reads as empty.
pugi::xml_node child_named(pugi::xml_node parent, std::string_view name) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && local_name(child.name()) == name) {
            return child;
        }
    }
    return {};
}

template <typename Visit>
void for_each_child_named(pugi::xml_node parent, std::string_view name, Visit visit) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && local_name(child.name()) == name) {
            visit(child);
        }
    }
}

// The relationship id of a sheet entry ("r:id", whatever its prefix).
std::string_view relationship_id(pugi::xml_node node) {
    // The first attribute whose name ends in ":id" is taken, whatever its prefix; an attribute
    // named plain "id" does not match. Without one the empty id finds no relationship, and
    // read_workbook fails for that sheet.
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const std::string_view name(attribute.name());
        if (name.ends_with(":id")) {
            return attribute.value();
        }
    }
    return {};
}

// Pairs the package with the XML parsing and the limits, so every reader reports failures against
// the same workbook path.
class workbook_parts {
public:
    workbook_parts(const std::string& path, const workbook_limits& limits)
        : package_(path, limits), limits_(limits) {}

    const workbook_limits& limits() const { return limits_; }

    const std::string& path() const { return package_.path(); }

    // Always throws input_error naming the workbook; marked noreturn so callers need no value
    // after it.
    [[noreturn]] void fail(const std::string& problem) const { throw input_error(path(), problem); }

    // The part parsed as XML; an empty document when the part is missing.
    // Texts that are only white space are kept (a cell may hold a blank).
    // `what` names the part in messages; by default "part {part}".
    std::unique_ptr<pugi::xml_document> xml(const std::string& part,
                                            const std::string& what = "") const {
        auto document = std::make_unique<pugi::xml_document>();
        // A missing part returns an empty document, whose document_element is a null node.
        const auto content = package_.read(part, what.empty() ? "part " + part : what);
        if (!content) {
            return document;
        }
        const auto result = document->load_buffer(
            content->data(), content->size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!result) {
            fail("part " + part + " is not well-formed XML (" + result.description() + ")");
        }
        return document;
    }

private:
    zip_package package_;
    workbook_limits limits_;
};

// ----------------------------------------------------------- relationships

struct relationship {
    std::string type;
    std::string target;  // part name, resolved from the source part's folder
};

// Everything up to and including the last slash, or "" for a part in the package root. Example:
// "xl/workbook.xml" gives "xl/".
std::string folder_of(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The part name a relationship target points at: absolute ("/xl/a.xml") or
// relative to the folder of the part that holds the relationship.
std::string resolve_target(const std::string& source_part, std::string_view target) {
    // Example: from "xl/worksheets/sheet1.xml", the target "../sharedStrings.xml" joins to
    // "xl/worksheets/../sharedStrings.xml" and resolves to "xl/sharedStrings.xml". A ".." above
    // the root is dropped, and empty or "." segments are skipped.
    std::string joined = target.starts_with('/') ? std::string(target.substr(1))
                                                 : folder_of(source_part) + std::string(target);
    std::vector<std::string> segments;
    for (auto& segment : split(joined, "/")) {
        if (segment == "..") {
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(std::move(segment));
        }
    }
    std::string resolved;
    for (const auto& segment : segments) {
        resolved += (resolved.empty() ? "" : "/") + segment;
    }
    return resolved;
}

// "xl/workbook.xml" keeps its relationships in "xl/_rels/workbook.xml.rels";
// the package itself ("") in "_rels/.rels".
std::string relationships_part_of(const std::string& part) {
    // Example: for "" the folder is "" and the remainder is "", giving "_rels/.rels".
    const std::string folder = folder_of(part);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

std::map<std::string, relationship> read_relationships(const workbook_parts& parts,
                                                       const std::string& source_part) {
    std::map<std::string, relationship> relationships;
    // A missing relationships part yields an empty map, because the empty document has no children
    // to visit.
    const auto document = parts.xml(relationships_part_of(source_part));
    for_each_child_named(document->document_element(), "Relationship", [&](pugi::xml_node node) {
        // Relationships with TargetMode "External" point outside the package and are left out. For
        // a repeated Id the later entry replaces the earlier one.
        if (std::string_view(node.attribute("TargetMode").value()) == "External") {
            return;
        }
        relationships[node.attribute("Id").value()] = {
            node.attribute("Type").value(),
            resolve_target(source_part, node.attribute("Target").value())};
    });
    return relationships;
}

bool type_is(const relationship& link, std::string_view kind) {
    // Matches on the last path segment of the type. Example: ".../relationships/worksheet" is of
    // kind "worksheet"; ".../relationships/chartsheet" is not.
    return std::string_view(link.type).ends_with("/" + std::string(kind));
}

std::optional<std::string> target_of_type(const std::map<std::string, relationship>& relationships,
                                          std::string_view kind) {
    // The map iterates in Id order, so when several relationships share a kind, the one with the
    // smallest Id is taken.
    for (const auto& [id, link] : relationships) {
        if (type_is(link, kind)) {
            return link.target;
        }
    }
    return std::nullopt;
}

// -------------------------------------------------------------------- texts

// The UTF-16 unit of an escape "_xHHHH_" at position, or nullopt.
std::optional<char16_t> escape_at(std::string_view text, std::size_t position) {
    // An escape is 7 characters: "_x", four hex digits, "_". Example: "_x0041_" gives 0x41.
    constexpr std::size_t length = 7;
    if (position + length > text.size() || text.substr(position, 2) != "_x" ||
        text[position + 6] != '_') {
        return std::nullopt;
    }
    unsigned value = 0;
    const char* first = text.data() + position + 2;
    const auto [end, error] = std::from_chars(first, first + 4, value, 16);
    // Exactly four hex digits must be consumed; a shorter run of digits is no escape.
    if (error != std::errc() || end != first + 4) {
        return std::nullopt;
    }
    return static_cast<char16_t>(value);
}

// The text of a string item: its own <t>, or the <t> of each rich-text run
// in order; phonetic runs are not part of the text.
std::string string_item_text(pugi::xml_node item) {
    std::string text;
    // Only "t" and "r" children contribute text, so phonetic runs ("rPh") and other elements are
    // skipped.
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        const auto name = local_name(child.name());
        if (name == "t") {
            text += child.child_value();
        } else if (name == "r") {
            text += child_named(child, "t").child_value();
        }
    }
    return decode_escaped_characters(text);
}

// The index of each entry is its position among the "si" items, which is what a cell of type "s"
// names. A missing part gives an empty list, so any such cell then fails.
std::vector<std::string> read_shared_strings(const workbook_parts& parts,
                                             const std::optional<std::string>& part) {
    std::vector<std::string> strings;
    if (!part) {
        return strings;
    }
    const auto document = parts.xml(*part);
    for_each_child_named(document->document_element(), "si",
                         [&](pugi::xml_node item) { strings.push_back(string_item_text(item)); });
    return strings;
}

// ------------------------------------------------------------------- styles

bool is_built_in_date_format(unsigned id) {
    // The built-in number format ids that the reader takes as date or time formats when the styles
    // define no custom code for them.
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// For each cell format (the "s" attribute of a cell), whether it shows a
// date or a time.
std::vector<bool> read_date_styles(const workbook_parts& parts,
                                   const std::optional<std::string>& part) {
    // Entry i is the flag for the i-th "xf" of cellXfs, the format a cell's "s" attribute selects.
    // Without a styles part the list is empty, and no number is read as a date.
    std::vector<bool> date_styles;
    if (!part) {
        return date_styles;
    }
    const auto document = parts.xml(*part);
    const pugi::xml_node style_sheet = document->document_element();
    std::map<unsigned, std::string> custom_codes;
    for_each_child_named(child_named(style_sheet, "numFmts"), "numFmt", [&](pugi::xml_node format) {
        // A repeated numFmtId keeps the last code given.
        custom_codes[format.attribute("numFmtId").as_uint()] =
            format.attribute("formatCode").value();
    });
    for_each_child_named(child_named(style_sheet, "cellXfs"), "xf", [&](pugi::xml_node format) {
        const unsigned id = format.attribute("numFmtId").as_uint();
        const auto custom = custom_codes.find(id);
        // A custom code of the same id takes precedence over the built-in meaning of that id.
        date_styles.push_back(custom != custom_codes.end() ? is_date_format_code(custom->second)
                                                           : is_built_in_date_format(id));
    });
    return date_styles;
}

// -------------------------------------------------------------------- dates

constexpr unsigned excel_last_row = 1'048'576;
// Excel's sheet limits, 1,048,576 rows and 16,384 columns, checked on one-based row numbers and
// zero-based column indexes.
constexpr unsigned excel_last_column = 16'384;

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
long days_from_civil(long year, unsigned month, unsigned day) {
    // Counts the year from March, so a leap day falls at the end of the counted year. Example:
    // 1970-01-01 is taken as month 11 of 1969, and the sum comes to exactly the subtracted offset,
    // giving 0.
    year -= month <= 2 ? 1 : 0;
    // The year is split into 400-year eras of 146097 days each; for negative years the subtraction
    // makes the division round down.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const auto year_of_era = static_cast<unsigned>(year - era * 400);
    const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<long>(day_of_era) - 719468;
}

unsigned days_in_month(long year, unsigned month) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Precondition: month lies in 1..12, which serial_of_iso_date checks before it calls this.
    return month == 2 && leap ? 29 : days[month - 1];
}

// Reads `digits` decimal digits at position and moves past them.
std::optional<unsigned> digits_at(std::string_view text, std::size_t& position,
                                  std::size_t digits) {
    unsigned value = 0;
    // Fails without moving position when fewer than `digits` characters remain.
    if (position + digits > text.size()) {
        return std::nullopt;
    }
    const char* first = text.data() + position;
    const auto [end, error] = std::from_chars(first, first + digits, value);
    // The field must be exactly that many digits. Example: "2a" read as 2 digits fails because
    // only one character is consumed.
    if (error != std::errc() || end != first + digits) {
        return std::nullopt;
    }
    position += digits;
    return value;
}

// Moves past the expected character only when it is there; otherwise position stays where it was.
bool skip(std::string_view text, std::size_t& position, char expected) {
    if (position < text.size() && text[position] == expected) {
        ++position;
        return true;
    }
    return false;
}

// "HH:MM[:SS[.fraction]]" at position, as a fraction of a day.
std::optional<double> time_of_day_at(std::string_view text, std::size_t& position) {
    const auto hours = digits_at(text, position, 2);
    const bool colon = skip(text, position, ':');
    const auto minutes = digits_at(text, position, 2);
    // Hours 0..23 and minutes 0..59; both fields must be two digits with a colon between.
    if (!hours || !colon || !minutes || *hours > 23 || *minutes > 59) {
        return std::nullopt;
    }
    double seconds = 0;
    if (skip(text, position, ':')) {
        const std::size_t start = position;
        // Takes a run of digits and dots. It must parse whole, be at least two characters and stay
        // below 60. Example: "05.5" gives 5.5 seconds; a lone "5" fails.
        while (
            position < text.size() &&
            (std::isdigit(static_cast<unsigned char>(text[position])) || text[position] == '.')) {
            ++position;
        }
        const auto [end, error] =
            std::from_chars(text.data() + start, text.data() + position, seconds);
        if (error != std::errc() || end != text.data() + position || position - start < 2 ||
            seconds >= 60) {
            return std::nullopt;
        }
    }
    // Example: "12:30" gives 45000 / 86400, about 0.5208 of a day.
    return (*hours * 3600.0 + *minutes * 60.0 + seconds) / 86400.0;
}

}  // namespace

// Accepts "YYYY-MM-DD", the date followed by "T" and a time, or a time alone with an optional
// leading "T". A trailing "Z" is accepted. Years before 1900 and impossible days give nullopt.
std::optional<double> serial_of_iso_date(std::string_view text) {
    std::size_t position = 0;
    double serial = 0;
    // A date is recognised only when the text is at least 10 characters long and has a dash at
    // index 4; anything else is parsed as a time only.
    const bool has_date = text.size() >= 10 && text[4] == '-';
    if (has_date) {
        const auto year = digits_at(text, position, 4);
        const bool dash = skip(text, position, '-');
        const auto month = digits_at(text, position, 2);
        const bool second_dash = skip(text, position, '-');
        const auto day = digits_at(text, position, 2);
        // The month checks come before days_in_month in the same condition, so it never sees a
        // month outside 1..12.
        if (!year || !dash || !month || !second_dash || !day || *year < 1900 || *month < 1 ||
            *month > 12 || *day < 1 || *day > days_in_month(*year, *month)) {
            return std::nullopt;
        }
        // Excel counts days from 1899-12-30, and counts a 29 February 1900
        // that never was, so its days before March 1900 are one less.
        serial = static_cast<double>(days_from_civil(*year, *month, *day) -
                                     days_from_civil(1899, 12, 30));
        // Example: 1900-03-01 is 61 days after 1899-12-30 and stays 61; 1900-02-28 is 60 days
        // after and becomes 59.
        if (*year == 1900 && *month <= 2) {
            serial -= 1;
        }
        if (position == text.size()) {
            return serial;
        }
        if (!skip(text, position, 'T')) {
            return std::nullopt;
        }
    } else {
        // A time alone counts from serial 0, so its result is the fraction of a day only.
        skip(text, position, 'T');
    }
    const auto time = time_of_day_at(text, position);
    // A "Z" is skipped without effect, so a UTC time gives the same value as one without a zone.
    skip(text, position, 'Z');
    if (!time || position != text.size()) {
        return std::nullopt;
    }
    return serial + *time;
}

namespace {

bool is_whole_number(std::string_view text) {
    // Digits only, and at least one. Signs and spaces fail.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Letters, then digits: a cell name, though perhaps beyond the sheet.
bool looks_like_cell_name(std::string_view name) {
    // Example: "ZZZZ1" passes, so a cell name beyond the last column gets the beyond-the-sheet
    // message; "A", "1A" and "A1B" fail.
    const std::size_t digits = name.find_first_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos) {
        return false;
    }
    return std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(digits),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }) &&
           is_whole_number(name.substr(digits));
}

// -------------------------------------------------------------------- cells

struct shared_formula {
    // The formula text written at the group's first cell, whose relative references the later
    // cells of the group shift.
    std::string text;
    cell_position origin;
};

// Reads one worksheet's cells. It adds to a cell count shared with the other sheets of the
// workbook, and it keeps the shared formula groups of this sheet only.
class sheet_reader {
public:
    // cells_read: the cells of the workbook read so far, this sheet's added.
    sheet_reader(const workbook_parts& parts, const std::string& sheet_name,
                 const std::vector<std::string>& shared_strings,
                 const std::vector<bool>& date_styles, bool date_1904, std::size_t& cells_read)
        : parts_(parts),
          sheet_name_(sheet_name),
          shared_strings_(shared_strings),
          date_styles_(date_styles),
          date_1904_(date_1904),
          cells_read_(cells_read) {}

    // Rows and cells without an "r" attribute take the position after the previous one. The result
    // is sorted by row, then column, because the XML order need not follow the grid; the sort is
    // stable, so repeated positions keep their document order.
    std::vector<sheet_cell> cells(const pugi::xml_node& worksheet) {
        std::vector<sheet_cell> cells;
        std::uint32_t next_row = 0;
        for_each_child_named(child_named(worksheet, "sheetData"), "row", [&](pugi::xml_node row) {
            const pugi::xml_attribute number = row.attribute("r");
            // A missing "r" defaults to the next row. A present value must be a positive whole
            // number; "0" and non-digit text fail.
            const unsigned row_number = number.as_uint(next_row + 1);
            if (row_number == 0 || (number && !is_whole_number(number.value()))) {
                fail("row \"" + std::string(number.value()) + "\" is not a row number");
            }
            if (row_number > excel_last_row) {
                fail("row " + std::to_string(row_number) + " lies beyond Excel's last row (" +
                     with_thousands_separators(excel_last_row) + ")");
            }
            const std::uint32_t row_index = row_number - 1;
            std::uint32_t next_column = 0;
            for_each_child_named(row, "c", [&](pugi::xml_node node) {
                const cell_position position = position_of(node, row_index, next_column);
                next_column = position.column + 1;
                // Only cells with a value or a formula are kept and counted against the cell
                // limit.
                if (auto cell = read_cell(node, position)) {
                    count_cell();
                    cells.push_back(std::move(*cell));
                }
            });
            // The next implied row follows the last one read, even when that row was numbered
            // explicitly.
            next_row = row_index + 1;
        });
        std::stable_sort(cells.begin(), cells.end(), [](const sheet_cell& a, const sheet_cell& b) {
            return std::tie(a.row, a.column) < std::tie(b.row, b.column);
        });
        return cells;
    }

private:
    [[noreturn]] void fail(const std::string& problem) const {
        parts_.fail("sheet \"" + sheet_name_ + "\": " + problem);
    }

    void count_cell() {
        // The count is shared across the workbook's sheets, so the limit bounds all cells, not the
        // cells of one sheet.
        if (++cells_read_ > parts_.limits().cells) {
            fail("the workbook holds more than " +
                 with_thousands_separators(parts_.limits().cells) +
                 " cells, more than extra sheets may take");
        }
    }

    cell_position position_of(pugi::xml_node node, std::uint32_t row, std::uint32_t column) const {
        const pugi::xml_attribute name = node.attribute("r");
        if (!name) {
            // An implied column is checked here; an explicit name is checked by parse_cell_name
            // below.
            if (column >= excel_last_column) {
                fail("row " + std::to_string(row + 1) + " has a cell beyond Excel's last column (" +
                     with_thousands_separators(excel_last_column) + " columns)");
            }
            return {row, column};
        }
        const auto position = parse_cell_name(name.value());
        if (!position) {
            // A name shaped like a cell reference that still does not parse is reported as lying
            // beyond the sheet; any other text is reported as no cell name.
            if (looks_like_cell_name(name.value())) {
                fail("cell " + std::string(name.value()) + " lies beyond Excel's last row (" +
                     with_thousands_separators(excel_last_row) + ") or column (" +
                     with_thousands_separators(excel_last_column) + " columns)");
            }
            fail("\"" + std::string(name.value()) + "\" is not a cell name");
        }
        return *position;
    }

    static std::string cell_label(cell_position position) {
        // One-based row number after the column letters, as a message shows the cell.
        return column_name(position.column) + std::to_string(position.row + 1);
    }

    double number_in(std::string_view text, cell_position position) const {
        double number = 0;
        // The whole text must parse as a double; trailing characters or an empty text fail with
        // the cell's label.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size()) {
            fail("cell " + cell_label(position) + ": \"" + std::string(text) +
                 "\" is not a number");
        }
        return number;
    }

    const std::string& shared_string(std::string_view index_text, cell_position position) const {
        std::size_t index = 0;
        const char* end = index_text.data() + index_text.size();
        const auto [stop, error] = std::from_chars(index_text.data(), end, index);
        // The index must parse whole and lie below the number of shared strings read.
        if (error != std::errc() || stop != end || index >= shared_strings_.size()) {
            fail("cell " + cell_label(position) + " names shared string \"" +
                 std::string(index_text) + "\", which the workbook does not have");
        }
        return shared_strings_[index];
    }

    bool shows_date(pugi::xml_node node) const {
        // A missing "s" attribute reads as format 0; an index past the style list counts as no
        // date.
        const unsigned style = node.attribute("s").as_uint();
        return style < date_styles_.size() && date_styles_[style];
    }

    // The stored value by the cell's type; nullopt for a cell without one.
    std::optional<stored_value> value_of(pugi::xml_node node, cell_position position) const {
        // inlineStr is handled first because its text lies in "is", not in "v".
        const std::string_view type = node.attribute("t").value();
        if (type == "inlineStr") {
            const pugi::xml_node inline_string = child_named(node, "is");
            return inline_string ? std::optional<stored_value>(string_item_text(inline_string))
                                 : std::nullopt;
        }
        const pugi::xml_node value = child_named(node, "v");
        if (!value) {
            return std::nullopt;
        }
        const std::string_view text = value.child_value();
        // A formula's string result is taken even when empty, since this test comes before the
        // empty-value check below.
        if (type == "str") {
            return decode_escaped_characters(text);
        }
        if (text.empty()) {
            // A formula whose result was never calculated ("<v></v>", as
            // openpyxl and pandas write it) has no cached value.
            return std::nullopt;
        }
        if (type == "s") {
            return shared_string(text, position);
        }
        // An ISO date that serial_of_iso_date accepts becomes a date serial. Example: "1900-03-01"
        // becomes date_value{61}.
        if (type == "d") {
            const std::string date_text = decode_escaped_characters(text);
            if (const auto serial = serial_of_iso_date(date_text)) {
                return date_value{*serial};
            }
            return date_text;  // no date Excel can show: kept as the text it is
        }
        if (type == "b") {
            // Only "1" and "true" are true; any other non-empty text is false.
            return text == "1" || text == "true";
        }
        if (type == "e") {
            return error_value{std::string(text)};
        }
        // Any other type, including an absent "t", is read as a number; text that does not parse
        // fails the whole read.
        const double number = number_in(text, position);
        if (shows_date(node)) {
            // The 1904 system counts from 1904-01-01, day 1462 of the 1900 one.
            return date_value{date_1904_ ? number + 1462 : number};
        }
        return number;
    }

    // A cell of a shared group with empty formula text takes the group's text, shifted by its
    // offset from the group's first cell. Example: a first cell at row 1 and a cell at row 3 in
    // the same column shift by 2 rows and 0 columns. A group whose first cell has not been seen
    // leaves the text empty, and the cell gets no formula.
    std::optional<sheet_formula> formula_of(pugi::xml_node node, cell_position position) {
        const pugi::xml_node formula = child_named(node, "f");
        if (!formula) {
            return std::nullopt;
        }
        const std::string_view type = formula.attribute("t").value();
        std::string text = formula.child_value();
        if (type == "shared") {
            const std::string group = formula.attribute("si").value();
            if (!text.empty()) {
                // A later first cell for the same "si" replaces the earlier one for the cells
                // after it.
                shared_formulas_[group] = {text, position};
            } else if (const auto master = shared_formulas_.find(group);
                       master != shared_formulas_.end()) {
                text = shift_relative_references(
                    master->second.text,
                    static_cast<long>(position.row) - static_cast<long>(master->second.origin.row),
                    static_cast<long>(position.column) -
                        static_cast<long>(master->second.origin.column));
            }
        }
        // Data-table formulas and empty formulas are left out, so such a cell keeps only its
        // cached value.
        if (text.empty() || type == "dataTable") {
            return std::nullopt;
        }
        sheet_formula result{text, std::nullopt};
        if (type == "array") {
            // The end of the array is the part of "ref" after the colon, or "ref" itself without
            // one. A ref that does not parse makes the array the formula's own cell.
            const std::string_view range = formula.attribute("ref").value();
            const std::size_t colon = range.find(':');
            const auto end =
                parse_cell_name(colon == std::string_view::npos ? range : range.substr(colon + 1));
            result.array_end = end ? std::make_pair(end->row, end->column)
                                   : std::make_pair(position.row, position.column);
        }
        return result;
    }

    std::optional<sheet_cell> read_cell(pugi::xml_node node, cell_position position) {
        // The value is read before the formula; reading the formula may record a shared group for
        // the cells after this one.
        sheet_cell cell{position.row, position.column, value_of(node, position),
                        formula_of(node, position)};
        if (!cell.value && !cell.formula) {
            return std::nullopt;
        }
        return cell;
    }

    const workbook_parts& parts_;
    const std::string& sheet_name_;
    const std::vector<std::string>& shared_strings_;
    const std::vector<bool>& date_styles_;
    bool date_1904_;
    std::size_t& cells_read_;
    std::map<std::string, shared_formula> shared_formulas_;
};

// Only "1" and "true" count; a missing attribute reads as "" and is false.
bool is_true(pugi::xml_attribute attribute) {
    const std::string_view value = attribute.value();
    return value == "1" || value == "true";
}

}  // namespace

// ------------------------------------------------------------------- public

std::uint32_t workbook_sheet::used_rows() const {
    // One past the highest zero-based row holding a cell, or 0 for a sheet without cells.
    std::uint32_t rows = 0;
    for (const auto& cell : cells) {
        rows = std::max(rows, cell.row + 1);
    }
    return rows;
}

// One past the highest zero-based column holding a cell; copy_sheet uses it to style that many
// header cells.
std::uint32_t workbook_sheet::used_columns() const {
    std::uint32_t columns = 0;
    for (const auto& cell : cells) {
        columns = std::max(columns, cell.column + 1);
    }
    return columns;
}

bool is_date_format_code(std::string_view code) {
    // Quoted literals and bracketed sections are skipped whole; an unclosed one runs to the end.
    // The character after "\", "_" or "*" is skipped. Any other d, m, y, h or s in either case
    // marks a date or time. Example: "yyyy-mm-dd" is true at "y"; "General" and "#,##0" are false;
    // "\"d\"0" is false because its "d" is quoted.
    for (std::size_t position = 0; position < code.size(); ++position) {
        const char c = code[position];
        if (c == '"') {
            position = std::min(code.find('"', position + 1), code.size());
        } else if (c == '[') {
            position = std::min(code.find(']', position + 1), code.size());
        } else if (c == '\\' || c == '_' || c == '*') {
            ++position;  // the next character is shown as it is
        } else if (std::string_view("dmyhsDMYHS").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::string decode_escaped_characters(std::string_view text) {
    // Text without "_x" holds no escape and is returned as it is.
    if (text.find("_x") == std::string_view::npos) {
        return std::string(text);
    }
    std::string decoded;
    std::size_t position = 0;
    while (position < text.size()) {
        const auto unit = escape_at(text, position);
        if (!unit) {
            decoded.push_back(text[position++]);
            continue;
        }
        // A high surrogate escape directly followed by a low one forms one code point and consumes
        // 14 characters. Example: "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        const bool high_surrogate = *unit >= 0xD800 && *unit <= 0xDBFF;
        const bool low_surrogate = *unit >= 0xDC00 && *unit <= 0xDFFF;
        if (high_surrogate) {
            const auto low = escape_at(text, position + 7);
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                append_utf8(decoded,
                            0x10000 + ((char32_t{*unit} - 0xD800) << 10) + (*low - 0xDC00));
                position += 14;
                continue;
            }
        }
        if (high_surrogate || low_surrogate) {  // an unpaired half stays as written
            decoded.append(text.substr(position, 7));
        } else {
            append_utf8(decoded, *unit);
        }
        position += 7;
    }
    return decoded;
}

// Steps run in order: package relationships, workbook part, workbook relationships, shared strings
// and styles, then each sheet in the order of the "sheets" list. Any failure throws input_error
// naming the workbook, and no sheets are returned.
std::vector<workbook_sheet> read_workbook(const std::string& path, const workbook_limits& limits) {
    const workbook_parts parts(path, limits);
    const auto package_links = read_relationships(parts, "");
    // Without an officeDocument relationship the usual workbook part name is tried.
    const std::string workbook_part =
        target_of_type(package_links, "officeDocument").value_or("xl/workbook.xml");
    const auto workbook_document = parts.xml(workbook_part);
    const pugi::xml_node workbook = workbook_document->document_element();
    // A missing workbook part gives an empty document, whose nameless root fails this test as
    // well.
    if (local_name(workbook.name()) != "workbook") {
        parts.fail("is not an xlsx workbook (it has no workbook part)");
    }
    const auto workbook_links = read_relationships(parts, workbook_part);
    const auto shared_strings =
        read_shared_strings(parts, target_of_type(workbook_links, "sharedStrings"));
    const auto date_styles = read_date_styles(parts, target_of_type(workbook_links, "styles"));
    // A missing workbookPr or date1904 attribute means the 1900 date system.
    const bool date_1904 = is_true(child_named(workbook, "workbookPr").attribute("date1904"));

    std::vector<workbook_sheet> sheets;
    std::size_t cells_read = 0;
    for_each_child_named(child_named(workbook, "sheets"), "sheet", [&](pugi::xml_node node) {
        workbook_sheet sheet;
        sheet.name = node.attribute("name").value();
        // Each sheet is found through its relationship id; a sheet without a relationship fails
        // the whole read.
        const auto link = workbook_links.find(std::string(relationship_id(node)));
        if (link == workbook_links.end()) {
            parts.fail("sheet \"" + sheet.name + "\" has no part in the workbook");
        }
        // A sheet whose part is not of the worksheet kind is kept by name only, flagged as a chart
        // sheet, with no cells.
        if (!type_is(link->second, "worksheet")) {
            sheet.is_chart_sheet = true;
            sheets.push_back(std::move(sheet));
            return;
        }
        const auto sheet_document = parts.xml(
            link->second.target, "sheet \"" + sheet.name + "\" (part " + link->second.target + ")");
        const pugi::xml_node worksheet = sheet_document->document_element();
        if (local_name(worksheet.name()) != "worksheet") {
            parts.fail("sheet \"" + sheet.name + "\": part " + link->second.target +
                       " is missing or is not a worksheet");
        }
        // A new reader per sheet, so shared formula groups never carry across sheets, while
        // cells_read carries the cell count on.
        sheet_reader reader(parts, sheet.name, shared_strings, date_styles, date_1904, cells_read);
        sheet.cells = reader.cells(worksheet);
        sheets.push_back(std::move(sheet));
    });
    return sheets;
}

}  // namespace sorvanta
