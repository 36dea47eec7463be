// The reader of UltraTax organizers.
//
// An UltraTax organizer carries last year's values as the default values
// ("/DV") of its fillable form fields, named
//     CSIEORG{year}_{client number}_{section id}_{instance}_{field id}
// possibly followed by further pieces that begin with "_". The year and the
// client number come from the first such name. Each page prints a small
// form number in its top right corner ("12", "17b", "38"), which decides
// the section of mappings/ultratax.json that describes the page, whether
// the page is harvested, and the item writer that harvests it. The instance
// of a form field name counts the pages of that form number so far, so the
// second W-2 page reads ..._12_2_... A few values are printed rather than
// held in a field; a mapping field of type "Data" reads them from the
// page's words (or text blocks) ending at its position.
//
// One instance reads one PDF for one processing run, on the run's worker
// thread. It owns the open document, its own copy of the mapping file and
// the entry tables. Positions are page space: points, origin at the page's
// top-left corner, y growing downward. Every page's text is extracted once
// and shared by all its lookups.
//
// Errors: the constructor throws input_error for a missing or malformed
// mapping file (checked whole before any page is read), pdf_error for a
// PDF that cannot be opened or whose form cannot be read, and
// ultratax_organizer_error when no form field name gives a year and a
// client number. Page processing throws pdf_error for a page MuPDF cannot
// read and input_error for a field without the "field_type" its read
// needs. Missing values are no error: they read as the empty text.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "organizer_foundations/mapping/mapping_file.hpp"
#include "organizer_foundations/mapping/request_items.hpp"
#include "organizer_foundations/pdf/page_text.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"
#include "organizer_foundations/positional_lookup.hpp"
#include "organizer_foundations/reader_contract.hpp"
#include "organizer_foundations/run_context.hpp"
#include "organizer_foundations/table.hpp"
#include "organizer_foundations/unread_text.hpp"
#include "ultratax_organizer/ultratax_mapping.hpp"

namespace sorvanta {

// An organizer that is no UltraTax organizer: its form fields do not say
// whose it is. what() reads "{file}: Client number and year not found in
// form fields data: {what the user can do}".
class ultratax_organizer_error : public input_error {
public:
    using input_error::input_error;
};

// The harvested items of one organizer, one table per kind of document.
struct ultratax_entry_tables {
    table dataframe_form_info;                   // Item Description, Prior Year
    table dataframe_income_summary;              // Form Type, Description
    table dataframe_interest_dividends_summary;  // Form Type, Description
    table dataframe_w2;                          // Employer Name
    table dataframe_interest_dividends;          // Form Type, Name
    table dataframe_schedule_c;                  // Entity Number, Entity Description,
                                                 // Item Category, Item Description, Prior Year
    table dataframe_rent;                        // the same five columns
    table dataframe_schedule_f;                  // the same five columns
    table dataframe_k1;                          // Entity Number, EIN, Name of Entity
    table dataframe_education;                   // Description
    table dataframe_schedule_a;                  // Item Description, Prior Year
    table dataframe_dependent_care;              // Description

    // The twelve tables with their columns and no rows.
    static ultratax_entry_tables empty();
};

// What one read of a mapping field gives: its name, the default value of
// its form field and the printed text at its position; each value is the
// empty text when nothing was found.
struct ultratax_field_read {
    std::string key;
    std::string form_value;
    std::string data_value;
};

class ultratax_organizer {
public:
    using mapping_field = ultratax::mapping_field;

    // The form ids that have an item writer, in this order; a page of one of
    // them counts as an instance of it.
    static constexpr std::array<std::string_view, 21> form_list = {
        "1",  "2",  "10", "11", "12", "13", "14", "17b", "24", "28", "29",
        "31", "33", "34", "38", "54", "55", "57", "58",  "59", "80"};

    // Loads ultratax.json (refusing a malformed one before anything else),
    // keeps the form ids of the ticked checklist items ("{section key} |
    // {form id}"), opens organizer_file_path + pdf_file (the folder path
    // ends in "/") with its form fields, and finds the year, the client
    // number and the client name. parent must outlive the reader; only its
    // show_status_text is called, once before each page. run: what the run
    // hands its readers (run_context.hpp); without one, the reader reads its
    // file itself.
    ultratax_organizer(progress_display& parent, std::string pdf_file,
                       std::string organizer_file_path,
                       std::vector<std::string> select_pages_from_checkbox_list,
                       run_context run = {});

