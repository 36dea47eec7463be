// Cleaning, the names and e-mail addresses, the order and labels of the
// document texts, the export rows of both layouts and the debug dump.
#include <gtest/gtest.h>

#include <algorithm>

#include "drake_case.hpp"
#include "support/captured_log.hpp"

namespace sorvanta::testing {
namespace {

// The pages come in no schedule order and include edge cases for the cleaning. These are a
// blank-only W-2 name, an empty spouse e-mail and an empty business name. They also include a "|"
// in a fund name, continuation pages and a repeated wages page.
std::vector<drake_page> smith_pages() {
    return {
        labelled_page("S_F.LD", {{"Principal Product", "Corn"}}),
        labelled_page("S_A.LD", {{"Mortgage Interest", "Wells Fargo"}}),
        labelled_page("S_INC.LD", {{"W-2", "Northwind"}, {"W-2", " \t"}}),
        labelled_page("S_TPINFO.LD", {{"Taxpayer Name", "John A Smith"},
                                      {"Taxpayer Email", "john@example.com"},
                                      {"Spouse Name", "Mary Smith"},
                                      {"Spouse Email", ""}}),
        labelled_page("S_C.LD", {{"Business Name", ""}}),
        labelled_page("S_E.LD", {{"Property description", "Duplex"}}),
        labelled_page("C_E.LD", {{"Property description", "Cabin"}}),
        labelled_page("S_INC2.LD", {{"1099-DIV", "A|B Fund"}}),
        labelled_page("S_E2.LD", {{"K-1", "Prairie Partners LP"}}),
        labelled_page("C_INC.LD", {{"W-2", "Fabrikam"}}),
        // The same page again adds the same rows again.
        labelled_page("S_INC.LD"),
    };
}

std::vector<std::string> drake_export_columns() {
    std::vector<std::string> columns = export_columns();
    columns.front() = "Client Counter";
    return columns;
}

// The reader as the run uses it: harvested and cleaned.
DrakeOrganizer& cleaned(drake_case& organizer, const std::vector<drake_page>& pages) {
    // The checklist entry selects the Itemized section, which organizer_mapping marks false. The
    // mortgage row reaching the export shows that it was harvested.
    DrakeOrganizer& reader = organizer.harvest(pages, {"Itemized | S_A.LD"});
    reader.remove_rows_with_empty_values();
    reader.remove_duplicates();
    return reader;
}

TEST(drake_cleaning, drops_empty_values_and_repeated_rows_but_keeps_every_schedule) {
    drake_case organizer(organizer_mapping());
    DrakeOrganizer& reader = organizer.harvest(smith_pages(), {"Itemized | S_A.LD"});
    // The W-2 table has five rows: two from the first wages page, Fabrikam from the continuation
    // and two more from the repeated page. The blank-only name is dropped as empty.
    EXPECT_EQ(reader.entry_tables().dataframe_w2.row_count(), 5u);
    reader.remove_rows_with_empty_values();
    const drake_entry_tables& tables = reader.entry_tables();
    expect_rows(tables.dataframe_w2,
                {{"W-2", "Northwind"}, {"W-2", "Fabrikam"}, {"W-2", "Northwind"}});
    expect_rows(tables.dataframe_interest_dividends, {{"1099-DIV", "A|B Fund"}});
    expect_rows(tables.dataframe_form_info, {{"Taxpayer Name", "John A Smith"},
                                             {"Taxpayer Email", "john@example.com"},
                                             {"Spouse Name", "Mary Smith"}});
    // The empty business name does not remove its schedule rows. Schedule tables hold five cells
    // with an absent first cell, and only remove_duplicates merges them into one.
    EXPECT_EQ(tables.dataframe_schedule_c.row_count(), 2u);

    reader.remove_duplicates();
    expect_rows(tables.dataframe_w2, {{"W-2", "Northwind"}, {"W-2", "Fabrikam"}});
    expect_rows(tables.dataframe_schedule_c, {{absent, "", "", "", ""}});
    expect_rows(tables.dataframe_schedule_e,
                {{absent, "Duplex", "", "", ""}, {absent, "Cabin", "", "", ""}});
    expect_rows(tables.dataframe_schedule_f, {{absent, "Corn", "", "", ""}});
}

TEST(drake_cleaning, logs_each_step) {
    drake_case organizer(organizer_mapping());
    DrakeOrganizer& reader = organizer.harvest({labelled_page("S_INC.LD")});
    captured_log log(logging::level::info);
    reader.remove_rows_with_empty_values();
    reader.remove_duplicates();
    reader.create_export_dataframe(true, false);
    // The logger name and the messages appear in the order of the three calls, at info level.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "resources.drake_organizer - INFO - Removing rows with empty values",
                               "resources.drake_organizer - INFO - Removing duplicates",
                               "resources.drake_organizer - INFO - Creating export dataframe"}));
}

