// Narrowing and de-duplication of the entity tables, the people and the
// document texts in table order, both label treatments, both row layouts
// and the debug dump.
#include <gtest/gtest.h>

#include "support/captured_log.hpp"
#include "ultratax_case.hpp"

namespace sorvanta::testing {
namespace {

using samples::form_number_place;
using samples::ultratax_page;

// The same four fields serve the Business, Rental and Farm sections, with only the section id
// changing. Entity Number is read from the printed page only, and Amount both from the form and
// from the page.
std::vector<mapping_document> entity_fields(int section_id) {
    return {data_field("Entity Number", 580, 48), form_field("Entity Description", section_id, 8),
            form_field("Principal Product", section_id, 9),
            form_and_data_field("Amount", section_id, 20, 560, 204)};
}

// One mapped section for every table the export reads, so each kind of document appears at least
// once. The summary and K-1 fields are grouped under 1, the group the pages give those values.
mapping_document every_kind_mapping() {
    mapping_document mapping;
    mapping["Client Information"] = mapped_section(
        "1", true,
        {form_field("Taxpayer First Name", 1, 3), form_field("Taxpayer Last Name", 1, 4),
         form_field("Spouse First Name", 1, 13)});
    mapping["Client Information (Continued)"] =
        mapped_section("2", true, {form_field("Taxpayer Email", 2, 21)});
    mapping["Income Summary"] = mapped_section("10", true,
                                               {grouped(form_field("Form Type", 10, 201), 1),
                                                grouped(form_field("Description", 10, 301), 1)});
    mapping["Interest Summary"] = mapped_section("11", true,
                                                 {grouped(form_field("Form Type", 11, 201), 1),
                                                  grouped(form_field("Description", 11, 301), 1)});
    mapping["Wages"] = mapped_section("12", true, {form_field("Employer Name", 12, 5)});
    mapping["Interest"] = mapped_section("13", true, {form_field("Payer Name", 13, 5)});
    mapping["Business"] = mapped_section("28", true, entity_fields(28));
    mapping["Rental"] = mapped_section("31", true, entity_fields(31));
    mapping["Farm"] = mapped_section("33", true, entity_fields(33));
    mapping["K-1"] = mapped_section("38", true,
                                    {grouped(data_field("Entity Number", 90, 150), 1),
                                     grouped(form_field("Name of Entity", 38, 12), 1)});
    mapping["Education"] = mapped_section("54", true, {form_field("Institution Name", 54, 5)});
    mapping["Medical"] =
        mapped_section("57", true, {form_and_data_field("Medical Payee", 57, 11, 560, 204)});
    mapping["Dependent Care"] = mapped_section("80", true, {form_field("Care Provider", 80, 5)});
    return mapping;
}

// Principal Product and Amount depend only on the number. Two pages with the same number and
// description are therefore identical in every field and collapse to one row.
ultratax_page entity_page(const std::string& form_id, const std::string& number,
                          const std::string& description) {
    return page_of(form_id, {printed_value("Entity Number", number),
                             form_value("Entity Description", description),
                             form_value("Principal Product", "Item of " + number),
                             {"Amount", "100", "100", 0}});
}

// Summary pages carry their form number in the landscape place and their values in group 1,
// matching the grouped summary fields.
ultratax_page summary_page(const std::string& form_id, const std::string& form_type,
                           const std::string& description) {
    return page_of(form_id, {{"Form Type", form_type, {}, 1}, {"Description", description, {}, 1}},
                   form_number_place::landscape);
}

// Pages in an order unlike the documents' order, which follows the tables.
std::vector<ultratax_page> every_kind_pages() {
    // The pages hold several duplicates and blanks. Business 1 "Acme" appears twice and Rental 1
    // "Duplex" twice, beside a Rental 2 "Duplex". Of the three employers, " " is kept and "" gives
    // no document. Of the two e-mail pages, the first one's address is the one expected.
    return {
        page_of("38",
                {{"Entity Number", {}, "1", 1}, {"Name of Entity", "Brown Partners LP", {}, 1}},
                form_number_place::landscape),
        page_of("80", {form_value("Care Provider", "Little Steps")}),
        page_of("57", {{"Medical Payee", "Mayo Clinic", "3,250", 0}}),
        page_of("54", {form_value("Institution Name", "Lincoln Land")}),
        entity_page("33", "1", "Corn"),
        entity_page("28", "1", "Acme"),
        entity_page("28", "1", "Acme"),
        entity_page("31", "1", "Duplex"),
        entity_page("31", "2", "Duplex"),
        entity_page("31", "1", "Duplex"),
        page_of("13", {form_value("Payer Name", "First Bank")}),
        page_of("12", {form_value("Employer Name", "A| B Corp")}),
        page_of("12", {form_value("Employer Name", " ")}),
        page_of("12", {form_value("Employer Name", "")}),
        summary_page("11", "1099-INT", "Credit Union"),
        summary_page("10", "", "State of Illinois"),
        page_of("2", {form_value("Taxpayer Email", "ann@example.com")}),
        page_of("2", {form_value("Taxpayer Email", "lee@example.com")}),
        page_of("1", {form_value("Taxpayer First Name", "Ann"),
                      form_value("Taxpayer Last Name", "Lee")}),
    };
}

struct expected_document {
    std::string labelled;
    std::string suppressed;
};

// Listed in table order: the income summary, the interest summary, wages, interest, rentals,
// businesses, farms, education, medical, dependent care and K-1. Both Duplex rows stay because
// their entity numbers differ. A blank form type gives ": State of Illinois", and the '|' in "A| B
// Corp" becomes ':' only when labelled.
const std::vector<expected_document> every_kind_documents = {
    {": State of Illinois", "State of Illinois"},
    {"1099-INT: Credit Union", "Credit Union"},
    {"W-2: A: B Corp", "A| B Corp"},
    {"W-2:  ", " "},
    {"1099INT: First Bank", "First Bank"},
    {"Rent & Royalties: Duplex", "Duplex"},
    {"Rent & Royalties: Duplex", "Duplex"},
    {"Business: Acme", "Acme"},
    {"Farm: Corn", "Corn"},
    {"1098-T: Lincoln Land", "Lincoln Land"},
    {"Deductions: Mayo Clinic", "Mayo Clinic"},
    {"Dependent Care: Little Steps", "Little Steps"},
    {"K-1: Brown Partners LP", "Brown Partners LP"},
};

// The first eight columns of every row: no spouse name was given, and the
// spouse's last name and both spouse and e-mail items are not in the
// mapping at all.
std::vector<cell> every_kind_identity() {
    // "" marks a mapped field that was read empty, and absent marks a column whose field is not in
    // the mapping.
    return {"381", "Smith", "Ann", "Lee", "ann@example.com", "", absent, absent};
}

class ultratax_export : public ::testing::Test {
protected:
    // Narrows the entity tables and then removes duplicates, in the same order the expectations
    // below assume.
    ultratax_organizer& cleaned() {
        ultratax_organizer& reader = organizer_case.harvest(every_kind_pages());
        reader.removed_sch_columns();
        reader.remove_duplicates();
        return reader;
    }

