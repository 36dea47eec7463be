// Cleaning of the entity tables, the document texts and the export rows,
// and the debug dump.
#include "organizer_foundations/document_texts.hpp"
#include "ultratax_logging.hpp"
#include "ultratax_organizer.hpp"

namespace sorvanta {
namespace {

const std::vector<std::string> entity_item_columns = {"Item Category", "Item Description",
                                                      "Prior Year"};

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

}  // namespace

void ultratax_organizer::removed_sch_columns() {
    ultratax::module_logger().info("Removing columns");
    tables_.dataframe_rent.drop_columns(entity_item_columns);
    tables_.dataframe_schedule_c.drop_columns(entity_item_columns);
    tables_.dataframe_schedule_f.drop_columns(entity_item_columns);
}

// Each page of a business, rental or farm repeats its entity on every item
// row; the other tables keep repeated rows, as two W-2s of one employer are
// two documents.
void ultratax_organizer::remove_duplicates() {
    ultratax::module_logger().info("Removing duplicates");
    tables_.dataframe_rent.drop_duplicate_rows();
    tables_.dataframe_schedule_c.drop_duplicate_rows();
    tables_.dataframe_schedule_f.drop_duplicate_rows();
}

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
    ultratax::module_logger().info("Creating export dataframe");
    export_identity identity;
    identity.client_number = cell(client_number_);
    identity.file_name_without_extension = file_name_without_extension_;
    take_people_from_form_info(identity, tables_.dataframe_form_info, "Item Description",
                               "Prior Year",
                               {.taxpayer_first_name = "Taxpayer First Name",
                                .taxpayer_last_name = "Taxpayer Last Name",
                                .taxpayer_email = "Taxpayer Email",
                                .spouse_first_name = "Spouse First Name",
                                .spouse_last_name = "Spouse Last Name",
                                .spouse_email = "Spouse Email"});
    std::vector<std::string> documents = document_texts();
    for (std::string& document : documents) {
        document = apply_label_treatment(document, suppress_doc_label,
                                         label_style::bar_blank_to_colon_blank);
    }
    return build_export_rows(identity, documents, single_row);
}

void ultratax_organizer::print_all_data_in_self() const {
    write_debug_dump(
        ultratax::module_logger(), "All data of the UltraTax organizer",
        {{"file_name_without_extension", file_name_without_extension_},
         {"client_name", client_name_},
         {"year", year_}},
        {
            {"dataframe_form_info", &tables_.dataframe_form_info},
            {"dataframe_schedule_e", &tables_.dataframe_rent},
            {"dataframe_k1", &tables_.dataframe_k1},
            {"dataframe_schedule_c", &tables_.dataframe_schedule_c},
            {"dataframe_schedule_f", &tables_.dataframe_schedule_f},
            {"dataframe_w2", &tables_.dataframe_w2},
            {"dataframe_interest_dividends", &tables_.dataframe_interest_dividends},
            {"dataframe_schedule_a", &tables_.dataframe_schedule_a},
            {"dataframe_education", &tables_.dataframe_education},
            {"dataframe_dependent_care", &tables_.dataframe_dependent_care},
            {"dataframe_income_summary", &tables_.dataframe_income_summary},
            {"dataframe_interest_dividends_summary", &tables_.dataframe_interest_dividends_summary},
        });
}

}  // namespace sorvanta
