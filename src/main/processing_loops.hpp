// The four loops of a processing run, one per reader family, and the run that
// dispatches to them. Each loop drives one reader per PDF through that
// reader's own order of calls; the orders differ and are part of the
// behaviour.
//
// The loops are templates over a reader set: a struct naming the reader type
// of each family,
//     struct my_readers { using drake = ...; using cch = ...; using lacerte = ...;
//                         using ultratax = ...; };
// The production set is in production_readers.hpp; tests drive the loops
// with scripted readers.
//
// Everything here runs on the calling thread (the run's worker); the observer
// receives every status update on that thread. Only the reading of the PDFs
// is shared with helper threads (document_read_ahead.hpp), which changes
// nothing the observer, the log or the output see.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "document_list/document_list.hpp"
#include "export_dispatch.hpp"
#include "organizer_folder.hpp"
#include "organizer_foundations/document_read_ahead.hpp"
#include "organizer_foundations/logging.hpp"
#include "run_observer.hpp"
#include "run_options.hpp"

namespace sorvanta {

inline constexpr const char* no_data_message =
    "No data found in the organizers. Did you select the correct Tax Software";

// An organizer takes part in the run when its year is present and does not
// sort after the tax year as plain text ("2025" and "Tax 2024" sort after
// "2024"; "2023" and the empty text do not).
bool passes_year_test(const std::optional<std::string>& year, const std::string& year_version);

// Writes the failure text to the standard error stream and shows it as
// "Error: {failure text}" in error tone. Never throws.
void report_run_failure(run_observer& observer, const std::string& failure_text) noexcept;

template <class Readers>
class processing_loops {
public:
    // Both are borrowed for the loops' lifetime.
    processing_loops(const run_options& options, run_observer& observer)
        : options_(options), observer_(observer) {}

    // Every loop takes the PDF names of the folder (names only) and throws
    // whatever a reader, the document list or the writer throws, except that
    // the UltraTax loop turns failed reader constructions into error lines.

    void process_drake_organizers(const std::vector<std::string>& pdf_files) {
        using drake_reader = typename Readers::drake;
        document_list documents;
        documents.change_column_name("Client Number", "Client Counter");
        long long count = 0;
        for (const auto& pdf_file : pdf_files) {
            show_progress(++count, pdf_files.size(), pdf_file);
            logging::root().info("Creating Drake Organizer Instance for " + pdf_file);
            drake_reader organizer(observer_, pdf_file, options_.organizer_location,
                                   options_.select_pages_from_checkbox_list);
            logging::root().info("Processing Document from Drake Organizer: " + pdf_file);
            organizer.process_document_from_organizer();
            if (logging::root_level_is_debug()) {
                organizer.print_all_data_in_self();
            }
            if (!passes_year_test(organizer.year(), options_.year_version)) {
                continue;
            }
            organizer.remove_rows_with_empty_values();
            organizer.remove_duplicates();
            table rows =
                organizer.create_export_dataframe(single_row(), options_.suppress_doc_label);
            // The reader leaves the counter empty; skipped files keep their
            // number, so the counter has gaps where files were skipped.
            for (std::size_t row = 0; row < rows.row_count(); ++row) {
                rows.at(row, "Client Counter") = cell::whole_number(count);
            }
            documents.add_row(rows);
        }
        show_outcome(documents);
    }

    // product: "Axcess" or "Pro System".
    void process_cch_organizers(const std::vector<std::string>& pdf_files,
                                const std::string& product) {
        using cch_reader = typename Readers::cch;
        document_list documents;
        long long count = 0;
        for (const auto& pdf_file : pdf_files) {
            show_progress(++count, pdf_files.size(), pdf_file);
            cch_reader organizer(observer_, pdf_file, options_.organizer_location, product,
                                 options_.select_pages_from_checkbox_list);
            organizer.process_document_from_organizer();
            if (!passes_year_test(organizer.year(), options_.year_version)) {
                continue;
            }
            organizer.remove_rows_with_empty_values();
            organizer.remove_schedule_columns();
            organizer.remove_duplicates();
            documents.add_row(
                organizer.create_export_dataframe(single_row(), options_.suppress_doc_label));
            if (logging::root_level_is_debug()) {
                organizer.print_all_data_in_self();
            }
        }
        show_outcome(documents);
    }

    void process_lacerte_organizers(const std::vector<std::string>& pdf_files) {
        using lacerte_reader = typename Readers::lacerte;
        document_list documents;
        long long count = 0;
        for (const auto& pdf_file : pdf_files) {
            show_progress(++count, pdf_files.size(), pdf_file);
            // The reader finds its year while it is constructed, so a skipped
            // organizer has none of its pages processed.
            lacerte_reader organizer(observer_, pdf_file, options_.organizer_location,
                                     options_.select_pages_from_checkbox_list);
            if (!passes_year_test(organizer.year(), options_.year_version)) {
                continue;
            }
            organizer.process_document_from_organizer();
            organizer.remove_duplicates();
            organizer.remove_rows_with_empty_values(std::vector<std::string>{"Prior Year"});
            organizer.remove_schedule_columns();
            // The tax year stands in for an organizer whose own year reads empty.
            documents.add_row(organizer.create_export_dataframe(single_row(), options_.year_version,
                                                                options_.suppress_doc_label));
            // Writes at debug level, so it reaches the log only when that is on.
            organizer.print_all_data_in_self();
        }
        show_outcome(documents);
    }