    // Always present once constructed; optional for the run's year test.
    const std::optional<std::string>& year() const { return year_; }
    const std::string& client_number() const { return client_number_; }
    const std::string& client_name() const { return client_name_; }
    const std::string& field_prefix() const { return field_prefix_; }
    const std::string& file_name_without_extension() const { return file_name_without_extension_; }
    const std::vector<std::string>& selected_pages_from_checkbox_list_forms_ids() const {
        return selected_form_ids_;
    }
    const ultratax_entry_tables& entry_tables() const { return tables_; }
    // The pages recognised so far as this form id, the current one
    // included; 0 for a form id outside form_list.
    int instance_number(std::string_view form_id) const;

    // The reader's mapping file, the practice's or the shipped one
    // (mapping_location.hpp).
    static constexpr const char* mapping_file_name = "ultratax.json";

    // The checklist of ultratax.json. Throws input_error as the checklist
    // build does.
    static std::vector<request_item> extract_keys_mappings_list();

    // The logger of the reader's module, "resources.ultratax_organizer": every
    // line the reader writes goes through it.
    static const logging::logger& module_logger();

    // --- Identification and field reads ---

    // (year, client number) from the first form field name that contains
    // "CSIEORG" and a "_": the first piece of the name less its first seven
    // characters, and the second piece. Throws ultratax_organizer_error when
    // no name qualifies.
    std::pair<std::string, std::string> get_client_number_and_year_from_form_fields_data() const;

    // "{last} , {first}" from the taxpayer name fields of the form "1"
    // sections, with "NoLastName" / "NoFirstName" (and a warning) for a
    // missing name, and "NoLastName, NoFirstName" when both are missing.
    std::string get_client_name() const;

    // The field's form field name on the current instance of the form id;
    // form "1" always reads instance 1. Precondition: the field has a
    // section id and a field id (every "Form" field has).
    std::string build_form_field_name(std::string_view form, const mapping_field& field) const;

    // The fields of the first section whose form_label is the form id;
    // nullptr, with a warning, when there is none or it lists no fields.
    const std::vector<mapping_field>* get_form_fields(std::string_view form) const;

    // The first field named field_name whose group is group_id; nullptr when
    // there is none.
    static const mapping_field* get_field_by_name_and_group(
        const std::vector<mapping_field>& form_fields, std::string_view field_name,
        long long group_id);

    // Reads a field on the current instance of form_found: its "Form" value
    // from the form field map (the one field whose name begins with the
    // built name N; else the one that begins with N + "_"; else, among
    // several, the one named exactly N), and its "Data" value from the
    // given words or text blocks of the page: the last whose right and
    // bottom edges, truncated to whole points, lie within 3 points of the
    // field's position. Without page text the data value is empty. Throws
    // input_error for a field without "field_type".
    ultratax_field_read check_if_form_field_has_value(std::string_view form_found,
                                                      const mapping_field& field) const;
    ultratax_field_read check_if_form_field_has_value(std::string_view form_found,
                                                      const mapping_field& field,
                                                      const page_word_list& text_tuples) const;
    ultratax_field_read check_if_form_field_has_value(std::string_view form_found,
                                                      const mapping_field& field,
                                                      const page_block_list& text_tuples) const;

    // --- Page recognition and harvesting ---

    // Every page in order, with page progress shown before each.
    void process_document_from_organizer();
    // page_num counts from 0. Recognises the page, counts its instance and
    // harvests it when its form id is required or selected.
    void process_page_from_organizer(int page_num);

    // The form id whose number ends near (580, 25), or, while nothing is
    // found, near (760, 25) and then (754, 26); the empty text when none.
    // A form id of form_list has its instance number raised by one.
    std::string search_page_for_form_type(const page_text_dictionary& dic_text);

    // The text of the first line whose bottom-right corner lies within 3
    // points of the point, whatever the point's origin says. Logs
    // "Searching for data". The line read is noted in line_reads when they
    // are this page's.
    static std::string get_data_at_bbox_coordinates(const page_text_dictionary& dic_text,
                                                    const position& point,
                                                    page_line_reads* line_reads = nullptr);

