/*
 * Checks the startup helpers through two tables of cases. One table parses command lines into a
 * log level and an exit status, and the other decides whether a graphical display is missing for a
 * requested Qt platform. Each row is traced by its input, so the row behind a failure can be
 * found.
 */
#include "window/startup.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace sorvanta {
namespace {

// One row of the argument table. level is empty where parsing ends the program, through help or an
// error. exit_status is 0 for a normal start and for help, and 2 for a usage error, as the rows
// below show.
struct startup_case {
    std::vector<std::string> arguments;
    std::optional<logging::level> level;
    int exit_status;
    std::string printed_part;  // in the help (standard output) or the error
};

TEST(startup_arguments, parse_like_the_documented_command_line) {
    // Level names match without regard to case ("WARNING", "Warning"), and "warn" gives warning.
    // Both the separate and the "=" forms of the long option are accepted. An empty printed_part
    // matches any output, since std::string::find of an empty string returns 0.
    const startup_case cases[] = {
        {{}, logging::level::info, 0, ""},
        {{"-log", "debug"}, logging::level::debug, 0, ""},
        {{"--loglevel", "WARNING"}, logging::level::warning, 0, ""},
        {{"--loglevel=Warning"}, logging::level::warning, 0, ""},
        {{"-log", "warn"}, logging::level::warning, 0, ""},
        {{"-h"}, std::nullopt, 0, "Veltrino Sorvanta"},
        {{"--help"}, std::nullopt, 0, "usage: sorvanta [-h] [-log LOGLEVEL]"},
        {{"--verbose"}, std::nullopt, 2, "unrecognized arguments: --verbose"},
        {{"extra"}, std::nullopt, 2, "usage: sorvanta"},
        {{"-log"}, std::nullopt, 2, "expected one argument"},
        {{"-log", "loud"}, std::nullopt, 2, "'loud'"},
    };
    for (const auto& [arguments, level, exit_status, printed_part] : cases) {
        // The four rows starting with -log share this trace, so the compared values tell them
        // apart.
        SCOPED_TRACE(arguments.empty() ? "(none)" : arguments.front());
        std::ostringstream out;
        std::ostringstream err;
        const auto choice = parse_startup_arguments(arguments, out, err);
        EXPECT_EQ(choice.level, level);
        EXPECT_EQ(choice.exit_status, exit_status);
        // Help is written to out and errors to err, so the expected status picks the stream to
        // search: a status of 0 means help or nothing, which is looked for in out.
        const std::string printed = exit_status == 0 ? out.str() : err.str();
        EXPECT_NE(printed.find(printed_part), std::string::npos) << printed;
    }
}

TEST(startup_display, is_missing_only_where_qt_would_need_one_and_finds_none) {
    struct display_case {
        std::string qt_platform;
        bool display_set;
        bool wayland_display_set;
        bool missing;
    };
    // Per these rows, a display is missing only when neither variable is set and the platform is
    // empty or names xcb or wayland, including "wayland;xcb" and an option after a colon.
    // offscreen, minimal and eglfs need none, and neither does "wayland;offscreen".
    const display_case cases[] = {
        {"", false, false, true},           {"xcb", false, false, true},
        {"wayland", false, false, true},    {"wayland;xcb", false, false, true},
        {"xcb:nograb", false, false, true}, {"", true, false, false},
        {"xcb", true, false, false},        {"", false, true, false},
        {"offscreen", false, false, false}, {"minimal", false, false, false},
        {"eglfs", false, false, false},     {"wayland;offscreen", false, false, false},
    };
    for (const auto& [qt_platform, display_set, wayland_display_set, missing] : cases) {
        // Builds a trace such as "xcb DISPLAY", naming the platform and whichever variables the
        // row sets.
        SCOPED_TRACE(qt_platform + (display_set ? " DISPLAY" : "") +
                     (wayland_display_set ? " WAYLAND_DISPLAY" : ""));
        EXPECT_EQ(display_is_missing(qt_platform, display_set, wayland_display_set), missing);
    }
}

}  // namespace
}  // namespace sorvanta
