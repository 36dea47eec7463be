/*
 * Fits a tax software's mapping file to every PDF organizer in a folder and collects what each
 * field found. fit_mapping_to_folder builds the result: a tally over the loaded mapping file and
 * one entry per PDF. folder_fit then runs the software's reader on each organizer in turn, and the
 * readers share a read-ahead and a mapping_fit_recorder passed in the run context. Only an
 * organizer that passes the year test and is not another software's adds the recorder's pages to
 * the tally, and its checked pages to an unread-text tally that is merged once all organizers are
 * done. fit_needs_attention judges the finished result.
 */
#include "fit/fit_run.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>

#include "base/text_utilities.hpp"
#include "organizer_foundations/mapping/mapping_fields.hpp"
#include "organizer_foundations/mapping_fit_recorder.hpp"
#include "organizer_foundations/pdf/document_read_ahead.hpp"
#include "organizer_foundations/run_context.hpp"
#include "run/checklist.hpp"
#include "run/organizer_folder.hpp"
#include "run/organizer_software.hpp"
#include "run/processing_loops.hpp"
#include "run/production_readers.hpp"
#include "run/run_report.hpp"

namespace sorvanta {
namespace {

// Where a reader's order of calls puts the year test: the CCH and Drake
// readers process every page first, the Lacerte and UltraTax readers only
// those of an organizer that passes it.
enum class year_test_comes { after_pages, before_pages };

// Holds references to the options, observer, result and recorder for one fit, all of which must
// outlive it. unread_ gathers unread text across organizers and is merged into the tally only at
// the end of fit_each.
class folder_fit {
public:
    // recorder is the one the readers are handed.
    folder_fit(const run_options& options, run_observer& observer, mapping_fit_result& result,
               mapping_fit_recorder& recorder)
        : options_(options), observer_(observer), result_(result), recorder_(recorder) {}

    // make_reader(pdf_file) constructs the reader of one organizer.
    template <class MakeReader>
    void fit_each(MakeReader make_reader, year_test_comes year_test) {
        // Progress is shown as index of total before each organizer, and as total of total after
        // the loop.
        const std::size_t total = result_.organizers.size();
        for (std::size_t index = 0; index < total; ++index) {
            fitted_organizer& organizer = result_.organizers[index];
            observer_.show_run_progress(index, total);
            observer_.update_current_message(
                processing_message(index + 1, total, organizer.file_name), tone::normal);
            // Nothing of an organizer that failed halfway is kept.
            recorder_.take_pages();
            const std::string path = options_.organizer_location + organizer.file_name;
            try {
                // Any failure, from opening the PDF through the year test and the software check,
                // marks the organizer failed with an error naming its path, and the loop goes on.
                // Pages the recorder gathered for it are dropped by take_pages on the next pass.
                fit_one(*make_reader(organizer.file_name), organizer, year_test);
            } catch (const std::exception& failure) {
                organizer.outcome = organizer_outcome::failed;
                organizer.error = failure_naming_file(path, failure.what());
                name_other_software_of_unread_file(organizer, path, failure);
            }
        }
        observer_.show_run_progress(total, total);
        result_.tally.add_unread_text(unread_);
    }

private:
    template <class Reader>
    void fit_one(Reader& reader, fitted_organizer& organizer, year_test_comes year_test) {
        // The CCH and Drake readers learn the year only by processing pages, so processing comes
        // first and damage is read once, afterwards.
        if (year_test == year_test_comes::after_pages) {
            reader.process_document_from_organizer();
        }
        organizer.year = reader.year();
        organizer.problem = damage_problem(reader.summary().damage);
        // A failing organizer is first checked for belonging to another software. If it does, the
        // throw turns it into a failure naming that software rather than a skip. Otherwise it is
        // skipped (no year when year() is empty), and nothing of it reaches either tally.
        if (!passes_year_test(reader.year(), options_.year_version)) {
            refuse_other_softwares_organizer(reader, organizer.file_name);
            organizer.outcome = reader.year() ? organizer_outcome::skipped_later_year
                                              : organizer_outcome::skipped_no_year;
            return;
        }
        if (year_test == year_test_comes::before_pages) {
            reader.process_document_from_organizer();
            // Damage is read again because processing the pages can find more than the year test
            // did.
            organizer.problem = damage_problem(reader.summary().damage);
        }
        refuse_other_softwares_organizer(reader, organizer.file_name);
        // take_pages also empties the recorder, so the next organizer starts with no pages left
        // over.
        result_.tally.add_organizer(recorder_.take_pages());
        unread_.add_organizer(reader.checked_pages());
    }

    // As a run does: an organizer of another software fails, naming it.
    template <class Reader>
    void refuse_other_softwares_organizer(const Reader& reader, const std::string& pdf_file) const {
        // One recognised page proves the organizer belongs to this software; only an organizer
        // with none is checked against the others.
        if (reader.summary().recognised_pages > 0) {
            return;
        }
        if (const auto other =
                other_software_of(reader.document(), options_.tax_software, pdf_file)) {
            throw input_error(options_.organizer_location + pdf_file,
                              wrong_software_problem(*other, options_.tax_software));
        }
    }

