// The client number and year, page recognition, the page rule, page
// progress, the one extraction of each page, and bad input.
#include <gtest/gtest.h>

#include <map>

#include "base/file_error.hpp"
#include "lacerte_case.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"
#include "support/captured_log.hpp"

namespace sorvanta::testing {
namespace {

using fixtures::line_at;
using fixtures::line_corner;
using samples::lacerte_page;

// Each section with one field; "25" is carried by two sections.
mapping_document small_mapping() {
    // One row per section: its mapping key, the form id of its page, its required flag and its
    // single field.
    struct section {
        const char* key;
        const char* form_id;
        bool required;
        const char* field_name;
    };
    mapping_document mapping;
    // "25" belongs both to the optional "Deductions" and to the required "Deductions (second)".
    // "40" has a section, but a later test shows that its page fills no table.
    for (const section& row : {section{"Client", "1", true, "TP Last name"},
                               section{"Wages", "10, 13.1, 13.2", true, "W-2"},
                               section{"Partnerships", "20.1,20.2", true, "K-1"},
                               section{"Deductions", "25", false, "Medical"},
                               section{"Deductions (second)", "25", true, "Taxes"},
                               section{"Other", "40", false, "Other"}}) {
        mapping[row.key] =
            lacerte_section(row.form_id, row.required, listed_fields({row.field_name}));
    }
    return mapping;
}

TEST(lacerte_identification, takes_the_client_number_from_the_file_name) {
    // The client number is the text after the first "-", up to the next "-" or the extension. So
    // "A-B-C-D" gives "B", "Smith-.pdf" gives an empty number and a name without "-" gives none.
    // Blanks inside are kept, and the capital ".PDF" is read as well.
    const std::map<std::string, std::optional<std::string>> cases = {
        {"Smith-318-Org.pdf", "318"},
        {"Smith 318.pdf", std::nullopt},
        {"Smith-318.pdf", "318"},
        {"A-B-C-D.pdf", "B"},
        {"Smith-.pdf", ""},
        {"Smith-318-Org.2024.pdf", "318"},
        {"Smith-3 18-Org.PDF", "3 18"},
    };
    // One case serves every file name; each pass writes its own PDF before reading it.
    lacerte_case organizer(small_mapping());
    for (const auto& [file_name, client_number] : cases) {
        SCOPED_TRACE(file_name);
        organizer.write_pages(file_name, {client_page("2024")});
        const lacerte_organizer& reader = organizer.reader_of(file_name);
        EXPECT_EQ(reader.client_number(), client_number);
        // The client name is never taken from the file name.
        EXPECT_EQ(reader.client_name(), std::nullopt);
        // The extension is cut at the last dot, so "Smith-318-Org.2024" keeps its ".2024".
        EXPECT_EQ(reader.file_name_without_extension(), file_name.substr(0, file_name.rfind('.')));
    }
}

TEST(lacerte_identification, reads_the_year_of_the_first_page_whose_form_id_is_one) {
    const lacerte_page wages = page_of("10, 13.1, 13.2", {{"W-2", "ACME"}});
    lacerte_page year_a_little_off = page_of("1", {});
    // Together with the next case, this places the year at (23, 40) from the top left. (26, 43) is
    // 3 points off in x and in y and is still read, while (23, 44) is 4 points off in y and is
    // missed.
    year_a_little_off.other_lines.push_back(line_at("2022", line_corner::top_left, 26, 43));
    lacerte_page year_too_far = page_of("1", {});
    year_too_far.other_lines.push_back(line_at("2022", line_corner::top_left, 23, 44));
    struct year_case {
        const char* description;
        std::vector<lacerte_page> pages;
        std::optional<std::string> year;
    };
    // Only the first "1" page counts, even when its year line is empty; a "1 p2" page does not
    // count. Without any "1" page the year is nullopt rather than "".
    const std::vector<year_case> cases = {
        {"a 1 page after others", {wages, client_page("2023")}, "2023"},
        {"the first of two 1 pages", {client_page("2024"), client_page("2021")}, "2024"},
        {"a 1 p2 page is no 1 page", {page_of("1 p2", {}), client_page("2023")}, "2023"},
        {"a 1 page without a year line", {client_page(""), client_page("2021")}, ""},
        {"3 points off in x and y", {year_a_little_off}, "2022"},
        {"4 points off in y", {year_too_far}, ""},
        {"no 1 page", {wages}, std::nullopt},
    };
    // One case is reused for every row; each write replaces the PDF.
    lacerte_case organizer(small_mapping());
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        organizer.write_pages("Smith-318-Org.pdf", row.pages);
        EXPECT_EQ(organizer.reader_of("Smith-318-Org.pdf").year(), row.year);
    }
}

// One page per case, its form id moved off the point by the given distance.
TEST(lacerte_recognition, finds_the_form_id_near_the_top_right_corner) {
    struct recognition_case {
        const char* description;
        lacerte_page page;
        std::string form_id;
        std::optional<std::string> section_key;
    };
    // A page with no fields whose form id is shifted right and down by the given points; negative
    // values move it left or up.
    const auto moved = [](const std::string& form_id, double right, double down) {
        return lacerte_page{form_id, {}, {}, right, down};
    };
    // The form id is looked for near (576.5, 57). 20 points right or 15 left still match, but 21
    // left does not; 3 above or 2 below match, but 4 below does not. The text must equal a mapping
    // form id exactly, and a shared id goes to the first section holding it.
    const std::vector<recognition_case> cases = {
        {"at (576.5, 57)", moved("1", 0, 0), "1", "Client"},
        {"15 left and 2 below", moved("1", -15, 2), "1", "Client"},
        {"15 left and 4 below", moved("1", -15, 4), "", std::nullopt},
        {"20 right and 3 above", moved("1", 20, -3), "1", "Client"},
        {"21 left", moved("1", -21, 0), "", std::nullopt},
        {"a blank after each comma", moved("10, 13.1, 13.2", 0, 0), "10, 13.1, 13.2", "Wages"},
        {"no blank after the comma", moved("20.1,20.2", 0, 0), "20.1,20.2", "Partnerships"},
        {"a blank where none belongs", moved("20.1, 20.2", 0, 0), "20.1, 20.2", std::nullopt},
        {"the first of two sections", moved("25", 0, 0), "25", "Deductions"},
    };
    std::vector<lacerte_page> pages;
    for (const auto& row : cases) {
        pages.push_back(row.page);
    }
    lacerte_case organizer(small_mapping());
    organizer.write_pages("Smith-318-Org.pdf", pages);
    // The PDF is opened apart from the reader, so that each page's text dictionary can be handed
    // straight to the search.
    const pdf_document document(organizer.folder.organizer_location() + "Smith-318-Org.pdf");
    const lacerte_organizer& reader = organizer.reader_of("Smith-318-Org.pdf");
    // The pages were written in case order, so the running index picks each case's own page.
    int page_index = 0;
    for (const auto& [description, page, form_id, section_key] : cases) {
        SCOPED_TRACE(description);
        const auto found =
            reader.search_page_for_form_type(document.page_text(page_index++).dictionary());
        EXPECT_EQ(found.form_id, form_id);
        EXPECT_EQ(found.section_key, section_key);
    }
}

TEST(lacerte_page_rule, harvests_required_and_selected_pages_with_exact_form_ids) {
    // The fourth page has "20.1, 20.2" with an extra blank and "Elm LP" where a field would be. It
    // must not reach the K-1 table.
    const std::vector<lacerte_page> pages = {
        client_page("2024", {{"TP Last name", "Smith"}}),
        page_of("10, 13.1, 13.2", {{"W-2", "ACME"}}),
        page_of("20.1,20.2", {{"K-1", "Oak LP"}}),
        lacerte_page{"20.1, 20.2", {}, {line_at("Elm LP", line_corner::top_left, 60, 144)}},
        page_of("25", {{"Medical", "Mayo Clinic"}}),
    };
    struct rule_case {
        const char* description;
        std::vector<std::string> selected;
        std::vector<std::vector<cell>> deductions;
    };
    // With nothing selected, the "25" page is still read because "Deductions (second)" marks it
    // required. Its fields come from "Deductions", the first section with that form id, so Medical
    // is read rather than Taxes. Selecting the optional section as well changes nothing.
    const std::vector<rule_case> cases = {
        {"nothing selected: the 25 page is required by its second section, read with the "
         "first section's fields",
         {},
         {{"25", "Medical", "Mayo Clinic"}}},
        {"selected as well", {"Deductions | 25"}, {{"25", "Medical", "Mayo Clinic"}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        lacerte_case organizer(small_mapping());
        const lacerte_organizer& reader = organizer.harvest(pages, row.selected);
        const lacerte_entry_tables& tables = reader.entry_tables();
        expect_rows(tables.dataframe_itemized_deductions, row.deductions);
        expect_rows(tables.dataframe_form_info, {{"1", "TP Last name", "Smith"}});
        expect_rows(tables.dataframe_wages_pension_gambling, {{"10, 13.1, 13.2", "W-2", "ACME"}});
        // "20.1, 20.2" is no form id of the dispatch table.
        expect_rows(tables.dataframe_k1, {{"20.1,20.2", "K-1", "Oak LP"}});
    }
}

TEST(lacerte_page_rule, harvests_an_optional_page_only_when_selected) {
    mapping_document mapping = small_mapping();
    // Now no section requires the "25" page, so only a selection can bring it in.
    mapping["Deductions (second)"]["required"] = false;
    mapping["Deductions (second)"]["order"] = 2;
    // Unselected, the "25" page yields no row; selected, it yields one medical row and its form id
    // is listed among the selected pages.
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        lacerte_case organizer(mapping);
        const lacerte_organizer& reader =
            organizer.harvest({client_page("2024"), page_of("25", {{"Medical", "Mayo Clinic"}})},
                              selected ? std::vector<std::string>{"Deductions (second) | 25"}
                                       : std::vector<std::string>{});
        EXPECT_EQ(reader.entry_tables().dataframe_itemized_deductions.row_count(),
                  selected ? 1u : 0u);
        EXPECT_EQ(reader.select_pages_from_checkbox_list_forms_ids(),
                  selected ? std::vector<std::string>{"25"} : std::vector<std::string>{});
    }
}

// "40" has a section, "Other", but no table to write to, while "16" has no section at all. Both
// pages are searched and logged, and neither adds a row.
TEST(lacerte_page_rule, a_selected_form_id_without_a_writer_or_section_harvests_nothing) {
    lacerte_case organizer(small_mapping());
    captured_log log(logging::level::info);
    const lacerte_organizer& reader = organizer.harvest(
        {page_of("40", {{"Other", "Anything"}}), page_of("16", {})}, {"Other | 40", "Shop | 16"});
    EXPECT_TRUE(
        log.has_line("resources.lacerte_organizer - INFO - Found Form Form ID: 40 -> Other"));
    EXPECT_TRUE(
        log.has_line("resources.lacerte_organizer - INFO - Found Form Form ID: 16 -> None"));
    // The warning counts pages from 1, so the "16" page, the second one, is page 2.
    EXPECT_TRUE(log.has_line("resources.lacerte_organizer - WARNING - No section of " +
                             shown_path(organizer.folder.mapping_path()) +
                             " has the form_id \"16\"; page 2 is not harvested"));
    const lacerte_entry_tables& tables = reader.entry_tables();
    // All nine tables are checked, so a stray row in any of them fails the test.
    for (const table* entries :
         {&tables.dataframe_schedule_e, &tables.dataframe_k1, &tables.dataframe_schedule_c,
          &tables.dataframe_schedule_f, &tables.dataframe_wages_pension_gambling,
          &tables.dataframe_form_info, &tables.dataframe_interest_dividends,
          &tables.dataframe_itemized_deductions, &tables.dataframe_direct_deposits}) {
        EXPECT_TRUE(entries->has_no_rows()) << entries->to_text();
    }
}

TEST(lacerte_page_rule, logs_the_year_search_and_each_page_with_its_form) {
    lacerte_case organizer(small_mapping());
    // Page "77" matches no section, so its search logs no "Found Form" line.
    organizer.write_pages("Smith-318-Org.pdf",
                          {client_page("2024", {{"TP Last name", "Smith"}}), page_of("77", {})});
    captured_log log(logging::level::info);
    organizer.reader_of("Smith-318-Org.pdf").process_document_from_organizer();
    // The year search reads page 0 first. After that, each "Processing page N" line, counted from
    // 0, is followed by the search of that page, its form when one is found, and its harvest.
    const std::vector<std::string> expected_in_order = {
        "Setting year of organizer for Smith-318-Org.pdf",
        "Searching page for form type",
        "Getting data",
        "Getting data",
        "Processing page 0",
        "Searching page for form type",
        "Getting data",
        "Found Form Form ID: 1 -> Client",
        "Getting data",
        "Processing page 1",
        "Searching page for form type",
        "Getting data",
    };
    std::vector<std::string> messages;
    const std::string prefix = "resources.lacerte_organizer - INFO - ";
    // Keeps only this logger's INFO lines, with the prefix cut off.
    for (const auto& line : log.lines()) {
        if (line.starts_with(prefix)) {
            const std::string message = line.substr(prefix.size());
            // The writer's line names the section and the table in its own words.
            if (!message.starts_with("Harvesting")) {
                messages.push_back(message);
            }
        }
    }
    EXPECT_EQ(messages, expected_in_order);
}

TEST(lacerte_page_progress, shows_each_page_before_processing_it) {
    lacerte_case organizer(small_mapping());
    organizer.write_pages("Smith-318-Org.pdf",
                          {client_page("2024"), page_of("10, 13.1, 13.2", {}), page_of("77", {})});
    lacerte_organizer& reader = organizer.reader_of("Smith-318-Org.pdf");
    // Opening the reader runs the year search but shows no progress.
    EXPECT_TRUE(organizer.progress.texts.empty());
    reader.process_document_from_organizer();
    // Progress counts pages from 1 and gives the total, so three pages read as "1 of 3" to "3 of
    // 3".
    EXPECT_EQ(organizer.progress.texts,
              (std::vector<std::string>{"Org: Smith-318-Org | Processing page 1 of 3",
                                        "Org: Smith-318-Org | Processing page 2 of 3",
                                        "Org: Smith-318-Org | Processing page 3 of 3"}));
}

// The PDF layer logs every extraction at debug level; the year search stops
// at the "1" page and page processing reuses what it extracted.
TEST(lacerte_page_text, extracts_each_page_once_for_the_year_search_and_the_pages) {
    lacerte_case organizer(small_mapping());
    organizer.write_pages("Smith-318-Org.pdf",
                          {page_of("10, 13.1, 13.2", {{"W-2", "ACME"}}), client_page("2024"),
                           page_of("20.1,20.2", {{"K-1", "Oak LP"}}), page_of("77", {})});
    captured_log log(logging::level::debug);
    // Collects the PDF layer's extraction lines, each cut to begin at "extracting". The at + 2
    // skips the ": " in front of it.
    const auto extraction_lines = [&log] {
        std::vector<std::string> pages;
        for (const auto& line : log.lines()) {
            const std::size_t at = line.find(": extracting the text of page ");
            if (line.starts_with("mupdf - DEBUG - ") && at != std::string::npos) {
                pages.push_back(line.substr(at + 2));
            }
        }
        return pages;
    };
    lacerte_organizer& reader = organizer.reader_of("Smith-318-Org.pdf");
    // Opening the reader runs the year search, which extracts pages 1 and 2 and stops at the "1"
    // page. The extraction log counts pages from 1.
    EXPECT_EQ(extraction_lines(), (std::vector<std::string>{"extracting the text of page 1",
                                                            "extracting the text of page 2"}));
    reader.process_document_from_organizer();
    // Processing extracts only pages 3 and 4; the first two pages are reused rather than read
    // again.
    EXPECT_EQ(extraction_lines(),
              (std::vector<std::string>{
                  "extracting the text of page 1", "extracting the text of page 2",
                  "extracting the text of page 3", "extracting the text of page 4"}));
    // The K-1 page, first extracted during processing, still yields its row.
    EXPECT_EQ(reader.entry_tables().dataframe_k1.row_count(), 1u);
}

TEST(lacerte_bad_input, a_file_that_is_no_pdf_fails_with_its_name) {
    lacerte_case organizer(small_mapping());
    std::ofstream(organizer.folder.path() / "Notes-1-Org.pdf") << "Client notes, not a PDF.\n";
    const std::string path = organizer.folder.organizer_location() + "Notes-1-Org.pdf";
    try {
        organizer.reader_of("Notes-1-Org.pdf");
        FAIL() << "a text file was read as an organizer";
    } catch (const input_error& failure) {
        // file() holds the path exactly as given, while what() begins with the path's shown form.
        EXPECT_EQ(failure.file(), path);
        EXPECT_TRUE(std::string(failure.what())
                        .starts_with(shown_path(path) + ": cannot be opened as a PDF"))
            << failure.what();
    }
}

// Checked when the mapping is loaded, before the PDF is opened: the file
// named here does not even exist.
TEST(lacerte_bad_input, a_malformed_mapping_file_names_the_file_the_section_and_the_key) {
    struct mapping_case {
        const char* description;
        std::string text;
        std::string problem;
    };
    // In the expected problems, fields are counted from 1. For "not JSON" the problem stays empty,
    // so only the named file is checked.
    const std::vector<mapping_case> cases = {
        {"not JSON", "{\"Client\": {", ""},
        {"no form_id", R"({"Client": {"required": true, "fields": []}})",
         "section \"Client\" has no \"form_id\""},
        {"a form_id that is no text", R"({"Client": {"form_id": 1, "required": true}})",
         "section \"Client\": \"form_id\" is not a text"},
        {"a field without field_name",
         R"({"Client": {"form_id": "1", "required": true, "fields": [{"Label": {}}]}})",
         "section \"Client\", field 1 has no text \"field_name\""},
        {"a field without Label",
         R"({"Client": {"form_id": "1", "required": true, "fields": [{"field_name": "TP"}]}})",
         "section \"Client\", field \"TP\" has no \"Label\""},
        {"fields that are no list",
         R"({"Client": {"form_id": "1", "required": true, "fields": 3}})",
         "section \"Client\": \"fields\" is not a list of fields"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        lacerte_case organizer(small_mapping());
        // Overwrites the mapping that the case wrote from small_mapping.
        organizer.folder.write_mapping(row.text);
        const std::string mapping_path = shown_path(organizer.folder.mapping_path());
        try {
            // "Missing-1-Org.pdf" does not exist, so an error about the mapping shows that the
            // mapping is checked first.
            organizer.reader_of("Missing-1-Org.pdf");
            FAIL() << "the mapping was accepted";
        } catch (const input_error& failure) {
            EXPECT_EQ(shown_path(failure.file()), mapping_path);
            if (!row.problem.empty()) {
                EXPECT_EQ(failure.problem(), row.problem);
            }
        }
    }
}

TEST(lacerte_bad_input, a_position_that_is_no_position_fails_the_page_naming_the_field) {
    mapping_document mapping = small_mapping();
    // "origin_coordinate" is set to a word that names no position.
    mapping["Wages"]["fields"][0]["Label"]["origin_coordinate"] = "middle";
    lacerte_case organizer(mapping);
    try {
        // The wages page is the one read with the bad field, so harvesting these pages must throw.
        organizer.harvest({client_page("2024"), page_of("10, 13.1, 13.2", {})});
        FAIL() << "the position was accepted";
    } catch (const input_error& failure) {
        // file() joins the mapping path with the section and the field, and the problem quotes the
        // bad value.
        EXPECT_EQ(failure.file(), shown_path(organizer.folder.mapping_path()) +
                                      ": section \"Wages\", field \"W-2\"");
        EXPECT_NE(failure.problem().find("\"middle\""), std::string::npos) << failure.what();
    }
}

}  // namespace
}  // namespace sorvanta::testing
