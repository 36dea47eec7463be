/*
 * Turns command-line words into the window's option texts and checks paths, mostly as CLI11
 * validators whose function returns an empty string to accept a value and a message to refuse it.
 * The software and layout validators rewrite the argument in place, so the option's variable ends
 * up holding the option text. The path checks read values as UTF-8 paths. Parse errors go through
 * report_parse_error, which builds its message from problem_of and usage_line and then points to
 * the help of the command CLI11 had reached.
 */
#include "cli/cli_choices.hpp"

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>
#include <vector>

#include "base/logging.hpp"
#include "base/platform.hpp"
#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"
#include "run/export_dispatch.hpp"
#include "run/run_options.hpp"

namespace sorvanta::cli {
namespace {

using spelling_table = std::vector<std::pair<std::string_view, std::string_view>>;

// Matches in two passes: first against the option texts, lowering both sides so any letter case
// matches, then against the aliases. Aliases are compared as stored against the lowered argument,
// so only a lower-case alias can ever match. Example: "UltraTax" lowers to "ultratax"; if no
// option text lowers to that, the alias pair gives tax_software_option::ultratax.
std::optional<std::string> option_from_argument(std::string_view argument,
                                                const std::vector<std::string>& option_texts,
                                                const spelling_table& aliases) {
    const std::string lowered = to_ascii_lower(argument);
    for (const auto& option_text : option_texts) {
        if (lowered == to_ascii_lower(option_text)) {
            return option_text;
        }
    }
    for (const auto& [alias, option_text] : aliases) {
        if (lowered == alias) {
            return std::string(option_text);
        }
    }
    return std::nullopt;
}

// Lists the aliases only, in table order and separated by commas: the layout table gives "entry,
// organizer, client".
std::string listing(const spelling_table& aliases) {
    std::string text;
    for (const auto& [alias, option_text] : aliases) {
        text += text.empty() ? "" : ", ";
        text += alias;
    }
    return text;
}

// Why no file can be created in the folder; nullopt when one can.
std::optional<std::string> folder_refusing_new_files(const std::filesystem::path& folder) {
    std::error_code status_error;
    // The error_code form does not throw. A path whose status cannot be read counts as missing,
    // the same as one that is no folder.
    if (!std::filesystem::is_directory(folder, status_error)) {
        return "its folder " + shown_path(folder) + " does not exist";
    }
    // The platform check gives its reason as text, which is shown in parentheses after the folder.
    if (const auto cause = platform::folder_refusal(folder)) {
        return "its folder " + shown_path(folder) + " takes no new files (" + *cause + ")";
    }
    return std::nullopt;
}

// Built once, on the first call. Each pair maps a lower-case alias to the option text it stands
// for.
const spelling_table& software_aliases() {
    static const spelling_table aliases = {
        {"cch-axcess", tax_software_option::cch_axcess},
        {"cch-prosystem", tax_software_option::cch_prosystem},
        {"drake", tax_software_option::drake},
        {"lacerte", tax_software_option::lacerte},
        {"ultratax", tax_software_option::ultratax},
        {"gosystem", tax_software_option::gosystem},
    };
    return aliases;
}

const spelling_table& layout_aliases() {
    static const spelling_table aliases = {
        {"entry", output_format_option::one_line_per_entry},
        {"organizer", output_format_option::one_line_per_organizer},
        {"client", output_format_option::separate_files_per_client},
    };
    return aliases;
}

// "Usage: sorvanta-cli run --software TEXT --folder DIR [OPTIONS]", from the
// options the command requires.
std::string usage_line(const CLI::App& app, const CLI::App* command) {
    std::string line = "Usage: " + app.get_name();
    // No command was parsed, so only the general form can be shown.
    if (command == nullptr) {
        line += " COMMAND [OPTIONS]";
        return line;
    }
    line += " " + command->get_name();
    // Only required options are shown, each followed by its type name. The fit command, for
    // example, gives "Usage: sorvanta-cli fit --software SOFTWARE --folder DIR [OPTIONS]".
    for (const CLI::Option* option : command->get_options()) {
        if (option->get_required()) {
            line += " " + option->get_name(false, true) + " " + option->get_type_name();
        }
    }
    return line + " [OPTIONS]";
}

// The error as CLI11 words it, except for a word where the command belongs:
// CLI11 tells that a command is required, or that the word was not expected.
std::string problem_of(const CLI::App& app, const CLI::App* command, const CLI::ParseError& error) {
    // With no command parsed, a first leftover word that does not start with "-" stood where the
    // command belongs, so "sorvanta-cli rnu" is told as "unknown command 'rnu'". An option word
    // such as "--foo" keeps CLI11's own message.
    if (command == nullptr) {
        const std::vector<std::string> unparsed = app.remaining();
        if (!unparsed.empty() && !unparsed.front().starts_with("-")) {
            return "unknown command '" + unparsed.front() + "'";
        }
    }
    return error.what();
}

}  // namespace

std::optional<std::string> software_from_argument(std::string_view argument) {
    return option_from_argument(argument, tax_software_options(), software_aliases());
}

std::optional<std::string> layout_from_argument(std::string_view argument) {
    return option_from_argument(argument, output_format_options(), layout_aliases());
}

CLI::Validator software_choice() {
    return CLI::Validator(
        [](std::string& argument) -> std::string {
            const auto option_text = software_from_argument(argument);
            if (!option_text) {
                return "\"" + argument + "\" is no tax software; use one of " +
                       listing(software_aliases()) + " or the window's option text";
            }
            // Writing the option text back into the argument is what makes the option's variable
            // hold it, because the commands register these validators with transform.
            argument = *option_text;
            return "";
        },
        "");
}

CLI::Validator layout_choice() {
    return CLI::Validator(
        [](std::string& argument) -> std::string {
            const auto option_text = layout_from_argument(argument);
            if (!option_text) {
                return "\"" + argument + "\" is no output layout; use one of " +
                       listing(layout_aliases()) + " or the window's option text";
            }
            argument = *option_text;
            return "";
        },
        "");
}

CLI::Validator log_level_choice() {
    return CLI::Validator(
        [](std::string& argument) -> std::string {
            // The argument is left as typed. fit_command::execute parses it again and relies on
            // this check having passed.
            if (!logging::parse_level(argument)) {
                return "\"" + argument +
                       "\" is no log level; use debug, info, warning, error, critical, warn, "
                       "fatal or notset";
            }
            return "";
        },
        "");
}

CLI::Validator report_file_name() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            // The path is made absolute against the working directory at parse time, so the folder
            // checked is the one the report will go into. The extension is compared in lower case:
            // "fit.CSV" passes, while "fit.txt" and "fit" are refused.
            const std::filesystem::path report = std::filesystem::absolute(path_from_utf8(value));
            const std::string extension = to_ascii_lower(shown_path(report.extension()));
            if (extension != ".csv" && extension != ".json") {
                return "\"" + value + "\" is no report file name: it ends in .csv or .json";
            }
            // The parent of the absolute path is the report's own folder, even for a bare name
            // such as "fit.csv", where it is the working directory.
            if (const auto refusal = folder_refusing_new_files(report.parent_path())) {
                return "\"" + value + "\" cannot be written: " + *refusal;
            }
            return "";
        },
        "");
}