    ultratax_case organizer_case{every_kind_mapping()};
    captured_log log{logging::level::warning};
};

TEST_F(ultratax_export, narrows_entity_tables_to_one_row_per_entity) {
    // After narrowing, only the number and description remain. Rent keeps numbers 1 and 2, and
    // each repeated entity collapses to one row.
    const ultratax_entry_tables& tables = cleaned().entry_tables();
    const std::vector<std::string> entity_columns = {"Entity Number", "Entity Description"};
    EXPECT_EQ(tables.dataframe_rent.columns(), entity_columns);
    EXPECT_EQ(tables.dataframe_schedule_c.columns(), entity_columns);
    EXPECT_EQ(tables.dataframe_schedule_f.columns(), entity_columns);
    expect_rows(tables.dataframe_rent, {{"1", "Duplex"}, {"2", "Duplex"}});
    expect_rows(tables.dataframe_schedule_c, {{"1", "Acme"}});
    expect_rows(tables.dataframe_schedule_f, {{"1", "Corn"}});
}

TEST_F(ultratax_export, lists_documents_by_table_with_labels_kept_or_suppressed) {
    const ultratax_organizer& reader = cleaned();
    for (const bool suppressed : {false, true}) {
        SCOPED_TRACE(suppressed ? "suppressed" : "labelled");
        std::vector<std::vector<cell>> expected;
        std::string joined;
        for (const expected_document& document : every_kind_documents) {
            const std::string& text = suppressed ? document.suppressed : document.labelled;
            expected.push_back(every_kind_identity());
            expected.back().emplace_back(text);
            joined += (joined.empty() ? "" : "\n") + text;
        }
        // The first argument selects the layout. false gives one row per document; true gives a
        // single row whose last cell joins the texts with newlines, checked below.
        const table entry_rows = reader.create_export_dataframe(false, suppressed);
        EXPECT_EQ(entry_rows.columns(), export_columns());
        expect_rows(entry_rows, expected);

        std::vector<cell> single = every_kind_identity();
        single.emplace_back(joined);
        expect_rows(reader.create_export_dataframe(true, suppressed), {single});
    }
}

TEST_F(ultratax_export, an_organizer_without_documents_gives_one_row_or_none) {
    // An organizer with only a client page has no documents. Its e-mail is absent here because no
    // continuation page was harvested.
    ultratax_organizer& reader = organizer_case.harvest({client_page("Ann", "Lee")});
    reader.removed_sch_columns();
    reader.remove_duplicates();
    // The single-row layout still gives one row, with an empty document cell, while the
    // per-document layout gives none.
    expect_rows(reader.create_export_dataframe(true, false),
                {{"381", "Smith", "Ann", "Lee", absent, "", absent, absent, ""}});
    EXPECT_TRUE(reader.create_export_dataframe(false, false).has_no_rows());
}

TEST_F(ultratax_export, dumps_the_tables_in_their_order_at_debug_level) {
    const ultratax_organizer& reader = organizer_case.harvest({client_page("Ann", "Lee")});
    captured_log debug_log(logging::level::debug);
    reader.print_all_data_in_self();
    const std::string prefix = "resources.ultratax_organizer - DEBUG - ";
    std::vector<std::string> named;
    // Keeps only the lines that name a field ("name = value") or a table ("dataframe_..."), after
    // the logger's prefix is stripped, so that their order can be compared.
    for (const std::string& line : debug_log.lines()) {
        const std::string message = line.substr(prefix.size());
        if (message.starts_with("dataframe_") || message.find(" = ") != std::string::npos) {
            named.push_back(message);
        }
    }
    EXPECT_EQ(named, (std::vector<std::string>{
                         "file_name_without_extension = Smith",
                         "client_name = Lee , Ann",
                         "year = 2023",
                         "dataframe_form_info",
                         "dataframe_schedule_e",
                         "dataframe_k1",
                         "dataframe_schedule_c",
                         "dataframe_schedule_f",
                         "dataframe_w2",
                         "dataframe_interest_dividends",
                         "dataframe_schedule_a",
                         "dataframe_education",
                         "dataframe_dependent_care",
                         "dataframe_income_summary",
                         "dataframe_interest_dividends_summary",
                     }));
    // The dump begins just after its first line, and ends, with a rule of 45 '+' characters.
    EXPECT_EQ(debug_log.lines()[1], prefix + std::string(45, '+'));
    EXPECT_EQ(debug_log.lines().back(), prefix + std::string(45, '+'));
}

}  // namespace
}  // namespace sorvanta::testing
