// Identification, the file-name fallbacks, page recognition, the page rule
// and page progress.
#include <gtest/gtest.h>

#include "cch_case.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"
#include "support/captured_log.hpp"

namespace sorvanta::testing {
namespace {

using fixtures::line_at;
using fixtures::line_corner;
using samples::cch_page;

// Two required sections, one for each form id these tests put on pages: "3" is the page
// identification reads and "3A" a wages page. Because both are required, every page written here
// is harvested without any checklist selection.
mapping_document identification_mapping() {
    mapping_document mapping;
    mapping["Taxpayer and Spouse Information"] = mapped_section("3", true, {});
    mapping["Wages"] = mapped_section("3A", true, pairs("W2", 2));
    return mapping;
}

// One row of the identification table. The three optional members are the expected reads:
// std::nullopt means the reader reports nothing, while an empty string means a value was found and
// it was empty, so the two must be kept apart when adding rows.
struct identification_case {
    const char* description;
    std::string file_name;
    std::string product;
    std::vector<cch_page> pages;
    std::optional<std::string> client_name;
    std::optional<std::string> client_number;
    std::optional<std::string> year;
};

TEST(cch_identification, reads_the_three_page_and_falls_back_on_the_file_name) {
    const cch_page wages = page_of("3A", {{"TSJ", "T"}, {"W2", "ACME"}});
    // The rows trace the fallbacks. With Axcess, "2024 X318 Smith.pdf" is expected to give year
    // "2024" from its first word and client number "318" from "X318". With Pro System,
    // "24I_318_Smith.pdf" gives "318" from between the underscores and "20" plus the name's first
    // two characters, "2024", as the year, which is why "Smith.pdf" gives "20Sm". A 3 page's
    // values win over the file name's wherever the page sits, and only the first 3 page is read.
    const std::vector<identification_case> cases = {
        {"the 3 page gives all three",
         "2024 X318 Smith.pdf",
         "Axcess",
         {identification_page("John A & Mary B Smith  4711", "2023", "JOHN A", "SMITH")},
         "JOHN A SMITH",
         "4711",
         "2023"},
        {"the first 3 page counts, wherever it is",
         "x.pdf",
         "Axcess",
         {wages, identification_page("Top 12", "2024", "ANN", "LEE"),
          identification_page("Top 13", "2022", "BO", "KIM")},
         "ANN LEE",
         "12",
         "2024"},
        {"Axcess: no client number on the page",
         "2024 X318 Smith.pdf",
         "Axcess",
         {identification_page("", "2023")},
         "JOHN SMITH",
         "318",
         "2023"},
        {"Axcess: no 3 page",
         "2024 X318 Smith.pdf",
         "Axcess",
         {wages},
         std::nullopt,
         "318",
         "2024"},
        {"Pro System: no 3 page",
         "24I_318_Smith.pdf",
         "Pro System",
         {wages},
         std::nullopt,
         "318",
         "2024"},
        {"Axcess name without a blank leaves the client number absent",
         "Smith.pdf",
         "Axcess",
         {identification_page("", "2024")},
         "JOHN SMITH",
         std::nullopt,
         "2024"},
        {"Pro System name without an underscore",
         "Smith.pdf",
         "Pro System",
         {wages},
         std::nullopt,
         std::nullopt,
         "20Sm"},
        {"a year found empty on the page stays empty",
         "2024 X318 Smith.pdf",
         "Axcess",
         {identification_page("Client 318", "")},
         "JOHN SMITH",
         "318",
         ""},
        {"empty names still give a name of one blank",
         "2024 X318 Smith.pdf",
         "Axcess",
         {identification_page("Client 318", "2024", "", "")},
         " ",
         "318",
         "2024"},
        {"another product reads nothing from the file name",
         "2024 X318 Smith.pdf",
         "GoSystem",
         {wages},
         std::nullopt,
         std::nullopt,
         std::nullopt},
    };
    // Each row gets its own cch_case, so the organizer file and mapping of one row cannot be read
    // by another.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        cch_case organizer(identification_mapping());
        // The organizer is written under the row's file name, because every fallback the rows
        // expect is read from that name alone.
        organizer.write_organizer(row.file_name, row.pages);
        // The product picks the file-name rule: in these rows Axcess reads blank-separated words,
        // Pro System underscore-separated parts, and GoSystem nothing at all.
        const cch_organizer& reader = organizer.open(row.file_name, {}, row.product);
        EXPECT_EQ(reader.client_name(), row.client_name);
        EXPECT_EQ(reader.client_number(), row.client_number);
        EXPECT_EQ(reader.year(), row.year);
        // Every row's file name ends in the four characters ".pdf", so cutting four characters off
        // gives the expected name without its extension.
        EXPECT_EQ(reader.file_name_without_extension(),
                  row.file_name.substr(0, row.file_name.size() - 4));
    }
}

TEST(cch_identification, logs_what_the_three_page_gave_before_the_fallback) {
    cch_case organizer(identification_mapping());
    // The capture starts before the read, so the identification line written during it lands in
    // the log.
    captured_log log(logging::level::info);
    // Here the 3 page supplies all three values, so the line shows them and no None.
    organizer.read({identification_page("Smiths 318", "2024")});
    EXPECT_TRUE(
        log.has_line("resources.cch_organizer - INFO - Client Name: JOHN SMITH, Client Number: "
                     "318, Year: 2024"));

    // A second organizer with no 3 page: its line shows None for every value, yet year() still
    // returns "2024" afterwards, so the line records only what the page gave and the file-name
    // fallback is applied after it is written.
    cch_case without_three_page(identification_mapping());
    captured_log second_log(logging::level::info);
    const cch_organizer& reader =
        without_three_page.read({page_of("3A", {{"TSJ", "T"}, {"W2", "ACME"}})});
    EXPECT_TRUE(second_log.has_line(
        "resources.cch_organizer - INFO - Client Name: None, Client Number: None, Year: None"));
    EXPECT_EQ(reader.year(), "2024");
}

// One page per case, the form id line placed by hand.
TEST(cch_recognition, finds_the_form_id_at_either_corner_position) {
    // Each case is one hand-placed line; form_id is expected empty when neither position matches,
    // and section_key absent when no section of the mapping carries that form id.
    struct recognition_case {
        const char* description;
        std::vector<fixtures::fixture_line> lines;
        std::string form_id;
        std::optional<std::string> section_key;
    };
    // Recognition looks at (576, 63) and then (576, 52), each within 3 points: (578, 65) is 2 off
    // on each axis and is found, while (580, 63) is 4 off in x and matches neither. When both
    // positions carry a form id, the first one wins.
    const std::vector<recognition_case> cases = {
        {"at (576, 63)", {line_at("3A", line_corner::bottom_right, 576, 63)}, "3A", "Wages"},
        {"within 3 points of (576, 63)",
         {line_at("3A", line_corner::bottom_right, 578, 65)},
         "3A",
         "Wages"},
        {"4 points off in x: neither position",
         {line_at("3A", line_corner::bottom_right, 580, 63)},
         "",
         std::nullopt},
        {"at (576, 52)",
         {line_at("3", line_corner::bottom_right, 576, 52)},
         "3",
         "Taxpayer and Spouse Information"},
        {"the second position only when the first is empty",
         {line_at("3A", line_corner::bottom_right, 576, 63),
          line_at("3", line_corner::bottom_right, 576, 52)},
         "3A",
         "Wages"},
        {"a form id that no section carries",
         {line_at("77", line_corner::bottom_right, 576, 63)},
         "77",
         std::nullopt},
    };
    // All cases share one document with page i holding case i's line, so the order of cases must
    // stay that of the pages.
    cch_case organizer(identification_mapping());
    fixtures::fixture_document document;
    for (const auto& row : cases) {
        document.pages.push_back(samples::page_of_lines(row.lines));
    }
    organizer.write_document("pages.pdf", document);
    const cch_organizer& reader = organizer.open("pages.pdf");
    // The same file is opened again as a pdf_document so each page's text dictionary can be handed
    // straight to search_page_for_form_type without harvesting the page.
    const pdf_document pages(organizer.organizer_location() + "pages.pdf");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].description);
        const auto found =
            reader.search_page_for_form_type(pages.page_text(static_cast<int>(i)).dictionary());
        EXPECT_EQ(found.form_id, cases[i].form_id);
        EXPECT_EQ(found.section_key, cases[i].section_key);
    }
}

