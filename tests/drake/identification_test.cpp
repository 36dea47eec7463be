// Construction: the year, the client name, the checked mapping file and the
// PDF; page recognition by label search, the "C_" pages, the page rule,
// page progress and the log.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/file_error.hpp"
#include "cch_pages.hpp"
#include "drake_case.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"
#include "support/captured_log.hpp"

namespace sorvanta::testing {
namespace {

using fixtures::line_at;
using fixtures::line_corner;
using samples::text_line;

// Builds a page whose label text and year text are given and whose remaining two members stay
// empty. An empty year stands for a page on which no year is printed, and an empty label stands
// for a page that no section can recognise.
drake_page page_with_year(const std::string& year, const std::string& form_label = "") {
    return {form_label, year, {}, {}};
}

// The year is the text found near the point (32, 24) on the first page, in document order, that
// has any. Later pages are not consulted once a year is found, and when no page has one the year
// is empty.
TEST(drake_year, is_the_text_at_32_24_of_the_first_page_that_has_one) {
    struct year_case {
        const char* description;
        std::vector<drake_page> pages;
        std::optional<std::string> year;
    };
    // Placed by hand: (35, 27) is 3 points off (32, 24) on each axis and still counts, while (36,
    // 24) is 4 points off in x alone and is missed. So a line is taken within 3 points but not at
    // 4.
    drake_page shifted = page_with_year("");
    shifted.other_lines = {line_at("2022", line_corner::top_left, 35, 27)};
    drake_page too_far = page_with_year("");
    too_far.other_lines = {line_at("2022", line_corner::top_left, 36, 24)};
    // The second case shows that a page with a form label still supplies its year. The fifth shows
    // that the text is returned as printed, not cut down to its digits.
    const std::vector<year_case> cases = {
        {"on the first page", {page_with_year("2024"), page_with_year("2023")}, "2024"},
        {"pages without a year are passed over",
         {page_with_year(""), page_with_year("2023", "S_INC.LD"), page_with_year("2024")},
         "2023"},
        {"3 points off in x and y still counts", {shifted}, "2022"},
        {"4 points off does not", {too_far}, std::nullopt},
        {"taken whole, unchanged", {page_with_year("Tax Year 2024")}, "Tax Year 2024"},
        {"no page has one", {page_with_year(""), page_with_year("")}, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // A fresh organizer for each row, so a year read from one row's pages cannot answer for
        // the next row.
        drake_case organizer(organizer_mapping());
        EXPECT_EQ(organizer.read(row.pages).year(), row.year);
    }
}

// The whole file name is split at underscores, and the pieces from the sixth on are joined with
// blanks to make the client name, so the name keeps the extension. Five or fewer pieces give an
// empty name, while file_name_without_extension drops only the final extension.
TEST(drake_identification, takes_the_client_name_from_the_sixth_and_later_file_name_pieces) {
    struct name_case {
        std::string file_name;
        std::string client_name;
        std::string without_extension;
    };
    // In the fourth case the dot before v2 survives in both results, because only the last
    // extension is dropped. In the fifth case the sixth piece is empty, so the joined name starts
    // with a blank.
    const std::vector<name_case> cases = {
        {"Smith_John.pdf", "", "Smith_John"},
        {"DRAKE_2024_ORG_1040_000318.pdf", "", "DRAKE_2024_ORG_1040_000318"},
        {"DRAKE_2024_ORG_1040_000318_Smith.pdf", "Smith.pdf", "DRAKE_2024_ORG_1040_000318_Smith"},
        {"a_b_c_d_e_Smith_John_and_Mary.v2.pdf", "Smith John and Mary.v2.pdf",
         "a_b_c_d_e_Smith_John_and_Mary.v2"},
        {"a_b_c_d_e__Lee.pdf", " Lee.pdf", "a_b_c_d_e__Lee"},
    };
    // One organizer serves every row; each row writes its own file and opens it by name.
    drake_case organizer(organizer_mapping());
    for (const auto& row : cases) {
        SCOPED_TRACE(row.file_name);
        organizer.write_organizer(row.file_name, {page_with_year("2024")});
        const DrakeOrganizer& reader = organizer.open(row.file_name);
        EXPECT_EQ(reader.client_name(), row.client_name);
        EXPECT_EQ(reader.file_name_without_extension(), row.without_extension);
    }
}

// form_list holds the form_label of every mapping section, and the selected ids are the text after
// the bar in each checkbox entry.
TEST(drake_identification, keeps_every_form_label_and_the_selected_form_ids) {
    drake_case organizer(organizer_mapping());
    const DrakeOrganizer& reader =
        organizer.read({page_with_year("2024")}, {"Itemized | S_A.LD", "Other | S_OTHER.LD"});
    std::vector<std::string> labels;
    // The expected list is built from the mapping itself, in the order items() yields the
    // sections. The count below shows that S_INC.LD, which two sections carry, is listed twice
    // rather than folded into one.
    for (const auto& [key, section] : organizer.mapping().items()) {
        labels.push_back(section.at("form_label"));
    }
    EXPECT_EQ(reader.form_list(), labels);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "S_INC.LD"), 2);
    EXPECT_EQ(reader.selected_pages_from_checkbox_list_forms_ids(),
              (std::vector<std::string>{"S_A.LD", "S_OTHER.LD"}));
}

// Every mapping flaw surfaces as an input_error naming the mapping file, and its message is that
// path, a colon and the problem. A file that is not a PDF surfaces instead as a pdf_error naming
// the PDF.
TEST(drake_identification, refuses_a_malformed_mapping_or_a_file_that_is_no_pdf) {
    struct refusal_case {
        const char* description;
        std::string mapping_text;
        std::string problem;
    };
    // Adds one section called Broken to a mapping that is otherwise good and serialises it, so
    // each case differs from a mapping that opens in exactly one point.
    const auto broken = [](mapping_document section) {
        mapping_document mapping = organizer_mapping();
        mapping["Broken"] = std::move(section);
        return mapping.dump();
    };
    mapping_document without_label = mapped_section("S_X.LD", true, {});
    without_label.erase("form_label");
    mapping_document label_not_text = mapped_section("S_X.LD", true, {});
    label_not_text["form_label"] = 7;
    // The field_id is removed from the second field, W-2, and the expected message names that
    // field by its field_name, not by its position.
    mapping_document without_field_id =
        mapped_section("S_X.LD", true, {form_field("Wages", "W"), form_field("W-2", "X")});
    without_field_id["fields"][1].erase("field_id");
    mapping_document without_field_type = mapped_section("S_X.LD", true, {form_field("W-2", "X")});
    without_field_type["fields"][0].erase("field_type");
    // Without a field_name the field can only be named by its position, counted from one, so the
    // single field at index 0 is reported as field 1.
    mapping_document without_field_name = mapped_section("S_X.LD", true, {form_field("W-2", "X")});
    without_field_name["fields"][0].erase("field_name");
    mapping_document field_id_not_text = mapped_section("S_X.LD", true, {form_field("W-2", "X")});
    field_id_not_text["fields"][0]["field_id"] = 12;
    // An empty problem skips the check of the message wording, as for the text that breaks off
    // after its first key; only the file named is compared.
    const std::vector<refusal_case> cases = {
        {"no form_label", broken(without_label), "section \"Broken\" has no \"form_label\""},
        {"a form_label that is no text", broken(label_not_text),
         "section \"Broken\": \"form_label\" is not a text"},
        {"a field without field_id", broken(without_field_id),
         "section \"Broken\", field \"W-2\" has no \"field_id\""},
        {"a field without field_type", broken(without_field_type),
         "section \"Broken\", field \"W-2\" has no \"field_type\""},
        {"a field without field_name", broken(without_field_name),
         "section \"Broken\", field 1 has no text \"field_name\""},
        {"a field_id that is no text", broken(field_id_not_text),
         "section \"Broken\", field \"W-2\" has no text \"field_id\""},
        {"not JSON", "{\"Wages\": ", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        drake_case organizer(organizer_mapping());
        organizer.write_organizer("Smith.pdf", {page_with_year("2024")});
        // The organizer PDF is written first and the mapping file is overwritten after it, so the
        // refusal can come only from the mapping text.
        organizer.write_mapping(row.mapping_text);
        // Both sides of the file comparison pass through shown_path, so the check does not depend
        // on how the path is spelled.
        const std::string mapping_path = shown_path(organizer.mapping_path());
        try {
            organizer.open("Smith.pdf");
            ADD_FAILURE() << "no error";
        } catch (const input_error& error) {
            EXPECT_EQ(shown_path(error.file()), mapping_path);
            if (!row.problem.empty()) {
                EXPECT_EQ(std::string(error.what()), mapping_path + ": " + row.problem);
            }
        }
    }

    // Constructed directly rather than through the case helper. The constructor already fails on a
    // text file that merely carries a .pdf name.
    drake_case organizer(organizer_mapping());
    const temporary_directory folder;
    folder.write_file("notes.pdf", "Client notes, not a PDF at all.\n");
    try {
        DrakeOrganizer reader(organizer.progress, "notes.pdf", folder.location(), {});
        ADD_FAILURE() << "no error";
    } catch (const pdf_error& error) {
        EXPECT_EQ(error.file(), folder.location() + "notes.pdf");
        // rfind from position 0 only tests whether the problem starts with the fixed text; the
        // rest of the message carries the PDF library's own reason.
        EXPECT_EQ(error.problem().rfind("cannot be opened as a PDF: ", 0), 0u) << error.what();
    }
}

// One page per case; the page's lines placed by hand.
TEST(drake_recognition, needs_the_label_once_on_a_line_of_its_own) {
    // A page is recognised only when the search finds a label exactly once on the page and the
    // line holding it is that label alone, in the same letter case. When several labels qualify,
    // the one whose section comes later wins, and the key comes from the first section that
    // carries the label.
    struct recognition_case {
        const char* description;
        std::vector<fixtures::fixture_line> lines;
        std::optional<std::string> form_id;
        std::optional<std::string> section_key;
    };
    // The search ignores letter case but the line check does not. So s_inc.ld alone is one hit on
    // a line that is no label, and next to S_INC.LD it makes two hits that spoil both. A repeated
    // label still leaves a different, single label free to win.
    const std::vector<recognition_case> cases = {
        {"a line of its own", {text_line("S_INC.LD", 36, 756)}, "S_INC.LD", "Wages"},
        {"anywhere on the page", {text_line("S_E2.LD", 400, 300)}, "S_E2.LD", "K-1"},
        {"printed twice", {text_line("S_INC.LD", 36, 700), text_line("S_INC.LD", 36, 756)}, {}, {}},
        {"sharing its line", {text_line("S_INC.LD Wages", 36, 756)}, {}, {}},
        {"after other text on its line", {text_line("Form S_INC.LD", 36, 756)}, {}, {}},
        {"in other letter case: found once, but the line is no label",
         {text_line("s_inc.ld", 36, 756)},
         {},
         {}},
        {"a label and another letter case of it: two hits",
         {text_line("S_INC.LD", 36, 700), text_line("s_inc.ld", 36, 756)},
         {},
         {}},
        {"two labels: the later section wins",
         {text_line("S_E2.LD", 36, 700), text_line("S_INC2.LD", 36, 756)},
         "S_E2.LD",
         "K-1"},
        {"a label that a later section carries again wins, with its first section's key",
         {text_line("S_E2.LD", 36, 700), text_line("S_INC.LD", 36, 756)},
         "S_INC.LD",
         "Wages"},
        {"a label printed twice does not spoil another",
         {text_line("S_E2.LD", 36, 600), text_line("S_INC2.LD", 36, 650),
          text_line("S_INC2.LD", 36, 700)},
         "S_E2.LD",
         "K-1"},
        {"two sections with one label: the first gives the key",
         {text_line("S_INC.LD", 36, 756)},
         "S_INC.LD",
         "Wages"},
        {"a C_ label is found as printed",
         {text_line("C_INC.LD", 36, 756)},
         "C_INC.LD",
         "Wages continued"},
        {"a label no section carries", {text_line("S_XYZ.LD", 36, 756)}, {}, {}},
        {"no label", {text_line("Dear client,", 72, 120)}, {}, {}},
    };
    // All cases go into one PDF with one page each, so page i belongs to case i. The file is then
    // reopened separately to hand each page's text to the search, along with the reader's own form
    // list.
    drake_case organizer(organizer_mapping());
    fixtures::fixture_document document;
    for (const auto& row : cases) {
        document.pages.push_back(samples::page_of_lines(row.lines));
    }
    fixtures::write_fixture_pdf(
        document, std::filesystem::path(organizer.organizer_location()) / "pages.pdf");
    const DrakeOrganizer& reader = organizer.open("pages.pdf");
    const pdf_document pages(organizer.organizer_location() + "pages.pdf");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].description);
        const auto found = reader.search_page_for_form_type(pages.page_text(static_cast<int>(i)),
                                                            reader.form_list());
        EXPECT_EQ(found.form_id, cases[i].form_id);
        EXPECT_EQ(found.section_key, cases[i].section_key);
    }
}

