/*
 * Text helpers over UTF-8 held in std::string and string_view: trimming, splitting, replacing,
 * counting and cutting by code points or UTF-16 units, escaping invisible characters for display,
 * repairing ill-formed UTF-8 and grouping digits. Two decoders live here. decode_at is lenient: a
 * broken byte becomes a one-byte step that carries the byte's own value, and the white-space,
 * counting and cutting functions all step through text with it. sequence_at is strict, and
 * valid_utf8 uses it to replace each ill-formed piece with U+FFFD; printable and printable_lines
 * repair text that way before decoding, then re-encode each kept code point with append_utf8.
 */
#include "base/text_utilities.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/platform.hpp"
#include "base/utf8_path.hpp"

namespace sorvanta {
namespace {

// Length of the UTF-8 sequence that starts with this byte; 1 for a stray
// continuation or invalid byte, so a broken text still advances.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // The masks read the high bits of the lead byte: 110xxxxx starts 2 bytes, 1110xxxx 3 and
    // 11110xxx 4.
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 1;
}

struct decoded_character {
    char32_t code_point;
    std::size_t length;
};

decoded_character decode_at(std::string_view text, std::size_t position) {
    const auto lead = static_cast<unsigned char>(text[position]);
    std::size_t length = sequence_length(lead);
    // A sequence cut off by the end of the text yields its lead byte as a one-byte character.
    if (position + length > text.size()) {
        return {lead, 1};
    }
    if (length == 1) {
        return {lead, 1};
    }
    // Keeps the lead byte's payload bits; 0x7F >> 2 is 0x1F for a 2-byte lead. For C3 A9: 0x03,
    // then (0x03 << 6) | 0x29 gives 0xE9.
    char32_t code_point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto continuation = static_cast<unsigned char>(text[position + i]);
        // A byte that is not 10xxxxxx breaks the sequence, and only the lead byte is consumed.
        if ((continuation & 0xC0) != 0x80) {
            return {lead, 1};
        }
        code_point = (code_point << 6) | (continuation & 0x3F);
    }
    return {code_point, length};
}

// Position just past the leading white space.
std::size_t first_non_space(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size()) {
        const auto decoded = decode_at(text, position);
        if (!is_white_space(decoded.code_point)) {
            break;
        }
        position += decoded.length;
    }
    return position;
}

// Position just past the last character that is not white space.
std::size_t end_of_non_space(std::string_view text) {
    // Scans forward and remembers the end of the last non-space, because decode_at cannot step
    // backwards through UTF-8.
    std::size_t end = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        const auto decoded = decode_at(text, position);
        position += decoded.length;
        if (!is_white_space(decoded.code_point)) {
            end = position;
        }
    }
    return end;
}

}  // namespace

bool is_white_space(char32_t c) {
    // Tab to carriage return, space, and 0x1C to 0x1F.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || (c >= 0x1C && c <= 0x1F)) {
        return true;
    }
    switch (c) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::string trim_white_space(std::string_view text) {
    const std::size_t begin = first_non_space(text);
    const std::size_t end = end_of_non_space(text);
    // All-space or empty text gives begin past end; for "  a " begin is 2 and end is 3, giving
    // "a".
    if (end <= begin) {
        return {};
    }
    return std::string(text.substr(begin, end - begin));
}

bool is_blank(std::string_view text) {
    // Empty text is blank too: both sides are 0.
    return first_non_space(text) == text.size();
}

std::vector<std::string> split_at_white_space(std::string_view text) {
    std::vector<std::string> words;
    std::string current;
    std::size_t position = 0;
    while (position < text.size()) {
        const auto decoded = decode_at(text, position);
        // Runs of white space yield no empty words, and white space at either end adds none.
        if (is_white_space(decoded.code_point)) {
            if (!current.empty()) {
                words.push_back(std::move(current));
                current.clear();
            }
        } else {
            current.append(text.substr(position, decoded.length));
        }
        position += decoded.length;
    }
    if (!current.empty()) {
        words.push_back(std::move(current));
    }
    return words;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator returns the whole text as one piece, since finding it would never
    // advance.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        // Adjacent separators give empty pieces: "a,,b" split at "," is "a", "" and "b"; empty
        // text gives one empty piece.
        pieces.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern would match everywhere, so the text is returned as it is.
    if (from.empty()) {
        return std::string(text);
    }
    std::string result;
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(from, start);
        if (found == std::string_view::npos) {
            result.append(text.substr(start));
            return result;
        }
        result.append(text.substr(start, found - start));
        result.append(to);
        // The search resumes after the replaced match, so matches do not overlap: "aaa" with "aa"
        // replaced by "b" gives "ba".
        start = found + from.size();
    }
}

