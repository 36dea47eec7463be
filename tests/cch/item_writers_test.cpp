// What each item writer makes of a page: its pairing rules and the rows it
// appends, and the malformed mapping files it refuses.
#include <gtest/gtest.h>

#include "base/file_error.hpp"
#include "cch_case.hpp"

namespace sorvanta::testing {
namespace {

using samples::cch_page;
using samples::field_text;

// One required section per writer under test, each under its own form id, so a page's form id
// alone picks the writer. The Info section carries a spouse field that no test page fills, which
// shows that an empty text still gives a row.
mapping_document writers_mapping() {
    mapping_document mapping;
    mapping["Info"] = mapped_section(
        "3", true,
        {mapped_field("TP First name and initial", 216, 156),
         mapped_field("TP Last name", 216, 180), mapped_field("TP E-mail address", 216, 204),
         mapped_field("SP First name and initial", 396, 156)});
    // A name field without a marker field before it, in the second row.
    mapping["Wages"] = mapped_section(
        "3A", true,
        {mapped_field("TSJ", 36, 144), mapped_field("W2", 60, 144), mapped_field("W2", 60, 168),
         mapped_field("TSJ", 36, 192), mapped_field("W2", 60, 192)});
    mapping["Interest"] = mapped_section("5A", true, pairs("1099-INT", 1));
    mapping["Dividends"] = mapped_section("5B", true, pairs("1099-DIV", 1));
    // Account No and Payer Name come in both orders, account first in the first row and payer
    // first in the three after, so brokerage pairing is tested both ways.
    mapping["Brokerage"] =
        mapped_section("5EA", true,
                       {mapped_field("Account No", 324, 144), mapped_field("Payer Name", 60, 144),
                        mapped_field("Payer Name", 60, 168), mapped_field("Account No", 324, 168),
                        mapped_field("Payer Name", 60, 192), mapped_field("Account No", 324, 192),
                        mapped_field("Payer Name", 60, 216), mapped_field("Account No", 324, 216)});
    mapping["Business"] = mapped_section(
        "6", true,
        {mapped_field("Business Name", 144, 144), mapped_field("Business Name 2", 144, 168),
         mapped_field("Employer ID Number", 144, 192)});
    // A Distribution Code field sits between the 1099R fields; the rows show it as a row of its
    // own with the marker then in force.
    mapping["Pensions"] =
        mapped_section("9", true,
                       {mapped_field("1099R", 36, 144), mapped_field("Distribution Code", 400, 144),
                        mapped_field("1099R", 36, 168), mapped_field("1099R", 36, 192)});
    mapping["Pensions continued"] = mapped_section(
        "9A", true, {mapped_field("1099R", 36, 144), mapped_field("1099R", 36, 168)});
    mapping["Rental"] =
        mapped_section("10", true,
                       {mapped_field("Business Name (Description of Property)", 144, 144),
                        mapped_field("Property Address", 144, 168)});
    // Both K-1 fields share one name, and the rows keep the [[YEAR]] text in that name as is.
    mapping["K-1"] = mapped_section("11", true, column({"[[YEAR]] K-1", "[[YEAR]] K-1"}));
    mapping["Farm"] = mapped_section(
        "12", true,
        {mapped_field("Principal Product", 144, 144), mapped_field("Farm Code", 144, 168)});
    // Misc income and Federal mix a Text field with presence fields, the writers whose fields must
    // carry field_type.
    mapping["Misc income"] =
        mapped_section("13", true,
                       {typed_field("1099-MISC", 60, 144, "Text"),
                        presence_field("Gambling", 60, 168), presence_field("Jury Duty", 60, 192)});
    mapping["Medical"] = mapped_section("14", true, column({"Medical", "Medical"}));
    mapping["Misc items"] = mapped_section("18", true, column({"1098-T"}));
    mapping["Federal"] = mapped_section(
        "20", true,
        {presence_field("Federal 1st Quarter", 60, 144), typed_field("Note", 60, 168, "Text")});
    return mapping;
}

// One writer case: the pages to harvest, a pointer to the cch_entry_tables member that the writer
// fills, and the rows expected there, so one loop can check any table.
struct writer_case {
    const char* description;
    std::vector<cch_page> pages;
    table cch_entry_tables::*entries;
    std::vector<std::vector<cell>> expected;
};

// W-2 trace: on the first page T pairs with ACME; BETA comes with no marker since that row, so its
// marker is absent; S is followed by an empty name, which gives no row. On the second page J's
// empty name again gives no row and leaves J in force, so DELTA takes J; the empty marker before
// CORP gives an empty marker, not an absent one.
TEST(cch_item_writers, append_rows_by_their_pairing_rules) {
    // Brokerage: "77-456-321" then Broker gives "Broker - -321" with the account's last four
    // characters; an empty account leaves the payer name alone and an empty payer gives " - 5678";
    // the second column is the name of the field that closes each pair. Pensions on 9: text with
    // no leading one-letter word takes the taxpayer marker T, "S Pension Plan" splits into S and
    // "Pension Plan", and every field gives a row, empty or not; on 9A there is no default, so
    // "Pension Plan" gets an empty marker.
    const std::vector<writer_case> cases = {
        {"one row per info field, empty texts included",
         {page_of("3", {{"TP First name and initial", "John A"},
                        {"TP Last name", "Smith"},
                        {"TP E-mail address", "john@example.com"}})},
         &cch_entry_tables::dataframe_form_info,
         {{"3", "TP First name and initial", "John A"},
          {"3", "TP Last name", "Smith"},
          {"3", "TP E-mail address", "john@example.com"},
          {"3", "SP First name and initial", ""}}},
        {"W-2: a name without a marker since the last row, and a marker left by an empty name",
         {page_of("3A", {{"TSJ", "T"}, {"W2", "ACME"}, {"W2", "BETA"}, {"TSJ", "S"}, {"W2", ""}}),
          page_of("3A", {{"TSJ", "J"}, {"W2", ""}, {"W2", "DELTA"}, {"TSJ", ""}, {"W2", "CORP"}})},
         &cch_entry_tables::dataframe_wages_pension_gambling,
         {{"3A", "W2", "T", "ACME"},
          {"3A", "W2", absent, "BETA"},
          {"3A", "W2", "J", "DELTA"},
          {"3A", "W2", "", "CORP"}}},
        {"interest and dividends take the 1099 field's name as type",
         {page_of("5A", {{"TSJ", "T"}, {"1099-INT", "Bank"}}),
          page_of("5B", {{"TSJ", "J"}, {"1099-DIV", "Fund"}})},
         &cch_entry_tables::dataframe_interest_dividends,
         {{"5A", "1099-INT", "T", "Bank"}, {"5B", "1099-DIV", "J", "Fund"}}},
        {"brokerage pairs in either order, with the account's last four characters",
         {page_of("5EA", {{"Account No", "77-456-321"},
                          {"Payer Name", "Broker"},
                          {"Payer Name", "Small Bank"},
                          {"Account No", "321"},
                          {"Payer Name", "Lone Broker"},
                          {"Account No", ""},
                          {"Payer Name", ""},
                          {"Account No", "12345678"}})},
         &cch_entry_tables::dataframe_brokerage_statement,
         {{"5EA", "Payer Name", "Broker - -321"},
          {"5EA", "Account No", "Small Bank - 321"},
          {"5EA", "Account No", "Lone Broker"},
          {"5EA", "Account No", " - 5678"}}},
        {"pensions: markers, the taxpayer by default on 9, the retry 12 points right",
         {page_of("9", {{"1099R", "Moved Plan", 12}, {"1099R", "S Pension Plan"}}),
          page_of("9", {{"1099R", "Mapped Plan"}}),
          page_of("9A", {{"1099R", "Pension Plan"}, {"1099R", "J Annuity"}})},
         &cch_entry_tables::dataframe_wages_pension_gambling,
         {{"9", "1099R", "T", "Moved Plan"},
          {"9", "Distribution Code", "T", ""},
          {"9", "1099R", "S", "Pension Plan"},
          {"9", "1099R", "T", ""},
          {"9", "1099R", "T", "Mapped Plan"},
          {"9", "Distribution Code", "T", ""},
          {"9", "1099R", "T", ""},
          {"9", "1099R", "T", ""},
          {"9A", "1099R", "", "Pension Plan"},
          {"9A", "1099R", "J", "Annuity"}}},
        {"misc income: presence gives the field's name, no text gives nothing",
         {page_of("13", {{"1099-MISC", "Acme"}, {"Gambling", "1,200"}, {"Jury Duty", ""}})},
         &cch_entry_tables::dataframe_misc_income,
         {{"13", "1099-MISC", "Acme"}, {"13", "", "Gambling"}, {"13", "", absent}}},
        {"tax payments: presence gives the field's name, no text gives nothing",
         {page_of("20", {{"Federal 1st Quarter", "2,500"}, {"Note", ""}})},
         &cch_entry_tables::dataframe_tax_payments,
         {{"20", "Federal 1st Quarter"}, {"20", absent}}},
        {"schedule C: the first non-empty business name, one row per field",
         {page_of("6", {{"Business Name", ""},
                        {"Business Name 2", "Shop"},
                        {"Employer ID Number", "12-3456789"}})},
         &cch_entry_tables::dataframe_schedule_c,
         {{"6", "Shop", "", "", ""}, {"6", "Shop", "", "", ""}, {"6", "Shop", "", "", ""}}},
        {"schedule E reads the property from the business name field",
         {page_of("10", {{"Business Name (Description of Property)", "Duplex"},
                         {"Property Address", "12 Oak St"}})},
         &cch_entry_tables::dataframe_schedule_e,
         {{"10", "Duplex", "", "", ""}, {"10", "Duplex", "", "", ""}}},
        {"schedule F reads the principal product",
         {page_of("12", {{"Principal Product", "Corn"}})},
         &cch_entry_tables::dataframe_schedule_f,
         {{"12", "Corn", "", "", ""}, {"12", "Corn", "", "", ""}}},
        {"one row per K-1 field, empty texts included",
         {page_of("11", {{"[[YEAR]] K-1", "Alpha LP"}})},
         &cch_entry_tables::dataframe_k1,
         {{"11", "[[YEAR]] K-1", "Alpha LP"}, {"11", "[[YEAR]] K-1", ""}}},
        {"one row per deduction field",
         {page_of("14", {{"Medical", "Mayo Clinic"}})},
         &cch_entry_tables::dataframe_deductions,
         {{"14", "Medical", "Mayo Clinic"}, {"14", "Medical", ""}}},
        {"one row per misc item field",
         {page_of("18", {{"1098-T", "State University"}})},
         &cch_entry_tables::dataframe_misc_items,
         {{"18", "1098-T", "State University"}}},
    };
    // Each row gets a fresh organizer from the same mapping and checks only its chosen table
    // through the member pointer. In the schedule rows the name repeats on one row per mapped
    // field, and for C it is the first non-empty of the two business name fields; a presence
    // field's row carries the field's name when it has text and is absent when it has none.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        cch_case organizer(writers_mapping());
        const cch_organizer& reader = organizer.harvest(row.pages);
        expect_rows(reader.entry_tables().*row.entries, row.expected);
    }
}

TEST(cch_item_writers, a_schedule_without_a_name_field_leaves_the_name_absent) {
    mapping_document mapping;
    // The only field is not a name field, so no name is read and the name column is absent rather
    // than empty.
    mapping["Business"] = mapped_section("6", true, column({"Employer ID Number"}));
    cch_case organizer(mapping);
    const cch_organizer& reader =
        organizer.harvest({page_of("6", {{"Employer ID Number", "12-3456789"}})});
    expect_rows(reader.entry_tables().dataframe_schedule_c, {{"6", absent, "", "", ""}});
}

// A static helper: under ConditionalPresence any non-empty text turns into the field's name, under
// Text the text itself is kept, and an empty text gives std::nullopt under either type.
TEST(cch_item_writers, conditional_presence_turns_a_text_into_the_value_kept) {
    EXPECT_EQ(
        cch_organizer::process_conditional_presence_fields("ConditionalPresence", "Jury", "12"),
        "Jury");
    EXPECT_EQ(cch_organizer::process_conditional_presence_fields("Text", "Jury", "12"), "12");
    EXPECT_EQ(cch_organizer::process_conditional_presence_fields("ConditionalPresence", "Jury", ""),
              std::nullopt);
    EXPECT_EQ(cch_organizer::process_conditional_presence_fields("Text", "Jury", ""), std::nullopt);
}

TEST(cch_item_writers, a_malformed_section_fails_naming_the_file_the_section_and_the_field) {
    struct fault_case {
        const char* description;
        std::string form_id;
        mapping_document section;
        std::string problem;
    };
    // A section with only form_label and required, so the missing fields list is its one fault.
    mapping_document without_fields = {{"form_label", "6"}, {"required", true}};
    mapping_document without_name = mapped_section("3A", true, pairs("W2", 1));
    // field_name is removed from the field at index 1; the message counts fields from 1, so it
    // names field 2.
    without_name["fields"][1].erase("field_name");
    mapping_document without_label = mapped_section("3A", true, pairs("W2", 1));
    without_label["fields"][1].erase("Label");
    mapping_document bad_label = mapped_section("3A", true, pairs("W2", 1));
    // bbox_x is removed from inside Label, so Label itself is present and only its coordinate is
    // missing.
    bad_label["fields"][1]["Label"].erase("bbox_x");
    // Each section's form id matches the page read below, so a fault checked at harvest is
    // reached. The misc income and tax payment sections are built by column, and the expected
    // messages show that their fields lack field_type, which only those two writers ask for.
    const std::vector<fault_case> cases = {
        {"a section without fields", "6", without_fields, "section \"Broken\" has no \"fields\""},
        {"a field without field_name", "3A", without_name,
         "section \"Broken\", field 2 has no text \"field_name\""},
        {"a field without Label", "3A", without_label,
         "section \"Broken\", field \"W2\" has no \"Label\""},
        {"a Label without bbox_x", "3A", bad_label,
         "section \"Broken\", field \"W2\": \"Label\" has no \"bbox_x\""},
        {"a misc income field without field_type", "13",
         mapped_section("13", true, column({"Gambling"})),
         "section \"Broken\", field \"Gambling\" has no text \"field_type\""},
        {"a tax payment field without field_type", "20A",
         mapped_section("20A", true, column({"State 1st Quarter"})),
         "section \"Broken\", field \"State 1st Quarter\" has no text \"field_type\""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        mapping_document mapping;
        // The section is always named Broken, the name every expected message quotes.
        mapping["Broken"] = row.section;
        cch_case organizer(mapping);
        try {
            // A field without a name is refused when the mapping is loaded,
            // the others when their page is harvested.
            organizer.read({page_of(row.form_id, {})}).process_document_from_organizer();
            ADD_FAILURE() << "no error";
        } catch (const input_error& error) {
            // The message is the mapping path as shown_path prints it, then ": " and the problem,
            // so both the file and the faulty part are named.
            EXPECT_EQ(std::string(error.what()),
                      shown_path(organizer.mapping_path()) + ": " + row.problem);
        }
    }
}

// What the reader steers by is checked when the mapping is loaded, before
// any page is read, so that no page is passed over without a word.
TEST(cch_item_writers, a_section_without_required_or_a_text_form_label_is_refused_at_construction) {
    struct fault_case {
        const char* description;
        mapping_document section;
        std::string problem;
    };
    mapping_document without_label = mapped_section("3A", true, pairs("W2", 1));
    without_label.erase("form_label");
    mapping_document number_label = mapped_section("3A", true, pairs("W2", 1));
    number_label["form_label"] = 3;
    mapping_document without_required = mapped_section("3A", true, pairs("W2", 1));
    without_required.erase("required");
    // The third case gives the bare text "3A" as the section, which is not an object. The message
    // for a missing required keeps its own wording, after the same path prefix.
    const std::vector<fault_case> cases = {
        {"no form_label", without_label, "section \"Broken\" has no \"form_label\""},
        {"a number as form_label", number_label,
         "section \"Broken\": \"form_label\" is not a text"},
        {"a section that is not an object", "3A", "section \"Broken\" is not an object"},
        {"no required: no page may be passed over for it", without_required,
         "Required value for key 'Broken' does not exist in the mapping. Please make sure it is "
         "added correctly to the json mappings files."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        mapping_document mapping;
        mapping["Broken"] = row.section;
        cch_case organizer(mapping);
        // An organizer with no pages, so a throw can only come from opening it and loading the
        // mapping, never from a page.
        organizer.write_organizer("2024 X318 Smith.pdf", {});
        try {
            organizer.open("2024 X318 Smith.pdf");
            ADD_FAILURE() << "no error";
        } catch (const input_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      shown_path(organizer.mapping_path()) + ": " + row.problem);
        }
    }
}

// The Medical field has no field_type, and the deductions writer reads it without complaint.
TEST(cch_item_writers, fields_without_field_type_are_fine_outside_misc_income_and_payments) {
    mapping_document mapping;
    mapping["Medical"] = mapped_section("14", true, column({"Medical"}));
    cch_case organizer(mapping);
    const cch_organizer& reader = organizer.harvest({page_of("14", {{"Medical", "Clinic"}})});
    expect_rows(reader.entry_tables().dataframe_deductions, {{"14", "Medical", "Clinic"}});
}

}  // namespace
}  // namespace sorvanta::testing
