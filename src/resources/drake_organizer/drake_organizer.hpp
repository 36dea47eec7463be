// The reader of organizers printed by Drake.
//
// A Drake organizer is a fillable PDF: every harvested value comes from the
// document's form fields, while the printed text serves to find the tax year
// (the line starting at (32, 24) on the first page that has one) and to
// recognise each page by the form id printed on it as a line of its own
// ("S_INC.LD"). A page printed with "C_" in place of "S_" is harvested by
// the "S_" page's item writer, under the required flag and check box of the
// "S_" section, with the fields of its own section. A mapped field names a
// piece of a form field's fully qualified name (its "field_id"); the value
// is the "/V" of the one form field whose name contains that piece.
//
// One instance reads one PDF for one processing run, on the run's worker
// thread. It owns the open document, its own copy of the mapping file and the
// entry tables. Positions are page space: points, origin at the page's
// top-left corner, y growing downward.
//
// Errors: the constructor throws input_error naming the mapping file for a
// missing or malformed drake.json (a section that is not an object or has no
// text "form_label", "fields" that is not a list, a field without a text
// "field_name", "field_id" or "field_type") and pdf_error for a PDF that
// cannot be opened or whose form cannot be read; a writer throws input_error
// for a harvested section without "fields". Missing values are no error: a
// field that no form field name contains reads as the empty text.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The harvested items of one organizer, one table per kind of document.
struct drake_entry_tables {
    table dataframe_form_info;           // Item Description, Prior Year
    table dataframe_w2;                  // Type, Source Name
    table dataframe_interest_dividends;  // Type, Source Name
    table dataframe_k1;                  // Type, Name of Entity
    table dataframe_deductions;          // Type, Source Name
    table dataframe_schedule_c;          // Entity Number, Entity Description, Item Category,
                                         // Item Description, Prior Year
    table dataframe_schedule_e;          // Entity Number, Description of Property, Item Category,
                                         // Item Description, Prior Year
    table dataframe_schedule_f;          // Entity Number, Principal Product, Item Category,
                                         // Item Description, Prior Year

    // The eight tables with their columns and no rows.
    static drake_entry_tables empty();
};

// A field of a drake.json section.
struct drake_mapped_field {
    std::string field_name;  // what the entry tables keep
    std::string field_id;    // a piece of the form field's fully qualified name
    std::string field_type;  // read from the form when it contains "Form"
    // Its place in the section's "fields", from 1.
    std::size_t field_number = 0;
};

// What reading one mapped field gives.
struct form_field_reading {
    std::string field_id;
    std::string form_value;  // the form field's "/V", or the empty text
    std::string data_value;  // always the empty text: nothing is read from the page
};

class DrakeOrganizer {
public:
    // Loads and checks drake.json, keeps the form ids of the ticked checklist
    // items ("{section key} | {form id}"), takes the client name from the
    // file name, opens organizer_file_path + pdf_file (the folder path ends
    // in "/"), reads its form fields and finds the year. parent must outlive
    // the reader; only its show_status_text is called, once before each page.
    // run: what the run hands its readers (run_context.hpp); without one, the
    // reader reads its file itself.
    DrakeOrganizer(progress_display& parent, std::string pdf_file, std::string organizer_file_path,
                   std::vector<std::string> select_pages_from_checkbox_list, run_context run = {});

    // The text at (32, 24) of the first page that has one; absent when no
    // page has, and the run then skips the organizer.
    const std::optional<std::string>& year() const { return year_; }
    // The sixth and later "_" pieces of the file name (extension included),
    // joined by blanks; empty for a name of fewer than six pieces.
    const std::string& client_name() const { return client_name_; }
    const std::string& file_name_without_extension() const { return file_name_without_extension_; }
    const std::vector<std::string>& selected_pages_from_checkbox_list_forms_ids() const {
        return selected_form_ids_;
    }
    // The form_label of every section, in file order, repeats kept.
    const std::vector<std::string>& form_list() const { return form_list_; }
    const drake_entry_tables& entry_tables() const { return tables_; }

    // The reader's mapping file, the practice's or the shipped one
    // (mapping_location.hpp).
    static constexpr const char* mapping_file_name = "drake.json";

    // The checklist of drake.json. Throws input_error as the checklist build
    // does.
    static std::vector<request_item> extract_keys_mappings_list();

    // The logger of the reader's module, "resources.drake_organizer": every
    // line the reader writes goes through it.
    static const logging::logger& module_logger();

    // --- Identification and page recognition ---

    // Sets year (see year()).
    void set_year_of_organizer();

    struct form_type {
        std::optional<std::string> form_id;      // as printed; absent when not recognised
        std::optional<std::string> section_key;  // the first section with that form_label
    };
    // Searches the page for every entry of form_list. An entry recognises
    // the page when the search finds it exactly once (ASCII letter case
    // ignored) and the line starting at the hit's top-left corner equals a
    // section's form_label; the last entry that recognises the page counts.
    form_type search_page_for_form_type(const pdf_page_text& page,
                                        const std::vector<std::string>& form_list) const;

