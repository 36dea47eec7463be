// The item writers: what an item is on each kind of page, and the rows it
// adds to the entry tables. Writers only append, in page order and within a
// page in field order; the joining of continuation lines relies on that.
#include <optional>
#include <string>
#include <vector>

#include "base/text_utilities.hpp"
#include "cch_organizer/cch_organizer.hpp"
#include "organizer_foundations/mapping/mapping_fields.hpp"
#include "organizer_foundations/mapping_fit_recorder.hpp"

namespace sorvanta {
namespace {

void log_writing(const std::string& section_key, std::string_view table_name) {
    cch_organizer::module_logger().info("Writing section \"" + section_key + "\" to " +
                                        std::string(table_name));
}

std::string text_of(const page_text_dictionary& dic_text, const positioned_field& field,
                    const page_listeners& listening) {
    std::string text =
        cch_organizer::get_data_at_bbox_coordinates(dic_text, field.label, listening.line_reads);
    mapping_fit::note_field_read(listening.fit_recorder, field.field_number, !text.empty());
    return text;
}

// A 1099-R payer line whose marker column is empty starts further right; the
// mapped position is kept for the next page.
constexpr double pension_retry_offset = 12;

bool starts_with_marker(std::string_view text) {
    return starts_with(text, "T ") || starts_with(text, "S ") || starts_with(text, "J ");
}

// The key phrase of the schedule writers: the first non-empty text of the
// fields whose name contains it names the business, property or farm;
// absent when no field's name contains it.
std::optional<std::string> schedule_name(const std::vector<positioned_field>& fields,
                                         const page_text_dictionary& dic_text,
                                         const page_listeners& listening,
                                         std::string_view key_phrase) {
    std::optional<std::string> name;
    for (const positioned_field& field : fields) {
        if (!contains(field.field_name, key_phrase)) {
            continue;
        }
        name = text_of(dic_text, field, listening);
        if (!name->empty()) {
            break;
        }
    }
    return name;
}

// One business, property or farm per page: a row per field of the section,
// all alike; duplicates are removed later.
void append_schedule_rows(table& schedule, std::string_view name_column, const std::string& form_id,
                          const std::vector<positioned_field>& fields,
                          const std::optional<std::string>& name) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        schedule.append_row({{"Section", form_id},
                             {name_column, name},
                             {"Item Category", ""},
                             {"Item Description", ""},
                             {"Prior Year", ""}});
    }
}

// One row per field, empty texts included: the field's name in name_column,
// its text in text_column.
void append_row_per_field(table& entries, std::string_view name_column,
                          std::string_view text_column, const std::string& form_id,
                          const std::vector<positioned_field>& fields,
                          const page_text_dictionary& dic_text, const page_listeners& listening) {
    for (const positioned_field& field : fields) {
        entries.append_row({{"Section", form_id},
                            {name_column, field.field_name},
                            {text_column, text_of(dic_text, field, listening)}});
    }
}

// A "TSJ" field holds the marker of the item named next; the row is added
// when the item's name is not empty, typed by the naming field. An item with
// an empty name leaves its marker for the next "TSJ" field to overwrite.
template <class names_item>
void append_marker_name_pairs(table& entries, const std::string& form_id,
                              const std::vector<positioned_field>& fields,
                              const page_text_dictionary& dic_text, const page_listeners& listening,
                              names_item is_item_field) {
    std::optional<std::string> marker;
    std::optional<std::string> name;
    for (const positioned_field& field : fields) {
        if (field.field_name == "TSJ") {
            marker = text_of(dic_text, field, listening);
        } else if (is_item_field(field.field_name)) {
            name = text_of(dic_text, field, listening);
        }
        if (name && !name->empty()) {
            entries.append_row({{"Section", form_id},
                                {"Type", field.field_name},
                                {"TSJ", marker},
                                {"Source Name", name}});
            marker.reset();
            name.reset();
        }
    }
}

}  // namespace

std::optional<std::string> cch_organizer::process_conditional_presence_fields(
    std::string_view field_type, const std::string& field_name, const std::string& data_value) {
    if (data_value.empty()) {
        return std::nullopt;
    }
    if (field_type == "ConditionalPresence") {
        cch_organizer::module_logger().info("Processing conditional presence fields");
        return field_name;
    }
    return data_value;
}

