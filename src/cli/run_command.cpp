/*
 * Implements the "run" command. The constructor declares every option, with validators that refuse
 * malformed arguments at parse time. execute works in three stages. First, settings that can fail
 * (log level, mappings folder, organizer folder, output paths, support log, request items) are
 * applied in a try block, where an exception gives status 1 and a refusal gives status 2. Next,
 * handler_preparing_data performs the run with a printing_observer that prints the outcome and the
 * progress. Last, when asked for, the run report is written from the records the observer kept.
 * Relative paths from the command line are made absolute before the organizer folder becomes
 * current, so that order must be kept.
 */
#include "cli/run_command.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

#include "base/text_utilities.hpp"
#include "base/trace_output.hpp"
#include "cli/cli_choices.hpp"
#include "cli/printing_observer.hpp"
#include "cli/reading_limit_options.hpp"
#include "run/checklist.hpp"
#include "run/log_setup.hpp"
#include "run/organizer_folder.hpp"
#include "run/processing_run.hpp"
#include "run/report_file.hpp"
#include "run/run_options.hpp"
#include "run/run_report.hpp"

namespace sorvanta::cli {
namespace {

CLI::Validator request_item_text() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            // Only the shape is checked here; the lambda cannot see --software, so membership in
            // the software's checklist is checked in execute.
            if (value.find(" | ") == std::string::npos) {
                return "\"" + value + "\" is no request item of the form \"KEY | ID\"";
            }
            return "";
        },
        "");
}

// The message for the first --item that is no item of the software's
// checklist, listing the valid ones; nullopt when every item is one. A
// software without a checklist (GoSystem, which reads nothing) takes any.
std::optional<std::string> first_unknown_item(const std::string& tax_software,
                                              const std::vector<std::string>& chosen_items) {
    // Without a checklist there is nothing to compare against, so every chosen item passes.
    const auto items = checklist_for_software(tax_software);
    if (!items) {
        return std::nullopt;
    }
    for (const auto& chosen : chosen_items) {
        // The match is exact, so "KEY | ID" with different spacing or letter case counts as
        // unknown.
        const bool known = std::any_of(items->begin(), items->end(), [&](const request_item& item) {
            return item.list_value == chosen;
        });
        if (known) {
            continue;
        }
        // The message ends with a newline after the last listed item, so the caller only flushes
        // and adds no line end of its own.
        std::string message = "--item \"" + printable(chosen) + "\" is no request item of " +
                              tax_software + "; its request items are:\n";
        for (const auto& item : *items) {
            message += "  " + printable(item.list_value) + "\n";
        }
        return message;
    }
    return std::nullopt;
}

// Gives an empty list for a software without a checklist.
std::vector<std::string> default_checklist_values(const std::string& tax_software) {
    std::vector<std::string> values;
    if (const auto items = checklist_for_software(tax_software)) {
        for (const auto& item : *items) {
            values.push_back(item.list_value);
        }
    }
    return values;
}

}  // namespace

run_command::run_command(CLI::App& app, long long startup_timestamp)
    : command_(app.add_subcommand("run",
                                  "Process a folder of organizers into a document request "
                                  "list, written into that folder")),
      startup_timestamp_(startup_timestamp),
      layout_(output_format_option::one_line_per_entry) {
    command_->footer(help_footer({run_example,
                                  "run --software drake --folder ~/organizers "
                                  "--layout client --keep-going --report run.csv"}));
    // Type names are set by hand; the validators add nothing to them.
    command_
        ->add_option("--software", software_,
                     "Tax software: cch-axcess, cch-prosystem, drake, lacerte, ultratax, "
                     "gosystem (or the window's option text)")
        ->required()
        ->type_name("SOFTWARE")
        ->transform(software_choice());
    // existing_folder refuses a missing folder at parse time, before execute runs.
    command_->add_option("--folder", folder_, "Folder of organizer PDFs; the output goes there")
        ->required()
        ->type_name("DIR")
        ->check(existing_folder());
    command_
        ->add_option("--layout", layout_,
                     "Output layout: entry (one line per entry, the default), organizer "
                     "(one line per organizer) or client (a file per client)")
        ->type_name("LAYOUT")
        ->transform(layout_choice());
    command_->add_option("--file-type", file_type_, "Output file type: xlsx (default) or csv")
        ->type_name("xlsx|csv")
        ->check(CLI::IsMember({"xlsx", "csv"}).description(""));
    // The option is kept as a pointer so that --item can be declared as excluding it.
    auto* items = command_
                      ->add_option("--items", items_,
                                   "Request items: all (every checklist item of the software, "
                                   "the default) or none")
                      ->type_name("all|none")
                      ->check(CLI::IsMember({"all", "none"}).description(""));
    // expected(1) makes each --item take one value, and TakeAll gathers the values of repeated
    // --item options in order.
    auto* item = command_
                     ->add_option("--item", chosen_items_,
                                  "A request item as 'items' prints it; repeatable; replaces "
                                  "the default items")
                     ->type_name("\"KEY | ID\"")
                     ->expected(1)
                     ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                     ->check(request_item_text());
    // Giving --items together with --item is a parse error, so a chosen list never mixes with all
    // or none.
    items->excludes(item);
    add_mappings_option(*command_, mappings_);
    command_
        ->add_option("--prefix", prefix_,
                     "File name prefix instead of \"Document Request List\"; each of "
                     "<>:\"/\\|?* becomes _; not only dots")
        ->check(file_name_prefix_choice());
    command_->add_flag("--no-timestamp", no_timestamp_, "Leave the timestamp out of file names");
    command_->add_flag("--suppress-labels", suppress_labels_, "Drop the document labels");
    command_->add_flag("--bold-labels", bold_labels_, "Write the document labels in bold (xlsx)");
    command_
        ->add_option("--extra-sheets", extra_sheets_,
                     "Workbook whose sheets are copied after the document list (xlsx)")
        ->type_name("FILE")
        ->check(existing_file());
    command_
        ->add_option("--loglevel", log_level_,
                     "Console log level on standard error: debug, info, warning, error, "
                     "critical (any letter case). Default warning, so that scripts are not "
                     "flooded")
        ->type_name("LEVEL")
        ->check(log_level_choice());
    command_->add_flag("--support-log", support_log_,
                       "Write the support log organizer.log into the folder, from info level on "
                       "(or from --loglevel, when that is lower)");
    command_->add_flag("--quiet", quiet_, "Print no progress on standard error");
    command_->add_flag("--trace", trace_,
                       "Print the readers' trace lines (export rows, form field echoes) on "
                       "standard output");
    command_->add_flag("--keep-going", keep_going_,
                       "Name a file that cannot be read or processed in an error line and go "
                       "on with the others (exit status 1); without it the first such file "
                       "ends the run without output");
    command_
        ->add_option("--report", report_,
                     "Write what became of each organizer (outcome, year, client number, pages, "
                     "documents, error) to FILE, as CSV or JSON by its extension")
        ->type_name("FILE.csv|FILE.json")
        ->check(report_file_name());
    // 0 means every core; CLI11 refuses a value outside 0 to 64 during the parse.
    command_
        ->add_option("--jobs", jobs_,
                     "Threads that read the PDFs: 1 reads each one when its organizer's turn "
                     "comes; default 0, every core. The output is the same either way")
        ->type_name("N")
        ->check(CLI::Range(0, 64).description(""));
    add_reading_limit_options(*command_, reading_);
}

