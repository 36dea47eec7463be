// The user's choices for one processing run, taken once when the run starts
// and never changed while it runs: the worker reads this snapshot, never a
// widget.
#pragma once

#include <string>
#include <vector>

#include "organizer_foundations/pdf/pdf_document.hpp"

namespace sorvanta {

namespace tax_software_option {
inline constexpr const char* cch_axcess = "CCH Axcess Tax";
inline constexpr const char* cch_prosystem = "CCH ProSystem fx Tax";
inline constexpr const char* drake = "Drake";
inline constexpr const char* lacerte = "Lacerte";
inline constexpr const char* ultratax = "Ultratax";
inline constexpr const char* gosystem = "GoSystem Tax RS (In Development)";
}  // namespace tax_software_option

// The six choices, in the order the window lists them.
const std::vector<std::string>& tax_software_options();

namespace output_format_option {
inline constexpr const char* one_line_per_entry = "One line per entry";
inline constexpr const char* one_line_per_organizer = "One line per organizer";
inline constexpr const char* separate_files_per_client = "Separate Excel Files By Each Client";
}  // namespace output_format_option

// The three layouts, in the order the window lists them.
const std::vector<std::string>& output_format_options();

inline constexpr const char* tax_year = "2024";

struct run_options {
    std::string tax_software = tax_software_option::cch_axcess;
    // The chosen folder with "/" appended.
    std::string organizer_location;
    std::string year_version = tax_year;
    std::string output_format = output_format_option::one_line_per_entry;
    std::string file_type = "xlsx";
    // The list_value texts of the ticked checklist items, in checklist order.
    std::vector<std::string> select_pages_from_checkbox_list;
    bool suppress_doc_label = false;
    bool bold_labels = false;
    bool include_timestamp = true;
    std::string document_file_name_override;
    // Workbook whose sheets are copied into the output; empty for none.
    std::string extra_sheets;
    // A file that cannot be read or processed becomes an error line of the
    // final message and the run goes on (the command line's --keep-going);
    // otherwise the first such failure ends the run without export.
    bool keep_going = false;
    // Threads that read the organizer PDFs: 1 reads each on the run's own
    // thread when its reader opens it; 0 uses every core. The output is the
    // same whatever the number.
    int jobs = 0;
    // What reading one organizer may cost: a document that needs more memory
    // fails, a page that takes longer is read without text.
    reading_limits reading;
};

}  // namespace sorvanta
