// The item writers: the rows that the fields of a harvested page's section
// add to the entry tables. Every value comes from the form fields; the page
// itself only told which section to read.
#include <optional>
#include <string>

#include "base/text_utilities.hpp"
#include "base/trace_output.hpp"
#include "drake_organizer/drake_organizer.hpp"

namespace sorvanta {
namespace {

// Logs at info level through the reader's logger as "Writing {section key} to {target} dataframe";
// the target is only a label in the message and picks no table.
void log_writing(const std::string& section_key, std::string_view target) {
    DrakeOrganizer::module_logger().info("Writing " + section_key + " to " + std::string(target) +
                                         " dataframe");
}

}  // namespace

// One row per field of the section, empty values included: the cleaning
// drops those.
void DrakeOrganizer::write_row_per_field(const std::string& form_id, const std::string& section_key,
                                         std::string_view target, table& entries,
                                         std::string_view name_column,
                                         std::string_view value_column, bool trace_values) {
    // Fields are taken in the order of the section's "fields" list; fields_of_section throws
    // input_error before any row is appended when the section has no "fields".
    log_writing(section_key, target);
    for (const drake_mapped_field& field : fields_of_section(section_key)) {
        // The value is empty when the field type lacks "Form", or when no form field name or
        // several contain the field id, and a row is still appended for it.
        const std::string value = check_if_form_field_has_value(form_id, field).form_value;
        // Only the interest and dividend writer turns this on, and the trace goes to standard
        // output, not to the logger.
        if (trace_values) {
            write_trace_line(field.field_name + ": " + value);
        }
        // The field name goes to the name column and the form value to the value column, e.g. Type
        // and Source Name for the w2 table.
        entries.append_row({{name_column, field.field_name}, {value_column, value}});
    }
}

// One business, property or farm per section: a row per field of the
// section, all alike; the duplicate removal leaves one. Every field is read,
// the naming ones twice, so each is checked and logged as the others are.
void DrakeOrganizer::write_schedule_rows(const std::string& form_id, const std::string& section_key,
                                         std::string_view target, table& schedule,
                                         std::string_view description_column,
                                         std::string_view key_phrase) {
    log_writing(section_key, target);
    // The reference stays valid for the whole call, since fields_by_section_ is filled in the
    // constructor and not changed after.
    const std::vector<drake_mapped_field>& fields = fields_of_section(section_key);
    std::optional<std::string> description;
    // Each matching field overwrites the description, so the last match in mapping order wins:
    // with matches at fields 2 and 5, field 5's form value names the entity.
    for (const drake_mapped_field& field : fields) {
        if (contains(field.field_name, key_phrase)) {
            description = check_if_form_field_has_value(form_id, field).form_value;
        }
    }
    // An empty form value still counts as found; only a section with no matching field name
    // reaches the warning.
    if (!description) {
        DrakeOrganizer::module_logger().warning(
            "No field of section " + section_key + " has a name containing \"" +
            std::string(key_phrase) + "\"; its rows have no description");
    }
    for (const drake_mapped_field& field : fields) {
        // The reading is discarded: repeating it gets every field, the naming ones included,
        // logged and noted with the fit recorder like the others.
        check_if_form_field_has_value(form_id, field);
        // The rows are all alike, so a section of N fields adds N rows, and none when it has no
        // fields; Item Category, Item Description and Prior Year stay empty.
        schedule.append_row({{"Entity Number", cell()},
                             {description_column, description},
                             {"Item Category", ""},
                             {"Item Description", ""},
                             {"Prior Year", ""}});
    }
}

void DrakeOrganizer::write_info_to_table(const std::string& form_id,
                                         const std::string& form_document_name,
                                         const pdf_page_text&) {
    // Info rows keep the field name under Item Description and its form value under Prior Year,
    // the two columns drake_entry_tables::empty gives this table.
    write_row_per_field(form_id, form_document_name, "info", tables_.dataframe_form_info,
                        "Item Description", "Prior Year");
}

void DrakeOrganizer::write_income_to_table(const std::string& form_id,
                                           const std::string& form_document_name,
                                           const pdf_page_text&) {
    write_row_per_field(form_id, form_document_name, "w2", tables_.dataframe_w2, "Type",
                        "Source Name");
}

void DrakeOrganizer::write_income_2_to_table(const std::string& form_id,
                                             const std::string& form_document_name,
                                             const pdf_page_text&) {
    // The last argument asks for the per-field trace on standard output, which no other writer
    // requests.
    write_row_per_field(form_id, form_document_name, "int div",
                        tables_.dataframe_interest_dividends, "Type", "Source Name", true);
}

void DrakeOrganizer::write_k1_to_table(const std::string& form_id,
                                       const std::string& form_document_name,
                                       const pdf_page_text&) {
    write_row_per_field(form_id, form_document_name, "k1", tables_.dataframe_k1, "Type",
                        "Name of Entity");
}

void DrakeOrganizer::write_deductions_to_table(const std::string& form_id,
                                               const std::string& form_document_name,
                                               const pdf_page_text&) {
    write_row_per_field(form_id, form_document_name, "deductions", tables_.dataframe_deductions,
                        "Type", "Source Name");
}

void DrakeOrganizer::write_schedule_c_data_to_table(const std::string& form_id,
                                                    const std::string& form_document_name,
                                                    const pdf_page_text&) {
    // A Schedule C business is named by the field whose name contains "Business Name", and its
    // value is filed under Entity Description.
    write_schedule_rows(form_id, form_document_name, "sch c", tables_.dataframe_schedule_c,
                        "Entity Description", "Business Name");
}

void DrakeOrganizer::write_schedule_e_data_to_table(const std::string& form_id,
                                                    const std::string& form_document_name,
                                                    const pdf_page_text&) {
    write_schedule_rows(form_id, form_document_name, "sch e", tables_.dataframe_schedule_e,
                        "Description of Property", "Property description");
}

void DrakeOrganizer::write_schedule_f_data_to_table(const std::string& form_id,
                                                    const std::string& form_document_name,
                                                    const pdf_page_text&) {
    // Here the column and the key phrase are the same text, "Principal Product".
    write_schedule_rows(form_id, form_document_name, "sch f", tables_.dataframe_schedule_f,
                        "Principal Product", "Principal Product");
}

}  // namespace sorvanta
