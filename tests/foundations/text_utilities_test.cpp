/*
 * Tests the UTF-8 text helpers: trimming and splitting on Unicode white space, ASCII-only digit
 * and letter tests, counting and cutting by characters and by UTF-16 units, escaping what could
 * steer a terminal, conversion to and from code points, repair of invalid UTF-8, the XML character
 * range and stripping a file extension. Cases are tables run under SCOPED_TRACE, so a failure
 * names its row.
 */
#include "base/text_utilities.hpp"

#include <gtest/gtest.h>

namespace sorvanta {
namespace {

struct trim_case {
    std::string input;
    std::string trimmed;
};

// Trimming removes no-break, em and ideographic spaces as well as ASCII ones, but never the bytes
// of letters outside ASCII.
TEST(text_utilities, trims_unicode_white_space) {
    const trim_case cases[] = {
        {"  ACME  ", "ACME"},
        {"\xC2\xA0"
         "ACME\xC2\xA0",
         "ACME"},  // no-break space
        {"\xE2\x80\x83"
         "a b\xE3\x80\x80",
         "a b"},  // em space, ideographic space
        {"\t\r\n", ""},
        {"", ""},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // letters outside ASCII stay
    };
    for (const auto& [input, trimmed] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(trim_white_space(input), trimmed);
        // is_blank agrees with trimming: in each case, text is blank when trimming leaves nothing.
        EXPECT_EQ(is_blank(input), trimmed.empty());
    }
}

TEST(text_utilities, splits) {
    EXPECT_EQ(split_at_white_space("  CLIENT   318\xC2\xA0X "),
              (std::vector<std::string>{"CLIENT", "318", "X"}));
    // Input of white space alone gives no pieces, not one empty piece.
    EXPECT_TRUE(split_at_white_space("   ").empty());
    EXPECT_EQ(split("a | b | c", " | "), (std::vector<std::string>{"a", "b", "c"}));
    // split keeps the empty piece between adjacent separators, unlike split_at_white_space, and a
    // string without the separator comes back whole.
    EXPECT_EQ(split("a__b", "_"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(split("plain", "_"), (std::vector<std::string>{"plain"}));
}

// Form ids, file names and cell references are told apart by ASCII digits
// and letters alone: no byte of "²" or "é" is one.
TEST(text_utilities, knows_ascii_digits_and_letters_only) {
    for (const char digit : std::string("0123456789")) {
        EXPECT_TRUE(is_ascii_digit(digit)) << digit;
        EXPECT_FALSE(is_ascii_letter(digit)) << digit;
    }
    for (const char letter : std::string("AZaz")) {
        EXPECT_TRUE(is_ascii_letter(letter)) << letter;
        EXPECT_FALSE(is_ascii_digit(letter)) << letter;
    }
    // Every byte of a multi-byte UTF-8 character lies above 0x7F, so none passes either test.
    for (const char other : std::string("/:@[`{ _.\xC2\xB2\xC3\xA9")) {
        EXPECT_FALSE(is_ascii_digit(other)) << other;
        EXPECT_FALSE(is_ascii_letter(other)) << other;
    }
}

TEST(text_utilities, counts_characters_not_bytes) {
    EXPECT_EQ(character_count("ab\ncd"), 5u);
    // Six bytes give five characters, because the two-byte character counts once; the four-byte
    // emoji below also counts once.
    EXPECT_EQ(character_count("Cr\xC3\xA8me"), 5u);
    EXPECT_EQ(character_count("\xF0\x9F\x98\x80"), 1u);
}

// An account's last four characters, a client number without its first:
// whole characters however many bytes each takes, and an invalid byte one
// of its own.
TEST(text_utilities, takes_whole_characters_from_either_end) {
    const std::string emoji = "\xF0\x9F\x98\x80";
    EXPECT_EQ(first_characters("Cr\xC3\xA8me", 3), "Cr\xC3\xA8");
    EXPECT_EQ(last_characters("Cr\xC3\xA8me", 3), "\xC3\xA8me");
    // Four characters back from the end take the whole emoji along with 123, not a piece of it.
    EXPECT_EQ(last_characters("No. " + emoji + "123", 4), emoji + "123");
    EXPECT_EQ(last_characters("12", 4), "12");
    EXPECT_EQ(last_characters("", 4), "");
    // The trailing invalid byte is one of the two characters taken, so the result is 1 followed by
    // that byte.
    EXPECT_EQ(last_characters("4321\xE9", 2), "1\xE9");
}

// Excel counts a cell's characters in UTF-16 units: a character beyond
// U+FFFF (an emoji) counts two, and a cut never splits one.
TEST(text_utilities, counts_and_cuts_utf16_units_as_excel_does) {
    const std::string emoji = "\xF0\x9F\x98\x80";
    EXPECT_EQ(utf16_length("ab\ncd"), 5u);
    EXPECT_EQ(utf16_length("Cr\xC3\xA8me"), 5u);
    EXPECT_EQ(utf16_length(emoji), 2u);
    // One unit, plus two for the emoji, plus one more gives 4 units.
    EXPECT_EQ(utf16_length("a" + emoji + "b"), 4u);
    EXPECT_EQ(first_utf16_units("a" + emoji + "b", 3), "a" + emoji);
    // A cut at 2 units would fall inside the emoji's pair, so the emoji is left out entirely.
    EXPECT_EQ(first_utf16_units("a" + emoji + "b", 2), "a");
    EXPECT_EQ(first_utf16_units("Cr\xC3\xA8me", 3), "Cr\xC3\xA8");
    EXPECT_EQ(first_utf16_units("abc", 10), "abc");
}

// What a terminal or a log is given cannot steer it: control characters,
// the characters that break lines or turn text around, and noncharacters
// are shown as escapes; every other character stays as it is.
TEST(text_utilities, printable_shows_what_would_steer_a_terminal_as_escapes) {
    // Escapes take three forms by code point: backslash-x with two hex digits for ASCII controls
    // and DEL, backslash-u with four digits below U+10000, and backslash-U with eight above. An
    // invalid byte becomes the replacement character instead.
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"ESC", "a\x1b[2Jb", "a\\x1b[2Jb"},
        {"a line feed", "Smith\nJones", "Smith\\x0aJones"},
        {"a carriage return", "a\rb", "a\\x0db"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"NEL, U+0085", "a\xC2\x85z", "a\\u0085z"},
        {"the right-to-left override U+202E",
         "invoice\xE2\x80\xAE"
         "fdp.exe",
         "invoice\\u202efdp.exe"},
        {"a right-to-left isolate U+2067",
         "a\xE2\x81\xA7"
         "b",
         "a\\u2067b"},
        {"the right-to-left mark U+200F",
         "a\xE2\x80\x8F"
         "b",
         "a\\u200fb"},
        {"the line separator U+2028",
         "a\xE2\x80\xA8"
         "b",
         "a\\u2028b"},
        {"the noncharacter U+FFFF",
         "a\xEF\xBF\xBF"
         "b",
         "a\\uffffb"},
        {"the noncharacter U+FDD0", "a\xEF\xB7\x90", "a\\ufdd0"},
        {"the noncharacter U+1FFFF", "a\xF0\x9F\xBF\xBF", "a\\U0001ffff"},
        {"a byte that is no UTF-8",
         "M\xFC"
         "ller",
         "M\xEF\xBF\xBDller"},
        {"letters, accents, dashes and emoji stay",
         "M\xC3\xBCller \xE2\x80\x93 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80",
         "M\xC3\xBCller \xE2\x80\x93 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The second call checks that the escapes are themselves printable text, so a second pass
        // changes nothing.
        EXPECT_EQ(printable(row.text), row.shown);
        // Shown once or twice, the text is the same.
        EXPECT_EQ(printable(printable(row.text)), row.shown);
    }
    // printable_lines keeps the line feeds that separate lines but escapes the controls inside
    // each line.
    EXPECT_EQ(printable_lines("Error: a\x1b\nWarning: \xE2\x80\xAE"),
              "Error: a\\x1b\nWarning: \\u202e");
}

TEST(text_utilities, converts_between_utf8_and_code_points) {
    const std::string text = "A\xC3\xA8\xE2\x80\x93\xF0\x9F\x98\x80";
    EXPECT_EQ(to_code_points(text), (std::u32string{U'A', U'\u00E8', U'\u2013', U'\U0001F600'}));
    std::string written;
    for (const char32_t code_point : to_code_points(text)) {
        append_utf8(written, code_point);
    }
    EXPECT_EQ(written, text);
    std::string replaced;
    // A lone surrogate has no UTF-8 form, so append_utf8 writes the replacement character's bytes.
    append_utf8(replaced, 0xD800);
    EXPECT_EQ(replaced, "\xEF\xBF\xBD");
    EXPECT_TRUE(is_white_space(0xA0));
    EXPECT_FALSE(is_white_space(U'x'));
    EXPECT_EQ(shown_path(std::filesystem::path(u8"M\u00FCller.pdf")), "M\xC3\xBCller.pdf");
}

TEST(text_utilities, repairs_what_is_not_utf8) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct repair_case {
        const char* what;
        std::string text;
        std::string valid;
    };
    // Each invalid stretch is weighed as the cases show: a cut-off sequence gives one replacement,
    // while an overlong form, an encoded surrogate and a code point past U+10FFFF give one per
    // byte.
    const std::vector<repair_case> cases = {
        {"valid text stays", "M\xC3\xBCller \xE2\x80\x93 \xF0\x9F\x98\x80",
         "M\xC3\xBCller \xE2\x80\x93 \xF0\x9F\x98\x80"},
        {"a Latin-1 byte", "M\xFCller.pdf", "M" + replacement + "ller.pdf"},
        {"a stray continuation byte",
         "a\x80"
         "b",
         "a" + replacement + "b"},
        {"a cut-off sequence counts once", "a\xE2\x80", "a" + replacement},
        {"a cut-off sequence before a valid one", "\xE2\x80\xC3\xA9", replacement + "\xC3\xA9"},
        {"an overlong slash", "\xC0\xAF", replacement + replacement},
        {"an encoded surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80",
         replacement + replacement + replacement + replacement},
        {"U+FFFF is valid UTF-8", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(valid_utf8(row.text), row.valid);
    }
    // These are the bounds of the XML character ranges: tab, line feed, carriage return, space and
    // up to U+D7FF, from U+E000 to U+FFFD, and from U+10000 to U+10FFFF.
    for (const char32_t allowed : {U'\t', U'\n', U'\r', U' ', U'\uD7FF', U'\uE000', U'\uFFFD',
                                   U'\U00010000', U'\U0010FFFF'}) {
        EXPECT_TRUE(is_xml_character(allowed)) << static_cast<unsigned>(allowed);
    }
    // These lie just outside those ranges: NUL and other controls, a surrogate, U+FFFE and U+FFFF,
    // and the first value past U+10FFFF.
    for (const char32_t forbidden :
         {U'\0', U'\x01', U'\x1F', char32_t{0xD800}, U'\uFFFE', U'\uFFFF', char32_t{0x110000}}) {
        EXPECT_FALSE(is_xml_character(forbidden)) << static_cast<unsigned>(forbidden);
    }
}

TEST(text_utilities, file_name_without_extension) {
    EXPECT_EQ(without_last_extension("Smith_2024.pdf"), "Smith_2024");
    // Only the extension after the last dot is removed, whatever its case.
    EXPECT_EQ(without_last_extension("a.b.PDF"), "a.b");
    EXPECT_EQ(without_last_extension("noext"), "noext");
}

}  // namespace
}  // namespace sorvanta
