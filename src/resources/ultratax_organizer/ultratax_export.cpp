// Cleaning of the entity tables, the document texts and the export rows,
// and the debug dump.
#include "organizer_foundations/document_texts.hpp"
#include "ultratax_organizer/ultratax_organizer.hpp"

namespace sorvanta {
namespace {

// Builds the document texts of one table with the given form and moves them onto the end of the
// list, so each table's documents follow those of the tables appended before it.
void append_texts(std::vector<std::string>& documents, const table& entries,
                  const document_text_form& form) {
    std::vector<std::string> texts = document_texts_of(entries, form);
    documents.insert(documents.end(), std::make_move_iterator(texts.begin()),
                     std::make_move_iterator(texts.end()));
}

// A document per row whose source is a non-empty text, labelled with the
// fixed label or the row's "Form Type".
document_text_form typed_by_row(std::string_view source_column) {
    return {
        .label_column = "Form Type", .source_column = source_column, .only_rows_with_source = true};
}
document_text_form labelled(std::string_view label, std::string_view source_column) {
    return {.label = label, .source_column = source_column, .only_rows_with_source = true};
}

// The items of the information pages that name the client and the spouse.
constexpr people_item_names people_items{"Taxpayer First Name", "Taxpayer Last Name",
                                         "Taxpayer Email",      "Spouse First Name",
                                         "Spouse Last Name",    "Spouse Email"};

}  // namespace

// Only the rent, business and farm tables lose their schedule item columns; every other table
// keeps its columns.
void ultratax_organizer::removed_sch_columns() {
    ultratax_organizer::module_logger().info("Removing columns");
    drop_schedule_item_columns(
        {&tables_.dataframe_rent, &tables_.dataframe_schedule_c, &tables_.dataframe_schedule_f});
}

// Each page of a business, rental or farm repeats its entity on every item
// row; the other tables keep repeated rows, as two W-2s of one employer are
// two documents.
void ultratax_organizer::remove_duplicates() {
    ultratax_organizer::module_logger().info("Removing duplicates");
    // Rows are compared within each of the three entity tables only; repeated rows in the W-2,
    // 1099 and other list tables are kept as separate documents.
    drop_repeated_rows(
        {&tables_.dataframe_rent, &tables_.dataframe_schedule_c, &tables_.dataframe_schedule_f});
}

// The order of these calls fixes the order of documents in the export: the two summaries, then
// W-2s, 1099s, rentals, businesses, farms, 1098-T, deductions, dependent care and K-1s. A table
// whose source column is empty on every row adds nothing.
std::vector<std::string> ultratax_organizer::document_texts() const {
    std::vector<std::string> documents;
    append_texts(documents, tables_.dataframe_income_summary, typed_by_row("Description"));
    append_texts(documents, tables_.dataframe_interest_dividends_summary,
                 typed_by_row("Description"));
    append_texts(documents, tables_.dataframe_w2, labelled("W-2", "Employer Name"));
    append_texts(documents, tables_.dataframe_interest_dividends, typed_by_row("Name"));
    append_texts(documents, tables_.dataframe_rent,
                 labelled("Rent & Royalties", "Entity Description"));
    append_texts(documents, tables_.dataframe_schedule_c,
                 labelled("Business", "Entity Description"));
    append_texts(documents, tables_.dataframe_schedule_f, labelled("Farm", "Entity Description"));
    append_texts(documents, tables_.dataframe_education, labelled("1098-T", "Description"));
    append_texts(documents, tables_.dataframe_schedule_a,
                 labelled("Deductions", "Item Description"));
    append_texts(documents, tables_.dataframe_dependent_care,
                 labelled("Dependent Care", "Description"));
    append_texts(documents, tables_.dataframe_k1, labelled("K-1", "Name of Entity"));
    return documents;
}

table ultratax_organizer::create_export_dataframe(bool single_row, bool suppress_doc_label) const {
    ultratax_organizer::module_logger().info("Creating export dataframe");
    // The identity comes from the client number, the file name and the people items of the
    // information table, so it does not depend on which entity tables were filled.
    const export_identity identity =
        identity_from_form_info(cell(client_number_), file_name_without_extension_,
                                tables_.dataframe_form_info, people_items);
    std::vector<std::string> documents = document_texts();
    // Each text is rewritten in place with the label treatment; suppress_doc_label is handed on
    // unchanged, and the style turns a bar followed by a blank into a colon followed by a blank.
    for (std::string& document : documents) {
        document = apply_label_treatment(document, suppress_doc_label,
                                         label_style::bar_blank_to_colon_blank);
    }
    // The count is stored although the method is const, because summary() reports it; summary()
    // therefore gives the document count of the most recent export.
    exported_documents_ = documents.size();
    // single_row is passed straight to build_export_rows, which decides whether the documents
    // share one row.
    return build_export_rows(identity, documents, single_row);
}

void ultratax_organizer::print_all_data_in_self() const {
    const ultratax_entry_tables& t = tables_;
    // The rent table is shown under the name the other readers give theirs.
    const std::vector<dump_table> tables = {
        {"dataframe_form_info", &t.dataframe_form_info},
        {"dataframe_schedule_e", &t.dataframe_rent},
        {"dataframe_k1", &t.dataframe_k1},
        {"dataframe_schedule_c", &t.dataframe_schedule_c},
        {"dataframe_schedule_f", &t.dataframe_schedule_f},
        {"dataframe_w2", &t.dataframe_w2},
        {"dataframe_interest_dividends", &t.dataframe_interest_dividends},
        {"dataframe_schedule_a", &t.dataframe_schedule_a},
        {"dataframe_education", &t.dataframe_education},
        {"dataframe_dependent_care", &t.dataframe_dependent_care},
        {"dataframe_income_summary", &t.dataframe_income_summary},
        {"dataframe_interest_dividends_summary", &t.dataframe_interest_dividends_summary}};
    // Besides the tables, only the file name, client name and year are written to the dump.
    write_debug_dump(ultratax_organizer::module_logger(), "All data of the UltraTax organizer",
                     {{"file_name_without_extension", file_name_without_extension_},
                      {"client_name", client_name_},
                      {"year", year_}},
                     tables);
}

reading_summary ultratax_organizer::summary() const {
    // Total pages of the document, pages a section was recognised on, documents of the last
    // export, and the damage that the document reports.
    return {doc_.page_count(), recognised_pages_, exported_documents_, doc_.damage()};
}

}  // namespace sorvanta
