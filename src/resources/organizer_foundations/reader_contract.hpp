// What the four organizer readers share with the processing run: the handle
// through which they show page progress, the page loop, the page rule and
// the page dispatch lookup, the export row layout with the people of the
// form information table, the label treatment of document texts, and the
// debug dump.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/logging.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"
#include "organizer_foundations/table.hpp"

namespace sorvanta {

// The one thing a reader may ask of whoever started the run. The run's
// observer implements it; a reader calls it from the worker thread.
class progress_display {
public:
    virtual ~progress_display() = default;
    // Replaces the status line's text only; tone and log are untouched.
    virtual void show_status_text(const std::string& text) = 0;
    // Whether the user has asked the run to stop; read before every page.
    // May be asked on the run's thread while another thread sets it.
    virtual bool stop_requested() const { return false; }
};

// Thrown out of a reader's page loop when the user has asked the run to
// stop. No std::exception, so that nothing that catches a reader's failures
// takes it for one.
struct run_stopped {};

// "Org: {file name without extension} | Processing page {n} of {N}", the file
// name shown as printable text (see printable).
std::string page_progress_text(std::string_view file_name_without_extension, int page_number,
                               int page_count);

// The page loop of process_document_from_organizer: for each page index from
// 0, shows the page progress text through parent, then calls process_page
// with the index. Throws run_stopped before a page when parent has been asked
// to stop.
void process_pages_with_progress(progress_display& parent,
                                 std::string_view file_name_without_extension, int page_count,
                                 const std::function<void(int page_index)>& process_page);

// One row of a reader's page dispatch table: the form id and the item writer
// that harvests such a page (a pointer to a member of the reader).
template <class Writer>
struct page_dispatch_entry {
    std::string_view form_id;
    Writer writer;
};

// The writer of the entry whose form id equals form_id exactly; nullptr when
// the table has none.
template <class Writer, std::size_t entry_count>
const Writer* find_page_writer(const std::array<page_dispatch_entry<Writer>, entry_count>& table,
                               std::string_view form_id) {
    const auto found = std::find_if(table.begin(), table.end(), [form_id](const auto& entry) {
        return entry.form_id == form_id;
    });
    return found == table.end() ? nullptr : &found->writer;
}

// A page's form id as a reader recognised it, and the key of the first
// section of the mapping file that carries it.
struct page_form {
    std::string form_id;                     // empty when none was found
    std::optional<std::string> section_key;  // absent when no section carries it
};

// What decides whether a recognised page is harvested, and where a reader
// logs that it is.
struct page_harvest_rule {
    const mapping_document& mapping;
    std::string_view mapping_path;  // names the mapping file in the log
    std::string_view label_key;     // "form_label", or "form_id" for Lacerte
    const std::vector<std::string>& selected_form_ids;
    const logging::logger& logger;
    // Starts the info line of a harvested page: "{found_text}{form id} ->
    // {section key}".
    std::string_view found_text;
};

// Whether the page rule harvests the page (page_num counts from 0) and a
// section carries its form id, given whether the dispatch table has a
// writer for it. Logs the found line for every page the rule harvests, and
// a warning naming the mapping file and the page when a writer exists but no
// section carries the form id (a checklist text from an older mapping, or
// one typed by hand): there are no fields to read.
bool page_goes_to_writer(const page_form& page, int page_num, bool has_writer,
                         const page_harvest_rule& rule);

// The writer that harvests the page, or nullptr when it is not harvested
// (see page_goes_to_writer).
template <class Writer, std::size_t entry_count>
const Writer* writer_for_page(const std::array<page_dispatch_entry<Writer>, entry_count>& table,
                              const page_form& page, int page_num, const page_harvest_rule& rule) {
    const Writer* writer = find_page_writer(table, page.form_id);
    return page_goes_to_writer(page, page_num, writer != nullptr, rule) ? writer : nullptr;
}

// What the run report tells of a read organizer (each reader's summary()):
// its pages, the pages whose form id names a section of the mapping file,
// the documents of its export, and what was wrong with its file.
struct reading_summary {
    int pages = 0;
    int recognised_pages = 0;
    std::size_t documents = 0;
    document_damage damage;
};

// The nine export columns, in order. The Drake reader writes the first one as
// "Client Counter".
inline const std::vector<std::string>& export_columns() {
    static const std::vector<std::string> columns = {
        "Client Number",      "File Name",      "Taxpayer First Name",
        "Taxpayer Last Name", "Taxpayer Email", "Spouse First Name",
        "Spouse Last Name",   "Spouse Email",   "Documents"};
    return columns;
}

// Columns 1 to 8 of an organizer's export rows: the same in every row.
struct export_identity {
    cell client_number;
    std::string file_name_without_extension;
    cell taxpayer_first_name;
    cell taxpayer_last_name;
    cell taxpayer_email;
    cell spouse_first_name;
    cell spouse_last_name;
    cell spouse_email;
};

// The item descriptions of a form information table that give columns 3 to
// 8 of the export rows.
struct people_item_names {
    std::string_view taxpayer_first_name;
    std::string_view taxpayer_last_name;
    std::string_view taxpayer_email;
    std::string_view spouse_first_name;
    std::string_view spouse_last_name;
    std::string_view spouse_email;
};

// The value_column cell of the first row of form_info whose item_column is
// exactly item; absent when no row is. Throws table_error for a column the
// table lacks.
cell first_item_value(const table& form_info, std::string_view item_column,
                      std::string_view value_column, std::string_view item);

// Fills columns 3 to 8 of identity: for each item, the value_column cell of
// the first row of form_info whose item_column is exactly that text; absent
// when no row is.
void take_people_from_form_info(export_identity& identity, const table& form_info,
                                std::string_view item_column, std::string_view value_column,
                                const people_item_names& items);

// The items of the taxpayer and the spouse on the CCH and Lacerte
// organizers' information pages.
inline constexpr people_item_names taxpayer_and_spouse_items{
    .taxpayer_first_name = "TP First name and initial",
    .taxpayer_last_name = "TP Last name",
    .taxpayer_email = "TP E-mail address",
    .spouse_first_name = "SP First name and initial",
    .spouse_last_name = "SP Last name",
    .spouse_email = "SP E-mail address"};

// Columns 1 to 8 of an organizer's export rows: the client number, the file
// name, and the people of a form information table whose items stand in
// "Item Description" and their values in "Prior Year".
export_identity identity_from_form_info(cell client_number, std::string file_name_without_extension,
                                        const table& form_info, const people_item_names& items);

enum class label_style {
    // Drake, CCH and Lacerte: every "|" becomes ":".
    every_bar_to_colon,
    // UltraTax: every "| " becomes ": "; a bar without a blank stays.
    bar_blank_to_colon_blank,
};

// A document text "{label}| {source}" with its label kept (as "{label}:
// {source}") or, when suppressed, cut to what follows the first "| "; a text
// without "| " stays whole when suppressed.
std::string apply_label_treatment(std::string_view document_text, bool suppress_doc_label,
                                  label_style style);
// The same, for every text of an organizer's documents, in place.
void apply_label_treatment(std::vector<std::string>& document_texts, bool suppress_doc_label,
                           label_style style);

// single_row: one row whose "Documents" joins the texts with line feeds (the
// empty text when there are none); otherwise one row per text, none when
// there are none. first_column names column 1.
table build_export_rows(const export_identity& identity, const std::vector<std::string>& documents,
                        bool single_row, std::string_view first_column = "Client Number");

// Business, rental and farm tables hold a row per item of an entity's page,
// each carrying the entity. Cleaning drops their item columns ("Item
// Category", "Item Description", "Prior Year"; tables without them are
// left as they are) and then rows that repeat an earlier row, leaving one
// row per entity in page order.
void drop_schedule_item_columns(const std::vector<table*>& schedule_tables);
// In each table, drops every row equal to an earlier row of that table.
void drop_repeated_rows(const std::vector<table*>& tables);

// The form ids of the ticked checklist items: of each "{section key} | {form
// id}" text, the piece after the first " | " up to a further " | ". Throws
// std::invalid_argument for a text without " | ".
std::vector<std::string> selected_form_ids(const std::vector<std::string>& checklist_values);

// The page rule: a recognised page is harvested when a section whose label
// (label_key: "form_label", or "form_id" for Lacerte) equals the form id is
// required, or when the form id was selected.
bool page_is_harvested(const mapping_document& mapping, std::string_view form_id,
                       const std::vector<std::string>& selected_form_ids,
                       std::string_view label_key = "form_label");

// The key of the first section, in file order, whose label equals the form
// id; nullopt when none does. Sections that are not objects are passed over.
std::optional<std::string> first_section_with_label(const mapping_document& mapping,
                                                    std::string_view form_id,
                                                    std::string_view label_key = "form_label");

// An optional value as log lines and the debug dump show it: the text, or
// "None" when it is absent.
std::string absent_as_none(const std::optional<std::string>& value);

// A named value of the debug dump ("year = 2024").
using dump_value = std::pair<std::string_view, std::optional<std::string>>;
// A named entry table of the debug dump.
using dump_table = std::pair<std::string_view, const table*>;

// print_all_data_in_self: at debug level through logger, the heading, a rule
// of 45 plus signs, "{name} = {value}" per value, each table's name and its
// text form line by line, and the rule again. Writes nothing when the logger
// is not enabled for debug.
void write_debug_dump(const logging::logger& logger, std::string_view heading,
                      const std::vector<dump_value>& values, const std::vector<dump_table>& tables);

}  // namespace sorvanta
