// Cleaning per table, the sort numbers of form ids, the order, labels and
// year of the document texts, the export rows of both layouts and the debug
// dump.
#include <gtest/gtest.h>

#include <cmath>

#include "lacerte_case.hpp"
#include "support/captured_log.hpp"

namespace sorvanta::testing {
namespace {

using fixtures::fixture_font;
using fixtures::line_corner;
using samples::lacerte_page;

// A section for each table the reader fills, keyed to the form id of its page. The second argument
// marks the page as required, so the direct deposit, medical, taxes and charity pages are read
// only when selected, as every_item does.
mapping_document export_mapping() {
    mapping_document mapping;
    mapping["Client"] =
        lacerte_section("1", true,
                        listed_fields({"TP First name and initial", "TP Last name",
                                       "SP First name and initial", "SP Last name"}));
    mapping["Client (page 2)"] =
        lacerte_section("1 p2", true, listed_fields({"TP E-mail address", "SP E-mail address"}));
    mapping["Direct deposit"] =
        lacerte_section("3, 6", false, listed_fields({"No.", "Direct deposit"}));
    mapping["Wages"] =
        lacerte_section("10, 13.1, 13.2", true, listed_fields({"No.", "W-2", "W-2", "W-2G"}));
    mapping["Interest"] = lacerte_section("11, 12", true, listed_fields({"1099-INT"}));
    mapping["Business"] = lacerte_section("16", true, listed_fields({"No.", "Business Name"}));
    mapping["Rental"] =
        lacerte_section("18", true, listed_fields({"No.", "Description of Property"}));
    mapping["Farm"] = lacerte_section("19", true, listed_fields({"No.", "Principal Product"}));
    mapping["Partnerships"] =
        lacerte_section("20.1,20.2", true, listed_fields({"No.", "[[YEAR]] K-1"}));
    mapping["S corporations"] = lacerte_section("20.3,20.4", true, listed_fields({"No.", "K-1 S"}));
    mapping["Medical"] = lacerte_section("25", false, listed_fields({"No.", "Medical"}));
    mapping["Taxes"] = lacerte_section("25 p2", false, listed_fields({"No.", "Taxes"}));
    mapping["Charity"] = lacerte_section("25 p3", false, listed_fields({"No.", "Charity"}));
    return mapping;
}

// Selects every optional section of export_mapping, each written as "section key | form id".
const std::vector<std::string> every_item = {"Direct deposit | 3, 6", "Medical | 25",
                                             "Taxes | 25 p2", "Charity | 25 p3"};

// The Smiths' pages, the forms deliberately out of order and some repeated.
std::vector<lacerte_page> smith_pages(const std::string& year) {
    // interest, medical and shop are each pushed twice below. This gives duplicate removal exact
    // repeats, some to drop and some to keep.
    const lacerte_page interest = page_of("11, 12", {{"1099-INT", "Bank"}});
    const lacerte_page medical = page_of("25", {{"No.", "1"}, {"Medical", "Clinic"}});
    const lacerte_page shop = page_of("16", {{"No.", "1"}, {"Business Name", "Shop"}});
    // The "1" page sits fifth, after pages with higher form ids. Page order therefore cannot
    // explain the order of the exported rows.
    return {
        page_of("25 p3", {{"No.", "1"}, {"Charity", "Food Bank"}}),
        page_of("20.3,20.4", {{"No.", "1"}, {"K-1 S", "A|B Inc"}}),
        page_of("3, 6", {{"No.", "1"}, {"Direct deposit", "First Bank 4417"}}),
        page_of("10, 13.1, 13.2", {{"No.", "1"}, {"W-2", "Zeta"}, {"W-2", "alpha"}}),
        client_page(year, {{"TP First name and initial", "John A"},
                           {"TP Last name", "Smith"},
                           {"SP First name and initial", "Mary"},
                           {"SP Last name", "Smith"}}),
        page_of("1 p2", {{"TP E-mail address", "john@example.com"}}),
        page_of("10, 13.1, 13.2", {{"No.", "2"}, {"W-2", "Acme"}, {"W-2", ""}, {"W-2G", "Casino"}}),
        interest,
        interest,
        shop,
        shop,
        page_of("16", {{"No.", "2"}, {"Business Name", "Shop"}}),
        page_of("18", {{"No.", "1"}, {"Description of Property", "Duplex"}}),
        page_of("19", {{"No.", "1"}, {"Principal Product", "Corn"}}),
        page_of("20.1,20.2", {{"No.", "1"}, {"[[YEAR]] K-1", "Oak LP"}}),
        medical,
        medical,
        page_of("25 p2", {{"No.", "1"}, {"Taxes", "County"}}),
    };
}

struct exported_organizer {
    // Printed in the scoped trace of each layout.
    const char* description;
    std::string file_name;
    std::vector<lacerte_page> pages;
    // absent marks a cell with no value, which differs from an empty text. For example, Lee's
    // client number is absent while his first name is "".
    std::vector<cell> identity;  // the first eight columns
    // Expected documents in export order, each given as its labelled and its suppressed text.
    std::vector<labelled_and_suppressed> documents;
};

// Each case is read once and then exported in every layout. For Smith, eighteen pages give sixteen
// documents. The repeated interest page and the repeated shop page numbered "1" collapse to one
// row each, while the shop numbered "2" stays. Both medical pages stay. The empty second W-2 of
// entry "2" is dropped. "Zeta" comes before "alpha" because upper-case character codes sort first.
std::vector<exported_organizer> exported_organizers() {
    // The K-1 label takes the organizer's own year, 2023 for Smith, although the export asks for
    // 2024. A "|" in a value becomes ":" in the labelled text but stays in the suppressed one. Lee
    // has no "-" in his file name, so he has no client number, and no "1 p2" page, so both of his
    // e-mail cells are absent.
    return {
        {"forms in number order, each in text order by character code",
         "Smith-318-Org.pdf",
         smith_pages("2023"),
         {"318", "Smith-318-Org", "John A", "Smith", "john@example.com", "Mary", "Smith", ""},
         {{"Direct deposit", "Direct deposit"},
          {"W-2G: Casino", "Casino"},
          {"W-2: Acme", "Acme"},
          {"W-2: Zeta", "Zeta"},
          {"W-2: alpha", "alpha"},
          {"1099-INT: Bank", "Bank"},
          {"Business: Shop", "Business: Shop"},
          {"Business: Shop", "Business: Shop"},
          {"Rent & Royalties: Duplex", "Duplex"},
          {"Farm: Corn", "Farm: Corn"},
          {"2023 K-1: Oak LP", "Oak LP"},
          {"K-1 S: A:B Inc", "A|B Inc"},
          {"Medical: Clinic", "Clinic"},
          {"Medical: Clinic", "Clinic"},
          {"Taxes: County", "County"},
          {"Charity: Food Bank", "Food Bank"}}},
        {"a year that reads empty: the tax year; no client number",
         "Lee 9.pdf",
         {client_page(""), page_of("20.1,20.2", {{"No.", "1"}, {"[[YEAR]] K-1", "Elm LP"}})},
         {absent, "Lee 9", "", "", absent, "", "", absent},
         {{"2024 K-1: Elm LP", "Elm LP"}}},
        {"no documents",
         "Kim-12-Org.pdf",
         {client_page("2024", {{"TP Last name", "Kim"}})},
         {"12", "Kim-12-Org", "", "Kim", absent, "", "", absent},
         {}},
    };
}

// Harvests and cleans in the run's order.
lacerte_organizer& cleaned(lacerte_case& organizer, const std::vector<lacerte_page>& pages,
                           const std::string& file_name) {
    // Writes the pages as a PDF named file_name, then opens a reader over it with every optional
    // item selected.
    organizer.write_pages(file_name, pages);
    lacerte_organizer& reader = organizer.reader_of(file_name, every_item);
    // Harvesting comes first, because the three cleaning steps below only edit the tables it
    // fills.
    reader.process_document_from_organizer();
    reader.remove_duplicates();
    reader.remove_rows_with_empty_values({"Prior Year"});
    reader.remove_schedule_columns();
    // The reader belongs to the lacerte_case, so the returned reference is valid only while that
    // case is alive.
    return reader;
}

TEST(lacerte_export, builds_ordered_labelled_documents_in_both_layouts) {
    struct layout {
        bool single_row;
        bool suppress;
    };
    // All four combinations of single-row layout and suppressed labels.
    const layout layouts[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& organizer : exported_organizers()) {
        // A fresh case for each organizer, so no pages or tables carry over from one organizer to
        // the next.
        lacerte_case reading(export_mapping());
        const lacerte_organizer& reader = cleaned(reading, organizer.pages, organizer.file_name);
        // The export leaves the tables as they are, so one reader serves
        // every layout.
        for (const auto [single_row, suppress] : layouts) {
            SCOPED_TRACE(::testing::Message() << organizer.description << ", single row "
                                              << single_row << ", suppressed " << suppress);
            // "2024" is the run's tax year. It is used only where the organizer has no year of its
            // own, as for Lee.
            const table rows = reader.create_export_dataframe(single_row, "2024", suppress);
            // The columns are the same in every layout; only the rows change.
            EXPECT_EQ(rows.columns(), export_columns());
            expect_rows(rows, expected_export_rows(organizer.identity, organizer.documents,
                                                   single_row, suppress));
        }
    }
}

TEST(lacerte_export, the_year_placeholder_takes_the_organizers_own_year_first) {
    struct year_case {
        const char* description;
        std::vector<lacerte_page> pages;
        std::string document;
    };
    const lacerte_page k1 = page_of("20.1,20.2", {{"No.", "1"}, {"[[YEAR]] K-1", "Oak LP"}});
    // The organizer's own "2022" wins over the run's "2030". An empty year line, or no "1" page at
    // all, falls back to 2030.
    const std::vector<year_case> cases = {
        {"the organizer's year", {client_page("2022"), k1}, "2022 K-1: Oak LP"},
        {"an empty year", {client_page(""), k1}, "2030 K-1: Oak LP"},
        {"no year at all", {k1}, "2030 K-1: Oak LP"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        lacerte_case reading(export_mapping());
        // The file name stays the same in every case; only the source of the year changes.
        const lacerte_organizer& reader = cleaned(reading, row.pages, "Smith-318-Org.pdf");
        expect_rows(
            reader.create_export_dataframe(false, "2030", false).select_columns({"Documents"}),
            {{row.document}});
    }
}

TEST(lacerte_cleaning, drops_repeated_rows_except_itemized_deductions_and_direct_deposits) {
    lacerte_case reading(export_mapping());
    std::vector<lacerte_page> pages = smith_pages("2024");
    // A second direct deposit page identical to the first. Direct deposits are exempt from
    // duplicate removal, so two rows remain.
    pages.push_back(page_of("3, 6", {{"No.", "1"}, {"Direct deposit", "First Bank 4417"}}));
    pages.push_back(pages[4]);  // the "1" page again
    const lacerte_entry_tables& tables =
        cleaned(reading, pages, "Smith-318-Org.pdf").entry_tables();
    // The interest page appears twice but leaves only one row.
    expect_rows(tables.dataframe_interest_dividends, {{"11, 12", "1099-INT", "Bank"}});
    // Shop under entity numbers 1 and 2 gives two rows; only the repeat of entity 1 is dropped.
    expect_rows(tables.dataframe_schedule_c, {{"16", "1", "Shop"}, {"16", "2", "Shop"}});
    expect_rows(tables.dataframe_schedule_e, {{"18", "1", "Duplex"}});
    expect_rows(tables.dataframe_schedule_f, {{"19", "1", "Corn"}});
    // The medical row stays twice, and the rows keep page order, with "25 p3" first as in
    // smith_pages.
    expect_rows(tables.dataframe_itemized_deductions, {{"25 p3", "Charity", "Food Bank"},
                                                       {"25", "Medical", "Clinic"},
                                                       {"25", "Medical", "Clinic"},
                                                       {"25 p2", "Taxes", "County"}});
    // Both rows hold an empty value, which shows that removing empty values does not touch this
    // table.
    expect_rows(tables.dataframe_direct_deposits,
                {{"3, 6", "Direct deposit", ""}, {"3, 6", "Direct deposit", ""}});
    // The second "1" page adds nothing; the empty e-mail stays.
    expect_rows(tables.dataframe_form_info, {{"1", "TP First name and initial", "John A"},
                                             {"1", "TP Last name", "Smith"},
                                             {"1", "SP First name and initial", "Mary"},
                                             {"1", "SP Last name", "Smith"},
                                             {"1 p2", "TP E-mail address", "john@example.com"},
                                             {"1 p2", "SP E-mail address", ""}});
}

// Two spans of no-break spaces read as one blank: a text, but a blank one.
fixtures::fixture_line blank_line_at(double x, double y) {
    // A line anchored at its top-left corner at (x, y). The test below shows it harvested as " ",
    // a single blank.
    return fixtures::fixture_line{
        {{"\u00A0", fixture_font::helvetica}, {"\u00A0", fixture_font::helvetica_bold}},
        line_corner::top_left,
        x,
        y,
        10};
}

TEST(lacerte_cleaning, drops_blank_wages_interest_and_k1_but_keeps_blank_deductions) {
    mapping_document mapping;
    mapping["Wages"] = lacerte_section("10, 13.1, 13.2", true, listed_fields({"W-2"}));
    mapping["Interest"] = lacerte_section("11, 12", true, listed_fields({"1099-INT"}));
    mapping["Partnerships"] = lacerte_section("20.1,20.2", true, listed_fields({"K-1"}));
    mapping["Medical"] = lacerte_section("25", true, listed_fields({"Medical"}));
    std::vector<lacerte_page> pages;
    // One page per section, each holding only the blank line at (60, 144).
    for (const std::string form_id : {"10, 13.1, 13.2", "11, 12", "20.1,20.2", "25"}) {
        pages.push_back(lacerte_page{form_id, {}, {blank_line_at(60, 144)}});
    }
    lacerte_case reading(mapping);
    lacerte_organizer& reader = reading.harvest(pages);
    const lacerte_entry_tables& tables = reader.entry_tables();
    // Before cleaning, the blank reaches the table as a single space.
    expect_rows(tables.dataframe_wages_pension_gambling, {{"10, 13.1, 13.2", "W-2", " "}});
    // The single space counts as empty for wage, interest and K-1 rows, but the deduction row
    // survives.
    reader.remove_rows_with_empty_values({"Prior Year"});
    EXPECT_TRUE(tables.dataframe_wages_pension_gambling.has_no_rows());
    EXPECT_TRUE(tables.dataframe_interest_dividends.has_no_rows());
    EXPECT_TRUE(tables.dataframe_k1.has_no_rows());
    expect_rows(tables.dataframe_itemized_deductions, {{"25", "Medical", " "}});
    // With labels suppressed, the kept deduction exports as a document of one blank.
    expect_rows(reader.create_export_dataframe(false, "2024", true).select_columns({"Documents"}),
                {{" "}});
}

TEST(lacerte_cleaning, leaves_three_columns_in_each_schedule_table) {
    lacerte_case reading(export_mapping());
    const lacerte_entry_tables& tables =
        cleaned(reading, smith_pages("2024"), "Smith-318-Org.pdf").entry_tables();
    // Schedule C names its description column "Entity Description" rather than the mapping's
    // "Business Name". Schedules E and F keep the mapping's field names.
    EXPECT_EQ(tables.dataframe_schedule_e.columns(),
              (std::vector<std::string>{"Form ID", "Entity Number", "Description of Property"}));
    EXPECT_EQ(tables.dataframe_schedule_c.columns(),
              (std::vector<std::string>{"Form ID", "Entity Number", "Entity Description"}));
    EXPECT_EQ(tables.dataframe_schedule_f.columns(),
              (std::vector<std::string>{"Form ID", "Entity Number", "Principal Product"}));
}

TEST(lacerte_sort_number, reads_the_first_number_of_every_form_id) {
    // Only the text before the first comma is read. " pN" adds N tenths, so "25 p2" gives 25.2,
    // and " cont" adds a hundredth, so "25 p3 cont" gives 25.31. Outer blanks are trimmed and
    // leading letters skipped, so "A12" gives 12.
    const std::vector<std::pair<std::string, double>> cases = {
        {"1", 1},
        {"1 p2", 1.2},
        {"3, 6", 3},
        {"10, 13.1, 13.2", 10},
        {"11, 12", 11},
        {"16", 16},
        {"18", 18},
        {"19", 19},
        {"20.1,20.2", 20.1},
        {"20.3,20.4", 20.3},
        {"25", 25},
        {"25 p2", 25.2},
        {"25 p3", 25.3},
        {"11 cont", 11.01},
        {"25 p3 cont", 25.31},
        {" 7.5 ", 7.5},
        {"A12", 12},
        {"12 pp3", 12.3},
    };
    for (const auto& [form_id, number] : cases) {
        SCOPED_TRACE(form_id);
        // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place. This way a
        // computed 25 + 0.2 still matches the literal 25.2.
        EXPECT_DOUBLE_EQ(lacerte_organizer::extract_first_number_from_form_id(form_id), number);
    }
    // Pieces without a number sort after every other.
    for (const std::string form_id : {"", "cont", "1.2.3", "x, 4"}) {
        SCOPED_TRACE(form_id);
        // "x, 4" fails because only the piece before the comma counts, and "1.2.3" is no number.
        // Infinity sorts all of these last.
        EXPECT_TRUE(std::isinf(lacerte_organizer::extract_first_number_from_form_id(form_id)));
    }
}

TEST(lacerte_debug_dump, lists_the_identification_and_every_table_in_order_at_debug_level) {
    lacerte_case reading(export_mapping());
    // Harvesting only, with no cleaning, so the dump shows the tables as the harvest leaves them.
    lacerte_organizer& reader = reading.harvest(smith_pages("2024"), every_item);
    // The identification lines come first, then the nine tables in this order. client_name prints
    // as None because the file name gives no name.
    expect_debug_dump(
        [&reader] { reader.print_all_data_in_self(); }, "resources.lacerte_organizer",
        {"file_name_without_extension = Smith-318-Org", "client_number = 318", "client_name = None",
         "year = 2024"},
        {"dataframe_form_info", "dataframe_wages_pension_gambling", "dataframe_interest_dividends",
         "dataframe_k1", "dataframe_schedule_c", "dataframe_schedule_e", "dataframe_schedule_f",
         "dataframe_itemized_deductions", "dataframe_direct_deposits"});
}

TEST(lacerte_cleaning, logs_each_step_at_debug_level) {
    lacerte_case reading(export_mapping());
    // Captures from debug level up, so both the INFO line and the DEBUG lines are kept.
    captured_log log(logging::level::debug);
    const lacerte_organizer& reader =
        cleaned(reading, {page_of("11, 12", {{"1099-INT", "Bank"}})}, "Smith-318-Org.pdf");
    // A single-row export, whose ordering asks for the sort number of the one form id and so logs
    // the extraction line.
    reader.create_export_dataframe(true, "2024", false);
    for (const std::string line :
         {"DEBUG - Removing duplicates", "DEBUG - Removing rows with empty values",
          "DEBUG - Removing schedule columns", "INFO - Creating export dataframe",
          "DEBUG - Extracting first number from form id: 11, 12"}) {
        // Each line carries the logger name and the level before its message.
        EXPECT_TRUE(log.has_line("resources.lacerte_organizer - " + line)) << line;
    }
}

}  // namespace
}  // namespace sorvanta::testing
