// The pages of a document come from its page tree as it really is: walked
// once, in order, whatever the tree's depth or the page count it states, and
// with every entry that is no page keeping its place as a page without text.
#include <gtest/gtest.h>

#include "base/utf8_path.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"
#include "support/captured_log.hpp"
#include "support/damaged_pdf.hpp"
#include "written_fixture.hpp"

namespace sorvanta::testing {
namespace {

// The first text of every page, "" for a page without text.
std::vector<std::string> page_texts(const pdf_document& document) {
    std::vector<std::string> texts;
    for (int index = 0; index < document.page_count(); ++index) {
        const auto& blocks = document.page_text(index).blocks();
        texts.push_back(blocks.empty() ? "" : blocks.front().text);
    }
    return texts;
}

std::vector<std::string> numbered(int count) {
    std::vector<std::string> texts;
    for (int number = 1; number <= count; ++number) {
        texts.push_back("Page " + std::to_string(number));
    }
    return texts;
}

// A tree nested 16 levels once lost a page now and then; every depth gives
// the same pages, every time.
TEST(page_tree, gives_the_same_pages_however_deep_it_nests) {
    const written_fixture written(numbered_pages(3));
    const std::string original = read_file(written.path());
    for (const int levels : {1, 16, 10'000}) {
        SCOPED_TRACE(levels);
        temporary_directory folder;
        const auto file = folder.write_file("deep.pdf", with_second_page_nested(original, levels));
        for (int reading = 0; reading < 3; ++reading) {
            const captured_log log;
            const pdf_document document(utf8_from_path(file));
            EXPECT_EQ(page_texts(document), numbered(3));
            EXPECT_TRUE(document.damage().empty());
            EXPECT_EQ(log.warnings(), std::vector<std::string>());
        }
    }
}

TEST(page_tree, a_part_nested_beyond_the_bound_is_one_page_without_text) {
    const written_fixture written(numbered_pages(3));
    temporary_directory folder;
    const auto file = folder.write_file("bottomless.pdf",
                                        with_second_page_nested(read_file(written.path()), 70'000));
    const captured_log log;
    const pdf_document document(utf8_from_path(file));
    EXPECT_EQ(page_texts(document), (std::vector<std::string>{"Page 1", "", "Page 3"}));
    ASSERT_EQ(document.damage().unreadable_pages.size(), 1u);
    EXPECT_EQ(document.damage().unreadable_pages[0].page_number, 2);
    EXPECT_EQ(document.damage().unreadable_pages[0].cause,
              "could not be read: its entry nests deeper than 65,536 levels in the page tree");
}

// The count a file states is never used: below, at or above the pages the
// tree holds, zero or negative, the tree's seven pages are read.
TEST(page_tree, ignores_the_page_count_the_file_states) {
    const written_fixture written(numbered_pages(7));
    const std::string original = read_file(written.path());
    for (const char* stated : {"3", "0", "-1", "7", "2147483647"}) {
        SCOPED_TRACE(stated);
        temporary_directory folder;
        const auto file = folder.write_file(
            "counted.pdf", with_page_tree_kids(original, page_references(original), stated));
        const captured_log log;
        const pdf_document document(utf8_from_path(file));
        EXPECT_EQ(page_texts(document), numbered(7));
        EXPECT_TRUE(document.damage().empty());
        EXPECT_EQ(log.warnings(), std::vector<std::string>());
    }
}

// An entry of the tree that points at a missing object keeps its place: the
// pages after it are still read, and the warning and the damage name it.
TEST(page_tree, an_entry_that_is_no_page_keeps_its_place) {
    const written_fixture written(numbered_pages(3));
    const std::string original = read_file(written.path());
    const std::string cause =
        "could not be read: its entry in the page tree is no page (a missing or broken object)";
    for (const std::size_t broken : {0u, 1u, 2u}) {
        SCOPED_TRACE(broken);
        std::vector<std::string> kids = page_references(original);
        kids[broken] = "999 0 R";
        temporary_directory folder;
        const auto file = folder.write_file("broken.pdf", with_page_tree_kids(original, kids, "3"));
        const captured_log log;
        const pdf_document document(utf8_from_path(file));
        std::vector<std::string> expected = numbered(3);
        expected[broken] = "";
        EXPECT_EQ(page_texts(document), expected);
        const int page_number = static_cast<int>(broken) + 1;
        ASSERT_EQ(document.damage().unreadable_pages.size(), 1u);
        EXPECT_EQ(document.damage().unreadable_pages[0].page_number, page_number);
        EXPECT_EQ(document.damage().unreadable_pages[0].cause, cause);
        EXPECT_FALSE(document.damage().repaired);
        EXPECT_EQ(
            log.warnings(),
            (std::vector<std::string>{"resources.pdf_document - WARNING - " + shown_path(file) +
                                      ": page " + std::to_string(page_number) + " " + cause +
                                      "; it is read as a page without text"}));
    }
}

// A tree whose branch points back at itself ends: the repeated part is an
// entry without a page.
TEST(page_tree, a_cycle_ends_as_an_entry_without_a_page) {
    const written_fixture written(numbered_pages(2));
    const std::string original = read_file(written.path());
    std::vector<std::string> kids = page_references(original);
    kids.push_back("2 0 R");
    temporary_directory folder;
    const auto file = folder.write_file("cycle.pdf", with_page_tree_kids(original, kids, "3"));
    const pdf_document document(utf8_from_path(file));
    EXPECT_EQ(page_texts(document), (std::vector<std::string>{"Page 1", "Page 2", ""}));
    ASSERT_EQ(document.damage().unreadable_pages.size(), 1u);
    EXPECT_EQ(document.damage().unreadable_pages[0].cause,
              "could not be read: its entry repeats an earlier part of the page tree");
}

// Attributes a page takes from the branch above it (here its media box and
// its fonts) still reach it when the tree is read.
TEST(page_tree, a_page_keeps_what_it_inherits_from_its_branches) {
    const written_fixture written(numbered_pages(2));
    const std::string original = read_file(written.path());
    const std::vector<std::string> kids = page_references(original);
    std::map<int, std::string> objects;
    std::string resources;
    for (std::size_t index = 0; index < kids.size(); ++index) {
        const int number = std::stoi(kids[index]);
        std::string page = object_body(original, number);
        const std::size_t start = page.find("/Resources ");
        const std::size_t end = page.find(" /Contents");
        resources = page.substr(start + 11, end - start - 11);
        page.erase(start, end - start);
        const std::size_t box = page.find("/MediaBox ");
        page.erase(box, page.find(']', box) + 1 - box);
        objects[number] = page;
    }
    objects[2] = "<< /Type /Pages /Kids [ 100 0 R ] /Count 2 >>";
    objects[100] = "<< /Type /Pages /Kids [ " + kids[0] + " " + kids[1] +
                   " ] /Count 2 /MediaBox [0 0 612 792] /Resources " + resources + " >>";
    temporary_directory folder;
    const auto file = folder.write_file("inherits.pdf", with_updated_objects(original, objects));
    const pdf_document document(utf8_from_path(file));
    EXPECT_EQ(page_texts(document), numbered(2));
    EXPECT_EQ(document.page_text(0).dictionary().height, 792);
}

}  // namespace
}  // namespace sorvanta::testing
