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
// is shared with helper threads (document_read_ahead.hpp), which the run
// hands to every reader in its run_context; that changes nothing the
// observer, the log or the output see.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/file_error.hpp"
#include "base/logging.hpp"
#include "base/text_utilities.hpp"
#include "document_list/document_list.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"
#include "organizer_foundations/pdf/document_read_ahead.hpp"
#include "organizer_foundations/run_context.hpp"
#include "organizer_foundations/unread_text.hpp"
#include "run/export_dispatch.hpp"
#include "run/organizer_folder.hpp"
#include "run/organizer_software.hpp"
#include "run/run_observer.hpp"
#include "run/run_options.hpp"
#include "run/run_report.hpp"

namespace sorvanta {

inline constexpr const char* no_data_message =
    "No data found in the organizers. Did you select the correct Tax Software?";
inline constexpr const char* gosystem_message =
    "GoSystem Tax RS organizers are not read yet: nothing was written.";
inline constexpr const char* stopped_message = "Stopped: nothing was written";

// "No PDF files found in {folder}", the folder without its closing "/".
std::string no_pdf_files_message(const std::string& organizer_location);

// An organizer takes part in the run when its year is present and does not
// sort after the tax year as plain text ("2025" and "Tax 2024" sort after
// "2024"; "2023" and the empty text do not).
bool passes_year_test(const std::optional<std::string>& year, const std::string& year_version);

// Whether a failure that ended the run is one organizer's or the run's own.
enum class failure_origin { run, organizer };

// Hands the failure to the observer's show_run_failure or, for an
// organizer's, show_organizer_failure ("Error: {failure text}" in error
// tone, and the summary below it). Never throws.
void report_run_failure(run_observer& observer, const std::string& failure_text,
                        const std::string& summary = "",
                        failure_origin origin = failure_origin::run) noexcept;

// Marks every organizer of the report not yet exported as ended without
// export for the failure, and gives the run's summary line; without a
// report (the folder could not be listed), the empty text.
std::string end_without_export(std::optional<run_report>& report, const std::string& failure_text);

// "Processing {number} of {total}: {file}", the file as printable text: the
// status line while an organizer is read.
std::string processing_message(std::size_t number, std::size_t total, const std::string& pdf_file);

// The failure of one organizer as its error line shows it, one line of
// printable text naming the file: the cause when it already begins with the
// file's path, else "{path}: {cause}".
std::string failure_naming_file(const std::string& pdf_path, const std::string& cause);

// A failure that ends the run at an organizer; what() names the file.
class organizer_failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class Readers>
class processing_loops {
public:
    // All three are borrowed for the loops' lifetime; the report gets a
    // record of every organizer the loops come to. Every reader is handed
    // `run`, whose parts outlive the loops.
    processing_loops(const run_options& options, run_observer& observer, run_report& report,
                     run_context run = {})
        : options_(options), observer_(observer), report_(report), run_(run) {}

    // Names the mapping file that Reader reads in the log and in every
    // record of the report, so that a practice can tell whether a run read
    // its own file or the shipped one.
    template <class Reader>
    void note_mapping_file() {
        const mapping_file_location location = mapping_file_in_use(Reader::mapping_file_name);
        const std::string path = shown_path(location.path);
        logging::root().info("Mapping file: " + path + " (" + origin_text(location.origin) + ")");
        report_.name_mapping_file(path);
    }

    // Every loop takes the PDF names of the folder (names only). A failure
    // of a reader, the document list or the writer ends the run as an
    // organizer_failure naming the file, unless options.keep_going is set:
    // then it becomes an "Error: ..." line of the final message and the run
    // goes on. The UltraTax loop always goes on after a failed construction.

