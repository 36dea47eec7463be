// Reading a mapped field from the form fields, and the rows each item writer
// appends to its entry table.
#include <gtest/gtest.h>

#include "drake_case.hpp"
#include "support/captured_log.hpp"

namespace sorvanta::testing {
namespace {

using fixtures::fixture_field;

// The mapped field_id is matched as a case-sensitive substring of the form field names. A value
// comes back only when exactly one name matches and the field_type contains Form; Data and any
// other type read nothing, and data_value stays empty throughout.
TEST(drake_field_reading, takes_the_value_of_the_one_form_field_whose_name_contains_the_id) {
    struct reading_case {
        const char* description;
        drake_mapped_field field;
        std::string form_value;
        std::string standard_output;
    };
    // TP_EMAIL carries only a default and no value, so reading it shows that the default is never
    // used in its place. The two EMPLOYER_1 fields on different pages make that id ambiguous.
    const std::vector<fixture_field> form = {
        {"Page1.TP_NAME", "John Smith", {}},      {"Page1.TP_EMAIL", {}, "default@example.com"},
        {"Page2.W2.EMPLOYER_1", "Northwind", {}}, {"Page3.W2.EMPLOYER_1", "Contoso", {}},
        {"Page4.DIVIDENDS", "Vanguard", {}},
    };
    // Two matches are reported on standard output, with both full names quoted and separated by a
    // comma, and the reading is left empty rather than taking either value.
    const std::vector<reading_case> cases = {
        {"one name contains the id", {"Taxpayer Name", "TP_NAME", "Form"}, "John Smith", ""},
        {"the whole name", {"Taxpayer Name", "Page1.TP_NAME", "Form"}, "John Smith", ""},
        {"a field type that contains Form", {"Dividends", "DIVIDENDS", "FormText"}, "Vanguard", ""},
        {"no \"/V\": the default value is not read", {"E-mail", "TP_EMAIL", "Form"}, "", ""},
        {"no name contains the id", {"Spouse Name", "SP_NAME", "Form"}, "", ""},
        {"letter case counts", {"Taxpayer Name", "tp_name", "Form"}, "", ""},
        {"two names contain the id",
         {"W-2", "EMPLOYER_1", "Form"},
         "",
         "Multiple form fields found\n\"Page2.W2.EMPLOYER_1\", \"Page3.W2.EMPLOYER_1\"\n"},
        {"a Data field reads nothing", {"Taxpayer Name", "TP_NAME", "Data"}, "", ""},
        {"another field type reads nothing", {"Taxpayer Name", "TP_NAME", "Text"}, "", ""},
    };
    drake_case organizer(organizer_mapping());
    // One reader serves every row, built from a single page with an empty label that carries the
    // form fields.
    const DrakeOrganizer& reader = organizer.read({labelled_page("")}, {}, form);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // A new log capture and standard output capture for each row, so each check sees only the
        // lines its own reading produced.
        captured_log log(logging::level::info);
        ::testing::internal::CaptureStdout();
        const form_field_reading reading =
            reader.check_if_form_field_has_value("S_INC.LD", row.field);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), row.standard_output);
        EXPECT_EQ(reading.field_id, row.field.field_id);
        EXPECT_EQ(reading.form_value, row.form_value);
        EXPECT_EQ(reading.data_value, "");
        EXPECT_TRUE(
            log.has_line("resources.drake_organizer - INFO - Checking if form field has "
                         "value: " +
                         row.field.field_name));
    }
}

// With no form fields in the PDF, the reading yields an empty value instead of failing.
TEST(drake_field_reading, a_document_without_a_form_reads_empty_values) {
    drake_case organizer(organizer_mapping());
    organizer.write_organizer(drake_case::file_name, {labelled_page("")});
    const DrakeOrganizer& reader = organizer.open(drake_case::file_name);
    EXPECT_EQ(
        reader.check_if_form_field_has_value("", {"W-2", "S_INC.EMPLOYER_1", "Form"}).form_value,
        "");
}

// Every dispatched page of one organizer, read before any cleaning.
std::vector<drake_page> every_kind_of_page() {
    // Values are given as read, blanks included. Each section's mapped fields decide the rows, so
    // a field that a page lacks still gets a row with an empty value.
    return {
        labelled_page("S_TPINFO.LD", {{"Taxpayer Name", "John A Smith"},
                                      {"Taxpayer Email", "john@example.com"},
                                      {"Spouse Name", ""}}),
        labelled_page("S_INC.LD", {{"W-2", "Northwind"}, {"W-2", "  "}}),
        labelled_page("S_INC2.LD", {{"1099-INT", "Chase Bank"}}),
        labelled_page("S_E2.LD", {{"K-1", "Prairie Partners LP"}}),
        labelled_page("S_C.LD", {{"Business Name", "Garcia Landscaping"}, {"EIN", "84-1"}}),
        labelled_page("S_E.LD", {{"Property description", "Duplex"}}),
        labelled_page("C_E.LD", {{"Property description", "Cabin"}}),
        labelled_page("S_F.LD", {{"Principal Product", "Corn"}}),
        labelled_page("S_A.LD", {{"Mortgage Interest", "Wells Fargo"}}),
        labelled_page("S_OTHER.LD", {{"Tuition", "Lincoln College"}}),
    };
}

