// sorvanta-cli run as scripts and terminal users meet it: the outcome on
// standard output, progress on standard error (or none), trace lines on
// request, --keep-going, --report and --version.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/platform.hpp"
#include "base/program_location.hpp"
#include "base/text_utilities.hpp"
#include "cch_samples.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "support/csv_file.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta::testing {
namespace {

// The CCH Axcess samples (Smith, Brown and Garcia exported, Lee of a later
// year), an organizer of the tax year without documents, and a file that is
// not a PDF.
class cli_run : public ::testing::Test {
protected:
    // Writes the sample organizers, plus one whose only page carries identification lines for
    // 2024. That gives the five-organizer folder the summary and the report table expect. The
    // shipped mapping is passed to the writer.
    void SetUp() override {
        const mapping_document mapping =
            load_mapping_file_at(program_directory() / "mappings" / "cch.json");
        std::vector<samples::sample_organizer> organizers = samples::cch_axcess_samples();
        samples::cch_page identification{"3", {}, {}, false};
        identification.other_lines =
            samples::identification_lines("Ann Empty 999", "2024", "Ann", "Empty");
        // Year 2024 matches the identification lines; expected_records lists this file as "no
        // documents" with client number 999.
        organizers.push_back({"2024 X999 Empty.pdf", {identification}});
        samples::write_sample_organizers(mapping, organizers, folder.path());
    }

    // A sixth entry whose content is plain text, so opening it as a PDF fails. Only the tests that
    // want a failed organizer add it.
    void add_broken_file() const { folder.write_file("2024 X700 Broken.pdf", "not a PDF"); }

    // Shared arguments: a csv list and --no-timestamp, so the list's name carries no suffix, with
    // the test's flags appended last. The program runs in elsewhere, so a relative report name
    // lands there and not in the folder. error_kind chooses whether standard error is a file or a
    // terminal.
    program_result run(std::vector<std::string> flags,
                       standard_error_kind error_kind = standard_error_kind::file) const {
        std::vector<std::string> arguments = {"run",      "--software",      "cch-axcess",
                                              "--folder", folder.location(), "--file-type",
                                              "csv",      "--no-timestamp"};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        return run_program(program_directory() / "sorvanta-cli", arguments, elsewhere.path(),
                           error_kind);
    }

    // Also the first line of a --keep-going run, where a blank line and the failure follow.
    std::string exported_line() const {
        return "Data exported to " + folder.shown("Document Request List.csv") + "\n";
    }
    // The whole message of a run over the samples: the export and the
    // summary of the folder's five organizers.
    std::string exported_message() const {
        // The summary adds up as 3 exported + 1 without documents + 1 skipped = 5 organizers.
        return exported_line() +
               "\n5 organizers: 3 exported, 1 without documents, 1 skipped (later year)\n";
    }
    // The list a successful run writes; a run stopped by a failure must leave it absent.
    std::filesystem::path output() const { return folder.path() / "Document Request List.csv"; }

    // folder holds the organizers and receives the list; elsewhere is the working directory for
    // reports and hard links.
    temporary_directory folder;
    temporary_directory elsewhere;
};

TEST_F(cli_run, the_outcome_goes_to_standard_output_and_progress_to_standard_error) {
    // Standard error goes to a file here, which selects the line-per-message progress form.
    const program_result lines = run({});
    EXPECT_EQ(lines.exit_status, 0) << lines.standard_error;
    EXPECT_EQ(lines.standard_output, exported_message());
    // Not a terminal: every message on a line of its own, as logs read it.
    const std::vector<std::string> progress = split(lines.standard_error, "\n");
    // One "Processing " line per organizer, counting the skipped and the empty one as well.
    EXPECT_EQ(
        std::count_if(progress.begin(), progress.end(),
                      [](const std::string& line) { return line.starts_with("Processing "); }),
        5);
    // Page progress appears as its own "Org:" line, after a newline.
    EXPECT_NE(lines.standard_error.find("\nOrg: 2024 X318 Smith | Processing page 1 of "),
              std::string::npos);

    // --quiet removes every progress line but leaves standard output unchanged.
    const program_result quiet = run({"--quiet"});
    EXPECT_EQ(quiet.exit_status, 0);
    EXPECT_EQ(quiet.standard_output, exported_message());
    EXPECT_EQ(quiet.standard_error, "");
}

TEST_F(cli_run, on_a_terminal_progress_is_one_line_rewritten_in_place) {
    // Platforms without a terminal for the child process skip the test.
    if (!terminal_available()) {
        GTEST_SKIP() << "no terminal for a test on this system";
    }
    // A terminal on standard error selects the rewritten one-line form.
    const program_result result = run({}, standard_error_kind::terminal);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, exported_message());
    const std::string& shown = result.standard_error;
    // Every update starts over at the line's beginning; no line is ended.
    EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r"), std::string::npos);
    // In this form page progress is merged into the current file's message, instead of separate
    // "Org:" lines.
    EXPECT_NE(shown.find(": 2024 X318 Smith.pdf, page 1 of "), std::string::npos) << shown;
    // The last update is blanked out before the outcome is printed.
    EXPECT_TRUE(shown.ends_with("\r")) << shown;
}