TEST(drake_export, lists_the_documents_by_kind_with_labels_kept_or_suppressed) {
    drake_case organizer(organizer_mapping());
    const DrakeOrganizer& reader = cleaned(organizer, smith_pages());
    // The file name comes from drake_case's "Smith_John.pdf". The spouse's e-mail is absent rather
    // than "", because its empty row was removed.
    const std::vector<cell> identity = {"",     "Smith_John", "John A", "Smith", "john@example.com",
                                        "Mary", "Smith",      absent};
    // The export orders documents by kind, not by page. It goes K-1, W-2, 1099, rentals, business,
    // farm, then deductions. The labelled text turns "|" into ":", while the suppressed text keeps
    // the source.
    const std::vector<std::pair<std::string, std::string>> documents = {
        {"K-1: Prairie Partners LP", "Prairie Partners LP"},
        {"W-2: Northwind", "Northwind"},
        {"W-2: Fabrikam", "Fabrikam"},
        {"1099-DIV: A:B Fund", "A|B Fund"},
        {"Rent & Royalties: Duplex", "Duplex"},
        {"Rent & Royalties: Cabin", "Cabin"},
        {"Business: ", ""},
        {"Farm: Corn", "Corn"},
        {"Mortgage Interest: Wells Fargo", "Wells Fargo"},
    };
    for (const bool suppressed : {false, true}) {
        SCOPED_TRACE(suppressed ? "suppressed" : "labelled");
        std::vector<std::vector<cell>> per_entry;
        std::string joined;
        for (const auto& [labelled, source] : documents) {
            const std::string& text = suppressed ? source : labelled;
            per_entry.push_back(identity);
            per_entry.back().emplace_back(text);
            // The one-row layout joins the same texts in the same order with "\n", with no
            // separator before the first.
            joined += (joined.empty() ? "" : "\n") + text;
        }
        const table entry_rows = reader.create_export_dataframe(false, suppressed);
        EXPECT_EQ(entry_rows.columns(), drake_export_columns());
        expect_rows(entry_rows, per_entry);
        std::vector<std::vector<cell>> single_row(1, identity);
        single_row.front().emplace_back(joined);
        expect_rows(reader.create_export_dataframe(true, suppressed), single_row);
    }
}

TEST(drake_export, an_organizer_without_documents_gives_one_row_or_none) {
    drake_case organizer(organizer_mapping());
    const DrakeOrganizer& reader = cleaned(organizer, {labelled_page("S_INC.LD")});
    // The names are "" and the e-mails are absent, since only a row exists for them. The document
    // text is "".
    expect_rows(reader.create_export_dataframe(true, false),
                {{"", "Smith_John", "", "", absent, "", "", absent, ""}});
    // The entry layout makes one row per document, so an organizer with none gives no rows.
    EXPECT_TRUE(reader.create_export_dataframe(false, false).has_no_rows());
}

TEST(drake_export, splits_names_at_the_last_blank) {
    struct name_case {
        std::string name;
        std::string first_name;
        std::string last_name;
    };
    // The split happens at the last blank. "John " leaves an empty last name, and " Lee" leaves an
    // empty first name. The same name fills both people to check each column pair.
    const std::vector<name_case> cases = {
        {"John Smith", "John", "Smith"},
        {"John A Smith", "John A", "Smith"},
        {"John ", "John", ""},
        {"Cher", "Cher", ""},
        {" Lee", "", "Lee"},
        {"", "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("\"" + row.name + "\"");
        drake_case organizer(organizer_mapping());
        const DrakeOrganizer& reader = cleaned(
            organizer, {labelled_page("S_TPINFO.LD",
                                      {{"Taxpayer Name", row.name}, {"Spouse Name", row.name}})});
        const table rows = reader.create_export_dataframe(true, false);
        EXPECT_EQ(rows.at(0, "Taxpayer First Name"), cell(row.first_name));
        EXPECT_EQ(rows.at(0, "Taxpayer Last Name"), cell(row.last_name));
        EXPECT_EQ(rows.at(0, "Spouse First Name"), cell(row.first_name));
        EXPECT_EQ(rows.at(0, "Spouse Last Name"), cell(row.last_name));
    }
}

TEST(drake_debug_dump, lists_the_identification_and_the_tables_in_order_at_debug_level) {
    drake_case organizer(organizer_mapping());
    // This file name has five parts before the client's, like the sample names, and the dump shows
    // what the reader derives from it.
    organizer.write_organizer("a_b_c_d_e_Smith_John.pdf", smith_pages());
    DrakeOrganizer& reader = organizer.open("a_b_c_d_e_Smith_John.pdf", {"Itemized | S_A.LD"});
    reader.process_document_from_organizer();
    const std::vector<std::string> messages = expect_debug_dump(
        [&reader] { reader.print_all_data_in_self(); }, "resources.drake_organizer",
        {"file_name_without_extension = a_b_c_d_e_Smith_John", "client_name = Smith John.pdf",
         "year = 2024"},
        {"dataframe_form_info", "dataframe_schedule_e", "dataframe_k1", "dataframe_schedule_c",
         "dataframe_schedule_f", "dataframe_w2", "dataframe_interest_dividends"});
    // A dumped row reads as its index followed by each cell in quotes.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "0: \"W-2\" \"Northwind\""),
              messages.end());
    // The deductions are not dumped.
    for (const auto& message : messages) {
        EXPECT_EQ(message.find("Wells Fargo"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace sorvanta::testing
