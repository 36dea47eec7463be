// Cleaning of the entry tables, the document texts and the export rows, and
// the debug dump.
#include <array>
#include <utility>

#include "drake_organizer/drake_organizer.hpp"
#include "organizer_foundations/document_texts.hpp"

namespace sorvanta {
namespace {

struct split_name {
    std::string first_name;
    std::string last_name;
};

// At the last blank: "John A Smith" gives "John A" and "Smith"; a name
// without a blank is all first name.
split_name split_at_last_blank(const std::string& name) {
    // rfind finds the last blank, so every word before it stays in the first name. With a trailing
    // blank, "Smith " gives "Smith" and an empty last name. With a leading blank, " Smith" gives
    // an empty first name and "Smith".
    const std::size_t blank = name.rfind(' ');
    if (blank == std::string::npos) {
        return {name, ""};
    }
    return {name.substr(0, blank), name.substr(blank + 1)};
}

// The kinds of document, in the order the export lists them, each with the
// table that holds them and the form of its texts.
struct document_kind {
    // A pointer to a member of drake_entry_tables, so one loop can reach each table of any tables_
    // through tables_.*entries.
    table drake_entry_tables::*entries;
    document_text_form form;
};
// This order is the order in which document_texts lists the documents, and so the export's order.
// Schedules E, C and F carry a fixed label; the other kinds take theirs from each row's "Type"
// column.
constexpr std::array<document_kind, 7> document_kinds{{
    {&drake_entry_tables::dataframe_k1,
     {.label_column = "Type", .source_column = "Name of Entity"}},
    {&drake_entry_tables::dataframe_w2, {.label_column = "Type", .source_column = "Source Name"}},
    {&drake_entry_tables::dataframe_interest_dividends,
     {.label_column = "Type", .source_column = "Source Name"}},
    {&drake_entry_tables::dataframe_schedule_e,
     {.label = "Rent & Royalties", .source_column = "Description of Property"}},
    {&drake_entry_tables::dataframe_schedule_c,
     {.label = "Business", .source_column = "Entity Description"}},
    {&drake_entry_tables::dataframe_schedule_f,
     {.label = "Farm", .source_column = "Principal Product"}},
    {&drake_entry_tables::dataframe_deductions,
     {.label_column = "Type", .source_column = "Source Name"}},
}};

// The tables of the debug dump, in its order; the deductions are not shown.
constexpr std::array<std::pair<std::string_view, table drake_entry_tables::*>, 7> dumped_tables{{
    {"dataframe_form_info", &drake_entry_tables::dataframe_form_info},
    {"dataframe_schedule_e", &drake_entry_tables::dataframe_schedule_e},
    {"dataframe_k1", &drake_entry_tables::dataframe_k1},
    {"dataframe_schedule_c", &drake_entry_tables::dataframe_schedule_c},
    {"dataframe_schedule_f", &drake_entry_tables::dataframe_schedule_f},
    {"dataframe_w2", &drake_entry_tables::dataframe_w2},
    {"dataframe_interest_dividends", &drake_entry_tables::dataframe_interest_dividends},
}};

}  // namespace

void DrakeOrganizer::remove_rows_with_empty_values() {
    DrakeOrganizer::module_logger().info("Removing rows with empty values");
    // A schedule row's "Prior Year" is always the empty text, never absent,
    // so every business, property and farm keeps its document, named or not.
    for (table* schedule : {&tables_.dataframe_schedule_c, &tables_.dataframe_schedule_e,
                            &tables_.dataframe_schedule_f}) {
        schedule->drop_rows_where_absent("Prior Year");
    }
    const std::array<std::pair<table*, std::string_view>, 5> key_columns{{
        {&tables_.dataframe_form_info, "Prior Year"},
        {&tables_.dataframe_w2, "Source Name"},
        {&tables_.dataframe_interest_dividends, "Source Name"},
        {&tables_.dataframe_k1, "Name of Entity"},
        {&tables_.dataframe_deductions, "Source Name"},
    }};
    // Both absent and blank keys are dropped here, unlike the schedules above. Every row left in
    // these tables then has a non-blank key. For form info, that key is the "Prior Year" value
    // that item lookups later read.
    for (const auto& [entries, key_column] : key_columns) {
        entries->drop_rows_where_absent(key_column);
        entries->drop_rows_where_blank(key_column);
    }
}

void DrakeOrganizer::remove_duplicates() {
    DrakeOrganizer::module_logger().info("Removing duplicates");
    // Each of the eight entry tables loses its repeated rows, the deductions included, although
    // the debug dump leaves them out.
    for (table* entries : {&tables_.dataframe_form_info, &tables_.dataframe_w2,
                           &tables_.dataframe_interest_dividends, &tables_.dataframe_k1,
                           &tables_.dataframe_deductions, &tables_.dataframe_schedule_c,
                           &tables_.dataframe_schedule_e, &tables_.dataframe_schedule_f}) {
        entries->drop_duplicate_rows();
    }
}

// Texts are appended kind by kind, so all K-1 documents come before all W-2 documents, and so on.
// If every table is empty, the result is an empty list.
std::vector<std::string> DrakeOrganizer::document_texts() const {
    std::vector<std::string> documents;
    for (const document_kind& kind : document_kinds) {
        const std::vector<std::string> texts = document_texts_of(tables_.*kind.entries, kind.form);
        documents.insert(documents.end(), texts.begin(), texts.end());
    }
    return documents;
}

table DrakeOrganizer::create_export_dataframe(bool single_row, bool suppress_doc_label) const {
    DrakeOrganizer::module_logger().info("Creating export dataframe");
    // Looks up an item by its "Item Description" in form info and gives its "Prior Year" value. It
    // is used here for names and emails.
    const auto item_value = [this](std::string_view item) {
        return first_item_value(tables_.dataframe_form_info, "Item Description", "Prior Year",
                                item);
    };
    // text_form turns the cell into text before the split. "Jane Q Doe" becomes first name "Jane
    // Q" and last name "Doe".
    const split_name taxpayer = split_at_last_blank(item_value("Taxpayer Name").text_form());
    const split_name spouse = split_at_last_blank(item_value("Spouse Name").text_form());
    export_identity identity;
    identity.client_number = cell("");
    identity.file_name_without_extension = file_name_without_extension_;
    identity.taxpayer_first_name = taxpayer.first_name;
    identity.taxpayer_last_name = taxpayer.last_name;
    identity.taxpayer_email = item_value("Taxpayer Email");
    identity.spouse_first_name = spouse.first_name;
    identity.spouse_last_name = spouse.last_name;
    identity.spouse_email = item_value("Spouse Email");

    // The documents are labelled first and counted after, so the count matches the texts handed to
    // build_export_rows.
    std::vector<std::string> documents = document_texts();
    apply_label_treatment(documents, suppress_doc_label, label_style::every_bar_to_colon);
    // The method is const yet records the count. summary() reports the count from the latest call,
    // so call this before summary() to get the number of exported documents.
    exported_documents_ = documents.size();
    return build_export_rows(identity, documents, single_row, "Client Counter");
}

void DrakeOrganizer::print_all_data_in_self() const {
    // Each entry points into tables_, so the list is used only within this call, while the object
    // lives.
    std::vector<dump_table> tables;
    for (const auto& [name, entries] : dumped_tables) {
        tables.emplace_back(name, &(tables_.*entries));
    }
    write_debug_dump(DrakeOrganizer::module_logger(), "All data of the Drake organizer",
                     {{"file_name_without_extension", file_name_without_extension_},
                      {"client_name", client_name_},
                      {"year", year_}},
                     tables);
}

reading_summary DrakeOrganizer::summary() const {
    // Page count and damage come from the read document. The recognised page count is the
    // organizer's own. The document count is the one the last create_export_dataframe call stored.
    return {doc_.page_count(), recognised_pages_, exported_documents_, doc_.damage()};
}

}  // namespace sorvanta
