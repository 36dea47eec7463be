/*
 * Checks pdf_document, the reader that gives a PDF's text and form fields. The text comes as a
 * dictionary of blocks, lines and spans, plus the words and joined text blocks derived from it,
 * and it can be searched without regard to ASCII case. Each test writes a fixture with the
 * builder, or damages one written with it, then opens it and compares what comes back. Page text
 * is built once per page and keeps its address across calls and moves. Damage shows as log
 * warnings and in damage(), and files that cannot be opened throw pdf_error. prepared_pdf reads on
 * one thread and holds its log lines and errors until the document is made on another.
 */
#include "organizer_foundations/pdf/pdf_document.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "support/captured_log.hpp"
#include "support/damaged_pdf.hpp"
#include "support/special_files.hpp"
#include "written_fixture.hpp"

namespace sorvanta::testing {
namespace {

using fixtures::fixture_document;
using fixtures::fixture_font;
using fixtures::fixture_line;
using fixtures::fixture_page;
using fixtures::line_at;
using fixtures::line_corner;

// An image, a block of two lines (the first in three spans), a line alone.
fixture_page text_page() {
    fixture_page page;
    // The span "  Q." keeps two leading spaces and switches to bold, so span boundaries and
    // spacing can be checked; the second line sits 12 points below the first, in the same block.
    page.add_image({20, 20, 40, 30})
        .add_block({fixture_line{{{"Jane", fixture_font::helvetica},
                                  {"  Q.", fixture_font::helvetica_bold},
                                  {" Public", fixture_font::helvetica}},
                                 line_corner::top_left,
                                 100,
                                 100,
                                 10},
                    line_at("Second line", line_corner::top_left, 100, 112)})
        .add_line(line_at("Alone", line_corner::bottom_right, 500, 300));
    return page;
}

TEST(pdf_document, gives_blocks_lines_and_spans_in_drawing_order) {
    const written_fixture written(one_page(text_page()));
    const pdf_document document = written.open();
    ASSERT_EQ(document.page_count(), 1);
    const auto& blocks = document.page_text(0).dictionary().blocks;
    ASSERT_EQ(blocks.size(), 3u);
    // The image is block 0 and has no lines; the text blocks follow in the order they were added.
    EXPECT_EQ(blocks[0].type, block_type::image);
    EXPECT_TRUE(blocks[0].lines.empty());
    ASSERT_EQ(blocks[1].type, block_type::text);
    ASSERT_EQ(blocks[1].lines.size(), 2u);
    const text_line& first = blocks[1].lines[0];
    ASSERT_EQ(first.spans.size(), 3u);
    EXPECT_EQ(first.spans[0].text, "Jane");
    EXPECT_EQ(first.spans[1].text, "  Q.");
    EXPECT_EQ(first.spans[2].text, " Public");
    // The spans touch end to start, and the first and last bound the line's box.
    EXPECT_NEAR(first.spans[0].bbox.x0, first.bbox.x0, 0.01);
    EXPECT_NEAR(first.spans[1].bbox.x0, first.spans[0].bbox.x1, 0.01);
    EXPECT_NEAR(first.spans[2].bbox.x1, first.bbox.x1, 0.01);
    EXPECT_EQ(blocks[1].lines[1].spans.at(0).text, "Second line");
    EXPECT_EQ(blocks[2].lines.at(0).spans.at(0).text, "Alone");
}

TEST(pdf_document, lists_words_by_block_line_and_word_number) {
    const written_fixture written(one_page(text_page()));
    const pdf_document document = written.open();
    // Block numbers are the dictionary's, so text starts at block 1; line and word numbers restart
    // at 0 in each block and line.
    struct word_row {
        const char* text;
        int block, line, word;
    };
    // The span "  Q." gives the word "Q.": words split on spaces and keep none of them.
    const std::vector<word_row> expected = {
        {"Jane", 1, 0, 0},   {"Q.", 1, 0, 1},   {"Public", 1, 0, 2},
        {"Second", 1, 1, 0}, {"line", 1, 1, 1}, {"Alone", 2, 0, 0},
    };
    const page_word_list& words = document.page_text(0).words();
    ASSERT_EQ(words.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].text);
        EXPECT_EQ(words[index].text, expected[index].text);
        EXPECT_EQ(words[index].block_number, expected[index].block);
        EXPECT_EQ(words[index].line_number, expected[index].line);
        EXPECT_EQ(words[index].word_number, expected[index].word);
    }
    const auto& lines = document.page_text(0).dictionary().blocks[1].lines;
    EXPECT_NEAR(words[0].bbox.x0, lines[0].bbox.x0, 0.01);
    EXPECT_NEAR(words[2].bbox.x1, lines[0].bbox.x1, 0.01);
    // The space between Jane and Q. belongs to neither word, so the first word ends before the
    // second begins.
    EXPECT_LT(words[0].bbox.x1, words[1].bbox.x0);
    // "Alone" was pinned by its bottom-right corner at (500, 300), so the last word ends there.
    EXPECT_NEAR(words[5].bbox.x1, 500, 0.01);
    EXPECT_NEAR(words[5].bbox.y1, 300, 0.01);
}