void cch_organizer::write_info_to_table(const std::string& form_id,
                                        const std::string& form_document_name,
                                        const page_text_dictionary& dic_text) {
    log_writing(form_document_name, "dataframe_form_info");
    const auto fields = read_positioned_fields(form_mapping_, form_document_name, mapping_path_,
                                               field_type_rule::optional);
    append_row_per_field(tables_.dataframe_form_info, "Item Description", "Prior Year", form_id,
                         fields, dic_text, listening_);
}

void cch_organizer::write_k1_to_table(const std::string& form_id,
                                      const std::string& form_document_name,
                                      const page_text_dictionary& dic_text) {
    log_writing(form_document_name, "dataframe_k1");
    const auto fields = read_positioned_fields(form_mapping_, form_document_name, mapping_path_,
                                               field_type_rule::optional);
    append_row_per_field(tables_.dataframe_k1, "Type", "Name of Entity", form_id, fields, dic_text,
                         listening_);
}

void cch_organizer::write_itemized_deductions_to_table(const std::string& form_id,
                                                       const std::string& form_document_name,
                                                       const page_text_dictionary& dic_text) {
    log_writing(form_document_name, "dataframe_deductions");
    const auto fields = read_positioned_fields(form_mapping_, form_document_name, mapping_path_,
                                               field_type_rule::optional);
    append_row_per_field(tables_.dataframe_deductions, "Type", "Source Name", form_id, fields,
                         dic_text, listening_);
}

void cch_organizer::write_misc_items_to_table(const std::string& form_id,
                                              const std::string& form_document_name,
                                              const page_text_dictionary& dic_text) {
    log_writing(form_document_name, "dataframe_misc_items");
    const auto fields = read_positioned_fields(form_mapping_, form_document_name, mapping_path_,
                                               field_type_rule::optional);
    append_row_per_field(tables_.dataframe_misc_items, "Type", "Source Name", form_id, fields,
                         dic_text, listening_);
}

// Each employer's "TSJ" field comes ahead of its "W2" field.
void cch_organizer::write_wages_to_table(const std::string& form_id,
                                         const std::string& form_document_name,
                                         const page_text_dictionary& dic_text) {
    log_writing(form_document_name, "dataframe_wages_pension_gambling");
    const auto fields = read_positioned_fields(form_mapping_, form_document_name, mapping_path_,
                                               field_type_rule::optional);
    append_marker_name_pairs(tables_.dataframe_wages_pension_gambling, form_id, fields, dic_text,
                             listening_, [](const std::string& name) { return name == "W2"; });
}

// As the wages, with every field whose name begins with "1099" naming a
// payer; that name becomes the item's type and later its document label.
void cch_organizer::write_interest_dividends_to_table(const std::string& form_id,
                                                      const std::string& form_document_name,
                                                      const page_text_dictionary& dic_text) {
    log_writing(form_document_name, "dataframe_interest_dividends");
    const auto fields = read_positioned_fields(form_mapping_, form_document_name, mapping_path_,
                                               field_type_rule::optional);
    append_marker_name_pairs(tables_.dataframe_interest_dividends, form_id, fields, dic_text,
                             listening_,
                             [](const std::string& name) { return starts_with(name, "1099"); });
}

// A broker's name and account number, in either order, make one item named
// "{payer} - {last four characters of the account}".
void cch_organizer::write_brokerage_to_table(const std::string& form_id,
                                             const std::string& form_document_name,
                                             const page_text_dictionary& dic_text) {
    log_writing(form_document_name, "dataframe_brokerage_statement");
    const auto fields = read_positioned_fields(form_mapping_, form_document_name, mapping_path_,
                                               field_type_rule::optional);
    std::optional<std::string> payer;
    std::optional<std::string> account;
    for (const positioned_field& field : fields) {
        if (field.field_name == "Payer Name") {
            payer = text_of(dic_text, field, listening_);
        } else if (field.field_name == "Account No") {
            account = last_characters(text_of(dic_text, field, listening_), 4);
        }
        if (payer && account) {
            const std::string source = account->empty() ? *payer : *payer + " - " + *account;
            tables_.dataframe_brokerage_statement.append_row(
                {{"Section", form_id}, {"Type", field.field_name}, {"Source Name", source}});
            payer.reset();
            account.reset();
        }
    }
}

