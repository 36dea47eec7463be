// Cleaning of the entry tables, the joining of continuation lines, the
// document texts and the export rows, and the debug dump.
#include <algorithm>
#include <utility>

#include "base/text_utilities.hpp"
#include "base/trace_output.hpp"
#include "cch_organizer/cch_organizer.hpp"
#include "organizer_foundations/document_texts.hpp"

namespace sorvanta {
namespace {

void drop_rows_where_absent_or_blank(table& entries, std::string_view key_column) {
    entries.drop_rows_where_absent(key_column);
    entries.drop_rows_where_blank(key_column);
}

// The first run of digits of a form id and the letters right after it:
// "14A" gives "14" and "A". A form id that does not start with a digit has
// no number.
struct section_order_key {
    std::optional<std::string> leading_number;  // without leading zeros
    std::string letters;
};

section_order_key order_key_of(std::string_view section) {
    section_order_key key;
    const std::size_t digits_start =
        std::find_if(section.begin(), section.end(), is_ascii_digit) - section.begin();
    std::size_t digits_end = digits_start;
    while (digits_end < section.size() && is_ascii_digit(section[digits_end])) {
        ++digits_end;
    }
    std::size_t letters_end = digits_end;
    while (letters_end < section.size() && is_ascii_letter(section[letters_end])) {
        ++letters_end;
    }
    if (digits_start < section.size()) {
        key.letters = std::string(section.substr(digits_end, letters_end - digits_end));
    }
    if (digits_start == 0 && digits_end > 0) {
        std::string_view number = section.substr(0, digits_end);
        while (number.size() > 1 && number.front() == '0') {
            number.remove_prefix(1);
        }
        key.leading_number = std::string(number);
    }
    return key;
}

// Whole numbers of any length compare by their digits: first the shorter,
// then digit by digit. Sections without a number come last.
bool number_less(const std::optional<std::string>& left, const std::optional<std::string>& right) {
    if (!left || !right) {
        return left && !right;
    }
    if (left->size() != right->size()) {
        return left->size() < right->size();
    }
    return *left < *right;
}

// Orders by the section's number ("9A" before "10"), then the letters after
// it ("9" before "9A", "5B" before "5EA"), then the text by character code
// (std::string compares bytes as unsigned, which is code point order for
// UTF-8).
bool document_less(const form_document_text& left, const form_document_text& right) {
    const section_order_key left_key = order_key_of(left.form_id);
    const section_order_key right_key = order_key_of(right.form_id);
    if (left_key.leading_number != right_key.leading_number) {
        return number_less(left_key.leading_number, right_key.leading_number);
    }
    if (left_key.letters != right_key.letters) {
        return left_key.letters < right_key.letters;
    }
    return left.text < right.text;
}

}  // namespace

void cch_organizer::remove_rows_with_empty_values() {
    cch_organizer::module_logger().info("Removing rows with empty values");
    // The schedule writers always fill "Prior Year" with the empty text, so
    // a schedule page with an empty name still gives its document.
    tables_.dataframe_schedule_e.drop_rows_where_absent("Prior Year");
    tables_.dataframe_schedule_c.drop_rows_where_absent("Prior Year");
    tables_.dataframe_schedule_f.drop_rows_where_absent("Prior Year");
    drop_rows_where_absent_or_blank(tables_.dataframe_wages_pension_gambling, "Source Name");
    drop_rows_where_absent_or_blank(tables_.dataframe_interest_dividends, "Source Name");
    drop_rows_where_absent_or_blank(tables_.dataframe_k1, "Name of Entity");
    drop_rows_where_absent_or_blank(tables_.dataframe_brokerage_statement, "Source Name");
    drop_rows_where_absent_or_blank(tables_.dataframe_deductions, "Source Name");
    drop_rows_where_absent_or_blank(tables_.dataframe_tax_payments, "Name");
    drop_rows_where_absent_or_blank(tables_.dataframe_misc_income, "Source Name");
    drop_rows_where_absent_or_blank(tables_.dataframe_misc_items, "Source Name");
}

void cch_organizer::remove_schedule_columns() {
    cch_organizer::module_logger().info("Removing schedule columns");
    drop_schedule_item_columns({&tables_.dataframe_schedule_e, &tables_.dataframe_schedule_c,
                                &tables_.dataframe_schedule_f});
}

// Several pages may describe one business, property or farm; the other
// tables keep repeated rows, as two W-2s of one employer are two documents.
void cch_organizer::remove_duplicates() {
    cch_organizer::module_logger().info("Removing duplicates");
    drop_repeated_rows({&tables_.dataframe_schedule_e, &tables_.dataframe_schedule_c,
                        &tables_.dataframe_schedule_f});
}

// Bottom up, so a run of continuation rows ends in the first row above it,
// in page order. The first row has nothing to continue and stays.
table cch_organizer::roll_up_data(table data, std::string_view blank_column,
                                  std::string_view roll_up_column) const {
    cch_organizer::module_logger().info("Rolling up multi line data");
    print_all_data_in_self();
    const std::size_t marker = data.column_index(blank_column);
    const std::size_t source = data.column_index(roll_up_column);
    for (std::size_t i = data.row_count(); i-- > 1;) {
        const cell& continuation_marker = data.row(i)[marker];
        if (!continuation_marker.is_text() || !continuation_marker.text().empty()) {
            continue;
        }
        const std::string joined =
            data.row(i - 1)[source].text_form() + " " + data.row(i)[source].text_form();
        data.at(i - 1, roll_up_column) = joined;
        data.remove_row(i);
    }
    return data;
}

std::vector<std::string> cch_organizer::document_texts() const {
    std::vector<form_document_text> documents;
    add_form_document_texts(
        documents, tables_.dataframe_k1, "Section",
        {.label_column = "Type", .separator = ": ", .source_column = "Name of Entity"});
    add_form_document_texts(documents, tables_.dataframe_wages_pension_gambling, "Section",
                            {.label_column = "Type", .source_column = "Source Name"});
    add_form_document_texts(documents, tables_.dataframe_interest_dividends, "Section",
                            {.label_column = "Type", .source_column = "Source Name"});
    add_form_document_texts(documents, tables_.dataframe_schedule_c, "Section",
                            {.label = "Business", .source_column = "Entity Description"});
    add_form_document_texts(
        documents, tables_.dataframe_schedule_e, "Section",
        {.label = "Rent & Royalties", .source_column = "Description of Property"});
    add_form_document_texts(documents, tables_.dataframe_schedule_f, "Section",
                            {.label = "Farm", .source_column = "Principal Product"});
    add_form_document_texts(documents, tables_.dataframe_brokerage_statement, "Section",
                            {.label = "Brokerage 1099", .source_column = "Source Name"});
    add_form_document_texts(
        documents, tables_.dataframe_deductions, "Section",
        {.label = "Deductions - ", .label_column = "Type", .source_column = "Source Name"});
    add_form_document_texts(documents, tables_.dataframe_tax_payments, "Section",
                            {.label = "Estimate Payment", .source_column = "Name"});
    // The type belongs to the source here: "Misc Income| {Type} {Source Name}".
    add_form_document_texts(documents, tables_.dataframe_misc_income, "Section",
                            {.label = "Misc Income| ",
                             .label_column = "Type",
                             .separator = " ",
                             .source_column = "Source Name"});
    add_form_document_texts(documents, tables_.dataframe_misc_items, "Section",
                            {.label = "Misc Items| ",
                             .label_column = "Type",
                             .separator = " ",
                             .source_column = "Source Name"});
    if (year_) {
        fill_year_placeholder(documents, *year_);
    }
    std::stable_sort(documents.begin(), documents.end(), document_less);
    return texts_of(std::move(documents));
}

table cch_organizer::create_export_dataframe(bool single_row, bool suppress_doc_label) {
    cch_organizer::module_logger().info("Creating export dataframe");
    const export_identity identity =
        identity_from_form_info(cell(client_number_), file_name_without_extension_,
                                tables_.dataframe_form_info, taxpayer_and_spouse_items);

    tables_.dataframe_wages_pension_gambling =
        roll_up_data(tables_.dataframe_wages_pension_gambling, "TSJ", "Source Name");
    tables_.dataframe_interest_dividends =
        roll_up_data(tables_.dataframe_interest_dividends, "TSJ", "Source Name");
    print_all_data_in_self();

    std::vector<std::string> documents = document_texts();
    apply_label_treatment(documents, suppress_doc_label, label_style::every_bar_to_colon);
    exported_documents_ = documents.size();
    table rows = build_export_rows(identity, documents, single_row);
    std::string trace = "Export rows of " + file_name_without_extension_ + "\n" + rows.to_text();
    if (trace.ends_with('\n')) {
        trace.pop_back();  // the trace line ends the text
    }
    write_trace_line(trace);
    return rows;
}

void cch_organizer::print_all_data_in_self() const {
    write_debug_dump(
        cch_organizer::module_logger(), "All data of the CCH organizer",
        {{"file_name_without_extension", file_name_without_extension_},
         {"client_number", client_number_},
         {"client_name", client_name_},
         {"year", year_}},
        {
            {"dataframe_form_info", &tables_.dataframe_form_info},
            {"dataframe_schedule_e", &tables_.dataframe_schedule_e},
            {"dataframe_k1", &tables_.dataframe_k1},
            {"dataframe_schedule_c", &tables_.dataframe_schedule_c},
            {"dataframe_schedule_f", &tables_.dataframe_schedule_f},
            {"dataframe_wages_pension_gambling", &tables_.dataframe_wages_pension_gambling},
            {"dataframe_interest_dividends", &tables_.dataframe_interest_dividends},
            {"dataframe_brokerage_statement", &tables_.dataframe_brokerage_statement},
            {"dataframe_deductions", &tables_.dataframe_deductions},
            {"dataframe_misc_items", &tables_.dataframe_misc_items},
            {"dataframe_tax_payments", &tables_.dataframe_tax_payments},
            {"dataframe_misc_income", &tables_.dataframe_misc_income},
        });
}

reading_summary cch_organizer::summary() const {
    return {doc_.page_count(), recognised_pages_, exported_documents_, doc_.damage()};
}

}  // namespace sorvanta
