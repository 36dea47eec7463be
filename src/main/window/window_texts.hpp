// The window's fixed texts, line by line as they appear on screen.
#pragma once

#include <string>

namespace sorvanta::window_texts {

// Lines marked as indented start with eight blanks on screen.
inline const std::string indent = "        ";

// Joined into the closing text, so changing it here also changes what the closing text shows.
inline const std::string support_contact_address = "support@veltrino.com";

// Ends in "v.", so whatever is appended to it follows directly, with no blank between.
inline const std::string window_title_prefix = "Veltrino - Sorvanta v.";

// Starts and ends with an empty line. The quoted "Timestamp in File Name" names a checkbox of the
// window.
inline const std::string welcome =
    "\n"
    "Welcome to the Veltrino Sorvanta.\n"
    "This program will harvest data from PDF organizers in a specified folder.\n"
    "It will save an Excel file with the data in the same folder, called Document Request "
    "List.xlsx\n"
    "(with a timestamp in the name unless \"Timestamp in File Name\" is unchecked).\n"
    "If you have any issues, please submit a ticket by going to our website.\n"
    "\n";

// One sentence with no line end, unlike the longer blocks around it.
inline const std::string debug_version = "This is a debug version. Set level and re-compile";

// These texts are built with + from literals and indent. Each chain works only because a
// std::string (indent) is one of the first two operands. Adjacent literals such as "Output
// Options:\n" "\n" are first joined into one literal at compile time.
inline const std::string output_options =
    "Output Options:\n"
    "\n" +
    indent + "One line per entry will create a single row. Useful for databases style view.\n" +
    "\n" + indent + "One line per organizer will create a single row for each organizer. \n" +
    indent +
    "All documents will be in one cell with new lines separating each. Useful for mail merge.\n" +
    indent +
    "Note: If client's documents exceeds 255 characters in a cell, Word mail merge has problems "
    "with this.\n" +
    indent +
    "The row with 255+ characters needs to be the first row to make Word mail merge recognize "
    "the high character count.";

// A heading with no line end.
inline const std::string select_request_items = "Select which request items to include";

// Starts with an empty line, which separates it from the text shown above it.
inline const std::string output_file_type =
    "\n"
    "Output File Type:\n"
    "\n"
    "Select the file type for the output.";

// The heading stands on its own line, and the explanation below it is indented.
inline const std::string extra_sheets =
    "Extra Sheets:\n" + indent +
    "Select an Excel file and add its sheets to the output. Primarily used with the Separate "
    "Excel Files By Each Client option.\n";

inline const std::string file_name_override =
    "Document File Name Override:\n" + indent +
    "All generated files start with \"Document Request List\".\n" + indent +
    "Override \"Document Request List\" here.\n" + indent +
    "Illegal characters will be replaced with an underscore: <>:\"/\\|?*.\n";

// A heading and one indented line, ending in a line end.
inline const std::string timestamp =
    "Include Timestamp:\n" + indent +
    "To include the timestamp in the output file name, check this box.\n";

// The example shows the same label-stripping that suppress_label_tooltip describes.
inline const std::string suppress_label =
    "Suppress Document Label:\n" + indent +
    "To suppress the document label in the output cell, check this box.\n" + indent +
    "For example, \"W-2: ABC Corp\" will become \"ABC Corp\"." + indent + "\n";

// Starts with an empty line. The contact is taken from support_contact_address, not written into
// the literal.
inline const std::string closing =
    "\n"
    "Thank you for using the Veltrino Sorvanta.\n"
    "If you need more customized automation, please contact us at " +
    support_contact_address + ".\n";

// The label of the checkbox. skip_unreadable_pointer quotes this constant, so the hint always
// names the checkbox as it is labelled.
inline const std::string skip_unreadable_organizers = "Skip organizers that cannot be read";
// Three lines: what ticking the box does, what leaving it unticked does, and the kind of run that
// goes on in either case.
inline const std::string skip_unreadable_organizers_tooltip =
    "Ticked, an organizer that cannot be read or processed is named below the final message "
    "and the others are still exported.\n"
    "Unticked, the first such organizer ends the run and nothing is written.\n"
    "UltraTax runs always go on past an organizer that cannot be read, ticked or not.";
// Below the error of a run that ended on an organizer that cannot be read.
inline const std::string skip_unreadable_pointer =
    "Tick \"" + skip_unreadable_organizers + "\" to go on past such files.";

// "Mapping file: {path} ({whose})" beside the tax software choice.
inline const std::string mapping_file_prefix = "Mapping file: ";

inline const std::string stopping = "Stopping after the current page\u2026";

// Why a row of the results table stands out.
inline const std::string attention_no_year = "Skipped: the organizer shows no year";
// Each attention text has the form "cause: consequence", so the reason can be read from the table
// row.
inline const std::string attention_no_recognised_page =
    "No page recognised: the mapping file may not fit this organizer";
// Raised when the list gives no taxpayer name for a client.
inline const std::string attention_no_taxpayer_name =
    "No taxpayer name: the list names no one for this client";
// Refers to the mail merge that the one-line-per-organizer layout serves.
inline const std::string attention_no_taxpayer_email = "No taxpayer e-mail: a mail merge needs one";
// Points to the Problem column of the written list for the details.
inline const std::string attention_unread_text =
    "Text that no field reads: documents may be missing from the list (see the Problem column)";

// What each control does, shown when the pointer rests on it.
inline const std::string tax_software_tooltip =
    "The tax software that printed the organizers: it decides how they are read and which "
    "items can be requested";
// The folder chosen here is also where the list is written.
inline const std::string organizer_folder_tooltip =
    "Choose the folder of organizers (PDF); the list is written into the same folder";
// Asks for the software behind most of the organizers, which implies one run reads the whole
// folder with one software choice.
inline const std::string switch_software_tooltip =
    "Choose the tax software that printed most of the organizers in this folder";
// Lists the same three layouts that the output format choice offers.
inline const std::string output_format_tooltip =
    "How the list is laid out: a row per document, a row per organizer, or a file per client";
// Rebuilding the checklist ticks every item again, so earlier unticks are lost.
inline const std::string refresh_checklist_tooltip =
    "Builds the checklist of request items again from the mapping file, every item ticked";
// Shown on each item of the checklist.
inline const std::string checklist_item_tooltip =
    "Ticked, the list requests this document from each client whose organizer lists it";
// select_all_tooltip and select_none_tooltip are the two bulk actions on the checklist.
inline const std::string select_all_tooltip = "Ticks every request item";
inline const std::string select_none_tooltip = "Unticks every request item";
// Names the two file types the list can be written as.
inline const std::string file_type_tooltip =
    "The kind of file the list is written as: an Excel workbook (xlsx) or plain text (csv)";
// Sheets are added to xlsx output only; extra_sheets_in_xlsx_only says so when the run writes CSV.
inline const std::string extra_sheets_tooltip =
    "Choose an Excel workbook whose sheets are added to each xlsx list written";
// Clearing the choice means no sheets are added.
inline const std::string clear_extra_sheets_tooltip =
    "Forgets the chosen workbook: no sheets are added";
// Refers to the same default name as default_file_name.
inline const std::string file_name_override_tooltip =
    "The start of the written files' names, in place of \"Document Request List\"";
// Because the run's time is added to the name, a new list does not replace an earlier one.
inline const std::string timestamp_tooltip =
    "Ticked, the time of the run is added to the file name, so an earlier list is kept";
// Gives the same example as suppress_label.
inline const std::string suppress_label_tooltip =
    "Ticked, each document is written without its label: \"ABC Corp\", not \"W-2: ABC Corp\"";
// The rule differs in one-line-per-organizer layout, where only each cell's first label is bolded.
inline const std::string bold_labels_tooltip =
    "Ticked, bolds the text before the first colon of each cell; in one line per organizer, the "
    "first label of each cell";
// Names the log file and says it goes into the organizer folder.
inline const std::string support_log_tooltip =
    "Ticked, every step of the runs is written to organizer.log in the organizer folder, for "
    "support";
// Runs over every organizer in the folder.
inline const std::string process_tooltip =
    "Reads every organizer of the folder and writes the document request list";
// Stopping takes effect after the current page, and nothing is written; the window shows stopping
// meanwhile.
inline const std::string stop_tooltip = "Stops the run after the current page; nothing is written";
// Closing the window during a run ends the run with it.
inline const std::string close_tooltip = "Closes Sorvanta; a run in progress ends with it";
// Opens the list with the desktop's default program.
inline const std::string open_list_tooltip = "Opens the written list with the desktop's program";
// Opens the organizer folder in the file manager.
inline const std::string open_folder_tooltip = "Opens the organizer folder in the file manager";
// CSV or JSON, while suggested_report_name offers a .csv name by default.
inline const std::string save_report_tooltip =
    "Saves what became of each organizer as a CSV or JSON file";
// Highlighted rows are the ones the attention texts above explain.
inline const std::string results_table_tooltip =
    "What became of each organizer of the last run; highlighted rows need a look";

// Below the chosen extra-sheets workbook, when a run writes CSV.
inline const std::string extra_sheets_in_xlsx_only = "Extra sheets are written to xlsx files only";

// In the checklist's place for a software whose organizers are not read.
inline const std::string no_items_for_software = "GoSystem Tax RS organizers are not read yet";

// The default name offered when the report is saved.
inline const std::string suggested_report_name = "Run Report.csv";

// Placeholder shown while no folder has been chosen.
inline const std::string no_folder_selected = "No folder selected";
// At a start, for the folder chosen last that is gone; then it is forgotten.
inline const std::string remembered_folder_gone = "The folder chosen last no longer exists: ";
// Placeholder shown while no extra-sheets workbook has been chosen.
inline const std::string no_file_selected = "No file selected";
// Used when no override name is given; the same text is written out in file_name_override and
// file_name_override_tooltip.
inline const std::string default_file_name = "Document Request List";

}  // namespace sorvanta::window_texts