// Every field adds a row; only the "1099R" fields read the page. A payer
// line may start with the marker "T ", "S " or "J "; without one, a "9" page
// line is the taxpayer's and a "9A" line continues the item above it.
void cch_organizer::write_pensions_to_table(const std::string& form_id,
                                            const std::string& form_document_name,
                                            const page_text_dictionary& dic_text) {
    log_writing(form_document_name, "dataframe_wages_pension_gambling");
    const auto fields = read_positioned_fields(form_mapping_, form_document_name, mapping_path_,
                                               field_type_rule::optional);
    for (const positioned_field& field : fields) {
        std::string text;
        if (field.field_name == "1099R") {
            text = text_of(dic_text, field, listening_);
            if (text.empty()) {
                position moved = field.label;
                moved.bbox_x += pension_retry_offset;
                text = get_data_at_bbox_coordinates(dic_text, moved, listening_.line_reads);
                mapping_fit::note_field_read(listening_.fit_recorder, field.field_number,
                                             !text.empty());
            }
        }
        std::string marker;
        std::string name;
        if (starts_with_marker(text)) {
            marker = text.substr(0, 1);
            name = text.substr(2);
        } else {
            marker = form_id == "9" ? "T" : "";
            name = text;
        }
        tables_.dataframe_wages_pension_gambling.append_row({{"Section", form_id},
                                                             {"Type", field.field_name},
                                                             {"TSJ", marker},
                                                             {"Source Name", name}});
    }
}

void cch_organizer::write_misc_income_to_table(const std::string& form_id,
                                               const std::string& form_document_name,
                                               const page_text_dictionary& dic_text) {
    log_writing(form_document_name, "dataframe_misc_income");
    const auto fields = read_positioned_fields(form_mapping_, form_document_name, mapping_path_,
                                               field_type_rule::required);
    for (const positioned_field& field : fields) {
        const auto value = process_conditional_presence_fields(
            *field.field_type, field.field_name, text_of(dic_text, field, listening_));
        const bool presence = *field.field_type == "ConditionalPresence";
        tables_.dataframe_misc_income.append_row(
            {{"Section", form_id},
             {"Type", presence ? std::string() : field.field_name},
             {"Source Name", value}});
    }
}

void cch_organizer::write_tax_payments(const std::string& form_id,
                                       const std::string& form_document_name,
                                       const page_text_dictionary& dic_text) {
    log_writing(form_document_name, "dataframe_tax_payments");
    const auto fields = read_positioned_fields(form_mapping_, form_document_name, mapping_path_,
                                               field_type_rule::required);
    for (const positioned_field& field : fields) {
        tables_.dataframe_tax_payments.append_row(
            {{"Section", form_id},
             {"Name", process_conditional_presence_fields(*field.field_type, field.field_name,
                                                          text_of(dic_text, field, listening_))}});
    }
}

void cch_organizer::write_schedule_c_data_to_table(const std::string& form_id,
                                                   const std::string& form_document_name,
                                                   const page_text_dictionary& dic_text) {
    log_writing(form_document_name, "dataframe_schedule_c");
    const auto fields = read_positioned_fields(form_mapping_, form_document_name, mapping_path_,
                                               field_type_rule::optional);
    append_schedule_rows(tables_.dataframe_schedule_c, "Entity Description", form_id, fields,
                         schedule_name(fields, dic_text, listening_, "Business Name"));
}

// The property's description is read from the fields named like a business
// name, as the organizer prints it in the same place.
void cch_organizer::write_schedule_e_data_to_table(const std::string& form_id,
                                                   const std::string& form_document_name,
                                                   const page_text_dictionary& dic_text) {
    log_writing(form_document_name, "dataframe_schedule_e");
    const auto fields = read_positioned_fields(form_mapping_, form_document_name, mapping_path_,
                                               field_type_rule::optional);
    append_schedule_rows(tables_.dataframe_schedule_e, "Description of Property", form_id, fields,
                         schedule_name(fields, dic_text, listening_, "Business Name"));
}

void cch_organizer::write_schedule_f_data_to_table(const std::string& form_id,
                                                   const std::string& form_document_name,
                                                   const page_text_dictionary& dic_text) {
    log_writing(form_document_name, "dataframe_schedule_f");
    const auto fields = read_positioned_fields(form_mapping_, form_document_name, mapping_path_,
                                               field_type_rule::optional);
    append_schedule_rows(tables_.dataframe_schedule_f, "Principal Product", form_id, fields,
                         schedule_name(fields, dic_text, listening_, "Principal Product"));
}

}  // namespace sorvanta