bool starts_with(std::string_view text, std::string_view prefix) {
    // substr clamps to the text, so a prefix longer than the text compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool contains(std::string_view text, std::string_view piece) {
    return text.find(piece) != std::string_view::npos;
}

bool is_ascii_digit(char character) {
    return character >= '0' && character <= '9';
}

bool is_ascii_letter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

// A broken byte counts as one character, as decode_at steps over it alone.
std::size_t character_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t position = 0; position < text.size(); ++count) {
        position += decode_at(text, position).length;
    }
    return count;
}

std::string first_characters(std::string_view text, std::size_t count) {
    std::size_t position = 0;
    for (std::size_t taken = 0; taken < count && position < text.size(); ++taken) {
        position += decode_at(text, position).length;
    }
    return std::string(text.substr(0, position));
}

std::string last_characters(std::string_view text, std::size_t count) {
    const std::size_t total = character_count(text);
    if (total <= count) {
        return std::string(text);
    }
    // "héllo" has 5 characters; keeping 2 skips the 4 bytes of the first 3, "hél", and returns
    // "lo".
    return std::string(text.substr(first_characters(text, total - count).size()));
}

std::size_t utf16_length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t position = 0; position < text.size();) {
        const auto decoded = decode_at(text, position);
        // Code points above U+FFFF take a surrogate pair, two UTF-16 units: "a" followed by
        // U+1F600 counts 3.
        units += decoded.code_point > 0xFFFF ? 2 : 1;
        position += decoded.length;
    }
    return units;
}

std::string first_utf16_units(std::string_view text, std::size_t units) {
    std::size_t position = 0;
    std::size_t taken = 0;
    while (position < text.size()) {
        const auto decoded = decode_at(text, position);
        taken += decoded.code_point > 0xFFFF ? 2 : 1;
        // Stops before a character that would overflow, so a surrogate pair is never split: with 1
        // unit allowed and U+1F600 first, the result is empty.
        if (taken > units) {
            break;
        }
        position += decoded.length;
    }
    return std::string(text.substr(0, position));
}

namespace {

bool is_control_character(char32_t character) {
    // Tab and line feed are in this range, so they are escaped too unless line feeds are kept.
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

// Invisible characters that reorder what a terminal shows (the bidirectional
// marks, embeddings, overrides and isolates) or break its lines.
bool is_layout_character(char32_t character) {
    return character == 0x061C || character == 0x200E || character == 0x200F ||
           (character >= 0x2028 && character <= 0x202E) ||
           (character >= 0x2066 && character <= 0x2069);
}

// U+FDD0 to U+FDEF and the last two code points of every plane (U+FFFE,
// U+FFFF, U+1FFFE, ...): never characters of a text.
bool is_noncharacter(char32_t character) {
    return (character >= 0xFDD0 && character <= 0xFDEF) || (character & 0xFFFE) == 0xFFFE;
}

bool needs_escape(char32_t character) {
    return is_control_character(character) || is_layout_character(character) ||
           is_noncharacter(character);
}

std::string escape_of(char32_t character) {
    const char* form = character < 0x80 ? "\\x%02x" : character <= 0xFFFF ? "\\u%04x" : "\\U%08x";
    char escape[12];
    std::snprintf(escape, sizeof escape, form, static_cast<unsigned>(character));
    return escape;
}

std::string with_visible_controls(std::string_view text, bool keep_line_feeds) {
    // Repaired first because decode_at would turn a stray byte such as 0xE9 into the code point
    // U+00E9 and show it as that letter; after repair it shows as U+FFFD.
    const std::string valid = valid_utf8(text);
    std::string shown;
    shown.reserve(valid.size());
    for (const char32_t character : to_code_points(valid)) {
        // printable_lines keeps line feeds, but carriage returns and tabs are still escaped.
        if (!needs_escape(character) || (keep_line_feeds && character == U'\n')) {
            append_utf8(shown, character);
            continue;
        }
        shown += escape_of(character);
    }
    return shown;
}

}  // namespace

std::string printable(std::string_view text) {
    return with_visible_controls(text, false);
}

std::string printable_lines(std::string_view text) {
    return with_visible_controls(text, true);
}

std::string without_last_extension(std::string_view file_name) {
    // Only the part after the last dot goes: "a.tar.gz" gives "a.tar", and ".profile" gives an
    // empty name.
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos) {
        return std::string(file_name);
    }
    return std::string(file_name.substr(0, dot));
}

