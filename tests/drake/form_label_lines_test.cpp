// The lines of a Drake page that look like a form label: what fit shows for
// a page that no section recognised.
#include "drake_organizer/form_label_lines.hpp"

#include <gtest/gtest.h>

namespace sorvanta::testing {
namespace {

TEST(drake_form_label_lines, a_label_is_one_word_with_an_underscore_and_then_a_dot) {
    const std::pair<const char*, bool> cases[] = {
        {"S_INC.LD", true},
        {"C_E2.LD", true},
        {"S_TPINFO.LD", true},
        {"s_inc.ld", true},
        {"S_INC2.LD", true},
        {"", false},
        {"W-2", false},
        {"2024", false},
        {"Taxpayer Information", false},
        {"S_INC.LD (2024)", false},
        {"S_INC .LD", false},
        {"_INC.LD", false},
        {"S.INC_LD", false},
        {"S_INC.", false},
        {"S_INCLD", false},
        {"S_INC.L\xC3\x89", false},
    };
    for (const auto& [line, looks_like] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(drake::looks_like_form_label(line), looks_like);
    }
}

text_line line_of(std::vector<std::string> span_texts) {
    text_line line;
    for (auto& text : span_texts) {
        line.spans.push_back({std::move(text), {}});
    }
    return line;
}

TEST(drake_form_label_lines, lists_them_in_page_order_as_the_reader_reads_a_line) {
    page_text_dictionary page;
    page.blocks.push_back({block_type::image, {}, {}});
    page.blocks.push_back(
        {block_type::text, {}, {line_of({"2024"}), line_of({"Interest and Dividends"})}});
    // A label printed twice recognises no page: both are listed.
    page.blocks.push_back(
        {block_type::text, {}, {line_of({" S_INC2.LD "}), line_of({"1099-INT"})}});
    page.blocks.push_back(
        {block_type::text, {}, {line_of({"S_INC2", ".LD"}), line_of({"S_INC2.LD"})}});
    EXPECT_EQ(drake::lines_like_form_labels(page), "S_INC2.LD, S_INC2.LD");
    EXPECT_EQ(drake::lines_like_form_labels(page_text_dictionary{}), "");
}

}  // namespace
}  // namespace sorvanta::testing
