/*
 * Registers the fit command with CLI11, which keeps references to the object's members, so the
 * object must stay in place until execute has run. execute turns the parsed values into
 * run_options and checks the report file against the files the fit reads. It then hands the folder
 * to fit_mapping_to_folder and prints fit_text on standard output, while progress and errors go to
 * standard error. The exit status comes from fit_needs_attention, and the report is written only
 * after the fit has been printed.
 */
#include "cli/fit_command.hpp"

#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

#include "base/text_utilities.hpp"
#include "base/trace_output.hpp"
#include "cli/cli_choices.hpp"
#include "cli/printing_observer.hpp"
#include "cli/reading_limit_options.hpp"
#include "fit/fit_report.hpp"
#include "fit/fit_run.hpp"
#include "run/checklist.hpp"
#include "run/log_setup.hpp"
#include "run/processing_loops.hpp"
#include "run/report_file.hpp"
#include "run/run_options.hpp"

namespace sorvanta::cli {
namespace {

// Takes the place of help_footer for this command, listing the fit's own exit statuses.
constexpr const char* fit_help =
    "What it prints:\n"
    "  For each section of the mapping file, the pages recognised as it and in how\n"
    "  many organizers; under it each field, with the pages on which it found a\n"
    "  value (text at its position, or a form field's value): \"3 of 4 pages\". A\n"
    "  field that found nothing, \"0 of 4 pages << found on no page\", is placed\n"
    "  where these organizers print nothing, or they never fill it in; \"not read\":\n"
    "  the reader does not read it on these pages. Then the pages that no section\n"
    "  recognised, grouped by the text where the form id is read (Drake: the lines\n"
    "  that look like a form label), with their counts: the forms the mapping lacks.\n"
    "  Above a section's fields, the text on its pages that no field reads, by the\n"
    "  field it lies nearest (\"W2 (row 1): text 12 pt above its box on 3 of 3\n"
    "  pages: moved?\"), or by form field. Last the verdict: \"1 field looks moved;\n"
    "  37 fields found nothing, which empty rows also explain\".\n"
    "  The organizers are read as a run reads them, with every request item ticked;\n"
    "  those a run would skip for their year are counted, not fitted. No list is\n"
    "  written.\n"
    "\n"
    "Exit status:\n"
    "  0  the fit was printed\n"
    "  1  an organizer could not be read or is damaged (named below the fit), no\n"
    "     page was recognised, a field looks moved or a form field's value is read\n"
    "     by no field, the folder holds no PDF files, the mapping file cannot be\n"
    "     read, or the software is GoSystem\n"
    "  2  usage error: an unknown option, a value that is no choice, a missing\n"
    "     folder, a --report folder that cannot be written or a --report file\n"
    "     that the fit reads (an organizer, a mapping file)\n"
    "\n"
    "Example:\n"
    "  sorvanta-cli mapping --software lacerte --copy\n"
    "  sorvanta-cli fit --software lacerte --folder ~/organizers --report fit.csv\n";

}  // namespace

fit_command::fit_command(CLI::App& app)
    : command_(app.add_subcommand(
          "fit",
          "Read a folder of organizers as a run does and show how well the mapping file fits "
          "them: the pages each section recognises, on how many of them each field finds a "
          "value, and the pages no section recognises. Writes no list")) {
    command_->footer(fit_help);
    // transform rewrites the value to the option text. gosystem is not named in this help text but
    // is still accepted, and it reaches the GoSystem message in execute.
    command_
        ->add_option("--software", software_,
                     "Tax software: cch-axcess, cch-prosystem, drake, lacerte, ultratax (or the "
                     "window's option text)")
        ->required()
        ->type_name("SOFTWARE")
        ->transform(software_choice());
    command_->add_option("--folder", folder_, "Folder of organizer PDFs; nothing is written there")
        ->required()
        ->type_name("DIR")
        ->check(existing_folder());
    add_mappings_option(*command_, mappings_);
    command_
        ->add_option("--report", report_,
                     "Also write the fit (sections, fields, unrecognised forms) to FILE, as CSV "
                     "or JSON by its extension")
        ->type_name("FILE.csv|FILE.json")
        ->check(report_file_name());
    command_
        ->add_option("--loglevel", log_level_,
                     "Console log level on standard error: debug, info, warning, error, "
                     "critical (any letter case). Default warning")
        ->type_name("LEVEL")
        ->check(log_level_choice());
    command_->add_flag("--quiet", quiet_, "Print no progress on standard error");
    // Values from 0 to 64 are accepted. The empty description keeps the help's type name as just
    // N.
    command_
        ->add_option("--jobs", jobs_,
                     "Threads that read the PDFs: 1 reads each one when its organizer's turn "
                     "comes; default 0, every core. The fit is the same either way")
        ->type_name("N")
        ->check(CLI::Range(0, 64).description(""));
    add_reading_limit_options(*command_, reading_);
}

int fit_command::execute() const {
    // The program name begins each error line, as in "sorvanta-cli: ...".
    const std::string program = command_->get_parent()->get_name();
    run_options options;
    options.tax_software = software_;
    options.jobs = jobs_;
    options.reading = reading_;
    std::filesystem::path report_file;
    try {
        // parse_level is dereferenced without a check: both the default "warning" and any value
        // that passed log_level_choice parse. Any step in this block may throw, and a failure ends
        // the command with status 1 before any PDF is read.
        configure_console_logging(*logging::parse_level(log_level_), console_forms::short_only);
        // The readers' trace lines would mix with the fit on standard output.
        set_trace_enabled(false);
        choose_mappings_folder(mappings_);
        // The organizer location must be set before the report check, which compares the report
        // against the files the fit reads.
        options.organizer_location = organizer_location_of(folder_);
        if (!report_.empty()) {
            report_file = std::filesystem::absolute(path_from_utf8(report_));
            // A clash is a usage error with status 2. It is found only after parsing because it
            // needs the options built above.
            if (const auto replaced = report_replacing_run_file(report_file, options, false)) {
                std::cerr << report_refusal(*command_, report_, *replaced) << std::flush;
                return 2;
            }
        }
    } catch (const std::exception& failure) {
        std::cerr << program << ": " << printable(failure.what()) << std::endl;
        return 1;
    }
    // Having no mapping file name means GoSystem. The message goes to standard output, like the
    // fit.
    if (!mapping_file_name_for_software(software_)) {
        std::cout << "GoSystem Tax RS organizers are not read yet: there is no mapping file to "
                     "fit."
                  << std::endl;
        return 1;
    }
    // Progress goes to standard error unless --quiet is given, so standard output holds only the
    // fit.
    printing_observer observer(progress_on_standard_error(quiet_), std::cout, std::cerr);
    // An optional is used because a result exists only when the fit succeeds.
    std::optional<mapping_fit_result> result;
    try {
        result.emplace(fit_mapping_to_folder(options, observer));
    } catch (const std::exception& failure) {
        // Progress is ended on both paths before anything more is printed.
        observer.end_progress();
        std::cout << "Error: " << printable(failure.what()) << std::endl;
        return 1;
    }
    observer.end_progress();
    // An empty list of organizers means the folder held no PDF files.
    if (result->organizers.empty()) {
        std::cout << no_pdf_files_message(options.organizer_location) << std::endl;
        return 1;
    }
    std::cout << fit_text(*result) << std::flush;
    // The status is settled before the report is written. Writing the report never turns a 1 into
    // 0, but a failed write turns a 0 into 1.
    const int status = fit_needs_attention(*result) ? 1 : 0;
    if (report_file.empty()) {
        return status;
    }
    try {
        write_fit_report(report_file, *result);
    } catch (const std::exception& failure) {
        std::cerr << program << ": " << printable(failure.what()) << std::endl;
        return 1;
    }
    std::cout << "\nFit report written to " << printable(shown_path(report_file)) << std::endl;
    return status;
}

}  // namespace sorvanta::cli