// Trace lines go to standard output ahead of the message, which still closes the output.
TEST_F(cli_run, trace_lines_only_on_request) {
    const program_result plain = run({});
    EXPECT_EQ(plain.standard_output.find("Export rows of"), std::string::npos);
    const program_result traced = run({"--trace"});
    EXPECT_EQ(traced.exit_status, 0);
    EXPECT_NE(traced.standard_output.find("Export rows of 2024 X318 Smith\n"), std::string::npos);
    EXPECT_TRUE(traced.standard_output.ends_with(exported_message()));
}

TEST_F(cli_run, keep_going_exports_the_others_and_lists_the_failure) {
    add_broken_file();
    const std::string failure =
        "Error: " + folder.shown("2024 X700 Broken.pdf") + ": cannot be opened as a PDF: ";

    // Without --keep-going the broken file stops the run: the error comes first and no list is
    // written.
    const program_result stopped = run({});
    EXPECT_EQ(stopped.exit_status, 1);
    EXPECT_TRUE(stopped.standard_output.starts_with(failure)) << stopped.standard_output;
    EXPECT_FALSE(std::filesystem::exists(output()));

    // With --keep-going the list is written and the failure follows it, but the exit status is
    // still 1.
    const program_result kept_going = run({"--keep-going"});
    EXPECT_EQ(kept_going.exit_status, 1);
    EXPECT_TRUE(kept_going.standard_output.starts_with(exported_line() + "\n" + failure))
        << kept_going.standard_output;
    // Row 0 is the header, and column 1 holds the organizer name without ".pdf". Only the three
    // exported organizers give rows; the skipped and empty ones add none.
    const auto rows = read_csv(output());
    std::set<std::string> file_names;
    for (std::size_t row = 1; row < rows.size(); ++row) {
        file_names.insert(rows[row].at(1));
    }
    EXPECT_EQ(file_names,
              (std::set<std::string>{"2024 X318 Smith", "2024 X422 Brown", "2024 X507 Garcia"}));
}

// Year and client number stay empty for a failed organizer, which has neither.
struct expected_record {
    std::string outcome;
    std::string year;
    std::string client_number;
};

// What the report must say of each organizer of the folder.
const std::map<std::string, expected_record>& expected_records() {
    // Built once and shared by both report tests, keyed by file name: the five organizers plus the
    // broken file.
    static const std::map<std::string, expected_record> records = {
        {"2024 X318 Smith.pdf", {"exported", "2024", "318"}},
        {"2024 X422 Brown.pdf", {"exported", "2024", "422"}},
        {"2024 X507 Garcia.pdf", {"exported", "2024", "507"}},
        {"2025 X610 Lee.pdf", {"skipped: later year", "2025", "610"}},
        {"2024 X999 Empty.pdf", {"no documents", "2024", "999"}},
        {"2024 X700 Broken.pdf", {"failed", "", ""}},
    };
    return records;
}

