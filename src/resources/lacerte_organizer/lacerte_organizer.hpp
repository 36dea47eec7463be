// The reader of organizers printed by Lacerte.
//
// A Lacerte organizer page prints its form id at its top right corner: one
// form number or several joined by commas, sometimes with a page suffix
// ("1", "1 p2", "3, 6", "10, 13.1, 13.2", "20.1,20.2", "25 p3"). The form id,
// compared as exact text, names the section of mappings/lacerte.json (by its
// "form_id") that describes the page and the item writer that harvests it.
// The file name gives the client number ("Smith-318-Org.pdf": 318); the
// first "1" page gives the organizer's year.
//
// One instance reads one PDF for one processing run, on the run's worker
// thread. It owns the open document, its own copy of the mapping file and the
// entry tables. Every page's text is extracted once and shared by the year
// search and the page processing. Positions are page space: points, origin
// at the page's top-left corner, y growing downward.
//
// Errors: the constructor throws input_error for a missing or malformed
// mapping file (a section without a text "form_id", a field without a text
// "field_name" or without "Label"), pdf_error for a PDF that cannot be
// opened, and std::invalid_argument for a checklist text without " | ". Page
// processing throws input_error for a harvested section without "fields" or
// with a "Label" that is not a position. Missing text is no error: a
// position with nothing there reads as the empty text.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "organizer_foundations/mapping/mapping_fields.hpp"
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

// The harvested items of one organizer, one table per kind of document, in
// the order of creation. In every table "Form ID" holds the form id of the
// page that gave the row.
struct lacerte_entry_tables {
    table dataframe_schedule_e{{"Form ID", "Entity Number", "Description of Property",
                                "Item Category", "Item Description", "Prior Year"}};
    table dataframe_k1{{"Form ID", "Type", "Name of Entity"}};
    table dataframe_schedule_c{{"Form ID", "Entity Number", "Entity Description", "Item Category",
                                "Item Description", "Prior Year"}};
    table dataframe_schedule_f{{"Form ID", "Entity Number", "Principal Product", "Item Category",
                                "Item Description", "Prior Year"}};
    table dataframe_wages_pension_gambling{{"Form ID", "Type", "Source Name"}};
    table dataframe_form_info{{"Form ID", "Item Description", "Prior Year"}};
    table dataframe_interest_dividends{{"Form ID", "Type", "Source Name"}};
    table dataframe_itemized_deductions{{"Form ID", "Type", "Source Name"}};
    table dataframe_direct_deposits{{"Form ID", "Type", "Source Name"}};

    // The tables by name, in the order the debug dump lists them.
    std::vector<dump_table> in_dump_order() const {
        return {{"dataframe_form_info", &dataframe_form_info},
                {"dataframe_wages_pension_gambling", &dataframe_wages_pension_gambling},
                {"dataframe_interest_dividends", &dataframe_interest_dividends},
                {"dataframe_k1", &dataframe_k1},
                {"dataframe_schedule_c", &dataframe_schedule_c},
                {"dataframe_schedule_e", &dataframe_schedule_e},
                {"dataframe_schedule_f", &dataframe_schedule_f},
                {"dataframe_itemized_deductions", &dataframe_itemized_deductions},
                {"dataframe_direct_deposits", &dataframe_direct_deposits}};
    }
};

class lacerte_organizer {
public:
    // Loads and checks lacerte.json, keeps the form ids of the ticked
    // checklist items ("{section key} | {form id}"), takes the client number
    // from the file name, opens organizer_file_path + pdf_file (the folder
    // path ends in "/") and finds the year. parent must outlive the reader;
    // only its show_status_text is called, once before each page. run: what
    // the run hands its readers (run_context.hpp); without one, the reader
    // reads its file itself.
    lacerte_organizer(progress_display& parent, std::string pdf_file,
                      std::string organizer_file_path,
                      std::vector<std::string> select_pages_from_checkbox_list,
                      run_context run = {});

    // What identifies the organizer.
    struct identification {
        std::string file_name_without_extension;
        // The second "-" piece of the file name; absent for a name without "-".
        std::optional<std::string> client_number;
        // Always absent: a Lacerte organizer is identified by its number.
        std::optional<std::string> client_name;
        // Absent when the organizer has no "1" page; the run then skips it.
        std::optional<std::string> year;
    };
    const identification& identified() const { return identified_; }
    const std::optional<std::string>& year() const { return identified_.year; }
    const std::optional<std::string>& client_number() const { return identified_.client_number; }
    const std::optional<std::string>& client_name() const { return identified_.client_name; }
    const std::string& file_name_without_extension() const {
        return identified_.file_name_without_extension;
    }
    const std::vector<std::string>& select_pages_from_checkbox_list_forms_ids() const {
        return selected_form_ids_;
    }
    const lacerte_entry_tables& entry_tables() const { return tables_; }

