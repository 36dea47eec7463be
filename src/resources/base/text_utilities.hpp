// Small text helpers over UTF-8 that every reader needs the same way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sorvanta {

// The characters that Unicode marks as white space (the no-break space
// included).
bool is_white_space(char32_t character);

// Removes leading and trailing Unicode white space (the no-break space and the
// other Unicode space separators included) from a UTF-8 text.
std::string trim_white_space(std::string_view text);

// True when the text is empty after trim_white_space.
bool is_blank(std::string_view text);

// Splits at runs of Unicode white space; leading and trailing runs give no
// empty pieces.
std::vector<std::string> split_at_white_space(std::string_view text);

// Splits at every occurrence of the separator; "a||b" split at "|" gives
// "a", "", "b".
std::vector<std::string> split(std::string_view text, std::string_view separator);

std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

bool starts_with(std::string_view text, std::string_view prefix);
bool contains(std::string_view text, std::string_view piece);

// "0" to "9" and "A" to "Z", "a" to "z", whatever the locale; no byte of a
// UTF-8 character beyond ASCII is one.
bool is_ascii_digit(char character);
bool is_ascii_letter(char character);

// Number of Unicode characters (code points) of a UTF-8 text; an invalid byte
// counts as one character.
std::size_t character_count(std::string_view text);

// The first `count` characters of a UTF-8 text, counted as character_count
// counts them; the whole text when it is shorter.
std::string first_characters(std::string_view text, std::size_t count);
// The last `count` characters, likewise.
std::string last_characters(std::string_view text, std::size_t count);

// The length of a UTF-8 text in UTF-16 code units, as Excel counts a cell's
// characters: a character beyond U+FFFF (an emoji) counts two, an invalid
// byte one.
std::size_t utf16_length(std::string_view text);

// The longest start of a UTF-8 text that is at most `units` UTF-16 code
// units long (utf16_length), never ending inside a character.
std::string first_utf16_units(std::string_view text, std::size_t units);

// The text as a terminal or a log can show it without being steered by it:
// valid UTF-8 (see valid_utf8), with every character that would steer a
// terminal or hide what it shows written as a visible escape: the control
// characters (U+0000 to U+001F, U+007F, U+0080 to U+009F), the line and
// paragraph separators, the marks and overrides that reorder text (U+202E
// shows what follows it backwards) and the noncharacters (U+FFFF): "\x1b"
// for ESC, "\x0a" for a line feed, "\u0085" for NEL, "\u202e",
// "\U0001ffff". For file names and other texts from outside, which must not
// clear a screen, split a line or disguise a name.
std::string printable(std::string_view text);
// The same for a message of several lines: its line feeds stay.
std::string printable_lines(std::string_view text);

// The file name less its final extension (the part from the last dot on);
// a name without a dot stays whole.
std::string without_last_extension(std::string_view file_name);

// The code points of a UTF-8 text; an invalid byte gives itself as one code
// point, like character_count counts it.
std::u32string to_code_points(std::string_view text);

// Appends a code point in UTF-8; a surrogate or a value beyond U+10FFFF is
// written as U+FFFD.
void append_utf8(std::string& text, char32_t code_point);

// The text as valid UTF-8: each maximal piece that is not well-formed UTF-8
// (a stray byte, a cut-off sequence, an overlong form, a surrogate, a value
// beyond U+10FFFF) becomes one U+FFFD; valid text comes back unchanged.
// File names and PDF texts are not always UTF-8; what the system shows and
// writes is.
std::string valid_utf8(std::string_view text);

// Whether XML 1.0 allows the character in a document: tab, line feed,
// carriage return and U+0020 on, except the surrogates, U+FFFE and U+FFFF.
bool is_xml_character(char32_t character);

// The number in decimal with a comma between groups of three digits:
// "1,048,576".
std::string with_thousands_separators(std::uint64_t number);

// A path as messages, logs and reports show it, in UTF-8 and with the
// platform's own separators ("C:\\Clients\\2024" on Windows). For the C
// libraries, which take UTF-8 paths, see utf8_from_path.
std::string shown_path(const std::filesystem::path& path);
// The same of a path held as UTF-8 text.
std::string shown_path(std::string_view utf8_path);
inline std::string shown_path(const std::string& utf8_path) {
    return shown_path(std::string_view(utf8_path));
}
inline std::string shown_path(const char* utf8_path) {
    return shown_path(std::string_view(utf8_path));
}

// ASCII lower case; other characters are kept.
std::string to_ascii_lower(std::string_view text);
std::string to_ascii_upper(std::string_view text);

}  // namespace sorvanta
