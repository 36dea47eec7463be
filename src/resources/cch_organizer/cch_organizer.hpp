// The reader of organizers printed by CCH Axcess Tax and CCH ProSystem fx Tax.
//
// A CCH organizer page carries its form id ("3", "3A", "5EA", "14A" ...) near
// its top right corner. The form id decides which section of mappings/cch.json
// describes the page, whether the page is harvested, and which item writer
// harvests it. The "3" page identifies the organizer: its year, the client's
// name and, on the top line, the client number. Both products share
// everything but the way the file name is read when the "3" page does not
// give the client number or the year.
//
// One instance reads one PDF for one processing run, on the run's worker
// thread. It owns the open document, its own copy of the mapping file and the
// entry tables. Positions are page space: points, origin at the page's
// top-left corner, y growing downward.
//
// Errors: the constructor throws input_error (pdf_error) for a PDF that cannot
// be opened and input_error for a missing or malformed mapping file; page
// processing throws input_error for a section without "fields" or a field
// without "field_name", "Label" or (misc income, tax payments) "field_type".
// Missing text is no error: a position with nothing there reads as the empty
// text.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/logging.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "organizer_foundations/mapping/request_items.hpp"
#include "organizer_foundations/pdf/page_text.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"
#include "organizer_foundations/positional_lookup.hpp"
#include "organizer_foundations/reader_contract.hpp"
#include "organizer_foundations/run_context.hpp"
#include "organizer_foundations/table.hpp"
#include "organizer_foundations/unread_text.hpp"

namespace sorvanta {

// The harvested items of one organizer, one table per kind of document. In
// every table "Section" holds the form id of the page that gave the row.
struct cch_entry_tables {
    table dataframe_schedule_e;              // Section, Description of Property, Item Category,
                                             // Item Description, Prior Year
    table dataframe_k1;                      // Section, Type, Name of Entity
    table dataframe_schedule_c;              // Section, Entity Description, Item Category,
                                             // Item Description, Prior Year
    table dataframe_schedule_f;              // Section, Principal Product, Item Category,
                                             // Item Description, Prior Year
    table dataframe_wages_pension_gambling;  // Section, Type, TSJ, Source Name
    table dataframe_form_info;               // Section, Item Description, Prior Year
    table dataframe_interest_dividends;      // Section, Type, TSJ, Source Name
    table dataframe_brokerage_statement;     // Section, Type, Source Name
    table dataframe_deductions;              // Section, Type, Source Name
    table dataframe_tax_payments;            // Section, Name
    table dataframe_misc_income;             // Section, Type, Source Name
    table dataframe_misc_items;              // Section, Type, Source Name

    // The twelve tables with their columns and no rows.
    static cch_entry_tables empty();
};

class cch_organizer {
public:
    // Opens organizer_file_path + pdf_file (the folder path ends in "/"),
    // loads cch.json, keeps the form ids of the ticked checklist items
    // ("{section key} | {form id}"), identifies the organizer and fills the
    // client number and year from the file name where the "3" page did not.
    // product: "Axcess" (names like "2024 X318 Smith") or "Pro System"
    // (names like "24I_318_Smith"); any other value reads nothing from the
    // file name. parent must outlive the reader; only its show_status_text
    // is called, once before each page. run: what the run hands its readers
    // (run_context.hpp); without one, the reader reads its file itself.
    cch_organizer(progress_display& parent, std::string pdf_file, std::string organizer_file_path,
                  std::string product, std::vector<std::string> select_pages_from_checkbox_list,
                  run_context run = {});

    // Absent when neither the "3" page nor the file name gave one; the run
    // then skips the organizer.
    const std::optional<std::string>& year() const { return year_; }
    const std::optional<std::string>& client_number() const { return client_number_; }
    const std::optional<std::string>& client_name() const { return client_name_; }
    const std::string& file_name_without_extension() const { return file_name_without_extension_; }
    const std::vector<std::string>& selected_pages_from_checkbox_list_forms_ids() const {
        return selected_form_ids_;
    }
    const cch_entry_tables& entry_tables() const { return tables_; }

    // The reader's mapping file, the practice's or the shipped one
    // (mapping_location.hpp).
    static constexpr const char* mapping_file_name = "cch.json";

    // The checklist of cch.json, for both CCH choices. Throws input_error as
    // the checklist build does.
    static std::vector<request_item> extract_keys_mappings_list();

    // The logger of the reader's module, "resources.cch_organizer": every
    // line the reader writes goes through it.
    static const logging::logger& module_logger();

    // --- Identification and page recognition ---

    struct identification {
        std::optional<std::string> client_name;
        std::optional<std::string> client_number;
        std::optional<std::string> year;
    };
    // Reads the first page whose form id is "3": the year, the first and
    // last name and the top line with the client number. All three are
    // absent when no page has form id "3".
    identification set_client_name_id_year() const;

    using form_type = page_form;
    // The form id is the line ending at (576, 63), or, when nothing is
    // there, the line ending at (576, 52).
    form_type search_page_for_form_type(const page_text_dictionary& dic_text) const;

