// The desktop program's command line: one option, -log / --loglevel LEVEL
// (default info, any letter case), and -h / --help.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/logging.hpp"

namespace sorvanta {

struct startup_choice {
    // Set when the program goes on to start; otherwise it ends with exit_status.
    std::optional<logging::level> level;
    int exit_status = 0;
};

// Parses the arguments after the program name. Help goes to out (exit 0);
// a usage error or an unknown level goes to err (exit 2).
startup_choice parse_startup_arguments(const std::vector<std::string>& arguments, std::ostream& out,
                                       std::ostream& err);

// True when the window would find no display: the Qt platform (the value of
// QT_QPA_PLATFORM, empty when unset) names only platforms that draw on a
// display server (xcb, wayland), or none, and neither DISPLAY nor
// WAYLAND_DISPLAY is set. Offscreen and the other platforms need neither.
bool display_is_missing(std::string_view qt_platform, bool display_set, bool wayland_display_set);

// Start-up: command line, console logging, the window and its event loop.
// Without a display it prints one line naming the cause and ends with 1.
int run_desktop_program(int argc, char** argv);

}  // namespace sorvanta