    // The item writers: each reads the fields of form_found's section on
    // the page and appends rows to its entry table.
    void write_info_to_table(const std::string& form_found, const pdf_page_text& page);
    void write_income_summary_to_table(const std::string& form_found, const pdf_page_text& page);
    void write_interest_dividends_summary_to_table(const std::string& form_found,
                                                   const pdf_page_text& page);
    void write_w2_to_table(const std::string& form_found, const pdf_page_text& page);
    void write_1099_data_to_table(const std::string& form_found, const pdf_page_text& page);
    void write_broker_data_to_table(const std::string& form_found, const pdf_page_text& page);
    void write_schedule_c_data_to_table(const std::string& form_found, const pdf_page_text& page);
    void write_rent_data_to_table(const std::string& form_found, const pdf_page_text& page);
    void write_schedule_f_data_to_table(const std::string& form_found, const pdf_page_text& page);
    void write_k1_to_table(const std::string& form_found, const pdf_page_text& page);
    void write_education_data_to_table(const std::string& form_found, const pdf_page_text& page);
    void write_schedule_a_data_to_table(const std::string& form_found, const pdf_page_text& page);
    void write_dependent_care_data_to_table(const std::string& form_found,
                                            const pdf_page_text& page);

    // --- Cleaning and export ---

    // Drops "Item Category", "Item Description" and "Prior Year" from the
    // Schedule C, rent and Schedule F tables.
    void removed_sch_columns();
    // Drops repeated rows of those three tables, so each business, rental
    // or farm gives one document.
    void remove_duplicates();
    // The export rows: one row for the organizer (single_row) or one per
    // document, with the document labels kept as "{label}: {source}" or
    // suppressed.
    table create_export_dataframe(bool single_row = true, bool suppress_doc_label = false) const;
    // Writes the identifying values and every entry table at debug level.
    void print_all_data_in_self() const;
    // The pages, the pages whose form id names a section of the mapping file,
    // and the documents of the last export, for the run report.
    reading_summary summary() const;
    // The pages harvested so far, each with the printed text within its
    // section's "Data" fields that no field read, and the form fields of its
    // section ids and instance with a default value that no field of the
    // mapping names.
    const std::vector<checked_page>& checked_pages() const { return checked_pages_; }
    // The organizer's document.
    const pdf_document& document() const { return doc_; }
    // Whether a document looks like an UltraTax organizer: a form field's
    // name carries the marker "CSIEORG" and a "_", as the year and client
    // number are read from.
    static bool looks_like_own_organizer(const pdf_document& document);

private:
    using item_writer = void (ultratax_organizer::*)(const std::string&, const pdf_page_text&);
    static const item_writer* writer_for_form_id(std::string_view form_id);

    template <class page_items>
    ultratax_field_read read_field(std::string_view form_found, const mapping_field& field,
                                   const page_items* text_tuples) const;
    std::string form_value_of(std::string_view form_found, const mapping_field& field) const;

    void append_row_per_field(const std::string& form_found, std::string_view table_name,
                              const page_word_list* words,
                              const std::function<void(const ultratax_field_read&)>& append_row);
    enum class entity_scan_stop { once_both_read, once_both_filled };
    void write_entity_data_to_table(const std::string& form_found, const pdf_page_text& page,
                                    table& entries, std::string_view table_name,
                                    entity_scan_stop stop);
    void write_summary_to_table(const std::string& form_found, table& entries,
                                std::string_view table_name);
    std::vector<std::string> document_texts() const;
    const ultratax::mapping_section* section_of(std::string_view form) const;
    std::vector<unread_line> unread_printed_lines(const page_line_reads& reads,
                                                  std::string_view form) const;
    std::vector<unread_form_field> unread_form_fields(std::string_view form) const;

    progress_display& parent_;
    std::string pdf_file_;
    std::string mapping_path_;  // names the mapping file in errors
    mapping_document form_mapping_;
    std::vector<ultratax::mapping_section> sections_;
    std::vector<std::string> selected_form_ids_;
    ultratax_entry_tables tables_;
    std::array<int, form_list.size()> form_list_with_counts_{};
    std::string file_name_without_extension_;
    pdf_document doc_;
    const form_field_map& form_fields_data_;
    std::optional<std::string> year_;
    std::string client_number_;
    std::string field_prefix_;
    std::string client_name_;
    int recognised_pages_ = 0;
    mutable std::size_t exported_documents_ = 0;
    // Every (section id, field id) that a "Form" field of the mapping names.
    std::set<std::pair<std::string, std::string>> mapped_form_fields_;
    std::vector<checked_page> checked_pages_;
    // The run's fit recorder, and the reads of the page being processed.
    page_listeners listening_;
};

}  // namespace sorvanta