TEST(pdf_document, lists_text_blocks_with_their_lines_joined) {
    const written_fixture written(one_page(text_page()));
    const pdf_document document = written.open();
    // blocks() keeps text blocks only: the image is dropped, leaving two, but each keeps its
    // dictionary block_number.
    const page_block_list& blocks = document.page_text(0).blocks();
    ASSERT_EQ(blocks.size(), 2u);
    // Lines are joined with a newline and spans as drawn, so the double space of "  Q." survives.
    EXPECT_EQ(blocks[0].text, "Jane  Q. Public\nSecond line");
    EXPECT_EQ(blocks[0].block_number, 1);
    EXPECT_EQ(blocks[0].type, block_type::text);
    EXPECT_EQ(blocks[1].text, "Alone");
    EXPECT_EQ(blocks[1].block_number, 2);
    const text_box& box = document.page_text(0).dictionary().blocks[1].bbox;
    // The joined block takes its box from the dictionary block; the comparison is exact.
    EXPECT_EQ(blocks[0].bbox.x0, box.x0);
    EXPECT_EQ(blocks[0].bbox.y1, box.y1);
}

TEST(pdf_document, searches_a_page_ignoring_ascii_case) {
    fixture_page page;
    page.add_block({line_at("S_INC.LD Total", line_corner::top_left, 100, 100),
                    line_at("Income for W-2", line_corner::top_left, 100, 112)})
        .add_line(line_at("W-2 copy", line_corner::top_left, 100, 300));
    const written_fixture written(one_page(page));
    const pdf_document document = written.open();
    struct search_case {
        const char* needle;
        std::size_t boxes;
    };
    // Matching ignores ASCII case; an empty needle finds nothing; "Total Income" matches across
    // the line break, one box per line; "w-2" occurs on two lines.
    const std::vector<search_case> cases = {
        {"1099", 0}, {"", 0},           {"S_INC.LD", 1},     {"s_inc.ld", 1},
        {"w-2", 2},  {"INCOME FOR", 1}, {"Total Income", 2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.needle);
        EXPECT_EQ(document.page_text(0).search(row.needle).size(), row.boxes);
    }
    // The label's box starts at its line's pinned top-left corner (100, 100).
    const auto label = document.page_text(0).search("s_inc.ld");
    EXPECT_NEAR(label.at(0).x0, 100, 0.01);
    EXPECT_NEAR(label.at(0).y0, 100, 0.01);
    // The match over two lines gives the end of the first line, then the start of the second at
    // (100, 112).
    const auto over_two_lines = document.page_text(0).search("total income");
    EXPECT_NEAR(over_two_lines.at(0).y0, 100, 0.01);
    EXPECT_NEAR(over_two_lines.at(1).x0, 100, 0.01);
    EXPECT_NEAR(over_two_lines.at(1).y0, 112, 0.01);
    // Boxes come top to bottom: the W-2 at y 112 before the one at y 300.
    const auto twice = document.page_text(0).search("W-2");
    EXPECT_LT(twice.at(0).y0, twice.at(1).y0);
}

