// Cleaning, continuation lines, the order and labels of the document texts,
// the export rows of both layouts and the debug dump.
#include <gtest/gtest.h>

#include <algorithm>

#include "cch_case.hpp"
#include "support/captured_log.hpp"

namespace sorvanta::testing {
namespace {

using samples::cch_page;

// Gives one section for each group of document texts, keyed by the form id that the test pages
// carry. Only "Taxes" is built with false. The export test selects it as "Taxes | 14A", and its
// County document then appears in the Smith rows.
mapping_document export_mapping() {
    mapping_document mapping;
    mapping["Info"] = mapped_section(
        "3", true,
        {mapped_field("TP First name and initial", 216, 156),
         mapped_field("TP Last name", 216, 180), mapped_field("TP E-mail address", 216, 204),
         mapped_field("SP First name and initial", 396, 156),
         mapped_field("SP Last name", 396, 180), mapped_field("SP E-mail address", 396, 204)});
    mapping["Wages"] = mapped_section("3A", true, pairs("W2", 3));
    mapping["Dividends"] = mapped_section("5B", true, pairs("1099-DIV", 1));
    mapping["Brokerage"] = mapped_section(
        "5EA", true, {mapped_field("Payer Name", 60, 144), mapped_field("Account No", 324, 144)});
    mapping["Business"] = mapped_section(
        "6", true, {mapped_field("Business Name", 144, 144), mapped_field("EIN", 144, 168)});
    // Two "1099R" fields at the same x, one row apart. Page "9A" continues the list with one more.
    mapping["Pensions"] =
        mapped_section("9", true, {mapped_field("1099R", 36, 144), mapped_field("1099R", 36, 168)});
    mapping["Pensions continued"] = mapped_section("9A", true, {mapped_field("1099R", 36, 144)});
    mapping["Rental"] = mapped_section(
        "10", true, {mapped_field("Business Name (Description of Property)", 144, 144)});
    // "[[YEAR]]" in this field name is expected to become the organizer's year. For Smith that is
    // 2023, from the "3" page; for Brown, which has no "3" page, it is 2024, from the file name.
    // The K-1 text keeps its full label even when labels are suppressed.
    mapping["K-1"] = mapped_section("11", true, column({"[[YEAR]] K-1"}));
    mapping["Farm"] = mapped_section("12", true, {mapped_field("Principal Product", 144, 144)});
    // A presence field: the value "1,200" on Brown's page is expected to give the text "
    // Gambling", which is the field name with a leading space, not the value.
    mapping["Misc income"] = mapped_section("13", true, {presence_field("Gambling", 60, 144)});
    mapping["Taxes"] = mapped_section("14A", false, column({"Real Estate Taxes"}));
    mapping["Misc items"] = mapped_section("18", true, column({"1098-T"}));
    mapping["State"] = mapped_section("20A", true, {presence_field("State 1st Quarter", 60, 144)});
    return mapping;
}

// The Smiths' pages, the sections deliberately out of order.
std::vector<cch_page> smith_pages() {
    // The year 2023 on this page differs from the 2024 in the file name, so tests can tell which
    // source a year came from. No spouse e-mail is given, so the last identity column is expected
    // empty.
    cch_page identification = identification_page("Smiths 318", "2023");
    identification.texts = {{"TP First name and initial", "John A"},
                            {"TP Last name", "Smith"},
                            {"TP E-mail address", "john@example.com"},
                            {"SP First name and initial", "Mary"},
                            {"SP Last name", "Smith"}};
    // The pages run in scrambled order, yet the expected documents follow a fixed section order.
    // The "W2" with an empty TSJ is expected to join "ACME" above it as "ACME CORP INC". The "T "
    // and "J " prefixes are expected to drop from the 1099R names. "Acme" is expected before
    // "acme", the reverse of page order, and both are kept. The account "4417-3310" is expected to
    // show only as "3310".
    return {
        page_of("20A", {{"State 1st Quarter", "650"}}),
        page_of("3A", {{"TSJ", "T"},
                       {"W2", "ACME"},
                       {"TSJ", ""},
                       {"W2", "CORP INC"},
                       {"TSJ", "S"},
                       {"W2", "Beta LLC"}}),
        identification,
        page_of("9", {{"1099R", "T acme"}, {"1099R", "T Acme"}}),
        page_of("14A", {{"Real Estate Taxes", "County"}}),
        page_of("10", {{"Business Name (Description of Property)", "Duplex"}}),
        page_of("11", {{"[[YEAR]] K-1", "Partners LP"}}),
        page_of("5EA", {{"Payer Name", "Schwab"}, {"Account No", "4417-3310"}}),
        page_of("5B", {{"TSJ", "J"}, {"1099-DIV", "Fund"}}),
        page_of("9A", {{"1099R", "J Annuity"}}),
    };
}

// No "3" page: the people stay absent, the year comes from the file name.
std::vector<cch_page> brown_pages() {
    // "Alone Inc" has an empty TSJ but no row above it, so it stays on its own. "Globex" on two
    // pages is expected twice. The two "6" pages with empty business names are expected to give a
    // single "Business: " row, and the EIN is expected in no text.
    return {
        page_of("3A", {{"TSJ", ""}, {"W2", "Alone Inc"}, {"TSJ", "T"}, {"W2", "Globex"}}),
        page_of("3A", {{"TSJ", "T"}, {"W2", "Globex"}}),
        page_of("6", {{"Business Name", ""}, {"EIN", "12-3456789"}}),
        page_of("6", {{"Business Name", ""}}),
        page_of("11", {{"[[YEAR]] K-1", "Alpha LP"}}),
        page_of("13", {{"Gambling", "1,200"}}),
        page_of("12", {{"Principal Product", "Corn"}}),
        page_of("18", {{"1098-T", "State U"}}),
    };
}

struct exported_organizer {
    const char* description;
    std::vector<cch_page> pages;
    std::string file_name;
    // `absent` and "" differ: Brown has no "3" page and expects absent, while Lee's "3" page has
    // no names and expects "".
    std::vector<cell> identity;                                  // the first eight columns
    std::vector<std::pair<std::string, std::string>> documents;  // labelled, suppressed
};

std::vector<exported_organizer> exported_organizers() {
    return {
        {"sections in order, continuation lines joined",
         smith_pages(),
         "2024 X318 Smith.pdf",
         {"318", "2024 X318 Smith", "John A", "Smith", "john@example.com", "Mary", "Smith", ""},
         {{"W2: ACME CORP INC", "ACME CORP INC"},
          {"W2: Beta LLC", "Beta LLC"},
          {"1099-DIV: Fund", "Fund"},
          {"Brokerage 1099: Schwab - 3310", "Schwab - 3310"},
          {"1099R: Acme", "Acme"},
          {"1099R: acme", "acme"},
          {"1099R: Annuity", "Annuity"},
          {"Rent & Royalties: Duplex", "Duplex"},
          {"2023 K-1: Partners LP", "2023 K-1: Partners LP"},
          {"Deductions - Real Estate Taxes: County", "County"},
          {"Estimate Payment: State 1st Quarter", "State 1st Quarter"}}},
        {"no 3 page; repeated W-2s stay, repeated businesses go",
         brown_pages(),
         "2024 X422 Brown.pdf",
         {"422", "2024 X422 Brown", absent, absent, absent, absent, absent, absent},
         {{"W2: Alone Inc", "Alone Inc"},
          {"W2: Globex", "Globex"},
          {"W2: Globex", "Globex"},
          {"Business: ", ""},
          {"2024 K-1: Alpha LP", "2024 K-1: Alpha LP"},
          {"Farm: Corn", "Corn"},
          {"Misc Income:  Gambling", " Gambling"},
          {"Misc Items: 1098-T State U", "1098-T State U"}}},
        {"no documents; a 3 page without names gives empty ones",
         {identification_page("Lee 9", "2024")},
         "2024 X9 Lee.pdf",
         {"9", "2024 X9 Lee", "", "", "", "", "", ""},
         {}},
    };
}

// In single-row layout all texts are joined by newlines into one cell of one row; otherwise each
// text gets its own row. For Lee, with no documents, that means one row with an empty cell in
// single-row layout, and no rows at all otherwise.
std::vector<std::vector<cell>> expected_rows(const exported_organizer& organizer, bool single_row,
                                             bool suppress) {
    std::vector<std::string> texts;
    for (const auto& [labelled, suppressed] : organizer.documents) {
        texts.push_back(suppress ? suppressed : labelled);
    }
    std::vector<std::vector<cell>> rows;
    const auto add = [&](const std::string& documents) {
        rows.push_back(organizer.identity);
        rows.back().push_back(documents);
    };
    if (single_row) {
        std::string joined;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            joined += (i == 0 ? "" : "\n") + texts[i];
        }
        add(joined);
    } else {
        for (const auto& text : texts) {
            add(text);
        }
    }
    return rows;
}

// Every organizer is checked in all four combinations of layout and suppression. Each combination
// uses a new case folder, because each read writes the PDF again and replaces the case's reader.
// The three cleaning calls run in the same order as in the cleaning test below, before the export.
TEST(cch_export, builds_ordered_labelled_documents_in_both_layouts) {
    for (const auto& organizer : exported_organizers()) {
        for (const bool single_row : {false, true}) {
            for (const bool suppress : {false, true}) {
                SCOPED_TRACE(::testing::Message() << organizer.description << ", single row "
                                                  << single_row << ", suppressed " << suppress);
                cch_case reading(export_mapping());
                cch_organizer& reader =
                    reading.read(organizer.pages, {"Taxes | 14A"}, organizer.file_name);
                reader.process_document_from_organizer();
                reader.remove_rows_with_empty_values();
                reader.remove_schedule_columns();
                reader.remove_duplicates();
                const table rows = reader.create_export_dataframe(single_row, suppress);
                EXPECT_EQ(rows.columns(), export_columns());
                expect_rows(rows, expected_rows(organizer, single_row, suppress));
            }
        }
    }
}

// Removing empty values still leaves four schedule C rows, even though every business name is
// empty. Only removing the schedule columns and then duplicates brings them down to one row. The
// two identical Globex wage rows are expected to survive deduplication.
TEST(cch_export, cleaning_keeps_the_schedules_and_drops_blank_keys) {
    cch_case reading(export_mapping());
    cch_organizer& reader = reading.harvest(brown_pages());
    reader.remove_rows_with_empty_values();
    const cch_entry_tables& cleaned = reader.entry_tables();
    EXPECT_EQ(cleaned.dataframe_schedule_c.row_count(), 4u);
    reader.remove_schedule_columns();
    reader.remove_duplicates();
    expect_rows(reader.entry_tables().dataframe_schedule_c, {{"6", ""}});
    expect_rows(reader.entry_tables().dataframe_misc_income, {{"13", "", "Gambling"}});
    expect_rows(
        reader.entry_tables().dataframe_wages_pension_gambling,
        {{"3A", "W2", "", "Alone Inc"}, {"3A", "W2", "T", "Globex"}, {"3A", "W2", "T", "Globex"}});
}

// Rows whose TSJ is exactly "" are expected to join the row above with a space. The join crosses
// sections, so "INC" from section 9 joins "ACME" of 3A. The first row has nothing above it and
// stays. An absent TSJ ends the run instead of joining. The bare identification page only provides
// a reader to call roll_up_data on.
TEST(cch_export, roll_up_joins_runs_of_continuation_rows_into_the_row_above) {
    cch_case reading(export_mapping());
    const cch_organizer& reader = reading.read({identification_page("X 1", "2024")});
    table wages({"Section", "Type", "TSJ", "Source Name"});
    wages.append_row({"3A", "W2", "", "First"});
    wages.append_row({"3A", "W2", "T", "ACME"});
    wages.append_row({"3A", "W2", "", "CORP"});
    wages.append_row({"9", "1099R", "", "INC"});
    wages.append_row({"9", "1099R", absent, "Absent marker"});
    wages.append_row({"9", "1099R", "S", "Plan"});
    expect_rows(reader.roll_up_data(wages, "TSJ", "Source Name"),
                {{"3A", "W2", "", "First"},
                 {"3A", "W2", "T", "ACME CORP INC"},
                 {"9", "1099R", absent, "Absent marker"},
                 {"9", "1099R", "S", "Plan"}});
}

// harvest uses the default file name "2024 X318 Smith.pdf" even though these are Brown's pages, so
// the printed rows carry that name. No cleaning step runs before the export here.
TEST(cch_export, writes_the_rows_to_standard_output) {
    cch_case reading(export_mapping());
    cch_organizer& reader = reading.harvest(brown_pages());
    ::testing::internal::CaptureStdout();
    reader.create_export_dataframe(false, false);
    const std::string trace = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("2024 X318 Smith"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Misc Income:  Gambling"), std::string::npos) << trace;
}

// The first message is not checked. A rule of 45 "+" signs is expected right after it and again as
// the last message. Between the rules come four identification lines, then each table in a fixed
// order. The client name "JOHN SMITH" comes from the identification page's default names, and the
// year 2023 comes from the "3" page.
TEST(cch_debug_dump, lists_the_identification_and_every_table_in_order_at_debug_level) {
    cch_case reading(export_mapping());
    cch_organizer& reader = reading.harvest(smith_pages());
    const std::vector<std::string> messages =
        debug_dump_messages(reader, "resources.cch_organizer");
    const std::string rule(45, '+');
    ASSERT_GE(messages.size(), 6u);
    EXPECT_EQ(messages[1], rule);
    EXPECT_EQ(messages[2], "file_name_without_extension = 2024 X318 Smith");
    EXPECT_EQ(messages[3], "client_number = 318");
    EXPECT_EQ(messages[4], "client_name = JOHN SMITH");
    EXPECT_EQ(messages[5], "year = 2023");
    EXPECT_EQ(messages.back(), rule);
    const std::vector<std::string> table_names = {"dataframe_form_info",
                                                  "dataframe_schedule_e",
                                                  "dataframe_k1",
                                                  "dataframe_schedule_c",
                                                  "dataframe_schedule_f",
                                                  "dataframe_wages_pension_gambling",
                                                  "dataframe_interest_dividends",
                                                  "dataframe_brokerage_statement",
                                                  "dataframe_deductions",
                                                  "dataframe_misc_items",
                                                  "dataframe_tax_payments",
                                                  "dataframe_misc_income"};
    EXPECT_EQ(dumped_table_names(messages), table_names);
    // A dumped row is expected as its index followed by quoted cells. Because the first wage row
    // shows just "ACME", the continuation line is not yet joined after harvesting.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "0: \"3A\" \"W2\" \"T\" \"ACME\""),
              messages.end());
}

}  // namespace
}  // namespace sorvanta::testing
