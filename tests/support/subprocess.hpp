// Runs a program with arguments (no shell), in a given working directory and
// optionally a changed environment, and collects its exit status, standard
// output and standard error (written to a file, or on Linux to a terminal,
// as a user at a terminal sees it). The halves are in test_platform_posix.cpp
// and test_platform_windows.cpp.
#pragma once

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sorvanta::testing {

struct program_result {
    int exit_status = -1;
    std::string standard_output;
    std::string standard_error;
};

// A terminal for a child exists on Linux only (a pseudo terminal).
enum class standard_error_kind { file, terminal };
bool terminal_available();

// Variables the child's environment has instead of the test's own; one
// without a value is left out.
using environment_changes = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The environment variable that names the user's settings folder, where
// the practice's mapping files are looked for: APPDATA on Windows,
// XDG_CONFIG_HOME on Linux.
const char* user_settings_variable();

// program may be named without the platform's program suffix (".exe").
program_result run_program(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           const std::filesystem::path& working_directory,
                           standard_error_kind error_kind = standard_error_kind::file,
                           const environment_changes& environment = {});

// The lines of a program's output, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Whether the output holds the line, whole.
inline bool has_line(const std::string& text, const std::string& line) {
    const auto lines = lines_of(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace sorvanta::testing
