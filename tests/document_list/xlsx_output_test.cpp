/*
 * Writes document lists to xlsx through organizer_data_to_excel and reads each file back with
 * inspect_xlsx. The tests check cell values and cell kinds, the header style, column widths, row
 * heights, the print setup, text that needs escaping or repair, and the bold-label rewrite. The
 * fixture's write() always writes the same base name in one temporary folder per test. It checks
 * that the call returned no message and made a single sheet named Document List, then returns that
 * sheet. When a test calls write() more than once, each call replaces the same file, so each
 * inspection sees only the latest write.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "document_list/document_list.hpp"
#include "support/temporary_directory.hpp"
#include "support/xlsx_inspection.hpp"

namespace sorvanta {
namespace {

using testing::inspected_cell;
using testing::inspected_run;
using testing::inspected_sheet;

class document_list_sheet : public ::testing::Test {
protected:
    // bold_labels, override_table and index are passed straight through. index asks for a
    // row-label column in front of the list's columns.
    inspected_sheet write(const document_list& list, bool bold_labels,
                          const table& override_table = table(), bool index = false) {
        const std::string base = folder_.location() + "Document Request List";
        EXPECT_EQ(
            list.organizer_data_to_excel(base, override_table, index, "xlsx", "", bold_labels),
            std::nullopt);
        const auto sheets = testing::inspect_xlsx(folder_.path() / "Document Request List.xlsx");
        EXPECT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets.at(0).name, "Document List");
        return sheets.at(0);
    }

    // folder_ lives for the whole test, so repeated writes go into the same folder.
    testing::temporary_directory folder_;
};

// One organizer's row: a Drake-style counter, names, an absent taxpayer
// e-mail and an empty spouse e-mail.
document_list one_row_list(const cell& documents) {
    document_list list;
    // After the rename, the table must use "Client Counter" for its values to land in the list's
    // first column.
    list.change_column_name("Client Number", "Client Counter");
    table rows({"Client Counter", "File Name", "Taxpayer First Name", "Spouse Email", "Documents"});
    // whole_number makes a numeric cell. Spouse Email gets empty text, while Taxpayer Email is
    // left out of the table, so it is absent.
    rows.append_row({cell::whole_number(7), "Smith_2024", "Ann", "", documents});
    list.add_row(rows);
    return list;
}

void expect_header_style(const inspected_cell& cell) {
    EXPECT_TRUE(cell.bold);
    EXPECT_TRUE(cell.centred);
    EXPECT_TRUE(cell.top_aligned);
    EXPECT_TRUE(cell.thin_border_all_around);
}

TEST_F(document_list_sheet, header_row_is_styled_and_cells_keep_their_kind) {
    const auto sheet = write(one_row_list("W-2: ABC Corp"), false);

    const std::vector<std::string> header = {
        "Client Counter",     "File Name",      "Taxpayer First Name",
        "Taxpayer Last Name", "Taxpayer Email", "Spouse First Name",
        "Spouse Last Name",   "Spouse Email",   "Documents"};
    for (std::size_t column = 0; column < header.size(); ++column) {
        const std::string name(1, static_cast<char>('A' + column));
        SCOPED_TRACE(name);
        ASSERT_TRUE(sheet.has(name + "1"));
        EXPECT_EQ(sheet.at(name + "1").value, header[column]);
        expect_header_style(sheet.at(name + "1"));
    }
    // "n" marks a number cell and "s" a string cell, so the counter 7 is still a number.
    EXPECT_EQ(sheet.at("A2").type, "n");
    EXPECT_EQ(sheet.at("A2").value, "7");
    EXPECT_FALSE(sheet.at("A2").bold);
    EXPECT_EQ(sheet.at("B2").type, "s");
    EXPECT_EQ(sheet.at("B2").value, "Smith_2024");
    // Taxpayer Email is in column E. It is absent from the table, so no cell is written there.
    EXPECT_FALSE(sheet.has("E2"));  // absent
    EXPECT_FALSE(sheet.has("H2"));  // empty text
    EXPECT_EQ(sheet.at("I2").value, "W-2: ABC Corp");
    // With bold labels off, Documents is plain text with no rich-text runs.
    EXPECT_TRUE(sheet.at("I2").runs.empty());
    EXPECT_FALSE(sheet.has("A3"));
}

TEST_F(document_list_sheet, column_widths_fit_the_longest_text_or_the_name) {
    document_list list;
    table rows({"File Name", "Documents", "Spouse Email"});
    rows.append_row({"A", "W-2: ACME\n1099-INT: First Bank", cell()});
    rows.append_row({"B",
                     "K-1: \xC3\x89"
                     "cole SARL",
                     cell()});  // 16 characters, 17 bytes
    // 300 x's plus 2 makes 302, which is over the cap. File Name's longest text is 27 characters,
    // so it gets 29.
    rows.append_row({"Smith_and_Jones_Partnership", std::string(300, 'x'), cell()});
    list.add_row(rows);
    const auto sheet = write(list, false);

    // Each width is the longest text or the column name, plus 2. Client Number has no values, so
    // its name (13) gives 15. Spouse Email holds only empty cells, so its name (12) gives 14.
    const std::vector<std::pair<std::string, double>> expected = {
        {"Client Number", 13 + 2},
        {"File Name", 27 + 2},
        {"Taxpayer First Name", 19 + 2},
        {"Documents", 255},  // 302 exceeds Excel's widest column
        {"Spouse Email", 12 + 2}};
    std::map<std::string, unsigned> column_of;
    for (unsigned column = 0; column < 9; ++column) {
        // Columns follow the list's own order, not the table's, so each header name is mapped to
        // its column before widths are compared.
        column_of[sheet.at(std::string(1, static_cast<char>('A' + column)) + "1").value] = column;
    }
    for (const auto& [name, width] : expected) {
        SCOPED_TRACE(name);
        // libxlsxwriter stores a width plus the padding Excel adds (5 pixels).
        EXPECT_EQ(std::floor(sheet.widths.at(column_of[name])), width);
    }
}

// A cell of several lines is as wide as its longest line, not as all of
// them end to end; characters are counted, not bytes.
TEST_F(document_list_sheet, documents_width_counts_the_longest_line_in_characters) {
    document_list list;
    table rows({"Documents"});
    rows.append_row({"W-2: ACME\n1099-INT: First Bank\nK-1: Partners of a long name"});
    rows.append_row(
        {"K-1: \xC3\x89"
         "cole SARL et compagnie g\xC3\xA9n\xC3\xA9rale"});  // 37 characters, 40 bytes
    list.add_row(rows);
    const auto sheet = write(list, false);
    // Index 8 is column I. The three-line cell's longest line, "K-1: Partners of a long name", has
    // 28 characters, so the 37-character line sets the width, 37 + 2.
    EXPECT_EQ(std::floor(sheet.widths.at(8)), 37 + 2);
}

// Each row is as tall as its cell of most lines, up to Excel's tallest row,
// so a spreadsheet shows every document; the header row stays in view and
// carries the filter buttons.
TEST_F(document_list_sheet, rows_show_every_line_under_a_frozen_filtered_header) {
    const auto lines = [](int count) {
        std::string text;
        for (int number = 1; number <= count; ++number) {
            text +=
                (number > 1 ? "\n" : "") + std::string("W-2: Employer ") + std::to_string(number);
        }
        return text;
    };
    document_list list;
    table rows({"File Name", "Documents"});
    rows.append_row({"One", lines(1)});
    rows.append_row({"Many", lines(22)});
    rows.append_row({"Two", lines(2)});
    rows.append_row({"Most", lines(40)});
    list.add_row(rows);
    const auto sheet = write(list, false);
    // Keys are row indices counted from 0. Many (22 lines) gets 22 * 15 = 330 and Two gets 30.
    // Most would need 40 * 15 = 600, so it is capped at 409. One, a single line, gets no entry.
    EXPECT_EQ(sheet.heights, (std::map<unsigned, double>{{2, 22 * 15}, {3, 2 * 15}, {4, 409}}));
    EXPECT_EQ(sheet.frozen_at, "A2");
    // The filter covers the header and the four rows (1 to 5), across all nine columns (A to I).
    EXPECT_EQ(sheet.autofilter, "A1:I5");
}

// On paper: across the page, every column on one page wide, the header atop
// every page, each cell at the top of its row (a name beside the first of
// its documents), and a footer naming the file and the page.
TEST_F(document_list_sheet, prints_one_page_wide_with_the_header_on_every_page) {
    for (const bool index : {false, true}) {
        SCOPED_TRACE(index ? "with row labels" : "without row labels");
        const auto sheet =
            write(one_row_list("W-2: Acme\n1099-INT: First Bank"), false, table(), index);
        EXPECT_TRUE(sheet.landscape);
        EXPECT_TRUE(sheet.fitted_to_pages);
        EXPECT_EQ(sheet.pages_wide, 1u);
        // 0 leaves the number of pages down the sheet free, while the width is fitted to a single
        // page.
        EXPECT_EQ(sheet.pages_tall, 0u);
        EXPECT_EQ(sheet.rows_on_every_page, "$1:$1");
        // These are Excel footer codes: on the left the file name (&F), and on the right "Page &P
        // of &N", the page number and the page count.
        EXPECT_EQ(sheet.footer, "&L&F&RPage &P of &N");
        const std::string documents_cell = index ? "J2" : "I2";
        for (const std::string& name : {std::string("A2"), std::string("B2"), documents_cell}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(sheet.at(name).top_aligned);
        }
    }
}

TEST_F(document_list_sheet, texts_read_back_unchanged) {
    // The texts hold carriage return, tab, newline, a control character, and strings shaped like
    // the _xHHHH_ escapes that xlsx uses. All of them must come back as given, so the writer has
    // to escape them.
    const std::vector<std::string> texts = {"carriage\rreturn", "tab\there and\nthere",
                                            "control \x01 character", "literal _x0041_ code",
                                            "_x005F_ twice"};
    for (const bool bold_labels : {false, true}) {
        for (const auto& text : texts) {
            SCOPED_TRACE(text);
            document_list list;
            table rows({"File Name", "Documents"});
            rows.append_row({text, "Label: " + text});
            list.add_row(rows);
            const auto sheet = write(list, bold_labels);
            EXPECT_EQ(sheet.at("B2").value, text);
            EXPECT_EQ(sheet.at("I2").value, "Label: " + text);
        }
    }
}

TEST_F(document_list_sheet, texts_that_xml_forbids_or_that_are_not_utf8_still_open) {
    struct text_case {
        const char* what;
        std::string text;
        std::string read_back;
    };
    // Byte sequences that are not valid UTF-8 read back with the replacement character in their
    // place. The other cases read back exactly as given.
    const std::vector<text_case> cases = {
        {"a Latin-1 file name", "M\xFCller", "M\xEF\xBF\xBDller"},
        {"a cut-off sequence", "Smith\xE2\x80", "Smith\xEF\xBF\xBD"},
        {"U+FFFE and U+FFFF from a PDF",
         "A\xEF\xBF\xBE"
         "B\xEF\xBF\xBF",
         "A\xEF\xBF\xBE"
         "B\xEF\xBF\xBF"},
        {"an escape character", "Esc\x1B", "Esc\x1B"},
    };
    for (const bool bold_labels : {false, true}) {
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(row.what) + (bold_labels ? ", bold labels" : ""));
            document_list list;
            table rows({"File Name", "Documents"});
            rows.append_row({row.text, "W-2: " + row.text});
            list.add_row(rows);
            const auto sheet = write(list, bold_labels);
            // Excel and LibreOffice open only valid UTF-8 of characters XML allows.
            EXPECT_EQ(
                testing::part_that_will_not_open(folder_.path() / "Document Request List.xlsx"),
                "");
            EXPECT_EQ(sheet.at("B2").value, row.read_back);
            EXPECT_EQ(sheet.at("I2").value, "W-2: " + row.read_back);
        }
    }
}

// Documents cells of several lines would otherwise be drawn over the rows
// below; wrapped, their rows grow to fit. Nothing else changes.
TEST_F(document_list_sheet, documents_cells_wrap_and_nothing_else_does) {
    for (const bool bold_labels : {false, true}) {
        SCOPED_TRACE(bold_labels ? "bold labels" : "plain");
        const auto sheet = write(one_row_list("W-2: Acme\n1099-INT: First Bank"), bold_labels);
        // The Documents cell is wrapped, but it is not bold, has no number format and no border.
        EXPECT_TRUE(sheet.at("I2").wrapped);
        EXPECT_EQ(sheet.at("I2").value, "W-2: Acme\n1099-INT: First Bank");
        EXPECT_EQ(sheet.at("I2").bold, false);
        EXPECT_EQ(sheet.at("I2").number_format, "");
        EXPECT_FALSE(sheet.at("I2").thin_border_all_around);
        // The header cells and the other data columns are not wrapped.
        for (const std::string name : {"A1", "I1", "A2", "B2", "C2"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(sheet.at(name).wrapped);
        }
        expect_header_style(sheet.at("I1"));
        EXPECT_FALSE(sheet.has("H2"));  // the empty spouse e-mail stays no cell
    }
}

TEST_F(document_list_sheet, bold_labels_rewrite_every_cell_by_its_first_colon) {
    struct label_case {
        cell value;
        std::string type;  // "" when no cell is written
        std::string text;
        std::vector<inspected_run> runs;
    };
    // Each value is split at its first colon only: the label before it is bold, then the colon,
    // then the rest in plain runs. A number is written as text. An empty cell and empty text write
    // no cell.
    const std::vector<label_case> cases = {
        {"W-2: ABC Corp",
         "s",
         "W-2: ABC Corp",
         {{"W-2", true}, {":", false}, {" ABC Corp", false}}},
        {"W-2: A\n1099-INT: B",
         "s",
         "W-2: A\n1099-INT: B",
         {{"W-2", true}, {":", false}, {" A\n1099-INT: B", false}}},
        {"ann@example.com", "s", "ann@example.com", {}},
        {cell::whole_number(42), "s", "42", {}},
        {": no label", "s", ": no label", {}},  // empty bold part: refused, kept as written
        {"Note:", "s", "Note:", {}},            // nothing after the colon: refused too
        {cell(), "", "", {}},
        {"", "", "", {}},
    };
    for (const auto& [value, type, text, runs] : cases) {
        SCOPED_TRACE(value.text_form());
        table rows({"Client Number", "Documents"});
        // The same value goes into both columns, so the rewrite is shown not to depend on the
        // column.
        rows.append_row({value, value});
        document_list list;
        list.add_row(rows);
        const auto sheet = write(list, true);
        for (const std::string name : {"A2", "I2"}) {  // every column, not only "Documents"
            SCOPED_TRACE(name);
            if (type.empty()) {
                EXPECT_FALSE(sheet.has(name));
                continue;
            }
            ASSERT_TRUE(sheet.has(name));
            EXPECT_EQ(sheet.at(name).type, type);
            EXPECT_EQ(sheet.at(name).value, text);
            EXPECT_EQ(sheet.at(name).runs, runs);
        }
        expect_header_style(sheet.at("I1"));
    }
}

TEST_F(document_list_sheet, without_bold_labels_numbers_stay_numbers) {
    const auto sheet = write(one_row_list("W-2: ABC Corp"), false);
    EXPECT_EQ(sheet.at("A2").type, "n");
    const auto bold = write(one_row_list("W-2: ABC Corp"), true);
    // With bold labels on, the counter 7 is written as the string "7".
    EXPECT_EQ(bold.at("A2").type, "s");
    EXPECT_EQ(bold.at("A2").value, "7");
}

TEST_F(document_list_sheet, override_table_is_written_only_when_it_has_rows_and_columns) {
    const document_list list = one_row_list("from the list");
    table client({"Documents"});
    client.append_row({"from the override"});
    // The override is written with its own single column, so its Documents lands in A2, not in I2.
    EXPECT_EQ(write(list, false, client).at("A2").value, "from the override");

    const table no_rows({"Documents"});
    // An override with no rows is ignored, and the list is written.
    EXPECT_EQ(write(list, false, no_rows).at("I2").value, "from the list");

    table no_columns;
    no_columns.append_row(table::row_type{});
    // An override with a row but no columns is ignored as well.
    EXPECT_EQ(write(list, false, no_columns).at("I2").value, "from the list");
}

TEST_F(document_list_sheet, row_label_column_comes_first_when_asked_for) {
    table rows({"Documents"});
    rows.append_row({"first"});
    rows.append_row({"second"});
    document_list list;
    list.add_row(rows);
    const auto sheet = write(list, false, table(), true);
    expect_header_style(sheet.at("A1"));
    // The row-label header is empty, and the labels count from 0.
    EXPECT_EQ(sheet.at("A1").value, "");
    EXPECT_EQ(sheet.at("A2").value, "0");
    EXPECT_EQ(sheet.at("A3").value, "1");
    // The list's columns start one place to the right, so the second row's Documents is in J3.
    EXPECT_EQ(sheet.at("B1").value, "Client Number");
    EXPECT_EQ(sheet.at("J3").value, "second");
}

}  // namespace
}  // namespace sorvanta