// Pages of an optional section are harvested only when selected. A C_ page follows the selection
// of its S_ page but is read with its own section's fields, and selecting a C_ id directly selects
// nothing.
TEST(drake_page_rule, harvests_required_and_selected_pages_and_c_pages_as_their_s_page) {
    const std::vector<drake_page> pages = {
        labelled_page("S_INC.LD", {{"W-2", "Northwind"}}),
        labelled_page("C_INC.LD", {{"W-2", "Fabrikam"}}),
        labelled_page("S_A.LD", {{"Mortgage Interest", "Wells Fargo"}}),
        labelled_page("C_A.LD", {{"Charitable Contributions", "Food Bank"}}),
        labelled_page("S_OTHER.LD", {{"Tuition", "Lincoln College"}}),
    };
    struct rule_case {
        const char* description;
        std::vector<std::string> selected;
        std::vector<std::vector<cell>> deductions;
    };
    // With nothing selected the C_A page is skipped even though its own section is required. What
    // decides is whether its S_A page is selected.
    const std::vector<rule_case> cases = {
        {"nothing selected: the C_A page follows its S_A section, though its own is required",
         {},
         {}},
        {"S_A selected: its C_A page too, with its own section's fields",
         {"Itemized | S_A.LD"},
         {{"Mortgage Interest", "Wells Fargo"}, {"Charitable Contributions", "Food Bank"}}},
        {"a selection of the C_ id itself selects nothing", {"Itemized continued | C_A.LD"}, {}},
        {"both optional pages",
         {"Itemized | S_A.LD", "Other | S_OTHER.LD"},
         {{"Mortgage Interest", "Wells Fargo"},
          {"Charitable Contributions", "Food Bank"},
          {"Tuition", "Lincoln College"}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // A fresh organizer per row, so tables filled for one selection do not carry into the
        // next.
        drake_case organizer(organizer_mapping());
        const DrakeOrganizer& reader = organizer.harvest(pages, row.selected);
        // The empty middle W-2 row comes from the second W-2 field of the S_INC page's section,
        // which the page leaves without a value. Rows follow the mapped fields, not the values
        // present.
        expect_rows(reader.entry_tables().dataframe_deductions, row.deductions);
        // The C_INC page is read with its own section's field, under the
        // required wages.
        expect_rows(reader.entry_tables().dataframe_w2,
                    {{"W-2", "Northwind"}, {"W-2", ""}, {"W-2", "Fabrikam"}});
    }
}

// S_ES.LD is recognised and logged under Estimates, yet no entry table gains a row: a recognised
// section with no writer is passed over without error.
TEST(drake_page_rule, a_required_form_id_without_a_writer_harvests_nothing) {
    drake_case organizer(organizer_mapping());
    captured_log log(logging::level::info);
    const DrakeOrganizer& reader =
        organizer.harvest({labelled_page("S_ES.LD", {{"Estimate", "Federal 1st Quarter"}})});
    EXPECT_TRUE(
        log.has_line("resources.drake_organizer - INFO - Found Form ID: S_ES.LD -> Estimates"));
    for (const table* entries : all_entry_tables(reader)) {
        EXPECT_TRUE(entries->has_no_rows()) << entries->to_text();
    }
}

// Opening succeeds without the Wages fields. The error is raised only when processing harvests the
// S_INC page, and it names the mapping path and the section.
TEST(drake_page_rule, a_harvested_section_without_fields_fails_naming_it) {
    mapping_document mapping = organizer_mapping();
    mapping["Wages"].erase("fields");
    drake_case organizer(mapping);
    DrakeOrganizer& reader = organizer.read({labelled_page("S_INC.LD")});
    try {
        reader.process_document_from_organizer();
        ADD_FAILURE() << "no error";
    } catch (const input_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  shown_path(organizer.mapping_path()) + ": section \"Wages\" has no \"fields\"");
    }
}

// The year search runs and logs before the page loop, and pages are numbered from 0 in the log.
// The C_INC page is reported under its S_ id with the section Wages continued, the section it is
// then written as.
TEST(drake_page_rule, logs_each_page_its_search_and_its_form) {
    drake_case organizer(organizer_mapping());
    organizer.write_organizer(
        drake_case::file_name,
        {page_with_year("2024"), labelled_page("C_INC.LD", {{"W-2", "Acme"}})});
    captured_log log(logging::level::info);
    organizer.open(drake_case::file_name).process_document_from_organizer();
    const std::vector<std::string> expected_in_order = {
        "Searching for data",
        "Data found: 2024",
        "Processing page 0",
        "Processing page 1",
        "Searching for data",
        "Data found: C_INC.LD",
        "Found Form ID: S_INC.LD -> Wages continued",
        "Writing Wages continued to w2 dataframe",
        "Checking if form field has value: W-2",
    };
    expect_info_lines_in_order(log, "resources.drake_organizer", expected_in_order);
}

// One progress text per page, whatever the page holds, numbered from 1 against the page count and
// prefixed with the file name minus its extension.
TEST(drake_page_progress, shows_each_page_counted_from_one) {
    drake_case organizer(organizer_mapping());
    organizer.write_organizer(
        "DRAKE_2024_ORG_1040_000318_Smith.pdf",
        {page_with_year("2024"), labelled_page("S_INC.LD"), page_with_year("")});
    organizer.open("DRAKE_2024_ORG_1040_000318_Smith.pdf").process_document_from_organizer();
    EXPECT_EQ(organizer.progress.texts,
              (std::vector<std::string>{
                  "Org: DRAKE_2024_ORG_1040_000318_Smith | Processing page 1 of 3",
                  "Org: DRAKE_2024_ORG_1040_000318_Smith | Processing page 2 of 3",
                  "Org: DRAKE_2024_ORG_1040_000318_Smith | Processing page 3 of 3"}));
}

}  // namespace
}  // namespace sorvanta::testing