CLI::Validator file_name_prefix_choice() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            // An empty string accepts, so a prefix with no problem yields no message.
            return file_name_prefix_problem(value).value_or("");
        },
        "");
}

std::string report_refusal(const CLI::App& command, const std::string& report,
                           const std::string& replaced) {
    // The command must be a subcommand: its parent's name is the program name that starts the
    // message, and its own name fills "that the fit reads or writes".
    return command.get_parent()->get_name() + ": --report: \"" + printable(report) +
           "\" would replace " + replaced + "; a report never replaces a file that the " +
           command.get_name() + " reads or writes: name another file\n";
}

namespace {

// A check that the value names an existing folder, or an existing entry
// that is no folder, as CLI11 words it.
CLI::Validator existing_entry(bool folder) {
    // The folder flag picks both the word used in the message and the type that is expected. A
    // status error counts as not found. For a file, any existing entry that is not a directory
    // passes. Giving a file to --folder yields "Directory is actually a file: PATH".
    return CLI::Validator(
        [folder](std::string& value) -> std::string {
            const std::string kind = folder ? "Directory" : "File";
            std::error_code error;
            const auto type = std::filesystem::status(path_from_utf8(value), error).type();
            if (type == std::filesystem::file_type::not_found || error) {
                return kind + " does not exist: " + value;
            }
            if ((type == std::filesystem::file_type::directory) != folder) {
                return kind + " is actually a " + (folder ? "file" : "directory") + ": " + value;
            }
            return "";
        },
        "");
}

}  // namespace