TEST(pdf_document, reads_form_fields_by_qualified_name_in_tree_order) {
    fixture_document described = one_page(fixture_page{});
    // Described out of order, with Solo second and Org.Page1.Year last.
    described.form_fields = {
        {"Org.Page1.Name", "Jane", "Janet"},
        {"Solo", "Müller ✓", std::nullopt},
        {"Org.Page2.Note", std::nullopt, std::nullopt},
        {"Org.Page1.Year", std::nullopt, "2023"},
    };
    const written_fixture written(described);
    const pdf_document document = written.open();
    const form_field_map& fields = document.form_fields();
    struct field_row {
        const char* name;
        std::optional<std::string> value;
        std::optional<std::string> default_value;
    };
    // Fields under one parent come out together, so Org.Page1.Year follows Org.Page1.Name and the
    // Org fields come before Solo; non-ASCII values come back unchanged.
    const std::vector<field_row> expected = {
        {"Org.Page1.Name", "Jane", "Janet"},
        {"Org.Page1.Year", std::nullopt, "2023"},
        {"Org.Page2.Note", std::nullopt, std::nullopt},
        {"Solo", "Müller ✓", std::nullopt},
    };
    ASSERT_EQ(fields.size(), expected.size());
    auto field = fields.begin();
    for (const auto& row : expected) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(field->name, row.name);
        EXPECT_EQ(field->value, row.value);
        EXPECT_EQ(field->default_value, row.default_value);
        ++field;
    }
    // find returns a pointer, null when absent; Org.Page1 is only a branch of the names, not a
    // field.
    ASSERT_NE(fields.find("Org.Page1.Year"), nullptr);
    EXPECT_EQ(fields.find("Org.Page1.Year")->default_value, "2023");
    EXPECT_EQ(fields.find("Org.Page1"), nullptr);
}

TEST(pdf_document, a_document_without_a_form_has_no_fields) {
    const written_fixture written(one_page(text_page()));
    const pdf_document document = written.open();
    // No form at all gives an empty map, not an error.
    EXPECT_TRUE(document.form_fields().empty());
}

TEST(pdf_document, extracts_each_page_once_and_shares_it) {
    fixture_document described = one_page(text_page());
    described.pages.push_back(text_page());
    const written_fixture written(described);
    pdf_document document = written.open();
    // The same page gives the same object each time, and the dictionary and word list inside it
    // are built once.
    const pdf_page_text& first = document.page_text(0);
    const page_text_dictionary& dictionary = first.dictionary();
    EXPECT_EQ(&document.page_text(0), &first);
    EXPECT_EQ(&document.page_text(0).dictionary(), &dictionary);
    EXPECT_EQ(&first.words(), &document.page_text(0).words());
    EXPECT_NE(&document.page_text(1), &first);
    EXPECT_EQ(document.page_text(1).page_index(), 1);
    // After the move the page text keeps its address and the earlier dictionary reference stays
    // valid, so the texts live outside the document object.
    const pdf_document moved = std::move(document);
    EXPECT_EQ(&moved.page_text(0), &first);
    EXPECT_EQ(dictionary.blocks.size(), 3u);
    // Indexes outside 0 to page_count - 1 throw out_of_range, negative ones too.
    EXPECT_THROW(moved.page_text(2), std::out_of_range);
    EXPECT_THROW(moved.page_text(-1), std::out_of_range);
}

TEST(pdf_document, a_file_that_is_no_pdf_fails_with_its_name) {
    temporary_directory folder;
    struct bad_file {
        const char* name;
        const char* content;  // nullptr: the file does not exist
    };
    // Three ways of not being a PDF: plain text, no bytes, and no file at all.
    const std::vector<bad_file> cases = {
        {"notes.pdf", "Client notes, not a PDF at all.\n"},
        {"empty.pdf", ""},
        {"missing.pdf", nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.content != nullptr) {
            // missing.pdf is never written, so it does not exist.
            folder.write_file(row.name, row.content);
        }
        const std::string path = folder.location() + row.name;
        try {
            const pdf_document document(path);
            ADD_FAILURE() << "opened";
        } catch (const pdf_error& error) {
            // file() gives the path as passed in, while what() starts with shown_path of it.
            EXPECT_EQ(error.file(), path);
            EXPECT_EQ(std::string(error.what())
                          .rfind(shown_path(path) + ": cannot be opened as a PDF: ", 0),
                      0u)
                << error.what();
            // problem() is longer than the fixed phrase alone, so a cause follows it;
            // page_number() is empty since no page was reached.
            EXPECT_GT(error.problem().size(), std::string("cannot be opened as a PDF: ").size());
            EXPECT_FALSE(error.page_number());
        }
    }
}