    // The text of the first line whose chosen corner lies within 3 points of
    // the position; the empty text when there is none. Logs "Searching for
    // data". The line read is noted in line_reads when they are this page's.
    static std::string get_data_at_bbox_coordinates(const page_text_dictionary& dic_text,
                                                    const position& point,
                                                    page_line_reads* line_reads = nullptr);

    // --- Harvesting ---

    // Every page in order, with page progress shown before each.
    void process_document_from_organizer();
    // page_num counts from 0. Harvests the page when a section with its
    // form id is required or its form id was selected.
    void process_page_from_organizer(int page_num);

    // The item writers. Each reads the fields of the section form_document_name
    // and appends rows for the page to its entry table.
    void write_info_to_table(const std::string& form_id, const std::string& form_document_name,
                             const page_text_dictionary& dic_text);
    void write_wages_to_table(const std::string& form_id, const std::string& form_document_name,
                              const page_text_dictionary& dic_text);
    void write_interest_dividends_to_table(const std::string& form_id,
                                           const std::string& form_document_name,
                                           const page_text_dictionary& dic_text);
    void write_brokerage_to_table(const std::string& form_id, const std::string& form_document_name,
                                  const page_text_dictionary& dic_text);
    void write_schedule_c_data_to_table(const std::string& form_id,
                                        const std::string& form_document_name,
                                        const page_text_dictionary& dic_text);
    void write_pensions_to_table(const std::string& form_id, const std::string& form_document_name,
                                 const page_text_dictionary& dic_text);
    void write_schedule_e_data_to_table(const std::string& form_id,
                                        const std::string& form_document_name,
                                        const page_text_dictionary& dic_text);
    void write_k1_to_table(const std::string& form_id, const std::string& form_document_name,
                           const page_text_dictionary& dic_text);
    void write_schedule_f_data_to_table(const std::string& form_id,
                                        const std::string& form_document_name,
                                        const page_text_dictionary& dic_text);
    void write_misc_income_to_table(const std::string& form_id,
                                    const std::string& form_document_name,
                                    const page_text_dictionary& dic_text);
    void write_itemized_deductions_to_table(const std::string& form_id,
                                            const std::string& form_document_name,
                                            const page_text_dictionary& dic_text);
    void write_misc_items_to_table(const std::string& form_id,
                                   const std::string& form_document_name,
                                   const page_text_dictionary& dic_text);
    void write_tax_payments(const std::string& form_id, const std::string& form_document_name,
                            const page_text_dictionary& dic_text);

    // The value kept of a field's text: absent for the empty text, the
    // field's name for a "ConditionalPresence" field, the text otherwise.
    static std::optional<std::string> process_conditional_presence_fields(
        std::string_view field_type, const std::string& field_name, const std::string& data_value);

    // --- Cleaning and export ---

    // Drops rows without a usable key value (the schedules keep theirs in
    // "Prior Year", which the next call removes, so call this first).
    void remove_rows_with_empty_values();
    // Drops "Item Category", "Item Description" and "Prior Year" from the
    // three schedule tables.
    void remove_schedule_columns();
    // Drops repeated rows of the three schedule tables.
    void remove_duplicates();
    // Joins every row whose blank_column is the empty text to the row above
    // it, appending a blank and its roll_up_column text; returns the joined
    // table. Writes the debug dump first.
    table roll_up_data(table data, std::string_view blank_column,
                       std::string_view roll_up_column) const;
    // The export rows: one row for the organizer (single_row) or one per
    // document, with the document labels kept as "{label}: {source}" or
    // suppressed. Joins continuation lines first, so call it once. Writes
    // the rows to standard output as a trace.
    table create_export_dataframe(bool single_row = true, bool suppress_doc_label = false);
    // Writes the identifying values and every entry table at debug level.
    void print_all_data_in_self() const;
    // The pages, the pages whose form id names a section of the mapping file,
    // and the documents of the last export, for the run report.
    reading_summary summary() const;
    // The pages harvested so far, each with the text within its section's
    // fields that no field read.
    const std::vector<checked_page>& checked_pages() const { return checked_pages_; }
    // The organizer's document.
    const pdf_document& document() const { return doc_; }
    // Whether a document looks like a CCH organizer: a page prints, where the
    // form id stands, one that names a section of cch.json. Throws
    // input_error for a mapping file that cannot be loaded.
    static bool looks_like_own_organizer(const pdf_document& document);

private:
    using item_writer = void (cch_organizer::*)(const std::string&, const std::string&,
                                                const page_text_dictionary&);
    static const std::array<page_dispatch_entry<item_writer>, 19>& dispatch_table();

    void apply_file_name_fallback(std::string_view product);
    std::vector<std::string> document_texts() const;

    progress_display& parent_;
    std::string pdf_file_;
    pdf_document doc_;
    std::string mapping_path_;  // names the mapping file in errors
    mapping_document form_mapping_;
    std::vector<std::string> selected_form_ids_;
    cch_entry_tables tables_;
    std::optional<std::string> client_name_;
    std::optional<std::string> client_number_;
    std::optional<std::string> year_;
    std::string file_name_without_extension_;
    int recognised_pages_ = 0;
    std::size_t exported_documents_ = 0;
    std::vector<checked_page> checked_pages_;
    // The run's fit recorder, and the reads of the page being processed.
    page_listeners listening_;
};

}  // namespace sorvanta