std::string to_ascii_lower(std::string_view text) {
    std::string result(text);
    // Only A to Z change; bytes of multi-byte UTF-8 characters are never in that range and stay
    // intact.
    std::transform(result.begin(), result.end(), result.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return result;
}

std::u32string to_code_points(std::string_view text) {
    std::u32string code_points;
    for (std::size_t position = 0; position < text.size();) {
        const auto decoded = decode_at(text, position);
        code_points.push_back(decoded.code_point);
        position += decoded.length;
    }
    return code_points;
}

void append_utf8(std::string& text, char32_t code_point) {
    // Values past U+10FFFF and surrogate halves cannot be encoded and become U+FFFD.
    if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        code_point = 0xFFFD;
    }
    if (code_point < 0x80) {
        text.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        text.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        text.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

namespace {

// The length of the well-formed UTF-8 sequence at position, or, when there
// is none, the length of the maximal piece to replace (at least 1), with
// well_formed false. The bounds of the second byte follow the table of
// well-formed sequences in the Unicode standard.
struct utf8_sequence {
    std::size_t length;
    bool well_formed;
};

utf8_sequence sequence_at(std::string_view text, std::size_t position) {
    const auto lead = static_cast<unsigned char>(text[position]);
    if (lead < 0x80) {
        return {1, true};
    }
    std::size_t length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    // C0, C1, F5 to FF and stray continuation bytes fall to the last branch: ill-formed, one byte
    // long.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrowed second-byte ranges turn away overlong forms after E0 and F0, surrogates
        // after ED and values past U+10FFFF after F4.
        second_low = lead == 0xE0 ? 0xA0 : 0x80;
        second_high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        second_low = lead == 0xF0 ? 0x90 : 0x80;
        second_high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {1, false};
    }
    for (std::size_t index = 1; index < length; ++index) {
        if (position + index >= text.size()) {
            // The well-formed start is replaced as one piece: for E2 82 41, E2 82 becomes one
            // U+FFFD and 41 is read again as its own character.
            return {index, false};
        }
        const auto byte = static_cast<unsigned char>(text[position + index]);
        const unsigned char low = index == 1 ? second_low : 0x80;
        const unsigned char high = index == 1 ? second_high : 0xBF;
        if (byte < low || byte > high) {
            return {index, false};
        }
    }
    return {length, true};
}

}  // namespace

std::string valid_utf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const utf8_sequence sequence = sequence_at(text, position);
        if (sequence.well_formed) {
            valid.append(text.substr(position, sequence.length));
        } else {
            // The UTF-8 encoding of U+FFFD, one replacement for each ill-formed piece.
            valid.append("\xEF\xBF\xBD");
        }
        position += sequence.length;
    }
    return valid;
}

bool is_xml_character(char32_t character) {
    // Refuses the control characters other than tab, line feed and carriage return, the
    // surrogates, U+FFFE and U+FFFF.
    return character == 0x09 || character == 0x0A || character == 0x0D ||
           (character >= 0x20 && character <= 0xD7FF) ||
           (character >= 0xE000 && character <= 0xFFFD) ||
           (character >= 0x10000 && character <= 0x10FFFF);
}

std::string with_thousands_separators(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t position = 0; position < digits.size(); ++position) {
        // A comma goes before each digit that has a multiple of three digits from it to the end:
        // 1234567 gets commas before positions 1 and 4, giving "1,234,567"; 0 stays "0".
        if (position > 0 && (digits.size() - position) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[position]);
    }
    return grouped;
}

// Both overloads leave the display form to the platform layer; the string one reads the text as
// UTF-8 first.
std::string shown_path(const std::filesystem::path& path) {
    return platform::shown_path(path);
}

std::string shown_path(std::string_view utf8_path) {
    return platform::shown_path(path_from_utf8(utf8_path));
}

std::string to_ascii_upper(std::string_view text) {
    std::string result(text);
    // Only a to z change, so UTF-8 bytes of other characters pass through unchanged.
    std::transform(result.begin(), result.end(), result.begin(), [](char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return result;
}

}  // namespace sorvanta