TEST(pdf_document, opens_a_file_with_a_non_ascii_name) {
    // Written under a non-ASCII name; path() gives it back as the same UTF-8 text.
    const written_fixture written(one_page(text_page()), "Müller Ørsted – 2024 顧客.pdf");
    ASSERT_TRUE(std::filesystem::exists(written.path()));
    const pdf_document document = written.open();
    EXPECT_EQ(document.path(), written.utf8_path());
    EXPECT_EQ(document.page_text(0).blocks().at(1).text, "Alone");
}

TEST(pdf_document, sends_mupdf_messages_to_the_debug_log) {
    const written_fixture written(one_page(text_page()));
    // A wrong cross-reference offset: MuPDF repairs the file and says so.
    temporary_directory folder;
    const auto broken = folder.write_file(
        "broken.pdf", with_wrong_cross_reference_offset(read_file(written.path())));
    const captured_log log;
    const pdf_document document(shown_path(broken));
    EXPECT_EQ(document.page_text(0).blocks().at(1).text, "Alone");
    bool mupdf_line = false;
    for (const auto& line : log.lines()) {
        // Any line with the mupdf logger's DEBUG prefix is enough; the exact wording is MuPDF's.
        mupdf_line = mupdf_line || line.rfind("mupdf - DEBUG - ", 0) == 0;
    }
    EXPECT_TRUE(mupdf_line);
}

// The first joined text block of a page, or "" when the page has none.
std::string first_text(const pdf_document& document, int page_index) {
    const auto& blocks = document.page_text(page_index).blocks();
    return blocks.empty() ? "" : blocks.front().text;
}

TEST(pdf_document, a_page_that_cannot_be_read_has_no_text_and_a_warning) {
    const written_fixture written(numbered_pages(3));
    temporary_directory folder;
    const auto file =
        folder.write_file("missing.pdf", with_third_page_missing(read_file(written.path())));
    const captured_log log;
    const pdf_document document(shown_path(file));
    // A page that cannot be read still counts, so the count stays 3 and page 3 is empty.
    ASSERT_EQ(document.page_count(), 3);
    EXPECT_EQ(first_text(document, 0), "Page 1");
    EXPECT_EQ(first_text(document, 1), "Page 2");
    EXPECT_TRUE(document.page_text(2).dictionary().blocks.empty());
    EXPECT_TRUE(document.page_text(2).words().empty());
    EXPECT_TRUE(document.page_text(2).search("Page").empty());
    // The empty page is kept like any other: the same object on every call.
    EXPECT_EQ(&document.page_text(2), &document.page_text(2));
    const auto warnings = log.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    // The warning starts with logger, level, shown path and the 1-based page number, and ends with
    // how the page is read.
    EXPECT_EQ(warnings[0].rfind("resources.pdf_document - WARNING - " + shown_path(file) +
                                    ": page 3 could not be read: ",
                                0),
              0u)
        << warnings[0];
    EXPECT_TRUE(warnings[0].ends_with("; it is read as a page without text")) << warnings[0];
    ASSERT_EQ(document.damage().unreadable_pages.size(), 1u);
    EXPECT_EQ(document.damage().unreadable_pages[0].page_number, 3);
}

// A branch of the tree whose /Count says more pages than it holds once made
// MuPDF look a page up in the wrong branch; the tree is walked as it is.
TEST(pdf_document, a_branch_that_miscounts_its_pages_still_gives_them_all) {
    const written_fixture written(numbered_pages(3));
    const std::string original = read_file(written.path());
    // The second page moves under a new branch, object 50, which claims two pages while holding
    // one; the root claims four for three.
    std::vector<std::string> kids = page_references(original);
    const std::string second = kids[1];
    kids[1] = "50 0 R";
    std::string listed;
    for (const auto& kid : kids) {
        listed += " " + kid;
    }
    temporary_directory folder;
    const auto file = folder.write_file(
        "miscounted.pdf",
        with_updated_objects(original,
                             {{2, "<< /Type /Pages /Kids [" + listed + " ] /Count 4 >>"},
                              {50, "<< /Type /Pages /Kids [ " + second + " ] /Count 2 >>"}}));
    const captured_log log;
    const pdf_document document(shown_path(file));
    // Walking the tree as it is gives three pages, each the right one, with no damage and no
    // warning.
    ASSERT_EQ(document.page_count(), 3);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(first_text(document, index), "Page " + std::to_string(index + 1));
    }
    EXPECT_TRUE(document.damage().empty());
    EXPECT_TRUE(log.warnings().empty());
}

