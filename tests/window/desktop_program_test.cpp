// The desktop program started as users start it, in a process of its own.
#include <gtest/gtest.h>

#include "organizer_foundations/program_location.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta {
namespace {

testing::program_result run_desktop(const std::vector<std::string>& arguments,
                                    const std::filesystem::path& program = program_directory() /
                                                                           "sorvanta") {
    testing::temporary_directory working_directory;
    return testing::run_program(program, arguments, working_directory.path());
}

TEST(desktop_program, help_prints_usage_and_description) {
    const auto result = run_desktop({"--help"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(result.standard_output.find("usage: sorvanta"), std::string::npos);
    EXPECT_NE(result.standard_output.find("Veltrino Sorvanta"), std::string::npos);
}

TEST(desktop_program, command_line_mistakes_end_with_status_2) {
    const auto unknown = run_desktop({"--colour", "blue"});
    EXPECT_EQ(unknown.exit_status, 2);
    EXPECT_NE(unknown.standard_error.find("unrecognized arguments: --colour blue"),
              std::string::npos)
        << unknown.standard_error;
    const auto bad_level = run_desktop({"-log", "chatty"});
    EXPECT_EQ(bad_level.exit_status, 2);
    EXPECT_NE(bad_level.standard_error.find("'chatty'"), std::string::npos);
}

TEST(desktop_program, a_missing_image_stops_start_up_naming_the_file) {
    // A copy of the program without its assets folder beside it.
    testing::temporary_directory install;
    const auto copy = install.path() / "sorvanta";
    std::filesystem::copy_file(program_directory() / "sorvanta", copy);
    const auto result = run_desktop({}, copy);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.standard_error.find("VTO-windows-icon-16x16.ico"), std::string::npos)
        << result.standard_error;
}

}  // namespace
}  // namespace sorvanta