int run_command::execute() const {
    run_options options;
    options.tax_software = software_;
    options.output_format = layout_;
    options.file_type = file_type_;
    options.document_file_name_override = prefix_;
    options.include_timestamp = !no_timestamp_;
    options.suppress_doc_label = suppress_labels_;
    options.bold_labels = bold_labels_;
    options.keep_going = keep_going_;
    // Set before the run starts, so trace lines from every reader follow the flag.
    set_trace_enabled(trace_);
    options.jobs = jobs_;
    options.reading = reading_;
    std::filesystem::path report_file;
    try {
        // The dereference relies on log_level_choice having accepted the value during the parse,
        // and on the default "warning".
        configure_console_logging(*logging::parse_level(log_level_), console_forms::short_only);
        choose_mappings_folder(mappings_);
        options.organizer_location = organizer_location_of(folder_);
        if (!extra_sheets_.empty()) {
            // Before the folder becomes current, so a relative path keeps its meaning.
            options.extra_sheets =
                utf8_from_path(std::filesystem::absolute(path_from_utf8(extra_sheets_)));
        }
        if (!report_.empty()) {
            // Before the folder becomes current, as the extra sheets.
            report_file = std::filesystem::absolute(path_from_utf8(report_));
            // A report path that would replace a file of this run is refused with status 2 before
            // the current folder changes or anything is written.
            if (const auto replaced = report_replacing_run_file(report_file, options, true)) {
                std::cerr << report_refusal(*command_, report_, *replaced) << std::flush;
                return 2;
            }
        }
        // Like the window's folder choice: the support log is written there.
        make_current_folder(options.organizer_location);
        // Done after make_current_folder, so the support log lands in the organizer folder, named
        // with the stamp taken at startup.
        if (support_log_) {
            // The root level filters before any handler, so the quiet console
            // default would leave the support log empty: the log gets info
            // and above while the console handlers keep their own level.
            if (logging::root_level() > logging::level::info) {
                logging::set_root_level(logging::level::info);
            }
            handler_configure_logger(true, startup_timestamp_);
        }
        // Chosen items replace the default. With --items none the list is left as run_options has
        // it, and all takes every checklist value of the software.
        if (!chosen_items_.empty()) {
            // An unknown item stops the run with status 2 before anything is processed; the valid
            // items are listed on standard error.
            if (const auto unknown = first_unknown_item(software_, chosen_items_)) {
                std::cerr << command_->get_parent()->get_name() << ": " << *unknown << std::flush;
                return 2;
            }
            options.select_pages_from_checkbox_list = chosen_items_;
        } else if (items_ == "all") {
            options.select_pages_from_checkbox_list = default_checklist_values(software_);
        }
    } catch (const std::exception& failure) {
        std::cerr << command_->get_parent()->get_name() << ": " << printable(failure.what())
                  << std::endl;
        return 1;
    }

    // The observer is built only after every setting above succeeded; quiet_ and whether standard
    // error is a terminal decide the progress form.
    printing_observer observer(progress_on_standard_error(quiet_), std::cout, std::cerr);
    handler_preparing_data(options, observer);
    // No outcome at all (nullopt, as for GoSystem) and a success tone both give 0; only an error
    // tone gives 1.
    const int status = observer.last_tone() == tone::error ? 1 : 0;
    if (report_file.empty()) {
        return status;
    }
    try {
        // The report is written even when the run ended in error. A failure to write it overrides
        // the run's status with 1.
        write_run_report(report_file, observer.run_report_records());
    } catch (const std::exception& failure) {
        std::cerr << command_->get_parent()->get_name() << ": " << printable(failure.what())
                  << std::endl;
        return 1;
    }
    // Printed only after a successful write, on standard output after the run's outcome.
    std::cout << "Run report written to " << printable(shown_path(report_file)) << std::endl;
    return status;
}

}  // namespace sorvanta::cli