    void process_drake_organizers(const std::vector<std::string>& pdf_files) {
        using drake_reader = typename Readers::drake;
        document_list documents;
        documents.change_column_name("Client Number", "Client Counter");
        for_each_organizer(pdf_files, [&](const std::string& pdf_file, long long count,
                                          organizer_record& record) {
            logging::root().info("Creating Drake Organizer Instance for " + printable(pdf_file));
            drake_reader organizer(observer_, pdf_file, options_.organizer_location,
                                   options_.select_pages_from_checkbox_list, run_);
            logging::root().info("Processing Document from Drake Organizer: " +
                                 printable(pdf_file));
            organizer.process_document_from_organizer();
            if (logging::root_level_is_debug()) {
                organizer.print_all_data_in_self();
            }
            refuse_other_softwares_organizer(organizer, pdf_file);
            if (!take_part(organizer, record)) {
                return;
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
            add_rows(documents, rows, organizer, record);
        });
        show_outcome(documents, closing_text::shown);
    }

    // product: "Axcess" or "Pro System".
    void process_cch_organizers(const std::vector<std::string>& pdf_files,
                                const std::string& product) {
        using cch_reader = typename Readers::cch;
        document_list documents;
        for_each_organizer(pdf_files, [&](const std::string& pdf_file, long long,
                                          organizer_record& record) {
            cch_reader organizer(observer_, pdf_file, options_.organizer_location, product,
                                 options_.select_pages_from_checkbox_list, run_);
            organizer.process_document_from_organizer();
            refuse_other_softwares_organizer(organizer, pdf_file);
            if (!take_part(organizer, record)) {
                return;
            }
            organizer.remove_rows_with_empty_values();
            organizer.remove_schedule_columns();
            organizer.remove_duplicates();
            add_rows(documents,
                     organizer.create_export_dataframe(single_row(), options_.suppress_doc_label),
                     organizer, record);
            if (logging::root_level_is_debug()) {
                organizer.print_all_data_in_self();
            }
        });
        show_outcome(documents, closing_text::shown);
    }

    void process_lacerte_organizers(const std::vector<std::string>& pdf_files) {
        using lacerte_reader = typename Readers::lacerte;
        document_list documents;
        for_each_organizer(
            pdf_files, [&](const std::string& pdf_file, long long, organizer_record& record) {
                // The reader finds its year while it is constructed, so a skipped
                // organizer has none of its pages processed.
                lacerte_reader organizer(observer_, pdf_file, options_.organizer_location,
                                         options_.select_pages_from_checkbox_list, run_);
                if (!take_part(organizer, record)) {
                    refuse_other_softwares_organizer(organizer, pdf_file);
                    return;
                }
                organizer.process_document_from_organizer();
                refuse_other_softwares_organizer(organizer, pdf_file);
                organizer.remove_duplicates();
                organizer.remove_rows_with_empty_values(std::vector<std::string>{"Prior Year"});
                organizer.remove_schedule_columns();
                // The tax year stands in for an organizer whose own year reads empty.
                add_rows(documents,
                         organizer.create_export_dataframe(single_row(), options_.year_version,
                                                           options_.suppress_doc_label),
                         organizer, record);
                // Writes at debug level, so it reaches the log only when that is on.
                organizer.print_all_data_in_self();
            });
        show_outcome(documents, closing_text::shown);
    }

    void process_ultratax_organizers(const std::vector<std::string>& pdf_files) {
        using ultratax_reader = typename Readers::ultratax;
        document_list documents;
        for_each_organizer(pdf_files, [&](const std::string& pdf_file, long long,
                                          organizer_record& record) {
            std::optional<ultratax_reader> organizer;
            try {
                organizer.emplace(observer_, pdf_file, options_.organizer_location,
                                  options_.select_pages_from_checkbox_list, run_);
            } catch (const std::exception& failure) {
                note_failure(record, pdf_file, failure);
                name_other_software_of_unread_file(record, pdf_file, failure);
                return;
            }
            if (!take_part(*organizer, record)) {
                return;
            }
            organizer->process_document_from_organizer();
            refuse_other_softwares_organizer(*organizer, pdf_file);
            if (logging::root_level_is_debug()) {
                organizer->print_all_data_in_self();
            }
            organizer->removed_sch_columns();
            organizer->remove_duplicates();
            organizer->print_all_data_in_self();
            add_rows(documents,
                     organizer->create_export_dataframe(single_row(), options_.suppress_doc_label),
                     *organizer, record);
        });
        // Without rows the UltraTax loop shows no closing text.
        show_outcome(documents, closing_text::after_export_only);
    }

private:
    enum class closing_text { shown, after_export_only };

    bool single_row() const {
        return options_.output_format == output_format_option::one_line_per_organizer;
    }

    // Counts and shows each file, gives its record to read_organizer and
    // handles its failure: the run ends naming the file, or, with
    // keep_going, the failure becomes an error line and the next file comes.
    // A stop the user asks for ends the run as run_stopped, before the next
    // organizer or page.
    template <class ReadOrganizer>
    void for_each_organizer(const std::vector<std::string>& pdf_files,
                            ReadOrganizer read_organizer) {
        long long count = 0;
        for (const auto& pdf_file : pdf_files) {
            stop_when_asked();
            show_progress(++count, pdf_files.size(), pdf_file);
            organizer_record& record = report_.record(static_cast<std::size_t>(count - 1));
            try {
                read_organizer(pdf_file, count, record);
            } catch (const std::exception& failure) {
                note_failure(record, pdf_file, failure);
                if (!options_.keep_going) {
                    end_run_at(record, failure);
                }
            }
        }
        observer_.show_run_progress(pdf_files.size(), pdf_files.size());
    }

    // A mapping file that a reader cannot steer by fails every organizer
    // alike: the run's failure, not this organizer's.
    [[noreturn]] static void end_run_at(const organizer_record& record,
                                        const std::exception& failure) {
        if (dynamic_cast<const mapping_error*>(&failure) != nullptr) {
            throw std::runtime_error(record.error);
        }
        throw organizer_failure(record.error);
    }

    void stop_when_asked() const {
        if (observer_.stop_requested()) {
            throw run_stopped{};
        }
    }

    void note_failure(organizer_record& record, const std::string& pdf_file,
                      const std::exception& failure) {
        record.outcome = organizer_outcome::failed;
        record.error = failure_naming_file(options_.organizer_location + pdf_file, failure.what());
        error_list_.push_back("Error: " + record.error);
    }

    // Notes what the reader found and applies the year test; false when the
    // organizer is skipped.
    template <class Reader>
    bool take_part(const Reader& organizer, organizer_record& record) const {
        record.year = organizer.year();
        if constexpr (requires { organizer.client_number(); }) {
            record.client_number = std::optional<std::string>(organizer.client_number());
        }
        note_summary(organizer, record);
        if (passes_year_test(organizer.year(), options_.year_version)) {
            return true;
        }
        record.outcome = organizer.year() ? organizer_outcome::skipped_later_year
                                          : organizer_outcome::skipped_no_year;
        return false;
    }

    // The pages read so far and what was wrong with the file; the documents
    // only once the export rows are built.
    template <class Reader>
    static void note_summary(const Reader& organizer, organizer_record& record) {
        const reading_summary summary = organizer.summary();
        record.pages = summary.pages;
        record.recognised_pages = summary.recognised_pages;
        record.damage = damage_problem(summary.damage);
    }

    template <class Reader>
    void add_rows(document_list& documents, const table& rows, const Reader& organizer,
                  organizer_record& record) {
        documents.add_row(rows);
        note_summary(organizer, record);
        record.documents = organizer.summary().documents;
        record.outcome =
            rows.has_no_rows() ? organizer_outcome::no_documents : organizer_outcome::exported;
        record.without_taxpayer_name =
            lacks_value(rows, "Taxpayer First Name") && lacks_value(rows, "Taxpayer Last Name");
        record.without_taxpayer_email = lacks_value(rows, "Taxpayer Email");
        tallied_organizers_.emplace_back(&record,
                                         unread_tally_.add_organizer(organizer.checked_pages()));
    }

    // Whether the rows have the column and the first row leaves it empty.
    static bool lacks_value(const table& rows, std::string_view column) {
        if (rows.has_no_rows() || !rows.has_column(column)) {
            return false;
        }
        const cell& value = rows.at(0, column);
        return value.is_absent() || value.is_blank_text();
    }

    // An organizer in which the reader recognised no page of its own and
    // that looks like another software's fails, naming that software: read
    // with the wrong reader it would pass as skipped or empty.
    template <class Reader>
    void refuse_other_softwares_organizer(const Reader& organizer,
                                          const std::string& pdf_file) const {
        if (organizer.summary().recognised_pages > 0) {
            return;
        }
        if (const auto other =
                Readers::other_software(organizer, options_.tax_software, pdf_file)) {
            throw input_error(options_.organizer_location + pdf_file,
                              wrong_software_problem(*other, options_.tax_software));
        }
    }

    // A file whose reader could not be constructed for want of its own
    // marks: when it looks like another software's, its error says so.
    void name_other_software_of_unread_file(organizer_record& record, const std::string& pdf_file,
                                            const std::exception& failure) {
        if (dynamic_cast<const pdf_error*>(&failure) != nullptr) {
            return;  // not a PDF that can be read: no marks to look for
        }
        const std::string path = options_.organizer_location + pdf_file;
        const auto other = Readers::other_software_of_unread_file(path, options_.tax_software,
                                                                  pdf_file, options_.reading);
        if (!other) {
            return;
        }
        record.error =
            failure_naming_file(path, wrong_software_problem(*other, options_.tax_software));
        error_list_.back() = "Error: " + record.error;
    }

    // The text that no field reads, once every organizer is read: what
    // stands on every page of a section is a printed label, no data.
    void note_unread_text() {
        for (const auto& [record, organizer] : tallied_organizers_) {
            record->unread_text = unread_text_clauses(unread_tally_.unread_pages(organizer));
        }
    }

    void show_progress(long long count, std::size_t total, const std::string& pdf_file) {
        observer_.show_run_progress(static_cast<std::size_t>(count - 1), total);
        observer_.update_current_message(
            processing_message(static_cast<std::size_t>(count), total, pdf_file), tone::normal);
    }

    // "Warning: {file}: {warning}" for each damaged file and each with text
    // that no field reads, in run order.
    std::vector<std::string> warning_lines() const {
        std::vector<std::string> lines;
        for (const organizer_record& record : report_.records()) {
            if (const std::string warning = record.warning(); !warning.empty()) {
                lines.push_back(
                    "Warning: " +
                    printable(shown_path(options_.organizer_location + record.file_name)) + ": " +
                    warning);
            }
        }
        return lines;
    }

    // Points to fitting the mapping file when an organizer was read without
    // a single page that the mapping recognises: its documents are missing
    // from the list, and only the practice can tell why.
    std::optional<std::string> mapping_hint() const {
        const auto unrecognised = std::count_if(
            report_.records().begin(), report_.records().end(), [](const organizer_record& record) {
                return (record.outcome == organizer_outcome::exported ||
                        record.outcome == organizer_outcome::no_documents) &&
                       record.recognised_pages == 0;
            });
        if (unrecognised == 0) {
            return std::nullopt;
        }
        return "Hint: " + with_thousands_separators(static_cast<std::uint64_t>(unrecognised)) +
               (unrecognised == 1 ? " organizer has" : " organizers have") +
               " no page that the mapping file recognises: the mapping may not fit them. See "
               "\"Fitting a mapping file to a practice's organizers\" in the README "
               "(sorvanta-cli fit).";
    }

    // The message, then after an empty line each the error and warning
    // lines, the hint and the summary of the run.
    std::string final_message(const std::string& message) const {
        std::string lines;
        for (const auto& line : error_list_) {
            lines += (lines.empty() ? "" : "\n") + line;
        }
        for (const auto& line : warning_lines()) {
            lines += (lines.empty() ? "" : "\n") + line;
        }
        std::string shown = message;
        if (!lines.empty()) {
            shown += "\n\n" + lines;
        }
        if (const auto hint = mapping_hint()) {
            shown += "\n\n" + *hint;
        }
        return with_summary(shown, run_summary(report_.records()));
    }

    // Files that failed, are damaged or hold text that no field reads need
    // the user's eye whatever the export did.
    bool needs_attention() const {
        return !error_list_.empty() ||
               std::any_of(
                   report_.records().begin(), report_.records().end(),
                   [](const organizer_record& record) { return !record.warning().empty(); });
    }

    // The end of every loop: the no-data message, or the export's message,
    // with the error and warning lines below it in error tone and the
    // summary last; then the closing text.
    void show_outcome(document_list& documents, closing_text closing) {
        stop_when_asked();
        note_unread_text();
        if (documents.documents().has_no_rows()) {
            // The files that failed are still named, so a run where every
            // file failed says why.
            observer_.update_current_message(final_message(no_data_message), tone::error);
            if (closing == closing_text::shown) {
                observer_.show_closing_message();
            }
            return;
        }
        export_outcome outcome = export_data(documents, options_);
        for (const auto& [file_name, error] : outcome.refused_clients) {
            report_.mark_not_exported(error, {file_name});
            error_list_.push_back("Error: " + error);
        }
        if (outcome.message_tone == tone::error) {
            report_.mark_not_exported(outcome.message, outcome.unwritten_file_names);
        } else {
            observer_.show_written_output(outcome.written);
        }
        observer_.update_current_message(final_message(outcome.message),
                                         needs_attention() ? tone::error : outcome.message_tone);
        observer_.show_closing_message();
    }

    const run_options& options_;
    run_observer& observer_;
    run_report& report_;
    const run_context run_;
    std::vector<std::string> error_list_;
    unread_text_tally unread_tally_;
    // The records of the organizers taken part, with their number in the
    // tally; records live as long as the report, which never resizes.
    std::vector<std::pair<organizer_record*, std::size_t>> tallied_organizers_;
};

// The whole run with the given reader set: lists the folder's PDF files,
// dispatches on options.tax_software, hands the run report to the observer
// and enables the run controls again however the run ends. Never throws; a
// failure ends the run without export and is shown as "Error: {failure
// text}" in error tone.
template <class Readers>
void run_organizer_processing(const run_options& options, run_observer& observer) noexcept {
    std::optional<run_report> report;
    try {
        if (const auto problem = file_name_prefix_problem(options.document_file_name_override)) {
            throw std::invalid_argument(*problem);
        }
        const std::vector<std::string> pdf_files = list_pdf_files(options.organizer_location);
        report.emplace(pdf_files);
        // Helper threads read the next organizers while a reader works.
        document_read_ahead read_ahead(options.organizer_location, pdf_files, options.jobs,
                                       options.reading);
        logging::root().info("Processing Organizers for " + options.tax_software);
        processing_loops<Readers> loops(options, observer, *report, {.read_ahead = &read_ahead});
        const std::string& software = options.tax_software;
        const auto& choices = tax_software_options();
        if (software == tax_software_option::gosystem) {
            observer.update_current_message(gosystem_message, tone::error);
        } else if (std::find(choices.begin(), choices.end(), software) == choices.end()) {
            report_run_failure(observer, "\"" + software + "\" is not a tax software choice");
        } else if (pdf_files.empty()) {
            // Asking about the tax software would send the user the wrong way.
            observer.update_current_message(no_pdf_files_message(options.organizer_location),
                                            tone::error);
        } else if (software == tax_software_option::cch_axcess ||
                   software == tax_software_option::cch_prosystem) {
            loops.template note_mapping_file<typename Readers::cch>();
            loops.process_cch_organizers(
                pdf_files, software == tax_software_option::cch_axcess ? "Axcess" : "Pro System");
        } else if (software == tax_software_option::drake) {
            loops.template note_mapping_file<typename Readers::drake>();
            loops.process_drake_organizers(pdf_files);
        } else if (software == tax_software_option::lacerte) {
            loops.template note_mapping_file<typename Readers::lacerte>();
            loops.process_lacerte_organizers(pdf_files);
        } else {
            loops.template note_mapping_file<typename Readers::ultratax>();
            loops.process_ultratax_organizers(pdf_files);
        }
    } catch (const run_stopped&) {
        if (report) {
            report->mark_not_exported("the run was stopped");
        }
        observer.update_current_message(stopped_message, tone::normal);
    } catch (const organizer_failure& failure) {
        const std::string summary = end_without_export(report, failure.what());
        report_run_failure(observer, failure.what(), summary, failure_origin::organizer);
    } catch (const std::exception& failure) {
        const std::string summary = end_without_export(report, failure.what());
        report_run_failure(observer, failure.what(), summary);
    } catch (...) {
        report_run_failure(observer, "The run failed for an unknown reason");
    }
    try {
        if (report) {
            observer.show_run_report(report->records());
        }
        observer.set_run_controls_enabled(true);
    } catch (...) {
        // Nothing is left to tell: the observer itself has failed.
    }
}

}  // namespace sorvanta