    void process_ultratax_organizers(const std::vector<std::string>& pdf_files) {
        using ultratax_reader = typename Readers::ultratax;
        std::vector<std::string> error_list;
        document_list documents;
        long long count = 0;
        for (const auto& pdf_file : pdf_files) {
            show_progress(++count, pdf_files.size(), pdf_file);
            std::optional<ultratax_reader> organizer;
            try {
                organizer.emplace(observer_, pdf_file, options_.organizer_location,
                                  options_.select_pages_from_checkbox_list);
            } catch (const std::exception& failure) {
                error_list.push_back(std::string("Error: ") + failure.what());
                continue;
            }
            if (!passes_year_test(organizer->year(), options_.year_version)) {
                continue;
            }
            organizer->process_document_from_organizer();
            if (logging::root_level_is_debug()) {
                organizer->print_all_data_in_self();
            }
            organizer->removed_sch_columns();
            organizer->remove_duplicates();
            organizer->print_all_data_in_self();
            documents.add_row(
                organizer->create_export_dataframe(single_row(), options_.suppress_doc_label));
        }
        if (documents.documents().has_no_rows()) {
            // No closing text; the files that failed are still named, so a
            // run where every file failed says why.
            observer_.update_current_message(with_error_lines(no_data_message, error_list),
                                             tone::error);
            return;
        }
        export_outcome outcome = export_data(documents, options_);
        if (!error_list.empty()) {
            outcome.message = with_error_lines(outcome.message, error_list);
            outcome.message_tone = tone::error;
        }
        observer_.update_current_message(outcome.message, outcome.message_tone);
        observer_.show_closing_message();
    }

private:
    bool single_row() const {
        return options_.output_format == output_format_option::one_line_per_organizer;
    }

    void show_progress(long long count, std::size_t total, const std::string& pdf_file) {
        observer_.update_current_message("Processing " + std::to_string(count) + " of " +
                                             std::to_string(total) + ": " + pdf_file,
                                         tone::normal);
    }

    // The message, an empty line and the error lines one per line; the
    // message alone when there are none.
    static std::string with_error_lines(std::string message,
                                        const std::vector<std::string>& error_list) {
        if (!error_list.empty()) {
            message += "\n";
        }
        for (const auto& error : error_list) {
            message += "\n" + error;
        }
        return message;
    }

    // The end of the Drake, CCH and Lacerte loops.
    void show_outcome(document_list& documents) {
        if (documents.documents().has_no_rows()) {
            observer_.update_current_message(no_data_message, tone::error);
        } else {
            const export_outcome outcome = export_data(documents, options_);
            observer_.update_current_message(outcome.message, outcome.message_tone);
        }
        observer_.show_closing_message();
    }

    const run_options& options_;
    run_observer& observer_;
};

// The whole run with the given reader set: lists the folder's PDF files,
// dispatches on options.tax_software and enables the run controls again
// however the run ends. Never throws; a failure ends the run without export
// and is shown as "Error: {failure text}" in error tone.
template <class Readers>
void run_organizer_processing(const run_options& options, run_observer& observer) noexcept {
    try {
        const std::vector<std::string> pdf_files = list_pdf_files(options.organizer_location);
        // Helper threads read the next organizers while a reader works.
        const document_read_ahead read_ahead(options.organizer_location, pdf_files, options.jobs);
        logging::root().info("Processing Organizers for " + options.tax_software);
        processing_loops<Readers> loops(options, observer);
        const std::string& software = options.tax_software;
        if (software == tax_software_option::cch_axcess ||
            software == tax_software_option::cch_prosystem) {
            loops.process_cch_organizers(
                pdf_files, software == tax_software_option::cch_axcess ? "Axcess" : "Pro System");
        } else if (software == tax_software_option::drake) {
            loops.process_drake_organizers(pdf_files);
        } else if (software == tax_software_option::lacerte) {
            loops.process_lacerte_organizers(pdf_files);
        } else if (software == tax_software_option::ultratax) {
            loops.process_ultratax_organizers(pdf_files);
        } else if (software != tax_software_option::gosystem) {
            report_run_failure(observer, "\"" + software + "\" is not a tax software choice");
        }
    } catch (const std::exception& failure) {
        report_run_failure(observer, failure.what());
    } catch (...) {
        report_run_failure(observer, "The run failed for an unknown reason");
    }
    try {
        observer.set_run_controls_enabled(true);
    } catch (...) {
        // Nothing is left to tell: the observer itself has failed.
    }
}

}  // namespace sorvanta