TEST(pdf_document, a_damaged_file_is_read_as_far_as_it_goes_and_says_so) {
    const written_fixture written(numbered_pages(3));
    const std::string original = read_file(written.path());
    struct damage_case {
        const char* name;
        std::string bytes;
        int pages_with_text;
        std::vector<std::string> warnings;  // after "{path}: "
    };
    // MuPDF repairs this, and all three pages keep their text.
    const std::string wrong_offset = with_wrong_cross_reference_offset(original);
    // Cut off in the middle of the last page's contents.
    const std::string cut_off = original.substr(0, original.rfind("Page 3"));
    const std::string repaired =
        "the file is damaged and was repaired; some of its pages may be missing";
    // Each case lists every warning in order; the cut-off file is repaired too, and its third
    // page's entry is lost.
    const std::vector<damage_case> cases = {
        {"wrong cross-reference offset", wrong_offset, 3, {repaired}},
        {"cut off",
         cut_off,
         2,
         {repaired,
          "page 3 could not be read: its entry in the page tree is no page (a missing or broken "
          "object); it is read as a page without text"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        temporary_directory folder;
        const auto file = folder.write_file("damaged.pdf", row.bytes);
        const captured_log log;
        const pdf_document document(shown_path(file));
        EXPECT_EQ(document.page_count(), 3);
        // repaired is set even when, as with the wrong offset, every page is read.
        EXPECT_TRUE(document.damage().repaired);
        for (int index = 0; index < document.page_count(); ++index) {
            EXPECT_EQ(first_text(document, index),
                      index < row.pages_with_text ? "Page " + std::to_string(index + 1) : "");
        }
        std::vector<std::string> expected;
        for (const auto& warning : row.warnings) {
            expected.push_back("resources.pdf_document - WARNING - " + shown_path(file) + ": " +
                               warning);
        }
        EXPECT_EQ(log.warnings(), expected);
    }
}

// MuPDF would wait forever on a FIFO and read a directory or an empty file
// as a damaged PDF; each is refused with its cause before MuPDF sees it.
TEST(pdf_document, opens_only_regular_files) {
    temporary_directory folder;
    const written_fixture written(numbered_pages(1));
    const auto pdf = folder.path() / "real.pdf";
    std::filesystem::copy_file(written.path(), pdf);
    std::filesystem::create_directory(folder.path() / "folder.pdf");
    folder.write_file("empty.pdf", "");
    struct open_case {
        const char* name;
        const char* cause;  // nullptr: opens
        // made is false when the helper could not create the special file.
        bool made = true;
    };
    // Links are followed: one to the real PDF opens, one to the directory is refused as a
    // directory.
    std::vector<open_case> cases = {
        {"folder.pdf", "is a directory"},
        {"empty.pdf", "empty file, not a PDF"},
        {"fifo.pdf", "not a regular file", testing::make_fifo(folder.path() / "fifo.pdf")},
        {"link.pdf", nullptr, testing::make_symbolic_link(pdf, folder.path() / "link.pdf")},
        {"folder-link.pdf", "is a directory",
         testing::make_symbolic_link(folder.path() / "folder.pdf",
                                     folder.path() / "folder-link.pdf")},
    };
    // Rows whose special file could not be made are dropped rather than failed.
    std::erase_if(cases, [](const open_case& row) { return !row.made; });
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.location() + row.name;
        if (row.cause == nullptr) {
            EXPECT_EQ(first_text(pdf_document(path), 0), "Page 1");
            continue;
        }
        try {
            const pdf_document document(path);
            ADD_FAILURE() << "opened";
        } catch (const pdf_error& error) {
            // The message is exactly the path, the fixed phrase and the cause, with nothing after.
            EXPECT_EQ(std::string(error.what()),
                      shown_path(path) + ": cannot be opened as a PDF: " + row.cause);
        }
    }
}

TEST(pdf_document, each_thread_reads_with_its_own_context) {
    const written_fixture written(one_page(text_page()));
    std::vector<std::string> texts(4);
    std::vector<std::thread> readers;
    // Four threads each open the file five times at once, each writing only its own slot of texts.
    for (std::size_t index = 0; index < texts.size(); ++index) {
        readers.emplace_back([&written, &texts, index] {
            for (int round = 0; round < 5; ++round) {
                const pdf_document document = written.open();
                texts[index] = document.page_text(0).blocks().at(0).text;
            }
        });
    }
    // All threads are joined before the texts are read.
    for (auto& reader : readers) {
        reader.join();
    }
    for (const auto& text : texts) {
        EXPECT_EQ(text, "Jane  Q. Public\nSecond line");
    }
}

// A document read on a helper thread is used, searched and dropped on
// another; its log lines wait for the thread that uses it and come at the
// step they belong to.
TEST(pdf_document, a_document_read_on_one_thread_logs_where_it_is_used) {
    const written_fixture written(numbered_pages(3));
    temporary_directory folder;
    // Damaged twice: the file needs repair, and its third page is missing.
    const auto file = folder.write_file(
        "damaged.pdf",
        with_third_page_missing(with_wrong_cross_reference_offset(read_file(written.path()))));
    const std::string path = shown_path(file);
    const captured_log log;
    std::optional<prepared_pdf> prepared;
    // prepared_pdf reads the file on a helper thread; nothing is logged there, not even the
    // repair.
    std::thread([&] { prepared.emplace(path); }).join();
    EXPECT_TRUE(log.lines().empty());

    // Making the document on this thread gives the repair warning now.
    const pdf_document document(std::move(*prepared));
    const std::vector<std::string> opening = log.warnings();
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_EQ(opening[0], "resources.pdf_document - WARNING - " + path +
                              ": the file is damaged and was repaired; some of its pages may "
                              "be missing");
    const std::size_t lines_after_opening = log.lines().size();
    // Searching page 1 extracts it, and the debug line for that extraction comes right then,
    // directly after the opening lines.
    EXPECT_EQ(document.page_text(0).search("page 1").size(), 1u);
    EXPECT_EQ(log.lines().at(lines_after_opening),
              "mupdf - DEBUG - " + path + ": extracting the text of page 1");
    // Page 1 adds no warning; page 3's comes only when page 3 is first read.
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_TRUE(document.page_text(2).dictionary().blocks.empty());
    const auto warnings = log.warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings[1].starts_with("resources.pdf_document - WARNING - " + path +
                                        ": page 3 could not be read: "))
        << warnings[1];
    const std::size_t lines_so_far = log.lines().size();
    // A second read of page 3 logs nothing more: the failed page is kept, not read again.
    EXPECT_EQ(&document.page_text(2), &document.page_text(2));
    EXPECT_EQ(log.lines().size(), lines_so_far);
}

// A file that cannot be read fails when the document is made from it, on
// the thread that uses it, with the same error as when read there.
TEST(pdf_document, a_file_read_on_one_thread_fails_where_it_is_used) {
    temporary_directory folder;
    folder.write_file("notes.pdf", "Client notes, not a PDF at all.\n");
    const std::string path = folder.location() + "notes.pdf";
    std::string direct_error;
    try {
        const pdf_document document(path);
    } catch (const pdf_error& error) {
        direct_error = error.what();
    }
    ASSERT_FALSE(direct_error.empty());
    std::optional<prepared_pdf> prepared;
    // Had making prepared_pdf thrown here, the exception would leave the thread function and
    // std::terminate would end the run, so the failure must wait until the document is made.
    std::thread([&] { prepared.emplace(path); }).join();
    try {
        const pdf_document document(std::move(*prepared));
        ADD_FAILURE() << "opened";
    } catch (const pdf_error& error) {
        // The error has the same message and file as the one from reading directly.
        EXPECT_EQ(error.what(), direct_error);
        EXPECT_EQ(error.file(), path);
    }
}

}  // namespace
}  // namespace sorvanta::testing
