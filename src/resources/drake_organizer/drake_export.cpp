// Cleaning of the entry tables, the document texts and the export rows, and
// the debug dump.
#include "drake_logging.hpp"
#include "drake_organizer.hpp"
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
    const std::size_t blank = name.rfind(' ');
    if (blank == std::string::npos) {
        return {name, ""};
    }
    return {name.substr(0, blank), name.substr(blank + 1)};
}

void append_texts(std::vector<std::string>& documents, const table& entries,
                  const document_text_form& form) {
    std::vector<std::string> texts = document_texts_of(entries, form);
    documents.insert(documents.end(), std::make_move_iterator(texts.begin()),
                     std::make_move_iterator(texts.end()));
}

}  // namespace

void DrakeOrganizer::remove_rows_with_empty_values() {
    drake::module_logger().info("Removing rows with empty values");
    tables_.dataframe_schedule_c.drop_rows_where_absent("Prior Year");
    tables_.dataframe_schedule_e.drop_rows_where_absent("Prior Year");
    tables_.dataframe_schedule_f.drop_rows_where_absent("Prior Year");
    tables_.dataframe_form_info.drop_rows_where_absent("Prior Year");
    tables_.dataframe_w2.drop_rows_where_absent("Source Name");
    tables_.dataframe_interest_dividends.drop_rows_where_absent("Source Name");
    tables_.dataframe_deductions.drop_rows_where_absent("Source Name");
    tables_.dataframe_k1.drop_rows_where_absent("Name of Entity");
    // The schedule rows' "Prior Year" is always the empty text, so a
    // schedule whose name field is empty still gives its document.
    tables_.dataframe_w2.drop_rows_where_blank("Source Name");
    tables_.dataframe_form_info.drop_rows_where_blank("Prior Year");
    tables_.dataframe_interest_dividends.drop_rows_where_blank("Source Name");
    tables_.dataframe_k1.drop_rows_where_blank("Name of Entity");
    tables_.dataframe_deductions.drop_rows_where_blank("Source Name");
}

void DrakeOrganizer::remove_duplicates() {
    drake::module_logger().info("Removing duplicates");
    for (table* entries : {&tables_.dataframe_form_info, &tables_.dataframe_w2,
                           &tables_.dataframe_interest_dividends, &tables_.dataframe_k1,
                           &tables_.dataframe_deductions, &tables_.dataframe_schedule_c,
                           &tables_.dataframe_schedule_e, &tables_.dataframe_schedule_f}) {
        entries->drop_duplicate_rows();
    }
}

std::vector<std::string> DrakeOrganizer::document_texts() const {
    std::vector<std::string> documents;
    append_texts(documents, tables_.dataframe_k1,
                 {.label_column = "Type", .source_column = "Name of Entity"});
    append_texts(documents, tables_.dataframe_w2,
                 {.label_column = "Type", .source_column = "Source Name"});
    append_texts(documents, tables_.dataframe_interest_dividends,
                 {.label_column = "Type", .source_column = "Source Name"});
    append_texts(documents, tables_.dataframe_schedule_e,
                 {.label = "Rent & Royalties", .source_column = "Description of Property"});
    append_texts(documents, tables_.dataframe_schedule_c,
                 {.label = "Business", .source_column = "Entity Description"});
    append_texts(documents, tables_.dataframe_schedule_f,
                 {.label = "Farm", .source_column = "Principal Product"});
    append_texts(documents, tables_.dataframe_deductions,
                 {.label_column = "Type", .source_column = "Source Name"});
    return documents;
}

table DrakeOrganizer::create_export_dataframe(bool single_row, bool suppress_doc_label) const {
    drake::module_logger().info("Creating export dataframe");
    const auto item_value = [this](std::string_view item) {
        return first_item_value(tables_.dataframe_form_info, "Item Description", "Prior Year",
                                item);
    };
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

    std::vector<std::string> documents = document_texts();
    for (std::string& document : documents) {
        document =
            apply_label_treatment(document, suppress_doc_label, label_style::every_bar_to_colon);
    }
    return build_export_rows(identity, documents, single_row, "Client Counter");
}

void DrakeOrganizer::print_all_data_in_self() const {
    write_debug_dump(drake::module_logger(), "All data of the Drake organizer",
                     {{"file_name_without_extension", file_name_without_extension_},
                      {"client_name", client_name_},
                      {"year", year_}},
                     {
                         {"dataframe_form_info", &tables_.dataframe_form_info},
                         {"dataframe_schedule_e", &tables_.dataframe_schedule_e},
                         {"dataframe_k1", &tables_.dataframe_k1},
                         {"dataframe_schedule_c", &tables_.dataframe_schedule_c},
                         {"dataframe_schedule_f", &tables_.dataframe_schedule_f},
                         {"dataframe_w2", &tables_.dataframe_w2},
                         {"dataframe_interest_dividends", &tables_.dataframe_interest_dividends},
                     });
}

}  // namespace sorvanta