    void name_other_software_of_unread_file(fitted_organizer& organizer, const std::string& path,
                                            const std::exception& failure) const {
        // A pdf_error means the file could not be read as a PDF, so no other software is looked
        // for. After any other failure the file is examined again, and if it belongs to another
        // software the error is replaced with one that names it.
        if (dynamic_cast<const pdf_error*>(&failure) != nullptr) {
            return;
        }
        if (const auto other = other_software_of_file(path, options_.tax_software,
                                                      organizer.file_name, options_.reading)) {
            organizer.error =
                failure_naming_file(path, wrong_software_problem(*other, options_.tax_software));
        }
    }

    const run_options& options_;
    run_observer& observer_;
    mapping_fit_result& result_;
    mapping_fit_recorder& recorder_;
    unread_text_tally unread_;
};

std::vector<std::string> every_checklist_value(const std::string& tax_software) {
    std::vector<std::string> values;
    // value() throws std::bad_optional_access for a software with no checklist, such as GoSystem.
    // Every item's list value is selected, so every request item is read.
    const std::vector<request_item> items = checklist_for_software(tax_software).value();
    for (const request_item& item : items) {
        values.push_back(item.list_value);
    }
    return values;
}

std::string label_key_of(const std::string& tax_software) {
    // The same keys that load_request_items is given for Lacerte ("form_id") and UltraTax
    // ("form_label"). CCH and Drake also get "form_label".
    return tax_software == tax_software_option::lacerte ? "form_id" : "form_label";
}

}  // namespace

mapping_fit_result fit_mapping_to_folder(const run_options& options, run_observer& observer) {
    const std::optional<std::string> file_name =
        mapping_file_name_for_software(options.tax_software);
    if (!file_name) {
        throw std::invalid_argument(options.tax_software + " reads no mapping file");
    }
    const std::string mapping_path = shown_mapping_path(*file_name);
    mapping_fit_result result{
        .tax_software = options.tax_software,
        .organizer_location = options.organizer_location,
        .mapping_path = mapping_path,
        .mapping_file_origin = mapping_file_in_use(*file_name).origin,
        .tally = mapping_fit_tally(load_mapping_file(*file_name), mapping_path,
                                   label_key_of(options.tax_software)),
        .organizers = {}};
    const std::vector<std::string> selected = every_checklist_value(options.tax_software);
    const std::vector<std::string> pdf_files = list_pdf_files(options.organizer_location);
    // Each PDF gets an entry before any is read, so fit_each can count the total and report
    // progress by index.
    for (const std::string& pdf_file : pdf_files) {
        fitted_organizer organizer;
        organizer.file_name = pdf_file;
        result.organizers.push_back(std::move(organizer));
    }
    logging::root().info("Fitting " + mapping_path + " (" +
                         origin_text(result.mapping_file_origin) + ") to the organizers of " +
                         printable(options.organizer_location));
    document_read_ahead read_ahead(options.organizer_location, pdf_files, options.jobs,
                                   options.reading);
    const std::string& location = options.organizer_location;
    mapping_fit_recorder recorder;
    // The readers reach the read-ahead and the recorder through this context, so both must live
    // until every fit_each call returns.
    const run_context run{.read_ahead = &read_ahead, .fit_recorder = &recorder};
    folder_fit fit(options, observer, result, recorder);
    const std::string& software = options.tax_software;
    if (software == tax_software_option::cch_axcess ||
        software == tax_software_option::cch_prosystem) {
        const std::string product =
            software == tax_software_option::cch_axcess ? "Axcess" : "Pro System";
        fit.fit_each(
            [&](const std::string& pdf_file) {
                return std::make_unique<cch_organizer>(observer, pdf_file, location, product,
                                                       selected, run);
            },
            year_test_comes::after_pages);
    } else if (software == tax_software_option::drake) {
        fit.fit_each(
            [&](const std::string& pdf_file) {
                return std::make_unique<DrakeOrganizer>(observer, pdf_file, location, selected,
                                                        run);
            },
            year_test_comes::after_pages);
    } else if (software == tax_software_option::lacerte) {
        fit.fit_each(
            [&](const std::string& pdf_file) {
                return std::make_unique<lacerte_organizer>(observer, pdf_file, location, selected,
                                                           run);
            },
            year_test_comes::before_pages);
    } else {
        // By here the software can only be UltraTax: GoSystem and unknown names have already
        // thrown, either at the mapping file name or at the checklist.
        fit.fit_each(
            [&](const std::string& pdf_file) {
                return std::make_unique<ultratax_organizer>(observer, pdf_file, location, selected,
                                                            run);
            },
            year_test_comes::before_pages);
    }
    return result;
}

bool fit_needs_attention(const mapping_fit_result& result) {
    // Attention is needed when no page was recognised, a field looks moved, a form field's value
    // goes unread, or an organizer failed or is damaged. Fields that found nothing do not count on
    // their own, since empty rows also explain them.
    return result.tally.recognised_pages() == 0 || result.tally.fields_looking_moved() > 0 ||
           result.tally.unread_form_fields() > 0 ||
           std::any_of(result.organizers.begin(), result.organizers.end(),
                       [](const fitted_organizer& organizer) {
                           return organizer.outcome == organizer_outcome::failed ||
                                  !organizer.problem.empty();
                       });
}

}  // namespace sorvanta