// The relative report name resolves against the working directory, elsewhere, and the last line of
// output names it.
TEST_F(cli_run, report_as_csv_names_every_organizer_with_its_outcome) {
    add_broken_file();
    const program_result result = run({"--keep-going", "--report", "report.csv"});
    const std::filesystem::path report = elsewhere.path() / "report.csv";
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(
        result.standard_output.ends_with("Run report written to " + shown_path(report) + "\n"))
        << result.standard_output;
    const auto rows = read_csv(report);
    // A header plus one row per organizer, 7 rows in all.
    ASSERT_EQ(rows.size(), expected_records().size() + 1);
    // The column order is fixed; the checks below index Pages as 4, Error as 7 and Mapping File as
    // 8.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"File Name", "Outcome", "Year", "Client Number",
                                                 "Pages", "Recognised Pages", "Documents", "Error",
                                                 "Mapping File", "Problem"}));
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const auto& fields = rows[row];
        SCOPED_TRACE(fields.at(0));
        // at() fails the test on a file name the table does not list, so no unexpected row passes.
        const expected_record& expected = expected_records().at(fields.at(0));
        EXPECT_EQ(fields.at(1), expected.outcome);
        EXPECT_EQ(fields.at(2), expected.year);
        EXPECT_EQ(fields.at(3), expected.client_number);
        // A failed row carries the error text, starting with the file's shown path and ": ". Every
        // other row has pages and an empty Error.
        if (expected.outcome == "failed") {
            EXPECT_TRUE(fields.at(7).starts_with(folder.shown("2024 X700 Broken.pdf") + ": "));
        } else {
            EXPECT_NE(fields.at(4), "");  // pages
            EXPECT_EQ(fields.at(7), "");
        }
        // Every row, the failed one included, names the shipped mapping file.
        EXPECT_EQ(fields.at(8), (program_directory() / "mappings" / "cch.json").string());
    }
}

// Unlike the CSV, JSON gives null for values a failed organizer lacks, and integers for page
// counts.
TEST_F(cli_run, report_as_json_gives_numbers_and_absent_values) {
    add_broken_file();
    const program_result result = run({"--keep-going", "--report", "report.json"});
    EXPECT_EQ(result.exit_status, 1);
    const auto report = nlohmann::json::parse(read_file(elsewhere.path() / "report.json"));
    ASSERT_TRUE(report.is_array());
    ASSERT_EQ(report.size(), expected_records().size());
    for (const auto& record : report) {
        const std::string file_name = record.at("file_name");
        SCOPED_TRACE(file_name);
        const expected_record& expected = expected_records().at(file_name);
        EXPECT_EQ(record.at("outcome"), expected.outcome);
        EXPECT_EQ(record.at("mapping_file"),
                  (program_directory() / "mappings" / "cch.json").string());
        if (expected.outcome == "failed") {
            EXPECT_TRUE(record.at("year").is_null());
            EXPECT_TRUE(record.at("pages").is_null());
            continue;
        }
        EXPECT_EQ(record.at("year"), expected.year);
        EXPECT_TRUE(record.at("pages").is_number_integer());
        EXPECT_GE(record.at("recognised_pages").get<int>(), 1);
        // Recognised pages lie between 1 and the page count, so every non-failed organizer had at
        // least one page recognised.
        EXPECT_LE(record.at("recognised_pages").get<int>(), record.at("pages").get<int>());
    }
    const auto smith = std::find_if(report.begin(), report.end(), [](const auto& record) {
        return record.at("file_name") == "2024 X318 Smith.pdf";
    });
    ASSERT_NE(smith, report.end());
    // The document count is a JSON number, here 22 for this exported sample.
    EXPECT_EQ(smith->at("documents"), 22);
}

TEST_F(cli_run, a_report_name_without_csv_or_json_is_a_usage_error) {
    const program_result result = run({"--report", "report.txt"});
    // Exit status 2 marks a usage error, and the message names the rejected file.
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.standard_error.find("report.txt"), std::string::npos);
}

