// A run with helper threads reading ahead gives what a run on one thread
// gives, for every reader: the same standard output (trace lines and final
// message), the same progress and log lines in the same order, the same run
// report and the same workbook, cell by cell; and a file that fails in the
// middle of the folder fails at the same point with the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "base/program_location.hpp"
#include "base/text_utilities.hpp"
#include "support/damaged_pdf.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"
#include "support/xlsx_inspection.hpp"

namespace sorvanta::testing {
namespace {

// What a run shows and writes, with the times of day taken out.
struct run_outcome {
    int exit_status = 0;
    std::string standard_output;
    std::string standard_error;
    std::string report;
    std::vector<inspected_sheet> workbook;
};

std::string without_times_of_day(const std::string& text) {
    static const std::regex time_of_day(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} - )");
    return std::regex_replace(text, time_of_day, "");
}

// The sample organizers of every reader, written once for all cases.
class read_ahead_run : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        samples_ = new temporary_directory;
        const program_result written = run_program(program_directory() / "make_sample_organizers",
                                                   {samples_->location()}, samples_->path());
        ASSERT_EQ(written.exit_status, 0) << written.standard_error;
    }
    static void TearDownTestSuite() {
        delete samples_;
        samples_ = nullptr;
    }

    // The reader's samples, a repaired copy of the first one and, with
    // `broken` set, a file that is not a PDF among them.
    void SetUp() override {
        copy_files(samples_->path() / GetParam(), folder.path());
        std::vector<std::filesystem::path> pdfs;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            pdfs.push_back(entry.path());
        }
        ASSERT_GE(pdfs.size(), 3u);
        std::sort(pdfs.begin(), pdfs.end());
        std::filesystem::path repaired = pdfs.front();
        repaired.replace_filename(repaired.stem().string() + " repaired.pdf");
        folder.write_file(repaired.filename().string(),
                          with_wrong_cross_reference_offset(read_file(pdfs.front())));
        middle_name_ = pdfs[pdfs.size() / 2].stem().string() + " notes.pdf";
    }

    void add_broken_file() const { folder.write_file(middle_name_, "Client notes, not a PDF.\n"); }

    run_outcome run(const std::string& jobs, std::vector<std::string> flags) const {
        std::vector<std::string> arguments = {
            "run",     "--software", GetParam(), "--folder", folder.location(), "--no-timestamp",
            "--trace", "--loglevel", "debug",    "--report", "report.json",     "--jobs",
            jobs};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        const program_result result =
            run_program(program_directory() / "sorvanta-cli", arguments, elsewhere.path());
        run_outcome outcome{result.exit_status,
                            result.standard_output,
                            without_times_of_day(result.standard_error),
                            "",
                            {}};
        const std::filesystem::path report = elsewhere.path() / "report.json";
        if (std::filesystem::exists(report)) {
            outcome.report = read_file(report);
            std::filesystem::remove(report);
        }
        const std::filesystem::path workbook = folder.path() / "Document Request List.xlsx";
        if (std::filesystem::exists(workbook)) {
            outcome.workbook = inspect_xlsx(workbook);
            std::filesystem::remove(workbook);
        }
        return outcome;
    }

    // Runs on one thread and with three helpers, and expects the same.
    run_outcome expect_the_same_with_and_without_helpers(std::vector<std::string> flags) const {
        const run_outcome alone = run("1", flags);
        const run_outcome helped = run("3", flags);
        EXPECT_EQ(helped.exit_status, alone.exit_status);
        EXPECT_EQ(helped.standard_output, alone.standard_output);
        EXPECT_EQ(helped.standard_error, alone.standard_error);
        EXPECT_EQ(helped.report, alone.report);
        EXPECT_EQ(helped.workbook, alone.workbook);
        return alone;
    }

    std::string middle_name_;
    temporary_directory folder;
    temporary_directory elsewhere;
    static temporary_directory* samples_;
};

temporary_directory* read_ahead_run::samples_ = nullptr;

TEST_P(read_ahead_run, every_line_and_cell_is_the_same_as_on_one_thread) {
    const run_outcome outcome = expect_the_same_with_and_without_helpers({});
    // The comparison covers a real run: documents, page progress, the
    // repaired file's warning and the extraction lines of the debug log.
    ASSERT_EQ(outcome.workbook.size(), 1u) << outcome.standard_output;
    EXPECT_GT(outcome.workbook.front().cells.size(), 10u);
    EXPECT_NE(outcome.standard_error.find("the file is damaged and was repaired"),
              std::string::npos);
    EXPECT_NE(outcome.standard_error.find(": extracting the text of page 1\n"), std::string::npos);
    EXPECT_NE(outcome.standard_error.find("Processing page 1 of "), std::string::npos);
}

TEST_P(read_ahead_run, a_file_that_fails_in_the_middle_fails_the_same_way) {
    add_broken_file();
    const std::string failure =
        "Error: " + folder.shown(middle_name_) + ": cannot be opened as a PDF: ";

    const run_outcome stopped = expect_the_same_with_and_without_helpers({});
    EXPECT_EQ(stopped.exit_status, 1);
    EXPECT_TRUE(stopped.standard_output.find(failure) != std::string::npos)
        << stopped.standard_output;
    // An UltraTax run names a file that fails and goes on by itself.
    EXPECT_EQ(stopped.workbook.empty(), GetParam() != "ultratax");

    const run_outcome kept_going = expect_the_same_with_and_without_helpers({"--keep-going"});
    EXPECT_EQ(kept_going.exit_status, 1);
    EXPECT_NE(kept_going.standard_output.find("\n" + failure), std::string::npos)
        << kept_going.standard_output;
    EXPECT_EQ(kept_going.workbook.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(every_reader, read_ahead_run,
                         ::testing::Values("cch-axcess", "drake", "lacerte", "ultratax"),
                         [](const auto& software) {
                             std::string name = software.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace sorvanta::testing
