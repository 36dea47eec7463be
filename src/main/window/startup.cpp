/*
 * Runs the desktop program's start-up. Arguments arrive as UTF-8 without the program name and are
 * parsed into a log level or an exit status; then console logging is set. Where the platform needs
 * a display server and none is found, it prints a line and ends with 1; otherwise it builds the
 * window and runs Qt's event loop. A std::exception thrown there is printed and also ends the
 * program with 1.
 */
#include "window/startup.hpp"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <iostream>

#include "base/platform.hpp"
#include "base/text_utilities.hpp"
#include "run/log_setup.hpp"
#include "run/run_options.hpp"
#include "window/app.hpp"

namespace sorvanta {
namespace {

constexpr const char* usage_line = "usage: sorvanta [-h] [-log LOGLEVEL]";

// Exit status 2 marks every usage error, including an unknown level.
int usage_error(std::ostream& err, const std::string& problem) {
    err << usage_line << "\n"
        << "sorvanta: error: " << problem << "\n";
    return 2;
}

void print_help(std::ostream& out) {
    out << usage_line << "\n\n"
        << "Veltrino Sorvanta\n\n"
        << "options:\n"
        << "  -h, --help            show this help message and exit\n"
        << "  -log LOGLEVEL, --loglevel LOGLEVEL\n"
        << "                        Provide logging level. Example --loglevel debug, "
           "default=info\n";
}

// The value of "-log X", "-log=X", "--loglevel X" or "--loglevel=X" at index i,
// advancing i past it; nullopt when the argument is no level option.
std::optional<std::string> level_option_value(const std::vector<std::string>& arguments,
                                              std::size_t& i, bool& missing_value) {
    // name is a std::string, so name + "=" builds a string to compare prefixes with.
    for (const std::string name : {"-log", "--loglevel"}) {
        if (arguments[i] == name) {
            // A bare option as the last argument sets missing_value, so the caller reports it
            // instead of listing it as unrecognised.
            if (i + 1 >= arguments.size()) {
                missing_value = true;
                return std::nullopt;
            }
            // Consumes the next argument, so in "-log debug" the "debug" is not examined again.
            return arguments[++i];
        }
        if (starts_with(arguments[i], name + "=")) {
            // "--loglevel=debug" gives "debug", while "-log=" gives the empty text, which
            // parse_level then judges.
            return arguments[i].substr(name.size() + 1);
        }
    }
    return std::nullopt;
}

bool platform_needs_display_server(std::string_view platform_name) {
    // An empty name, as when QT_QPA_PLATFORM is unset, counts as needing a display server, as do
    // "xcb" and every name beginning with "wayland".
    return platform_name.empty() || platform_name == "xcb" || platform_name.starts_with("wayland");
}

}  // namespace

bool display_is_missing(std::string_view qt_platform, bool display_set, bool wayland_display_set) {
    if (display_set || wayland_display_set) {
        return false;
    }
    // "wayland;xcb" tries each in turn; "xcb:option=value" carries options.
    std::size_t start = 0;
    for (;;) {
        // find returns npos when no ';' follows, and min clamps it to the end.
        const std::size_t end = std::min(qt_platform.find(';', start), qt_platform.size());
        const std::string_view entry = qt_platform.substr(start, end - start);
        if (!platform_needs_display_server(entry.substr(0, entry.find(':')))) {
            return false;
        }
        if (end == qt_platform.size()) {
            return true;
        }
        start = end + 1;
    }
}

startup_choice parse_startup_arguments(const std::vector<std::string>& arguments, std::ostream& out,
                                       std::ostream& err) {
    std::string level_text = "info";
    std::vector<std::string> unrecognised;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Help returns at once, so "-x -h" prints help and exits 0, while a bare "-log" before it
        // is a usage error.
        if (arguments[i] == "-h" || arguments[i] == "--help") {
            print_help(out);
            return {std::nullopt, 0};
        }
        bool missing_value = false;
        const auto value = level_option_value(arguments, i, missing_value);
        if (missing_value) {
            return {std::nullopt,
                    usage_error(err, "argument -log/--loglevel: expected one argument")};
        }
        if (value) {
            // A later level option overrides an earlier one.
            level_text = *value;
        } else {
            unrecognised.push_back(arguments[i]);
        }
    }
    // Unknown arguments are reported together, before the level is checked.
    if (!unrecognised.empty()) {
        std::string listed;
        for (const auto& argument : unrecognised) {
            listed += (listed.empty() ? "" : " ") + argument;
        }
        return {std::nullopt, usage_error(err, "unrecognized arguments: " + listed)};
    }
    const auto level = logging::parse_level(level_text);
    if (!level) {
        return {std::nullopt,
                usage_error(err, "unknown log level '" + level_text +
                                     "' (use debug, info, warning, error or critical)")};
    }
    return {level, 0};
}

int run_desktop_program(int argc, char** argv) {
    std::vector<std::string> arguments = platform::utf8_arguments(argc, argv);
    // Drops the program name, which the parser does not expect.
    arguments.erase(arguments.begin());
    const startup_choice choice = parse_startup_arguments(arguments, std::cout, std::cerr);
    if (!choice.level) {
        return choice.exit_status;
    }
    // Seconds since the epoch at start-up, handed to the window.
    const long long startup_timestamp = std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count();
    configure_console_logging(*choice.level);

    // Qt would abort without a word a user can act on.
    if (platform::gui_needs_a_display_server() &&
        display_is_missing(qgetenv("QT_QPA_PLATFORM").toStdString(),
                           !qEnvironmentVariableIsEmpty("DISPLAY"),
                           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))) {
        std::cerr << "sorvanta: no display to open the window on (neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set); sorvanta-cli runs without one"
                  << std::endl;
        return 1;
    }
    // QApplication receives the original argc and argv, not the UTF-8 copy.
    QApplication application(argc, argv);
    try {
        App window(tax_year, startup_timestamp);
        window.show();
        return application.exec();
    } catch (const std::exception& failure) {
        std::cerr << "sorvanta: " << failure.what() << std::endl;
        return 1;
    }
}

}  // namespace sorvanta