    // The text of the first line whose chosen corner lies within 3 points of
    // the position; the empty text when there is none. Logs "Searching for
    // data" and "Data found: {result}".
    static std::string get_data_at_bbox_coordinates(const page_text_dictionary& dic_text,
                                                    const position& point);

    // Reads one mapped field: when its field_type contains "Form", the "/V"
    // of the one form field whose name contains its field_id (letter case
    // counts). When several names contain it, they are traced on standard
    // output and the value is empty. form_found (the form id of the page
    // being harvested) and text_tuples are accepted and not read.
    form_field_reading check_if_form_field_has_value(const std::string& form_found,
                                                     const drake_mapped_field& field,
                                                     const std::string& text_tuples = "") const;

    // --- Harvesting ---

    // Every page in order, with page progress shown before each.
    void process_document_from_organizer();
    // page_num counts from 0. Recognises the page and, when a section with
    // its form id ("C_" read as "S_") is required or the form id was
    // selected, hands it to the item writer of that form id.
    void process_page_from_organizer(int page_num);

    // The item writers, called with (form id, section key, page): each reads
    // the fields of the section from the form fields and appends rows to its
    // entry table; the form id and the page are not read.
    using item_writer_function = void(const std::string& form_id,
                                      const std::string& form_document_name,
                                      const pdf_page_text& page);
    item_writer_function write_info_to_table;
    item_writer_function write_income_to_table;
    // Also traces "{field_name}: {form value}" on standard output per field.
    item_writer_function write_income_2_to_table;
    item_writer_function write_k1_to_table;
    item_writer_function write_deductions_to_table;
    // The schedule writers: the business, property or farm is named by the
    // last field whose field_name contains "Business Name", "Property
    // description" or "Principal Product"; one row per field of the section.
    item_writer_function write_schedule_c_data_to_table;
    item_writer_function write_schedule_e_data_to_table;
    item_writer_function write_schedule_f_data_to_table;

    // --- Cleaning and export ---

    // Drops rows without a usable key value; schedule rows all stay.
    void remove_rows_with_empty_values();
    // Drops every row equal to an earlier row of its table.
    void remove_duplicates();
    // The export rows: one row for the organizer (single_row) or one per
    // document, with the document labels kept as "{label}: {source}" or
    // suppressed. "Client Counter" is left empty for the run to fill in.
    table create_export_dataframe(bool single_row = true, bool suppress_doc_label = false) const;
    // Writes the identifying values and the entry tables at debug level.
    void print_all_data_in_self() const;
    // The pages, the pages whose form id names a section of the mapping file,
    // and the documents of the last export, for the run report.
    reading_summary summary() const;
    // The pages harvested so far, each with the form fields of its form that
    // have a value no field of the mapping reads. The form fields of a page
    // are those whose names hold the form part ("S_INC.") of its section's
    // field ids.
    const std::vector<checked_page>& checked_pages() const { return checked_pages_; }
    // The organizer's document.
    const pdf_document& document() const { return doc_; }
    // Whether a document looks like a Drake organizer: a page prints a line
    // that is the form_label of a section of drake.json. Throws input_error
    // for a mapping file that cannot be loaded.
    static bool looks_like_own_organizer(const pdf_document& document);

private:
    using item_writer = item_writer_function DrakeOrganizer::*;
    static const item_writer* writer_for_form_id(std::string_view form_id);

    const std::vector<drake_mapped_field>& fields_of_section(const std::string& section_key) const;
    // The form fields whose name contains the field id, found once per id.
    const std::vector<const form_field*>& form_fields_containing(const std::string& field_id) const;
    void write_row_per_field(const std::string& form_id, const std::string& section_key,
                             std::string_view target, table& entries, std::string_view name_column,
                             std::string_view value_column, bool trace_values = false);
    void write_schedule_rows(const std::string& form_id, const std::string& section_key,
                             std::string_view target, table& schedule,
                             std::string_view description_column, std::string_view key_phrase);
    std::vector<std::string> document_texts() const;
    std::vector<unread_form_field> unread_form_fields(const std::string& section_key) const;
    bool names_a_mapped_field(std::string_view form_field_name) const;

    progress_display& parent_;
    std::string pdf_file_;
    std::string mapping_path_;  // names the mapping file in errors
    mapping_document form_mapping_;
    std::map<std::string, std::vector<drake_mapped_field>, std::less<>> fields_by_section_;
    std::vector<std::string> selected_form_ids_;
    std::vector<std::string> form_list_;
    drake_entry_tables tables_;
    std::string client_name_;
    std::optional<std::string> year_;
    std::string file_name_without_extension_;
    pdf_document doc_;
    const form_field_map& form_fields_data_;
    mutable std::unordered_map<std::string, std::vector<const form_field*>>
        form_fields_by_field_id_;
    int recognised_pages_ = 0;
    mutable std::size_t exported_documents_ = 0;
    std::vector<checked_page> checked_pages_;
    // The run's; null when nobody listens.
    mapping_fit_recorder* fit_recorder_;
};

}  // namespace sorvanta