// Form ids are shared: "14A" by an optional and a required section with different fields, and "9"
// by two required sections whose 1099R fields sit at y 144 and y 192. "14" and "4" are only
// optional.
mapping_document page_rule_mapping() {
    mapping_document mapping;
    mapping["Taxes (optional)"] = mapped_section("14A", false, column({"Real Estate Taxes"}));
    mapping["Taxes (required)"] = mapped_section("14A", true, column({"Other Taxes"}));
    mapping["Medical"] = mapped_section("14", false, column({"Medical"}));
    mapping["Other"] = mapped_section("4", false, column({"Other"}));
    mapping["Pensions"] = mapped_section("9", true, {mapped_field("1099R", 36, 144)});
    mapping["Pensions (second)"] = mapped_section("9", true, {mapped_field("1099R", 36, 192)});
    return mapping;
}

TEST(cch_page_rule, harvests_required_and_selected_pages_with_the_first_sections_fields) {
    // The 9 page is built from hand-placed text lines at both 9 sections' field positions rather
    // than from named fields.
    const std::vector<cch_page> pages = {
        page_of("14A", {{"Real Estate Taxes", "County Treasurer"}}),
        page_of("14", {{"Medical", "Mayo Clinic"}}),
        page_of("4", {{"Other", "Anything"}}),
        samples::cch_page{
            "9",
            {},
            {samples::text_line("S Plan A", 36, 144), samples::text_line("S Plan B", 36, 192)},
            false},
    };
    struct rule_case {
        const char* description;
        std::vector<std::string> selected;
        std::vector<std::vector<cell>> deductions;
    };
    // A page is harvested when a section with its form id is required or when it is selected as
    // "key | form id", and it is read with the fields of the section listed first for that form
    // id. So the 14A page yields "Real Estate Taxes" from the optional section, and the 9 page
    // yields "Plan A" at y 144, never "Plan B" at y 192, with its leading "S" split off as the
    // marker.
    const std::vector<rule_case> cases = {
        {"nothing selected: only the required 14A page, read with the first section's fields",
         {},
         {{"14A", "Real Estate Taxes", "County Treasurer"}}},
        {"the optional 14 page once selected",
         {"Medical | 14"},
         {{"14A", "Real Estate Taxes", "County Treasurer"}, {"14", "Medical", "Mayo Clinic"}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        cch_case organizer(page_rule_mapping());
        const cch_organizer& reader = organizer.harvest(pages, row.selected);
        expect_rows(reader.entry_tables().dataframe_deductions, row.deductions);
        expect_rows(reader.entry_tables().dataframe_wages_pension_gambling,
                    {{"9", "1099R", "S", "Plan A"}});
    }
}

TEST(cch_page_rule, a_selected_form_id_without_a_writer_is_only_logged) {
    cch_case organizer(page_rule_mapping());
    captured_log log(logging::level::info);
    // Form id "4" is selected and its section found, as the log line shows, yet no writer takes
    // its page.
    const cch_organizer& reader =
        organizer.harvest({page_of("4", {{"Other", "Anything"}})}, {"Other | 4"});
    EXPECT_TRUE(log.has_line("resources.cch_organizer - INFO - Found Form ID: 4 -> Other"));
    const cch_entry_tables& tables = reader.entry_tables();
    // All twelve entry tables are checked, so a row landing in any of them fails, and to_text
    // shows the stray rows.
    for (const table* entries :
         {&tables.dataframe_schedule_e, &tables.dataframe_k1, &tables.dataframe_schedule_c,
          &tables.dataframe_schedule_f, &tables.dataframe_wages_pension_gambling,
          &tables.dataframe_form_info, &tables.dataframe_interest_dividends,
          &tables.dataframe_brokerage_statement, &tables.dataframe_deductions,
          &tables.dataframe_tax_payments, &tables.dataframe_misc_income,
          &tables.dataframe_misc_items}) {
        EXPECT_TRUE(entries->has_no_rows()) << entries->to_text();
    }
}

// A checklist text naming a form id that cch.json no longer carries (an old
// list, or one typed on the command line) leaves the writer no fields.
TEST(cch_page_rule, a_selected_form_id_that_no_section_carries_harvests_nothing) {
    cch_case organizer(page_rule_mapping());
    captured_log log(logging::level::info);
    // Page "6" is selected but no section carries that form id, so it is only warned about; the
    // following 14 page is still written to the deductions table.
    const cch_organizer& reader =
        organizer.harvest({page_of("6", {}), page_of("14", {{"Medical", "Mayo Clinic"}})},
                          {"Business | 6", "Medical | 14"});
    EXPECT_TRUE(log.has_line("resources.cch_organizer - INFO - Found Form ID: 6 -> None"));
    // The warning counts pages from 1, while the info log's "Processing page" lines count from 0.
    EXPECT_TRUE(log.has_line("resources.cch_organizer - WARNING - No section of " +
                             shown_path(organizer.mapping_path()) +
                             " has the form_label \"6\"; page 1 is not harvested"));
    EXPECT_TRUE(reader.entry_tables().dataframe_schedule_c.has_no_rows());
    expect_rows(reader.entry_tables().dataframe_deductions, {{"14", "Medical", "Mayo Clinic"}});
}

TEST(cch_page_rule, logs_each_page_and_its_form) {
    cch_case organizer(identification_mapping());
    captured_log log(logging::level::info);
    organizer.harvest(
        {identification_page("Smiths 318", "2024"), page_of("3A", {{"TSJ", "T"}, {"W2", "ACME"}})});
    // The 3 page logs no "Searching for data" line, while the 3A page logs it between the form
    // search and the form found; each page's lines come in this order before the next page starts.
    const std::vector<std::string> expected_in_order = {
        "Processing page 0",
        "Searching for form type",
        "Found Form ID: 3 -> Taxpayer and Spouse Information",
        "Writing section \"Taxpayer and Spouse Information\" to dataframe_form_info",
        "Processing page 1",
        "Searching for form type",
        "Searching for data",
        "Found Form ID: 3A -> Wages",
        "Writing section \"Wages\" to dataframe_wages_pension_gambling",
    };
    expect_info_lines_in_order(log, "resources.cch_organizer", expected_in_order);
}

// Progress texts count pages from 1 and name the organizer by its file name without ".pdf"; the
// unmapped 77 page still gets its line, so every page is shown before it is processed.
TEST(cch_page_progress, shows_each_page_before_processing_it) {
    cch_case organizer(identification_mapping());
    organizer.write_organizer("24I_318_Smith.pdf", {identification_page("Smiths 318", "2024"),
                                                    page_of("3A", {}), page_of("77", {})});
    organizer.open("24I_318_Smith.pdf", {}, "Pro System").process_document_from_organizer();
    EXPECT_EQ(organizer.progress.texts,
              (std::vector<std::string>{"Org: 24I_318_Smith | Processing page 1 of 3",
                                        "Org: 24I_318_Smith | Processing page 2 of 3",
                                        "Org: 24I_318_Smith | Processing page 3 of 3"}));
}

}  // namespace
}  // namespace sorvanta::testing