    // The reader's mapping file, the practice's or the shipped one
    // (mapping_location.hpp).
    static constexpr const char* mapping_file_name = "lacerte.json";

    // The checklist of lacerte.json, whose item texts carry the sections'
    // "form_id". Throws input_error as the checklist build does.
    static std::vector<request_item> extract_keys_mappings_list();

    // The logger of the reader's module, "resources.lacerte_organizer": every
    // line the reader writes goes through it.
    static const logging::logger& module_logger();

    // --- Year and page recognition ---

    // The text at (23, 40) of the first page whose form id is exactly "1"
    // (possibly the empty text); absent when no page has that form id.
    std::optional<std::string> set_year_of_organizer() const;

    using form_type = page_form;
    // The form id is the line whose bottom-right corner lies within 20
    // points in x and 3 in y of (576.5, 57).
    form_type search_page_for_form_type(const page_text_dictionary& dic_text) const;

    // The first matching line of every text block, joined by blanks; the
    // empty text when no block has one. Logs "Getting data". The lines read
    // are noted in line_reads when they are this page's.
    static constexpr double default_wiggleroom = 3;
    static std::string get_data_at_bbox_coordinates(const page_text_dictionary& dic_text,
                                                    const position& point,
                                                    double x_wiggleroom = default_wiggleroom,
                                                    double y_wiggleroom = default_wiggleroom,
                                                    page_line_reads* line_reads = nullptr);

    // --- Harvesting ---

    // Every page in order, with page progress shown before each.
    void process_document_from_organizer();
    // page_num counts from 0. Harvests the page when a section with its
    // form id is required or its form id was selected.
    void process_page_from_organizer(int page_num);

    // The item writers. Each reads the fields of the section form_name and
    // appends the page's rows to its entry table.
    using item_writer_function = void(const std::string& form_id, const std::string& form_name,
                                      const page_text_dictionary& dic_text);
    item_writer_function write_info_to_table;
    item_writer_function write_wages_pension_gambling_to_table;
    item_writer_function write_interest_dividends_to_table;
    item_writer_function write_k1_to_table;
    item_writer_function write_itemized_deductions_data_to_table;
    item_writer_function write_direct_deposit_to_table;
    item_writer_function write_schedule_c_data_to_table;
    item_writer_function write_schedule_e_data_to_table;
    item_writer_function write_schedule_f_data_to_table;

    // --- Cleaning and export ---

    // Drops repeated rows of every table but the itemized deductions and the
    // direct deposits, where a repeated item is a second document.
    void remove_duplicates();
    // Drops wages and interest rows without a source or with a blank one,
    // and K-1 rows with a blank entity name. values (the run passes
    // {"Prior Year"}) does not change what is dropped.
    void remove_rows_with_empty_values(const std::vector<std::string>& values);
    // Drops "Item Category", "Item Description" and "Prior Year" from the
    // three schedule tables.
    void remove_schedule_columns();
    // The number by which a form id sorts: its first comma piece read as a
    // number ("20.1,20.2" gives 20.1); with letters in it, its first whole
    // number plus a tenth of the digits after a "p" ("25 p3" gives 25.3)
    // and 0.01 for "cont". A piece without any number sorts last (infinity).
    static double extract_first_number_from_form_id(std::string_view form_id);
    // The export rows: one row for the organizer (single_row) or one per
    // document, ordered by form number and then by text, labels kept as
    // "{label}: {source}" or suppressed. "[[YEAR]]" becomes the organizer's
    // own year, or tax_year when the organizer's year is absent or empty.
    // Leaves the tables as they are.
    table create_export_dataframe(bool single_row, const std::string& tax_year,
                                  bool suppress_doc_label) const;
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
    // Whether a document looks like a Lacerte organizer: a page prints, where
    // the form id stands, one that names a section of lacerte.json. Throws
    // input_error for a mapping file that cannot be loaded.
    static bool looks_like_own_organizer(const pdf_document& document);

private:
    using item_writer = item_writer_function lacerte_organizer::*;
    static const std::array<page_dispatch_entry<item_writer>, 13>& dispatch_table();

    const page_text_dictionary& page_dictionary(int page_index) const;
    std::vector<positioned_field> fields_of(const std::string& form_name) const;
    std::vector<std::string> document_texts(const std::string& tax_year) const;

    progress_display& parent_;
    std::string pdf_file_;
    std::string mapping_path_;  // names the mapping file in errors
    mapping_document form_mapping_;
    std::vector<std::string> selected_form_ids_;
    lacerte_entry_tables tables_;
    identification identified_;
    pdf_document doc_;
    int recognised_pages_ = 0;
    std::vector<checked_page> checked_pages_;
    mutable std::size_t exported_documents_ = 0;
    // The run's fit recorder, and the reads of the page being processed.
    page_listeners listening_;
};

}  // namespace sorvanta
