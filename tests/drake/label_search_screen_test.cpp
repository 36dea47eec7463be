// The screen that spares MuPDF's text search on pages where a label cannot
// be: it must never rule out a label that the search finds, and on pages of
// ASCII text it rules out every other label.
#include "drake_organizer/label_search_screen.hpp"

#include <gtest/gtest.h>

#include "cch_pages.hpp"
#include "fixture_pdf.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta::testing {
namespace {

using samples::text_line;

// The screen may answer yes where the search would not, but never no where it would. It ignores
// letter case, accepts the label inside a longer line and lets a non-ASCII character take a label
// character's place. Any label with a blank or a non-ASCII character is not screened and always
// answers yes.
TEST(drake_label_search_screen, never_rules_out_what_the_search_finds) {
    struct screen_case {
        const char* description;
        std::vector<fixtures::fixture_line> lines;
        std::string label;
        bool may_find;
    };
    const std::vector<screen_case> cases = {
        {"the label on a line of its own", {text_line("S_INC.LD", 36, 756)}, "S_INC.LD", true},
        {"in other letter case", {text_line("s_Inc.lD", 36, 756)}, "S_INC.LD", true},
        {"within a longer line", {text_line("Form S_INC.LD (2024)", 36, 756)}, "S_INC.LD", true},
        {"another label only", {text_line("S_INC2.LD", 36, 756)}, "S_INC.LD", false},
        {"a longer label than the page holds", {text_line("S_E.LD", 36, 756)}, "S_E2.LD", false},
        {"split over two lines",
         {text_line("S_INC.", 36, 700), text_line("LD", 36, 756)},
         "S_INC.LD",
         false},
        {"next to characters that are not ASCII",
         {text_line("\xC3\xA9S_INC.LD\xC2\xA0\xC3\xBF", 36, 756)},
         "S_INC.LD",
         true},
        {"a character that is not ASCII may stand for a label's",
         {text_line("S_INC.L\xC3\x89", 36, 756)},
         "S_INC.LD",
         true},
        {"but not where the rest differs",
         {text_line("S_INC.X\xC3\x89", 36, 756)},
         "S_INC.LD",
         false},
        {"a label with a blank is not screened", {text_line("Wages", 36, 756)}, "S INC", true},
        {"nor one that is not ASCII", {text_line("Wages", 36, 756)}, "S_\xC3\x89TAT.LD", true},
        {"a page without text", {}, "S_INC.LD", false},
    };
    // One page per case in a single PDF, so page i belongs to case i.
    const temporary_directory folder;
    fixtures::fixture_document document;
    for (const auto& row : cases) {
        document.pages.push_back(samples::page_of_lines(row.lines));
    }
    fixtures::write_fixture_pdf(document, folder.path() / "pages.pdf");
    const pdf_document pages(folder.location() + "pages.pdf");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].description);
        const pdf_page_text& page = pages.page_text(static_cast<int>(i));
        // Built from the page's text dictionary alone, without running the search.
        const drake::label_search_screen screen(page.dictionary());
        EXPECT_EQ(screen.may_find(cases[i].label), cases[i].may_find);
        // The rule itself, checked apart from the expected column: whenever the real search finds
        // the label, the screen must allow it.
        if (!page.search(cases[i].label).empty()) {
            EXPECT_TRUE(screen.may_find(cases[i].label)) << "the search finds it";
        }
    }
}

}  // namespace
}  // namespace sorvanta::testing
