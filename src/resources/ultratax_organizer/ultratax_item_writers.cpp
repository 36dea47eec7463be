// The item writers: what an item is on each kind of page, and the rows it
// adds to the entry tables. Writers only append, in page order and within a
// page in field order.
#include <functional>
#include <optional>
#include <string>

#include "base/text_utilities.hpp"
#include "ultratax_organizer/ultratax_organizer.hpp"

namespace sorvanta {
namespace {

using mapping_field = ultratax::mapping_field;

// Logs the form id and the destination table before a writer touches its fields, so a form without
// fields still leaves a log line.
void log_writing(const std::string& form_found, std::string_view table_name) {
    ultratax_organizer::module_logger().info("Writing form " + form_found + " to " +
                                             std::string(table_name));
}

// The 1099 kind of each form id that the 1099 writer harvests.
std::string form_type_of_1099(std::string_view form_found) {
    // Any form id not listed here falls through to the plain "1099".
    if (form_found == "13") {
        return "1099INT";
    }
    if (form_found == "14") {
        return "1099DIV";
    }
    if (form_found == "24") {
        return "1099R";
    }
    if (form_found == "55") {
        return "1099Q";
    }
    return "1099";
}

// " - " and the account number's last four characters (all of them when
// it is shorter), after trimming.
std::string account_suffix(const std::optional<std::string>& account_number) {
    // An absent account number reads as empty text, so the suffix is then " - " alone. Working in
    // code points keeps a multi-byte character from being cut in half.
    const std::u32string characters = to_code_points(trim_white_space(account_number.value_or("")));
    std::string suffix = " - ";
    // Starts four code points from the end: "12345678" gives " - 5678", while "12" is shorter and
    // gives " - 12".
    for (std::size_t i = characters.size() > 4 ? characters.size() - 4 : 0; i < characters.size();
         ++i) {
        append_utf8(suffix, characters[i]);
    }
    return suffix;
}

// Every K-1 page gives exactly this many rows, empty slots included.
constexpr long long k1_groups_per_page = 3;
// Every summary page gives exactly this many rows, however many lines are filled.
constexpr long long summary_lines_per_page = 50;

}  // namespace

// One row per field of the section, in field order: the field's key becomes "Item Description" and
// its form value "Prior Year". The page's text is not used.
void ultratax_organizer::write_info_to_table(const std::string& form_found, const pdf_page_text&) {
    append_row_per_field(form_found, "dataframe_form_info", nullptr,
                         [this](const ultratax_field_read& read) {
                             tables_.dataframe_form_info.append_row(
                                 {{"Item Description", read.key}, {"Prior Year", read.form_value}});
                         });
}

void ultratax_organizer::write_income_summary_to_table(const std::string& form_found,
                                                       const pdf_page_text&) {
    // Both summary writers share one body and differ only in the table they fill.
    write_summary_to_table(form_found, tables_.dataframe_income_summary,
                           "dataframe_income_summary");
}

void ultratax_organizer::write_interest_dividends_summary_to_table(const std::string& form_found,
                                                                   const pdf_page_text&) {
    write_summary_to_table(form_found, tables_.dataframe_interest_dividends_summary,
                           "dataframe_interest_dividends_summary");
}

// Every line of the page gives a row, empty ones included; a line field
// that the section lacks reads as the empty text.
void ultratax_organizer::write_summary_to_table(const std::string& form_found, table& entries,
                                                std::string_view table_name) {
    log_writing(form_found, table_name);
    const std::vector<mapping_field>* fields = get_form_fields(form_found);
    // A form id with no fields in the mapping writes nothing; the same check guards every writer
    // below.
    if (fields == nullptr) {
        return;
    }
    // Looks the field up by name, using the line number as its group; a missing field gives the
    // empty text instead of a row being skipped.
    const auto form_value = [&](std::string_view name, long long line) {
        const mapping_field* field = get_field_by_name_and_group(*fields, name, line);
        return field == nullptr ? std::string()
                                : check_if_form_field_has_value(form_found, *field).form_value;
    };
    // A page with three filled lines still appends 47 more rows, each with an empty "Form Type"
    // and "Description".
    for (long long line = 1; line <= summary_lines_per_page; ++line) {
        std::string form_type = form_value("Form Type", line);
        std::string description = form_value("Description", line);
        entries.append_row(
            {{"Form Type", std::move(form_type)}, {"Description", std::move(description)}});
    }
}

void ultratax_organizer::write_w2_to_table(const std::string& form_found, const pdf_page_text&) {
    append_row_per_field(form_found, "dataframe_w2", nullptr,
                         [this](const ultratax_field_read& read) {
                             // Each field of the section gives one row, empty values included, so
                             // a page with four employer fields always adds four rows.
                             tables_.dataframe_w2.append_row({{"Employer Name", read.form_value}});
                         });
}

void ultratax_organizer::write_1099_data_to_table(const std::string& form_found,
                                                  const pdf_page_text&) {
    // The 1099 kind is worked out once per page and put on every row of that page.
    const std::string form_type = form_type_of_1099(form_found);
    append_row_per_field(form_found, "dataframe_interest_dividends", nullptr,
                         [&](const ultratax_field_read& read) {
                             tables_.dataframe_interest_dividends.append_row(
                                 {{"Form Type", form_type}, {"Name", read.form_value}});
                         });
}

// One consolidated statement per page: the broker and the end of the
// account number, which tells two accounts at one broker apart.
void ultratax_organizer::write_broker_data_to_table(const std::string& form_found,
                                                    const pdf_page_text&) {
    log_writing(form_found, "dataframe_interest_dividends");
    const std::vector<mapping_field>* fields = get_form_fields(form_found);
    if (fields == nullptr) {
        return;
    }
    std::optional<std::string> broker_name;
    std::optional<std::string> account_number;
    // Names are matched by substring, and a later matching field replaces an earlier value, so the
    // last matching field of each kind wins.
    for (const mapping_field& field : *fields) {
        if (contains(field.field_name, "Broker Name")) {
            broker_name = check_if_form_field_has_value(form_found, field).form_value;
        }
        if (contains(field.field_name, "Account Number")) {
            account_number = check_if_form_field_has_value(form_found, field).form_value;
        }
    }
    // Only a page without any broker field is skipped. A broker field that is present but empty
    // still adds a row.
    if (!broker_name) {
        return;
    }
    // A broker "B" with account "AC-99887766" gives the name "B - 7766".
    tables_.dataframe_interest_dividends.append_row(
        {{"Form Type", "1099CONS"}, {"Name", *broker_name + account_suffix(account_number)}});
}

void ultratax_organizer::write_schedule_c_data_to_table(const std::string& form_found,
                                                        const pdf_page_text& page) {
    // Business pages keep scanning until both entity values are non-empty, because a continuation
    // page may print the number away from its mapped place.
    write_entity_data_to_table(form_found, page, tables_.dataframe_schedule_c,
                               "dataframe_schedule_c", entity_scan_stop::once_both_filled);
}

void ultratax_organizer::write_rent_data_to_table(const std::string& form_found,
                                                  const pdf_page_text& page) {
    // Rental and farm pages stop at the first number and description read, even if one of them is
    // empty.
    write_entity_data_to_table(form_found, page, tables_.dataframe_rent, "dataframe_rent",
                               entity_scan_stop::once_both_read);
}

void ultratax_organizer::write_schedule_f_data_to_table(const std::string& form_found,
                                                        const pdf_page_text& page) {
    write_entity_data_to_table(form_found, page, tables_.dataframe_schedule_f,
                               "dataframe_schedule_f", entity_scan_stop::once_both_read);
}

// A business, rental or farm page: the entity's number (printed) and
// description (a form field) found first, then a row per item field, each
// carrying the entity. A business page may print its number away from the
// mapped place (a continuation page), so its scan goes on until both are
// filled; the others take the first values read.
void ultratax_organizer::write_entity_data_to_table(const std::string& form_found,
                                                    const pdf_page_text& page, table& entries,
                                                    std::string_view table_name,
                                                    entity_scan_stop stop) {
    log_writing(form_found, table_name);
    const std::vector<mapping_field>* fields = get_form_fields(form_found);
    if (fields == nullptr) {
        return;
    }
    // Handing over the word list lets the lookups read printed values, which the entity number
    // needs.
    const page_word_list& words = page.words();
    std::optional<std::string> entity_number;
    std::optional<std::string> entity_description;
    // once_both_read is met as soon as both values have been read, empty or not. once_both_filled
    // also needs both to be non-empty.
    const auto scan_done = [&] {
        if (stop == entity_scan_stop::once_both_read) {
            return entity_number && entity_description;
        }
        return entity_number && !entity_number->empty() && entity_description &&
               !entity_description->empty();
    };
    for (const mapping_field& field : *fields) {
        const bool names_number = contains(field.field_name, "Entity Number");
        const bool names_description = contains(field.field_name, "Entity Description");
        if (!names_number && !names_description) {
            continue;
        }
        // A field whose name contains both phrases sets both values from a single read.
        const ultratax_field_read read = check_if_form_field_has_value(form_found, field, words);
        if (names_number) {
            // The number is taken from the printed value and the description from the form field's
            // value.
            entity_number = read.data_value;
        }
        if (names_description) {
            entity_description = read.form_value;
        }
        // If the test is never met, the values of the last matching fields read are the ones kept.
        if (scan_done()) {
            break;
        }
    }
    // Only exact names are skipped here, whereas the first pass matched substrings. A field whose
    // name merely contains "Entity Number" is therefore also written as an item row.
    for (const mapping_field& field : *fields) {
        if (field.field_name == "Entity Number" || field.field_name == "Entity Description") {
            continue;
        }
        const ultratax_field_read read = check_if_form_field_has_value(form_found, field, words);
        // Every item row of the page carries the same entity pair, and a row is written for each
        // item field whether or not it has a value.
        entries.append_row({{"Entity Number", entity_number},
                            {"Entity Description", entity_description},
                            {"Item Category", read.key},
                            {"Item Description", read.form_value},
                            {"Prior Year", read.data_value}});
    }
}

// Three partnerships, S corporations, estates or trusts per page, empty
// slots included. The entity number is printed in a box of its own, a text
// block.
void ultratax_organizer::write_k1_to_table(const std::string& form_found,
                                           const pdf_page_text& page) {
    log_writing(form_found, "dataframe_k1");
    const std::vector<mapping_field>* fields = get_form_fields(form_found);
    if (fields == nullptr) {
        return;
    }
    // Groups 1 to 3 are always visited, and a group whose fields are missing from the mapping
    // still appends a row of empty texts.
    for (long long group = 1; group <= k1_groups_per_page; ++group) {
        const mapping_field* number_field =
            get_field_by_name_and_group(*fields, "Entity Number", group);
        const mapping_field* ein_field = get_field_by_name_and_group(*fields, "EIN", group);
        const mapping_field* name_field =
            get_field_by_name_and_group(*fields, "Name of Entity", group);
        std::string entity_number;
        if (number_field != nullptr) {
            // The number is read against the page's text blocks, as it stands in a box of its own.
            // EIN and name come from form fields.
            entity_number =
                check_if_form_field_has_value(form_found, *number_field, page.blocks()).data_value;
        }
        std::string ein;
        if (ein_field != nullptr) {
            ein = check_if_form_field_has_value(form_found, *ein_field).form_value;
        }
        std::string name;
        if (name_field != nullptr) {
            name = check_if_form_field_has_value(form_found, *name_field).form_value;
        }
        tables_.dataframe_k1.append_row({{"Entity Number", std::move(entity_number)},
                                         {"EIN", std::move(ein)},
                                         {"Name of Entity", std::move(name)}});
    }
}

void ultratax_organizer::write_education_data_to_table(const std::string& form_found,
                                                       const pdf_page_text& page) {
    // Passing the word list lets these lookups read printed data as well as form fields.
    append_row_per_field(
        form_found, "dataframe_education", &page.words(), [this](const ultratax_field_read& read) {
            tables_.dataframe_education.append_row({{"Description", read.form_value}});
        });
}

void ultratax_organizer::write_schedule_a_data_to_table(const std::string& form_found,
                                                        const pdf_page_text& page) {
    append_row_per_field(
        form_found, "dataframe_schedule_a", &page.words(), [this](const ultratax_field_read& read) {
            // The form field's value becomes the description and the printed value the prior-year
            // amount.
            tables_.dataframe_schedule_a.append_row(
                {{"Item Description", read.form_value}, {"Prior Year", read.data_value}});
        });
}

void ultratax_organizer::write_dependent_care_data_to_table(const std::string& form_found,
                                                            const pdf_page_text& page) {
    append_row_per_field(
        form_found, "dataframe_dependent_care", &page.words(),
        [this](const ultratax_field_read& read) {
            tables_.dataframe_dependent_care.append_row({{"Description", read.form_value}});
        });
}

// The list pages: a row per field of the section, in field order, empty
// values included.
void ultratax_organizer::append_row_per_field(
    const std::string& form_found, std::string_view table_name, const page_word_list* words,
    const std::function<void(const ultratax_field_read&)>& append_row) {
    // Serves the info, W-2, 1099, education, deductions and dependent care pages, which differ
    // only in the table and the row that the callback appends.
    log_writing(form_found, table_name);
    const std::vector<mapping_field>* fields = get_form_fields(form_found);
    if (fields == nullptr) {
        return;
    }
    for (const mapping_field& field : *fields) {
        // Without a word list, the form-field-only lookup is used; with one, the lookup can also
        // read printed text.
        append_row(words == nullptr ? check_if_form_field_has_value(form_found, field)
                                    : check_if_form_field_has_value(form_found, field, *words));
    }
}

}  // namespace sorvanta
