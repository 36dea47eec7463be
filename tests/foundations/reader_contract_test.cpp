/*
 * Tests the shared helpers that organizer readers build on. These cover how a document label is
 * rewritten, how export rows are built from an identity and document texts, and how selected form
 * ids are read from list values. They also check which pages are harvested under a mapping, how
 * document texts and people are taken from tables, and that progress is shown before each page is
 * processed.
 */
#include "organizer_foundations/reader_contract.hpp"

#include <gtest/gtest.h>

#include "organizer_foundations/document_texts.hpp"

namespace sorvanta {
namespace {

// One label case: the raw text, whether its label is suppressed, the bar style, and the text
// expected.
struct label_case {
    std::string text;
    bool suppress;
    label_style style;
    std::string expected;
};

TEST(reader_contract, label_treatment) {
    // Suppressing drops everything up to the first "| ", and the rest is then left as it is.
    // every_bar_to_colon turns each bar into a colon, while bar_blank_to_colon_blank turns only "|
    // " into ": ". Text without "| " is unchanged.
    const label_case cases[] = {
        {"W-2| ABC Corp", false, label_style::every_bar_to_colon, "W-2: ABC Corp"},
        {"W-2| ABC Corp", true, label_style::every_bar_to_colon, "ABC Corp"},
        {"K-1| A|B LLC", false, label_style::every_bar_to_colon, "K-1: A:B LLC"},
        {"K-1| A|B LLC", false, label_style::bar_blank_to_colon_blank, "K-1: A|B LLC"},
        {"K-1| A|B LLC", true, label_style::every_bar_to_colon, "A|B LLC"},
        {"K-1| A|B LLC", true, label_style::bar_blank_to_colon_blank, "A|B LLC"},
        {"K-1: Smith LP", true, label_style::every_bar_to_colon, "K-1: Smith LP"},
        {"Name| with| two", true, label_style::bar_blank_to_colon_blank, "with| two"},
    };
    for (const auto& [text, suppress, style, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(apply_label_treatment(text, suppress, style), expected);
    }
}

// The fifth value is an absent cell; the check below shows that it lands in "Taxpayer Email".
export_identity smith() {
    return {"318", "Smith_2024", "Ann", "Smith", cell(), "Bo", "Smith", "bo@example.com"};
}

TEST(reader_contract, single_row_joins_documents_and_exists_without_any) {
    // Passing true joins every document into one row, separated by a newline.
    const auto joined = build_export_rows(smith(), {"W-2: A", "W-2: B"}, true);
    ASSERT_EQ(joined.row_count(), 1u);
    EXPECT_EQ(joined.at(0, "Documents"), cell("W-2: A\nW-2: B"));
    EXPECT_TRUE(joined.at(0, "Taxpayer Email").is_absent());
    EXPECT_EQ(joined.columns(), export_columns());

    // With no documents the single row still exists, with an empty Documents cell.
    const auto empty = build_export_rows(smith(), {}, true);
    ASSERT_EQ(empty.row_count(), 1u);
    EXPECT_EQ(empty.at(0, "Documents"), cell(""));
}

TEST(reader_contract, one_row_per_document_and_none_without_any) {
    // Passing false gives one row per document, and the extra name adds a counter column first.
    const auto rows = build_export_rows(smith(), {"W-2: A", "W-2: B"}, false, "Client Counter");
    ASSERT_EQ(rows.row_count(), 2u);
    EXPECT_EQ(rows.columns().front(), "Client Counter");
    EXPECT_EQ(rows.at(1, "Documents"), cell("W-2: B"));
    EXPECT_EQ(rows.at(1, "Spouse Email"), cell("bo@example.com"));
    // With one row per document, no documents give no rows.
    EXPECT_EQ(build_export_rows(smith(), {}, false).row_count(), 0u);
}

// Each list value is split on " | " and its second piece is taken, so "Odd | 14 | extra" gives
// "14". A value without the separator throws invalid_argument.
TEST(reader_contract, selected_form_ids_take_the_second_piece) {
    EXPECT_EQ(selected_form_ids({"Brokerage | 5EA", "Odd | 14 | extra"}),
              (std::vector<std::string>{"5EA", "14"}));
    EXPECT_TRUE(selected_form_ids({}).empty());
    EXPECT_THROW(selected_form_ids({"no separator"}), std::invalid_argument);
}

TEST(reader_contract, page_rule) {
    // "14A" has a required section and is harvested unasked, while "14" has only an optional one
    // and is harvested only when selected. An empty label never is. The label key defaults to
    // "form_label", so "25 p2" matches only under "form_id". The non-object member 5 is passed
    // over without failing.
    const auto mapping = mapping_document::parse(R"({
        "Taxes optional": {"form_label": "14A", "required": false, "order": 1},
        "Taxes required": {"form_label": "14A", "required": true},
        "Medical": {"form_label": "14", "required": false, "order": 2},
        "Lacerte style": {"form_id": "25 p2", "required": true},
        "Not a section": 5})");
    EXPECT_TRUE(page_is_harvested(mapping, "14A", {}));
    EXPECT_FALSE(page_is_harvested(mapping, "14", {}));
    EXPECT_TRUE(page_is_harvested(mapping, "14", {"14"}));
    EXPECT_FALSE(page_is_harvested(mapping, "", {}));
    EXPECT_TRUE(page_is_harvested(mapping, "25 p2", {}, "form_id"));
    EXPECT_FALSE(page_is_harvested(mapping, "25 p2", {}));
    // The first section in file order wins even though it is the optional one.
    EXPECT_EQ(first_section_with_label(mapping, "14A"), "Taxes optional");
    EXPECT_FALSE(first_section_with_label(mapping, "99").has_value());
}

TEST(reader_contract, document_texts_of_a_table) {
    // The rows hold a full name, an empty name, an empty type with an absent name, and a name that
    // is a single blank.
    table entries({"Type", "Name"});
    entries.append_row({"1099INT", "First Bank"});
    entries.append_row({"1099DIV", ""});
    entries.append_row({"", cell()});
    entries.append_row({"1099R", " "});
    struct text_case {
        const char* description;
        document_text_form form;
        std::vector<std::string> expected;
    };
    // An absent source is written as empty text. With only_rows_with_source, rows whose source is
    // empty or absent are dropped, but the blank one is kept.
    const std::vector<text_case> cases = {
        {"label from the row",
         {.label_column = "Type", .source_column = "Name"},
         {"1099INT| First Bank", "1099DIV| ", "| ", "1099R|  "}},
        {"fixed label and another separator",
         {.label = "K-1", .separator = ": ", .source_column = "Name"},
         {"K-1: First Bank", "K-1: ", "K-1: ", "K-1:  "}},
        {"fixed text before the row's label",
         {.label = "Deductions - ", .label_column = "Type", .source_column = "Name"},
         {"Deductions - 1099INT| First Bank", "Deductions - 1099DIV| ", "Deductions - | ",
          "Deductions - 1099R|  "}},
        {"only rows with a source: blanks count, empty and absent do not",
         {.label_column = "Type", .source_column = "Name", .only_rows_with_source = true},
         {"1099INT| First Bank", "1099R|  "}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(document_texts_of(entries, row.form), row.expected);
    }
    // Naming a column the table lacks throws table_error.
    EXPECT_THROW(document_texts_of(entries, {.source_column = "Missing"}), table_error);
}

TEST(reader_contract, people_come_from_the_first_row_of_each_item) {
    table form_info({"Item Description", "Prior Year"});
    form_info.append_row({"TP First", "Ann"});
    form_info.append_row({"TP First", "Later"});
    form_info.append_row({"SP Email", ""});
    export_identity identity;
    // Only the first row of an item counts, so "Ann" is kept and not "Later". Items with no row
    // stay absent, and an empty value is kept as an empty cell.
    take_people_from_form_info(identity, form_info, "Item Description", "Prior Year",
                               {.taxpayer_first_name = "TP First",
                                .taxpayer_last_name = "TP Last",
                                .taxpayer_email = "TP Email",
                                .spouse_first_name = "SP First",
                                .spouse_last_name = "SP Last",
                                .spouse_email = "SP Email"});
    EXPECT_EQ(identity.taxpayer_first_name, cell("Ann"));
    EXPECT_TRUE(identity.taxpayer_last_name.is_absent());
    EXPECT_TRUE(identity.taxpayer_email.is_absent());
    EXPECT_EQ(identity.spouse_email, cell(""));
}

TEST(reader_contract, page_loop_shows_progress_before_each_page) {
    // The recorder logs status texts into the same list as the page calls, so their order can be
    // checked.
    struct recorded : progress_display {
        void show_status_text(const std::string& text) override { events.push_back(text); }
        std::vector<std::string> events;
    } progress;
    process_pages_with_progress(progress, "Smith", 2, [&](int page_index) {
        progress.events.push_back("page " + std::to_string(page_index));
    });
    // Progress counts pages from 1 while the callback gets indexes from 0.
    EXPECT_EQ(progress.events,
              (std::vector<std::string>{"Org: Smith | Processing page 1 of 2", "page 0",
                                        "Org: Smith | Processing page 2 of 2", "page 1"}));
}

}  // namespace
}  // namespace sorvanta
