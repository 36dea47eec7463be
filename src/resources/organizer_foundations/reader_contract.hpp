// What the four organizer readers share with the processing run: the handle
// through which they show page progress, the export row layout, the label
// treatment of document texts, and the page rule.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mapping_file.hpp"
#include "table.hpp"

namespace sorvanta {

// The one thing a reader may ask of whoever started the run. The run's
// observer implements it; a reader calls it from the worker thread.
class progress_display {
public:
    virtual ~progress_display() = default;
    // Replaces the status line's text only; tone and log are untouched.
    virtual void show_status_text(const std::string& text) = 0;
};

// "Org: {file name without extension} | Processing page {n} of {N}".
std::string page_progress_text(std::string_view file_name_without_extension, int page_number,
                               int page_count);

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

// single_row: one row whose "Documents" joins the texts with line feeds (the
// empty text when there are none); otherwise one row per text, none when
// there are none. first_column names column 1.
table build_export_rows(const export_identity& identity, const std::vector<std::string>& documents,
                        bool single_row, std::string_view first_column = "Client Number");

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

}  // namespace sorvanta