TEST(drake_item_writers, append_a_row_per_field_of_the_harvested_sections) {
    drake_case organizer(organizer_mapping());
    // Both optional pages are selected, so the deductions table gets rows from S_A and S_OTHER
    // alike.
    const DrakeOrganizer& reader =
        organizer.harvest(every_kind_of_page(), {"Itemized | S_A.LD", "Other | S_OTHER.LD"});
    const drake_entry_tables& tables = reader.entry_tables();
    // Spouse Email is absent from the page yet gets a row with an empty value, because the rows
    // follow the section's mapped fields.
    expect_rows(tables.dataframe_form_info, {{"Taxpayer Name", "John A Smith"},
                                             {"Taxpayer Email", "john@example.com"},
                                             {"Spouse Name", ""},
                                             {"Spouse Email", ""}});
    // The all-blank second W-2 value is kept as it is; the writers do no cleaning.
    expect_rows(tables.dataframe_w2, {{"W-2", "Northwind"}, {"W-2", "  "}});
    expect_rows(tables.dataframe_interest_dividends,
                {{"1099-INT", "Chase Bank"}, {"1099-DIV", ""}});
    expect_rows(tables.dataframe_k1, {{"K-1", "Prairie Partners LP"}});
    expect_rows(tables.dataframe_deductions,
                {{"Mortgage Interest", "Wells Fargo"}, {"Tuition", "Lincoln College"}});
    // A schedule page adds one equal row per field of its section.
    expect_rows(tables.dataframe_schedule_c, {{absent, "Garcia Landscaping", "", "", ""},
                                              {absent, "Garcia Landscaping", "", "", ""}});
    // The S_E page's section gives two equal rows, and the C_E page adds one more to the same
    // schedule table as its S_ page.
    expect_rows(tables.dataframe_schedule_e, {{absent, "Duplex", "", "", ""},
                                              {absent, "Duplex", "", "", ""},
                                              {absent, "Cabin", "", "", ""}});
    expect_rows(tables.dataframe_schedule_f,
                {{absent, "Corn", "", "", ""}, {absent, "Corn", "", "", ""}});
}

// Only the interest and dividend writer prints, one line per field in the form name, colon, blank,
// value. An empty value still prints its line, which then ends in the blank.
TEST(drake_item_writers, echo_only_the_interest_and_dividend_items_on_standard_output) {
    drake_case organizer(organizer_mapping());
    DrakeOrganizer& reader = organizer.read(every_kind_of_page());
    ::testing::internal::CaptureStdout();
    reader.process_document_from_organizer();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "1099-INT: Chase Bank\n1099-DIV: \n");
}

// Each log line names the section key and the table written, in the form Writing <key> to <table>
// dataframe.
TEST(drake_item_writers, log_the_section_and_the_table_written) {
    const std::vector<std::pair<drake_page, std::string>> cases = {
        {labelled_page("S_TPINFO.LD"), "Writing Info to info dataframe"},
        {labelled_page("S_INC.LD"), "Writing Wages to w2 dataframe"},
        {labelled_page("S_INC2.LD"), "Writing Interest to int div dataframe"},
        {labelled_page("S_E2.LD"), "Writing K-1 to k1 dataframe"},
        {labelled_page("S_A.LD"), "Writing Itemized to deductions dataframe"},
        {labelled_page("S_C.LD"), "Writing Business to sch c dataframe"},
        {labelled_page("S_E.LD"), "Writing Rental to sch e dataframe"},
        {labelled_page("S_F.LD"), "Writing Farm to sch f dataframe"},
    };
    for (const auto& [page, line] : cases) {
        SCOPED_TRACE(line);
        drake_case organizer(organizer_mapping());
        captured_log log(logging::level::info);
        // S_A is selected so that the optional Itemized page is written and logged like the
        // required ones.
        organizer.harvest({page}, {"Itemized | S_A.LD"});
        EXPECT_TRUE(log.has_line("resources.drake_organizer - INFO - " + line));
    }
}

// Every row's Entity Description is the value of the last mapped field whose name contains
// Business Name, matched with letter case. The row count equals the number of fields, and Prior
// Year stays empty.
TEST(drake_item_writers, name_a_schedule_by_the_last_field_with_the_key_phrase) {
    struct description_case {
        const char* description;
        std::vector<mapping_document> fields;
        std::vector<samples::drake_value> values;
        cell business;
    };
    // In the first case the EIN field is passed over and the DBA field comes last, so its value
    // wins over the first Business Name's. In the second case that last field has no value, and
    // its empty text still wins.
    const std::vector<description_case> cases = {
        {"the last of two wins",
         {form_field("Business Name", "S_C.NAME"), form_field("EIN", "S_C.EIN"),
          form_field("Business Name (DBA)", "S_C.DBA")},
         {{"Business Name", "Garcia LLC"}, {"Business Name (DBA)", "Garcia Landscaping"}},
         "Garcia Landscaping"},
        {"even when it is empty",
         {form_field("Business Name", "S_C.NAME"), form_field("Business Name (DBA)", "S_C.DBA")},
         {{"Business Name", "Garcia LLC"}},
         ""},
        {"letter case counts: no key phrase leaves it absent",
         {form_field("business name", "S_C.NAME")},
         {{"business name", "Garcia LLC"}},
         absent},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        mapping_document mapping = organizer_mapping();
        // The Business section is replaced by the row's fields, labelled S_C.LD and required, so
        // only its field list varies between rows.
        mapping["Business"] = mapped_section("S_C.LD", true, row.fields);
        drake_case organizer(mapping);
        const DrakeOrganizer& reader = organizer.harvest({labelled_page("S_C.LD", row.values)});
        const table& schedule = reader.entry_tables().dataframe_schedule_c;
        // One row per mapped field: 3, 2 and 1 rows for the three cases.
        ASSERT_EQ(schedule.row_count(), row.fields.size());
        for (std::size_t i = 0; i < schedule.row_count(); ++i) {
            EXPECT_EQ(schedule.at(i, "Entity Description"), row.business);
            EXPECT_EQ(schedule.at(i, "Prior Year"), cell(""));
        }
    }
}

}  // namespace
}  // namespace sorvanta::testing
