#include "organizer_foundations/text_utilities.hpp"

#include <gtest/gtest.h>

namespace sorvanta {
namespace {

struct trim_case {
    std::string input;
    std::string trimmed;
};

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
        EXPECT_EQ(is_blank(input), trimmed.empty());
    }
}

TEST(text_utilities, splits) {
    EXPECT_EQ(split_at_white_space("  CLIENT   318\xC2\xA0X "),
              (std::vector<std::string>{"CLIENT", "318", "X"}));
    EXPECT_TRUE(split_at_white_space("   ").empty());
    EXPECT_EQ(split("a | b | c", " | "), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(split("a__b", "_"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(split("plain", "_"), (std::vector<std::string>{"plain"}));
}

TEST(text_utilities, counts_characters_not_bytes) {
    EXPECT_EQ(character_count("ab\ncd"), 5u);
    EXPECT_EQ(character_count("Cr\xC3\xA8me"), 5u);
    EXPECT_EQ(character_count("\xF0\x9F\x98\x80"), 1u);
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
    append_utf8(replaced, 0xD800);
    EXPECT_EQ(replaced, "\xEF\xBF\xBD");
    EXPECT_TRUE(is_white_space(0xA0));
    EXPECT_FALSE(is_white_space(U'x'));
    EXPECT_EQ(path_as_utf8(std::filesystem::path(u8"M\u00FCller.pdf")), "M\xC3\xBCller.pdf");
}

TEST(text_utilities, file_name_without_extension) {
    EXPECT_EQ(without_last_extension("Smith_2024.pdf"), "Smith_2024");
    EXPECT_EQ(without_last_extension("a.b.PDF"), "a.b");
    EXPECT_EQ(without_last_extension("noext"), "noext");
}

}  // namespace
}  // namespace sorvanta
