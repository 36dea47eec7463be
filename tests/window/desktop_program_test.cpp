// The desktop program started as users start it, in a process of its own.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/program_location.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta {
namespace {

// Runs the program in a fresh temporary working directory, so it cannot pick up files from the
// test's own working directory. Standard error goes to a file and is returned alongside standard
// output and the exit status. The default program is the "sorvanta" in program_directory(); a test
// can pass a copy placed elsewhere, or environment changes to apply to the child.
testing::program_result run_desktop(const std::vector<std::string>& arguments,
                                    const std::filesystem::path& program = program_directory() /
                                                                           "sorvanta",
                                    const testing::environment_changes& environment = {}) {
    // The directory lives until run_desktop returns, which is after run_program has come back with
    // the result.
    testing::temporary_directory working_directory;
    return testing::run_program(program, arguments, working_directory.path(),
                                testing::standard_error_kind::file, environment);
}

TEST(desktop_program, help_prints_usage_and_description) {
    const auto result = run_desktop({"--help"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(result.standard_output.find("usage: sorvanta"), std::string::npos);
    EXPECT_NE(result.standard_output.find("Veltrino Sorvanta"), std::string::npos);
}

// Each mistake is checked on its own run: an unknown option with its value, and a known option
// with a value it does not accept.
TEST(desktop_program, command_line_mistakes_end_with_status_2) {
    const auto unknown = run_desktop({"--colour", "blue"});
    EXPECT_EQ(unknown.exit_status, 2);
    EXPECT_NE(unknown.standard_error.find("unrecognized arguments: --colour blue"),
              std::string::npos)
        << unknown.standard_error;
    const auto bad_level = run_desktop({"-log", "chatty"});
    EXPECT_EQ(bad_level.exit_status, 2);
    // Only the quoted bad value is looked for, so the rest of the wording can change without
    // breaking this test.
    EXPECT_NE(bad_level.standard_error.find("'chatty'"), std::string::npos);
}

TEST(desktop_program, a_missing_image_stops_start_up_naming_the_file) {
    // A copy of the program without its assets folder beside it.
    testing::temporary_directory install;
    // The copy sits alone in a fresh folder. Start-up must then end with status 1, and the error
    // must name the first image it could not find.
    const auto copy = install.path() / "sorvanta";
    std::filesystem::copy_file(program_directory() / "sorvanta", copy);
    const auto result = run_desktop({}, copy);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.standard_error.find("VTO-windows-icon-16x16.ico"), std::string::npos)
        << result.standard_error;
}

TEST(desktop_program, without_a_display_says_so_in_one_line_and_ends_with_1) {
    // Each of the three variables is listed with no value, to be removed from the child's
    // environment.
    const testing::environment_changes without_display = {{"DISPLAY", std::nullopt},
                                                          {"WAYLAND_DISPLAY", std::nullopt},
                                                          {"QT_QPA_PLATFORM", std::nullopt}};
    struct platform_case {
        testing::environment_changes added;
    };
    // The four setups are: nothing added, the xcb platform forced, a platform list naming wayland
    // then xcb, and DISPLAY set but empty. Every one must give the same single line on standard
    // error, status 1 and no standard output.
    const platform_case cases[] = {
        {{}},
        {{{"QT_QPA_PLATFORM", "xcb"}}},
        {{{"QT_QPA_PLATFORM", "wayland;xcb"}}},
        {{{"DISPLAY", ""}}},
    };
    for (const auto& [added] : cases) {
        // Labels a failure with the first variable the case adds, or "(nothing set)" for the case
        // that adds none.
        SCOPED_TRACE(added.empty() ? "(nothing set)" : added.front().first);
        testing::environment_changes environment = without_display;
        // The additions follow the three removals in the list, so for the DISPLAY case the list
        // names DISPLAY twice: first removed, then set to "".
        environment.insert(environment.end(), added.begin(), added.end());
        const auto result = run_desktop({}, program_directory() / "sorvanta", environment);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_error,
                  "sorvanta: no display to open the window on (neither DISPLAY nor "
                  "WAYLAND_DISPLAY is set); sorvanta-cli runs without one\n");
        EXPECT_EQ(result.standard_output, "");
    }
    // Help needs no display.
    const auto help = run_desktop({"--help"}, program_directory() / "sorvanta", without_display);
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_NE(help.standard_output.find("usage: sorvanta"), std::string::npos);
}

}  // namespace
}  // namespace sorvanta
