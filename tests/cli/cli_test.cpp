#include <gtest/gtest.h>

#include "checklist.hpp"
#include "organizer_foundations/program_location.hpp"
#include "processing_loops.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta {
namespace {

using testing::program_result;

program_result run_cli(const std::vector<std::string>& arguments,
                       const std::filesystem::path& working_directory) {
    return testing::run_program(program_directory() / "sorvanta-cli", arguments, working_directory);
}

class command_line : public ::testing::Test {
protected:
    testing::temporary_directory folder;
    testing::temporary_directory elsewhere;
};

TEST_F(command_line, gosystem_does_nothing_and_succeeds) {
    folder.write_file("a.pdf", "%PDF-1.7\n");
    const auto result =
        run_cli({"run", "--software", "gosystem", "--folder", folder.location()}, elsewhere.path());
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(command_line, a_folder_without_pdfs_fails_with_the_run_message) {
    for (const std::string software :
         {"cch-axcess", "cch-prosystem", "drake", "Lacerte", "ultratax"}) {
        SCOPED_TRACE(software);
        const std::string message = no_data_message;
        const auto result = run_cli({"run", "--software", software, "--folder", folder.location(),
                                     "--file-type", "csv", "--layout", "client"},
                                    elsewhere.path());
        EXPECT_EQ(result.exit_status, 1) << result.standard_error;
        EXPECT_EQ(result.standard_output, message + "\n");
    }
}

TEST_F(command_line, accepts_the_window_texts_and_every_option) {
    const auto result = run_cli({"run",
                                 "--software",
                                 "GoSystem Tax RS (In Development)",
                                 "--folder",
                                 folder.location(),
                                 "--layout",
                                 "One line per organizer",
                                 "--file-type",
                                 "xlsx",
                                 "--item",
                                 "Wages | 3A",
                                 "--item",
                                 "Interest | 4",
                                 "--prefix",
                                 "a:b",
                                 "--no-timestamp",
                                 "--suppress-labels",
                                 "--bold-labels",
                                 "--loglevel",
                                 "WARNING"},
                                elsewhere.path());
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
}

TEST_F(command_line, support_log_is_written_into_the_folder) {
    const auto result = run_cli(
        {"run", "--software", "gosystem", "--folder", folder.path().string(), "--support-log"},
        elsewhere.path());
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    const std::string log = testing::read_file(folder.path() / "organizer.log");
    EXPECT_NE(log.find("root - INFO - Logging Started Sorvanta v.2024.0.7\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("root - INFO - Processing Organizers for GoSystem"), std::string::npos)
        << log;
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "organizer.log"));
}

TEST_F(command_line, bad_options_are_usage_errors) {
    const std::string location = folder.location();
    const std::vector<std::string> cases[] = {
        {},
        {"export"},
        {"run", "--software", "drake", "--folder", location, "--colour"},
        {"run", "--software", "quickbooks", "--folder", location},
        {"run", "--software", "drake", "--folder", location, "--layout", "sideways"},
        {"run", "--software", "drake", "--folder", location, "--file-type", "pdf"},
        {"run", "--software", "drake", "--folder", location, "--loglevel", "verbose"},
        {"run", "--software", "drake", "--folder", location + "missing"},
        {"run", "--software", "drake"},
        {"run", "--folder", location},
        {"run", "--software", "drake", "--folder", location, "--item", "Wages 3A"},
        {"run", "--software", "drake", "--folder", location, "--items", "some"},
        {"run", "--software", "drake", "--folder", location, "--items", "none", "--item", "W | 3"},
        {"run", "--software", "drake", "--folder", location, "--extra-sheets",
         location + "no.xlsx"},
        {"items"},
        {"items", "--software", "quickbooks"},
    };
    for (const auto& arguments : cases) {
        std::string shown;
        for (const auto& argument : arguments) {
            shown += " " + argument;
        }
        SCOPED_TRACE(shown);
        const auto result = run_cli(arguments, elsewhere.path());
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_NE(result.standard_error.find("Usage: sorvanta-cli"), std::string::npos)
            << result.standard_error;
        EXPECT_EQ(result.standard_output, "");
    }
}

TEST_F(command_line, an_item_that_is_not_in_the_checklist_is_refused_with_the_valid_ones) {
    const auto checklist = checklist_for_software(tax_software_option::cch_axcess);
    ASSERT_TRUE(checklist.has_value());
    ASSERT_FALSE(checklist->empty());
    const std::string valid = checklist->front().list_value;
    const std::string form_id = valid.substr(valid.find(" | ") + 3);
    const std::string key = valid.substr(0, valid.find(" | "));
    for (const std::string& unknown : {key + " | 9ZZ", "No Such Page | " + form_id}) {
        SCOPED_TRACE(unknown);
        folder.write_file("a.pdf", "%PDF-1.7\n");
        const auto result = run_cli({"run", "--software", "cch-axcess", "--folder",
                                     folder.location(), "--item", valid, "--item", unknown},
                                    elsewhere.path());
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.standard_output, "");
        std::string expected = "sorvanta-cli: --item \"" + unknown +
                               "\" is no request item of CCH Axcess Tax; its request items are:\n";
        for (const auto& item : *checklist) {
            expected += "  " + item.list_value + "\n";
        }
        EXPECT_EQ(result.standard_error, expected);
        // Nothing was read or written.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST_F(command_line, help_documents_the_quiet_default_log_level) {
    const auto result = run_cli({"run", "--help"}, elsewhere.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(result.standard_output.find("Default warning"), std::string::npos)
        << result.standard_output;
}

TEST_F(command_line, items_prints_the_checklist_of_the_software) {
    const auto checklist = checklist_for_software(tax_software_option::cch_axcess);
    ASSERT_TRUE(checklist.has_value());
    ASSERT_FALSE(checklist->empty());
    std::string expected;
    for (const auto& item : *checklist) {
        expected += item.list_value + "\n";
    }
    const auto result = run_cli({"items", "--software", "cch-axcess"}, elsewhere.path());
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, expected);

    const auto gosystem = run_cli({"items", "--software", "gosystem"}, elsewhere.path());
    EXPECT_EQ(gosystem.exit_status, 0);
    EXPECT_EQ(gosystem.standard_output, "");
}

}  // namespace
}  // namespace sorvanta
