// The window's fixed texts, line by line as they appear on screen.
#pragma once

#include <string>

namespace sorvanta::window_texts {

// Lines marked as indented start with eight blanks on screen.
inline const std::string indent = "        ";

inline const std::string support_contact_address = "support@veltrino.com";

inline const std::string window_title_prefix = "Veltrino - Sorvanta v.";

inline const std::string welcome =
    "\n"
    "Welcome to the Veltrino Sorvanta.\n"
    "This program will harvest data from PDF organizers in a specified folder.\n"
    "It will save an Excel file with the data in the same folder, called Document Request "
    "List.xlsx\n"
    "(with a timestamp in the name unless \"Timestamp in File Name\" is unchecked).\n"
    "If you have any issues, please submit a ticket by going to our website.\n"
    "\n";

inline const std::string debug_version = "This is a debug version. Set level and re-compile";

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

inline const std::string select_request_items = "Select which request items to include";

inline const std::string output_file_type =
    "\n"
    "Output File Type:\n"
    "\n"
    "Select the file type for the output.";

inline const std::string extra_sheets =
    "Extra Sheets:\n" + indent +
    "Select an Excel file and add its sheets to the output. Primarily used with the Separate "
    "Excel Files By Each Client option.\n";

inline const std::string file_name_override =
    "Document File Name Override:\n" + indent +
    "All generated files start with \"Document Request List\".\n" + indent +
    "Override \"Document Request List\" here.\n" + indent +
    "Illegal characters will be replaced with an underscore: <>:\"/\\|?*.\n";

inline const std::string timestamp =
    "Include Timestamp:\n" + indent +
    "To include the timestamp in the output file name, check this box.\n";

inline const std::string suppress_label =
    "Suppress Document Label:\n" + indent +
    "To suppress the document label in the output cell, check this box.\n" + indent +
    "For example, \"W-2: ABC Corp\" will become \"ABC Corp\"." + indent + "\n";

inline const std::string closing =
    "\n"
    "Thank you for using the Veltrino Sorvanta.\n"
    "If you need more customized automation, please contact us at " +
    support_contact_address + ".\n";

inline const std::string skip_unreadable_organizers = "Skip organizers that cannot be read";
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
inline const std::string attention_no_recognised_page =
    "No page recognised: the mapping file may not fit this organizer";
inline const std::string attention_no_taxpayer_name =
    "No taxpayer name: the list names no one for this client";
inline const std::string attention_no_taxpayer_email = "No taxpayer e-mail: a mail merge needs one";
inline const std::string attention_unread_text =
    "Text that no field reads: documents may be missing from the list (see the Problem column)";

inline const std::string suggested_report_name = "Run Report.csv";

inline const std::string no_folder_selected = "No folder selected";
// At a start, for the folder chosen last that is gone; then it is forgotten.
inline const std::string remembered_folder_gone = "The folder chosen last no longer exists: ";
inline const std::string no_file_selected = "No file selected";
inline const std::string default_file_name = "Document Request List";

}  // namespace sorvanta::window_texts