CLI::Validator existing_folder() {
    return existing_entry(true);
}

CLI::Validator existing_file() {
    return existing_entry(false);
}

std::string organizer_location_of(const std::string& folder) {
    std::filesystem::path absolute =
        std::filesystem::absolute(path_from_utf8(folder)).lexically_normal();
    // A path that ends in a separator normalises to one with an empty file name, and dropping to
    // its parent leaves exactly one "/" after the next step. A root has no relative path and is
    // kept as it is. Example: from /home/a, "orgs/./x/" normalises to /home/a/orgs/x/, then
    // becomes /home/a/orgs/x, and finally "/home/a/orgs/x/".
    if (!absolute.has_filename() && absolute.has_relative_path()) {
        absolute = absolute.parent_path();
    }
    // The generic form uses "/" on every platform, and its UTF-8 bytes are copied unchanged into
    // the std::string.
    const std::u8string generic = absolute.generic_u8string();
    std::string location(generic.begin(), generic.end());
    // Only a root already ends in "/" at this point.
    if (!location.ends_with("/")) {
        location += "/";
    }
    return location;
}

// CLI11 binds mappings_folder by reference, so it must outlive the parse. It stays empty when the
// option is not given.
void add_mappings_option(CLI::App& command, std::string& mappings_folder) {
    command
        .add_option("--mappings", mappings_folder,
                    "Folder of the practice's mapping files instead of its own (`mapping` "
                    "names it), such as a firm's shared folder; a file it does not have is "
                    "read from the shipped ones")
        ->type_name("DIR")
        ->check(existing_folder());
}

void choose_mappings_folder(const std::string& mappings_folder) {
    // An empty string means --mappings was not given, so the practice folder is left unchanged.
    if (!mappings_folder.empty()) {
        choose_practice_mapping_directory(
            std::filesystem::absolute(path_from_utf8(mappings_folder)).lexically_normal());
    }
}

int report_parse_error(const CLI::App& app, const CLI::ParseError& error) {
    // CLI11 raises --help, and the --version flag, as parse errors carrying the success exit code.
    // app.exit prints them and returns that code.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
        return app.exit(error);  // --help
    }
    const auto parsed_commands = app.get_subcommands();
    // The last parsed subcommand is the one whose usage line and help are named. It is null when
    // parsing stopped before any command.
    const CLI::App* command = parsed_commands.empty() ? nullptr : parsed_commands.back();
    // Option values reach the message as typed: a line feed or ESC in one
    // is shown, not obeyed.
    std::cerr << app.get_name() << ": " << printable(problem_of(app, command, error)) << "\n"
              << usage_line(app, command) << "\n"
              << "Run '" << app.get_name() << (command ? " " + command->get_name() : "")
              << " --help' for the options.\n";
    // Status 2 is the usage error described in the exit-status help.
    return 2;
}

}  // namespace sorvanta::cli
