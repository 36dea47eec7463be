// Organizers of another tax software than the one chosen are named as such,
// with the software to choose, and fail as an organizer that cannot be read
// does: never skipped as of a later year, nor passed over without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/program_location.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta::testing {
namespace {

// The sample organizers are written once for the suite. Each test copies only the files it needs
// into its own folder, so tests never see each other's inputs or outputs.
class wrong_software : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        samples_ = new temporary_directory;
        // samples_->location() is the output argument; copy_samples later takes files from its
        // reader subfolders.
        const program_result written = run_program(program_directory() / "make_sample_organizers",
                                                   {samples_->location()}, samples_->path());
        ASSERT_EQ(written.exit_status, 0) << written.standard_error;
    }
    static void TearDownTestSuite() {
        delete samples_;
        samples_ = nullptr;
    }

    // Copies the named samples of a reader into the test's folder.
    void copy_samples(const std::string& reader, const std::vector<std::string>& file_names) const {
        // std::filesystem::copy_file throws when the target already exists, so a file name may
        // appear only once per test.
        for (const std::string& file_name : file_names) {
            std::filesystem::copy_file(samples_->path() / reader / file_name,
                                       folder.path() / file_name);
        }
    }

    // The report goes to "report.json" in elsewhere, the working directory. Flags such as
    // --keep-going are appended after the fixed arguments.
    program_result run(const std::string& software, std::vector<std::string> flags) const {
        std::vector<std::string> arguments = {
            "run",     "--software",     software,   "--folder",   folder.location(),
            "--quiet", "--no-timestamp", "--report", "report.json"};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        return run_program(program_directory() / "sorvanta-cli", arguments, elsewhere.path(),
                           standard_error_kind::file,
                           {{user_settings_variable(), configuration.path().string()}});
    }

    // Throws if the run wrote no report or wrote malformed JSON.
    nlohmann::json report() const {
        return nlohmann::json::parse(read_file(elsewhere.path() / "report.json"));
    }

    temporary_directory configuration;
    temporary_directory folder;
    temporary_directory elsewhere;
    static temporary_directory* samples_;
};

temporary_directory* wrong_software::samples_ = nullptr;

// Without --keep-going the single wrong file ends the run. The whole printed output is compared,
// and the report holds one failed record whose year is null rather than a later year. No document
// request list is written.
TEST_F(wrong_software, an_ultratax_organizer_run_as_cch_ends_the_run_naming_ultratax) {
    copy_samples("ultratax", {"Smith 2023.pdf"});
    const program_result result = run("cch-axcess", {});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output,
              "Error: " + folder.shown("Smith 2023.pdf") +
                  ": this looks like an UltraTax organizer, not a CCH Axcess one: choose "
                  "UltraTax\n\n1 organizer: 1 failed\nRun report written to " +
                  (elsewhere.path() / "report.json").string() + "\n");
    const nlohmann::json records = report();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["outcome"], "failed");
    EXPECT_EQ(records[0]["year"], nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Document Request List.xlsx"));
}

// With --keep-going, the two files of the other reader fail, each with its own error line. The one
// file of the chosen reader is exported, so the list workbook is written.
TEST_F(wrong_software, drake_organizers_run_as_lacerte_are_named_and_the_others_exported) {
    copy_samples("drake", {"Garcia_Luis.pdf", "DRAKE_2024_ORG_1040_000230_Nguyen_Minh.pdf"});
    copy_samples("lacerte", {"Smith-318-Org.pdf"});
    const program_result result = run("lacerte", {"--keep-going"});
    EXPECT_EQ(result.exit_status, 1);
    for (const std::string file_name :
         {"Garcia_Luis.pdf", "DRAKE_2024_ORG_1040_000230_Nguyen_Minh.pdf"}) {
        EXPECT_TRUE(has_line(result.standard_output,
                             "Error: " + folder.shown(file_name) +
                                 ": this looks like a Drake organizer, not a Lacerte one: choose "
                                 "Drake"))
            << result.standard_output;
    }
    EXPECT_TRUE(has_line(result.standard_output, "3 organizers: 1 exported, 2 failed"))
        << result.standard_output;
    // Each record is traced by its file name; only the chosen reader's file may be exported.
    for (const auto& record : report()) {
        SCOPED_TRACE(record["file_name"].get<std::string>());
        const bool lacerte = record["file_name"] == "Smith-318-Org.pdf";
        EXPECT_EQ(record["outcome"], lacerte ? "exported" : "failed");
    }
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Document Request List.xlsx"));
}

// A file of a reader family with two choices gets one error that names both.
TEST_F(wrong_software, cch_organizers_run_as_ultratax_name_both_cch_choices) {
    copy_samples("cch-axcess", {"2024 X318 Smith.pdf"});
    const program_result result = run("ultratax", {});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(has_line(result.standard_output,
                         "Error: " + folder.shown("2024 X318 Smith.pdf") +
                             ": this looks like a CCH organizer, not an UltraTax one: choose CCH "
                             "Axcess or CCH ProSystem fx"))
        << result.standard_output;
    EXPECT_EQ(report()[0]["outcome"], "failed");
}

}  // namespace
}  // namespace sorvanta::testing
