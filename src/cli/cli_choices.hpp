// The command line's spellings of the window's choices, and the usage-error
// handling shared by every command.
#pragma once

#include <CLI/CLI.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace sorvanta::cli {

// The tax software option text for one of the six option texts or the
// aliases cch-axcess, cch-prosystem, drake, lacerte, ultratax, gosystem, in
// any letter case; nullopt for anything else.
std::optional<std::string> software_from_argument(std::string_view argument);

// The output layout option text for one of the three option texts or the
// aliases entry, organizer, client, in any letter case.
std::optional<std::string> layout_from_argument(std::string_view argument);

// Validators that turn an argument into its option text, or refuse it with a
// message that lists what is accepted. They add nothing to the option's type
// name in the help.
CLI::Validator software_choice();
CLI::Validator layout_choice();
// A log level name in any letter case (see logging::parse_level).
CLI::Validator log_level_choice();

// A report file name: it ends in .csv or .json and goes into a folder that
// takes new files, so that a folder is not read for nothing. Relative to the
// directory the command was started in.
CLI::Validator report_file_name();

// An existing folder, and an existing file, read as UTF-8 paths (as CLI11's
// own checks do not on Windows), with CLI11's messages.
CLI::Validator existing_folder();
CLI::Validator existing_file();

// A file name prefix that is not made only of dots (which would name
// hidden files).
CLI::Validator file_name_prefix_choice();

// The usage error for a --report file that would replace a file the command
// reads or writes (what report_replacing_run_file names), with a line end.
std::string report_refusal(const CLI::App& command, const std::string& report,
                           const std::string& replaced);

// The folder as the window keeps it: its absolute path followed by "/".
std::string organizer_location_of(const std::string& folder);

// Adds --mappings DIR to command: the folder of the practice's mapping files
// for this process, instead of the user's own (a firm's shared folder).
void add_mappings_option(CLI::App& command, std::string& mappings_folder);

// Makes the folder given with --mappings the practice's folder, as an
// absolute path (the run later changes the working directory); nothing
// when none was given.
void choose_mappings_folder(const std::string& mappings_folder);

// Handles a parse error of app: help is printed on standard output with exit
// status 0; any other error is printed on standard error with a usage line of
// the command being parsed, and gives exit status 2. A word where the command
// belongs that names none is told as "unknown command 'WORD'".
int report_parse_error(const CLI::App& app, const CLI::ParseError& error);

// The end of the help: what each exit status means (help_footer adds an
// example of the command).
inline constexpr const char* exit_status_help =
    "Exit status:\n"
    "  0  the list was written (items, inspect: the listing was printed)\n"
    "  1  no list was written, or a file could not be read: the run failed, the\n"
    "     folder holds no PDF files or no data, or the software is GoSystem\n"
    "  2  usage error: an unknown command or option, a value that is no choice,\n"
    "     a missing folder or file, a --report folder that cannot be written, a\n"
    "     --report file that the run reads or writes (its list, an organizer, a\n"
    "     mapping file, the extra-sheets workbook)\n";

// The end of a command's help: the exit statuses, and examples of the
// command, one command line each.
inline std::string help_footer(std::initializer_list<std::string_view> examples) {
    std::string footer = std::string(exit_status_help) + "\n" +
                         (examples.size() == 1 ? "Example:\n" : "Examples:\n");
    for (const std::string_view example : examples) {
        footer += "  sorvanta-cli " + std::string(example) + "\n";
    }
    return footer;
}

inline constexpr std::string_view run_example =
    "run --software ultratax --folder ~/organizers --layout organizer";
}  // namespace sorvanta::cli
