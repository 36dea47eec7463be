// Cleaning of the entry tables, the order of form ids, the document texts
// and the export rows, and the debug dump.
#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "base/text_utilities.hpp"
#include "lacerte_organizer/lacerte_organizer.hpp"
#include "organizer_foundations/document_texts.hpp"

namespace sorvanta {
namespace {

bool has_ascii_letter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), is_ascii_letter);
}

// The value of the run of digits that starts at `from`; the run must not be
// empty. Digits beyond what a double holds exactly still give a value close
// to it.
double digits_value(std::string_view text, std::size_t from) {
    double value = 0;
    for (std::size_t i = from; i < text.size() && is_ascii_digit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

constexpr double no_number = std::numeric_limits<double>::infinity();

// "1 p2" gives 1.2, "25 p3" 25.3, "11 cont" 11.01.
double number_of_lettered_piece(std::string_view piece) {
    const std::size_t first_digit =
        std::find_if(piece.begin(), piece.end(), is_ascii_digit) - piece.begin();
    if (first_digit == piece.size()) {
        return no_number;
    }
    double number = digits_value(piece, first_digit);
    for (std::size_t p = piece.find('p'); p != std::string_view::npos; p = piece.find('p', p + 1)) {
        if (p + 1 < piece.size() && is_ascii_digit(piece[p + 1])) {
            number += digits_value(piece, p + 1) / 10;
            break;
        }
    }
    if (contains(piece, "cont")) {
        number += 0.01;
    }
    return number;
}

// " 20.1 " gives 20.1; a piece that is not one decimal number gives none.
double number_of_plain_piece(std::string_view piece) {
    const std::string trimmed = trim_white_space(piece);
    double number = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [stop, failure] =
        std::from_chars(trimmed.data(), end, number, std::chars_format::fixed);
    if (failure != std::errc() || stop != end) {
        return no_number;
    }
    return number;
}

}  // namespace

void lacerte_organizer::remove_duplicates() {
    lacerte_organizer::module_logger().debug("Removing duplicates");
    // Itemized deductions and direct deposits keep repeated rows: two equal
    // deductions are two documents.
    drop_repeated_rows({&tables_.dataframe_schedule_e, &tables_.dataframe_k1,
                        &tables_.dataframe_schedule_c, &tables_.dataframe_schedule_f,
                        &tables_.dataframe_wages_pension_gambling, &tables_.dataframe_form_info,
                        &tables_.dataframe_interest_dividends});
}

void lacerte_organizer::remove_rows_with_empty_values(const std::vector<std::string>& /*values*/) {
    lacerte_organizer::module_logger().debug("Removing rows with empty values");
    // The schedule writers always put the empty text there: a page whose
    // name is empty still gives its document.
    tables_.dataframe_schedule_e.drop_rows_where_absent("Prior Year");
    tables_.dataframe_schedule_c.drop_rows_where_absent("Prior Year");
    tables_.dataframe_schedule_f.drop_rows_where_absent("Prior Year");
    tables_.dataframe_wages_pension_gambling.drop_rows_where_absent("Source Name");
    tables_.dataframe_interest_dividends.drop_rows_where_absent("Source Name");
    tables_.dataframe_wages_pension_gambling.drop_rows_where_blank("Source Name");
    tables_.dataframe_interest_dividends.drop_rows_where_blank("Source Name");
    tables_.dataframe_k1.drop_rows_where_blank("Name of Entity");
}

void lacerte_organizer::remove_schedule_columns() {
    lacerte_organizer::module_logger().debug("Removing schedule columns");
    drop_schedule_item_columns({&tables_.dataframe_schedule_e, &tables_.dataframe_schedule_c,
                                &tables_.dataframe_schedule_f});
}

double lacerte_organizer::extract_first_number_from_form_id(std::string_view form_id) {
    lacerte_organizer::module_logger().debug("Extracting first number from form id: " +
                                             std::string(form_id));
    const std::string_view first_piece = form_id.substr(0, form_id.find(','));
    return has_ascii_letter(first_piece) ? number_of_lettered_piece(first_piece)
                                         : number_of_plain_piece(first_piece);
}

std::vector<std::string> lacerte_organizer::document_texts(const std::string& tax_year) const {
    std::vector<form_document_text> documents;
    const auto add = [&documents](const table& entries, const document_text_form& form) {
        add_form_document_texts(documents, entries, "Form ID", form);
    };
    add(tables_.dataframe_k1, {.label_column = "Type", .source_column = "Name of Entity"});
    add(tables_.dataframe_wages_pension_gambling,
        {.label_column = "Type", .source_column = "Source Name"});
    add(tables_.dataframe_interest_dividends,
        {.label_column = "Type", .source_column = "Source Name"});
    add(tables_.dataframe_schedule_e,
        {.label = "Rent & Royalties", .source_column = "Description of Property"});
    // ": " instead of "| ": the text stays whole when labels are suppressed.
    add(tables_.dataframe_schedule_c,
        {.label = "Business", .separator = ": ", .source_column = "Entity Description"});
    add(tables_.dataframe_schedule_f,
        {.label = "Farm", .separator = ": ", .source_column = "Principal Product"});
    // The field's name alone is the document.
    add(tables_.dataframe_direct_deposits, {.label_column = "Type"});
    add(tables_.dataframe_itemized_deductions,
        {.label_column = "Type", .source_column = "Source Name"});

    // An organizer asks for the documents of its own year; one whose year
    // reads empty asks for the run's.
    const std::optional<std::string>& own_year = identified_.year;
    fill_year_placeholder(documents, own_year && !own_year->empty() ? *own_year : tax_year);

    std::vector<std::pair<double, form_document_text>> ordered;
    ordered.reserve(documents.size());
    for (form_document_text& document : documents) {
        const double number = extract_first_number_from_form_id(document.form_id);
        ordered.emplace_back(number, std::move(document));
    }
    // std::string compares bytes as unsigned, which is code point order for
    // UTF-8: upper-case letters before lower-case ones, the bar after both.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& left, const auto& right) {
        if (left.first != right.first) {
            return left.first < right.first;
        }
        return left.second.text < right.second.text;
    });
    std::vector<std::string> texts;
    texts.reserve(ordered.size());
    for (auto& [number, document] : ordered) {
        texts.push_back(std::move(document.text));
    }
    return texts;
}

table lacerte_organizer::create_export_dataframe(bool single_row, const std::string& tax_year,
                                                 bool suppress_doc_label) const {
    lacerte_organizer::module_logger().info("Creating export dataframe");
    const export_identity identity = identity_from_form_info(
        cell(identified_.client_number), identified_.file_name_without_extension,
        tables_.dataframe_form_info, taxpayer_and_spouse_items);
    std::vector<std::string> documents = document_texts(tax_year);
    for (std::string& document : documents) {
        document =
            apply_label_treatment(document, suppress_doc_label, label_style::every_bar_to_colon);
    }
    exported_documents_ = documents.size();
    return build_export_rows(identity, documents, single_row);
}

void lacerte_organizer::print_all_data_in_self() const {
    const identification& shown = identified_;
    write_debug_dump(lacerte_organizer::module_logger(), "All data of the Lacerte organizer",
                     {{"file_name_without_extension", shown.file_name_without_extension},
                      {"client_number", shown.client_number},
                      {"client_name", shown.client_name},
                      {"year", shown.year}},
                     tables_.in_dump_order());
}

reading_summary lacerte_organizer::summary() const {
    return {doc_.page_count(), recognised_pages_, exported_documents_, doc_.damage()};
}

}  // namespace sorvanta