// A report never replaces a file the run reads or writes: a report named
// as the list (with any timestamp, or none; in any layout, under the chosen
// prefix or the default one), as a client's file, as a second name of an
// organizer or of the extra-sheets workbook, or as a mapping file, is a
// usage error told before any organizer is read.
TEST_F(cli_run, a_report_that_would_replace_a_file_of_the_run_is_a_usage_error) {
    // This directory becomes the user settings location, so the practice's mapping path lies
    // inside it; only its empty mappings folder is created.
    temporary_directory configuration;
    const std::filesystem::path practice_folder =
        configuration.path() / platform::settings_folder_name() / "mappings";
    std::filesystem::create_directories(practice_folder);
    const std::filesystem::path smith = folder.path() / "2024 X318 Smith.pdf";
    const std::filesystem::path organizer_name = elsewhere.path() / "organizer.csv";
    // The hard link gives the organizer a second name ending in .csv, so only a check on the file
    // itself, not its name or extension, can reject it.
    std::filesystem::create_hard_link(smith, organizer_name);
    const std::filesystem::path sheets = elsewhere.write_file("sheets.xlsx", "a workbook");
    const std::filesystem::path sheets_name = elsewhere.path() / "sheets.json";
    // The same trick for the extra-sheets workbook, passed below through --extra-sheets.
    std::filesystem::create_hard_link(sheets, sheets_name);
    const std::filesystem::path shipped = program_directory() / "mappings" / "cch.json";
    // Contents saved to prove afterwards that no rejected report overwrote them.
    const std::string shipped_content = read_file(shipped);
    const std::string smith_content = read_file(smith);
    // Each case gives the report path, the flags that make that file part of the run, and the
    // wording for the replaced file in the expected message.
    const struct {
        const char* name;
        std::filesystem::path report;
        std::vector<std::string> flags;
        std::string replaced;
    } cases[] = {
        {"the list",
         folder.path() / "Document Request List.csv",
         {},
         "the run's list " + folder.shown("Document Request List.csv")},
        {"the list of a timestamped run",
         folder.path() / "Document Request List 1797472897.csv",
         {"--layout", "organizer"},
         "the run's list " + folder.shown("Document Request List 1797472897.csv")},
        {"the list under the chosen prefix",
         folder.path() / "Clients 2024.csv",
         {"--prefix", "Clients 2024"},
         "the run's list " + folder.shown("Clients 2024.csv")},
        {"a client's file",
         folder.path() / "Document Request List 2024 X318 Smith.csv",
         {"--layout", "client"},
         "the list of the organizer \"2024 X318 Smith.pdf\" " +
             folder.shown("Document Request List 2024 X318 Smith.csv")},
        {"a second name of an organizer",
         organizer_name,
         {},
         "the organizer " + folder.shown("2024 X318 Smith.pdf")},
        {"a second name of the extra-sheets workbook",
         sheets_name,
         {"--extra-sheets", sheets.string()},
         "the extra-sheets workbook " + shown_path(sheets)},
        {"the practice's mapping file",
         practice_folder / "cch.json",
         {},
         "the practice's mapping file " + shown_path(practice_folder / "cch.json")},
        {"a shipped mapping file", shipped, {}, "the shipped mapping file " + shown_path(shipped)},
    };
    // Arguments are built here rather than by run(), so these runs have no --no-timestamp and the
    // settings variable can be passed.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments = {"run",      "--software",      "cch-axcess",
                                              "--folder", folder.location(), "--file-type",
                                              "csv",      "--report",        row.report.string()};
        arguments.insert(arguments.end(), row.flags.begin(), row.flags.end());
        const program_result result = run_program(
            program_directory() / "sorvanta-cli", arguments, elsewhere.path(),
            standard_error_kind::file, {{user_settings_variable(), configuration.path().string()}});
        // Each case exits with status 2, prints nothing on standard output and gives this exact
        // message.
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(result.standard_error,
                  "sorvanta-cli: --report: \"" + row.report.string() + "\" would replace " +
                      row.replaced +
                      "; a report never replaces a file that the run reads or writes: name "
                      "another file\n");
    }
    // Nothing was read, so nothing was written.
    for (const std::string& entry : folder_entries(folder.path())) {
        // The folder still holds only PDFs: no list and no report was written.
        EXPECT_TRUE(entry.ends_with(".pdf")) << entry;
    }
    // The shipped mapping and the organizer are unchanged, and the practice's mapping file was
    // never created.
    EXPECT_EQ(read_file(shipped), shipped_content);
    EXPECT_EQ(read_file(smith), smith_content);
    EXPECT_FALSE(std::filesystem::exists(practice_folder / "cch.json"));

    // A report beside the list, under a name of its own, is written.
    const program_result beside = run({"--report", folder.path().string() + "/report.csv"});
    // A report in the list's folder under a distinct name is accepted, and the list is written
    // beside it.
    EXPECT_EQ(beside.exit_status, 0) << beside.standard_error;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "report.csv"));
    EXPECT_TRUE(std::filesystem::exists(output()));
}

// --version prints the program name and version on standard output and exits with 0.
TEST(cli_version, prints_the_program_and_its_version) {
    temporary_directory elsewhere;
    const program_result result =
        run_program(program_directory() / "sorvanta-cli", {"--version"}, elsewhere.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, "sorvanta-cli 2024.0.7\n");
}

}  // namespace
}  // namespace sorvanta::testing
