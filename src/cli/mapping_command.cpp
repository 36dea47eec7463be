/*
 * Implements the "mapping" command. The constructor registers the subcommand and its --software,
 * mappings and --copy options on the parent app. execute runs after the parse: it sets console
 * logging, applies the mappings folder, then looks up the software's mapping file name. With no
 * name it reports that and stops; otherwise --copy sends the name to copy and its absence sends it
 * to show. Any exception from these steps ends as one line on standard error, prefixed with the
 * parent app's name, and status 1.
 */
#include "cli/mapping_command.hpp"

#include <exception>
#include <iostream>

#include "base/file_error.hpp"
#include "base/platform.hpp"
#include "base/text_utilities.hpp"
#include "cli/cli_choices.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"
#include "run/checklist.hpp"
#include "run/log_setup.hpp"
#include "run/mapping_copy.hpp"

namespace sorvanta::cli {
namespace {

// Why a run reads the shipped file: the practice's folder lacks it, or
// there is none.
std::string shipped_reason(const std::string& file_name) {
    const auto practice_directory = practice_mapping_directory();
    // With no practice's folder there is no path to name, so the platform's explanation for the
    // missing settings folder stands in its place.
    if (!practice_directory) {
        return "there is no practice's folder: " +
               std::string(platform::missing_settings_folder_reason());
    }
    return "the practice's folder " + printable(shown_path(*practice_directory)) + " has no " +
           file_name;
}

}  // namespace

// The subcommand object belongs to app; command_ only points at it, which is why app must outlive
// this command.
mapping_command::mapping_command(CLI::App& app)
    : command_(app.add_subcommand("mapping",
                                  "Print the mapping file a run of a tax software reads, the "
                                  "practice's or the shipped one; --copy makes the practice's "
                                  "own copy of the shipped one to edit")) {
    command_->footer(
        help_footer({"mapping --software lacerte", "mapping --software lacerte --copy"}));
    // transform, unlike check, may rewrite the argument, so software_ holds what software_choice
    // made of it, such as a name for the window's option text.
    command_
        ->add_option("--software", software_,
                     "Tax software: cch-axcess, cch-prosystem, drake, lacerte, ultratax, "
                     "gosystem (or the window's option text)")
        ->required()
        ->type_name("SOFTWARE")
        ->transform(software_choice());
    add_mappings_option(*command_, mappings_);
    command_->add_flag("--copy", copy_,
                       "Copy the shipped mapping file into the practice's folder, ready to edit; "
                       "a file already there is never overwritten");
}

int mapping_command::execute() const {
    // Warnings (a settings variable passed over) on standard error.
    configure_console_logging(logging::level::warning, console_forms::short_only);
    try {
        // Applied before any lookup, so that show and copy both use the folder chosen here.
        choose_mappings_folder(mappings_);
        const auto file_name = mapping_file_name_for_software(software_);
        if (!file_name) {
            // Printing is still a useful answer when there is no file, so it exits 0; a copy of a
            // file that does not exist cannot be made, so --copy fails with status 1.
            if (copy_) {
                std::cerr << command_->get_parent()->get_name() << ": " << software_
                          << " reads no mapping file" << std::endl;
                return 1;
            }
            std::cout << software_ << " reads no mapping file" << std::endl;
            return 0;
        }
        return copy_ ? copy(*file_name) : show(*file_name);
    } catch (const std::exception& failure) {
        std::cerr << command_->get_parent()->get_name() << ": " << printable(failure.what())
                  << std::endl;
        return 1;
    }
}

int mapping_command::show(const std::string& file_name) const {
    const mapping_file_location location = mapping_file_in_use(file_name);
    std::cout << printable(shown_path(location.path)) << "\n" << origin_text(location.origin);
    if (location.origin == mapping_origin::practice) {
        std::cout << ", read instead of the shipped "
                  << printable(shown_path(shipped_mapping_directory() / file_name));
    } else {
        std::cout << ": " << shipped_reason(file_name) << " (--copy puts a copy there to edit)";
    }
    // std::endl flushes standard output, so the path and its origin appear before any load error
    // written to standard error below.
    std::cout << std::endl;
    // A run would fail at a file it cannot read: say why, as the run would.
    try {
        // The loaded mapping is discarded; the load only checks that a run could read the file.
        // Other exception types pass up to execute's handler and also give status 1.
        load_mapping_file_at(location.path);
    } catch (const input_error& failure) {
        std::cerr << command_->get_parent()->get_name() << ": " << printable(failure.what())
                  << std::endl;
        return 1;
    }
    return 0;
}

int mapping_command::copy(const std::string& file_name) const {
    // The returned path is the copy's destination in the practice's folder, which is printed first
    // on a line of its own.
    const std::filesystem::path copied = copy_shipped_mapping_file(file_name);
    std::cout << printable(shown_path(copied)) << "\n"
              << "the practice's, copied from the shipped "
              << printable(shown_path(shipped_mapping_directory() / file_name))
              << ", ready to edit; runs read it from now on" << std::endl;
    return 0;
}

}  // namespace sorvanta::cli
