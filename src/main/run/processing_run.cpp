/*
 * Helpers of the processing run that build its messages and end it on failure. They check an
 * organizer's year, name the failing file once in a failure text, word the progress and
 * empty-folder messages, hand a failure to the observer without letting an exception escape, and
 * turn a report's exported records into unexported ones. handler_preparing_data hands the whole
 * run to run_organizer_processing with the production readers.
 */
#include "run/processing_run.hpp"

#include "run/processing_loops.hpp"
#include "run/production_readers.hpp"

namespace sorvanta {

bool passes_year_test(const std::optional<std::string>& year, const std::string& year_version) {
    // A missing year fails. The comparison is on text, so it orders equal-length four-digit years
    // as numbers: "2023" and "2024" pass against "2024", and "2025" does not.
    return year.has_value() && *year <= year_version;
}

std::string failure_naming_file(const std::string& pdf_path, const std::string& cause) {
    // The cause may quote what a file holds (MuPDF's messages do): one line
    // of printable text.
    const std::string shown_file = printable(shown_path(pdf_path));
    // A cause such as "a.pdf: bad xref" already names the file, so it is kept as it is rather than
    // becoming "a.pdf: a.pdf: bad xref".
    if (cause.starts_with(shown_file + ": ")) {
        return printable(cause);
    }
    return shown_file + ": " + printable(cause);
}

std::string processing_message(std::size_t number, std::size_t total, const std::string& pdf_file) {
    return "Processing " + std::to_string(number) + " of " + std::to_string(total) + ": " +
           printable(pdf_file);
}

std::string no_pdf_files_message(const std::string& organizer_location) {
    std::string folder = organizer_location;
    // A root folder ("/", "C:/") keeps its separator.
    if (folder.size() > 1 && folder.ends_with('/') && !folder.ends_with(":/")) {
        folder.pop_back();
    }
    return "No PDF files found in " + shown_path(folder);
}

void report_run_failure(run_observer& observer, const std::string& failure_text,
                        const std::string& summary, failure_origin origin) noexcept {
    // The function is noexcept, so an exception thrown by the observer would end the program; it
    // is swallowed here.
    try {
        if (origin == failure_origin::organizer) {
            observer.show_organizer_failure(failure_text, summary);
        } else {
            observer.show_run_failure(failure_text, summary);
        }
    } catch (...) {
        // The observer failed while reporting a failure; the run still ends.
    }
}

// With no report there is no summary, so the empty string is returned; otherwise each exported
// record gets the reason before the summary is counted.
std::string end_without_export(std::optional<run_report>& report, const std::string& failure_text) {
    if (!report) {
        return "";
    }
    report->mark_not_exported("the run ended without export: " + failure_text);
    return run_summary(report->records());
}

void handler_preparing_data(const run_options& options, run_observer& observer) {
    run_organizer_processing<production_readers>(options, observer);
}

}  // namespace sorvanta
