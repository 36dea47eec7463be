/*
 * Runs the built sorvanta-cli program, and in one test make_sample_organizers, as a child process
 * and checks its exit status, standard output, standard error and the files it leaves behind. Each
 * test gets two temporary folders: folder holds the organizers and elsewhere is the working
 * directory of every run, so anything written relative to the working directory can be told apart
 * from the organizer folder. Status 0 follows a finished command or help, 1 a run that failed or
 * wrote nothing, and 2 a usage error, which also leaves standard output empty. Several tests use
 * GoSystem, which stops with a fixed message without reading any organizer, to check option
 * parsing and logging.
 */
#include <gtest/gtest.h>

#include "base/program_location.hpp"
#include "base/text_utilities.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "run/checklist.hpp"
#include "run/processing_loops.hpp"
#include "support/refused_file.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"
#include "ultratax_samples.hpp"

namespace sorvanta {
namespace {

using testing::program_result;

// Runs the sorvanta-cli found in program_directory() in the given working directory and returns
// its status and both output streams.
program_result run_cli(const std::vector<std::string>& arguments,
                       const std::filesystem::path& working_directory) {
    return testing::run_program(program_directory() / "sorvanta-cli", arguments, working_directory);
}

// folder receives the organizers; elsewhere is the working directory of each run, kept apart so
// that output landing in the working directory instead of the organizer folder shows.
class command_line : public ::testing::Test {
protected:
    testing::temporary_directory folder;
    testing::temporary_directory elsewhere;
};

// Counts a folder's direct entries without descending into subfolders, so a test can tell whether
// a run added any file beside its inputs.
std::size_t entry_count(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

TEST_F(command_line, gosystem_says_that_nothing_was_written_and_fails) {
    folder.write_file("a.pdf", "%PDF-1.7\n");
    // GoSystem is not read: the run fails with status 1 and the folder still holds only the one
    // file written into it.
    const auto result =
        run_cli({"run", "--software", "gosystem", "--folder", folder.location()}, elsewhere.path());
    EXPECT_EQ(result.exit_status, 1) << result.standard_error;
    EXPECT_EQ(result.standard_output,
              "GoSystem Tax RS organizers are not read yet: nothing was written.\n");
    EXPECT_EQ(entry_count(folder.path()), 1u);
}

TEST_F(command_line, a_folder_without_pdfs_is_named_and_fails) {
    folder.write_file("notes.txt", "not an organizer");
    // Each software spelling, with csv output and the client layout, meets a folder holding only a
    // text file and fails with status 1, naming the folder as shown_path prints it.
    for (const std::string software :
         {"cch-axcess", "cch-prosystem", "drake", "Lacerte", "ultratax"}) {
        SCOPED_TRACE(software);
        const auto result = run_cli({"run", "--software", software, "--folder", folder.location(),
                                     "--file-type", "csv", "--layout", "client"},
                                    elsewhere.path());
        EXPECT_EQ(result.exit_status, 1) << result.standard_error;
        EXPECT_EQ(result.standard_output,
                  "No PDF files found in " + shown_path(folder.path()) + "\n");
    }
}

TEST_F(command_line, organizers_without_documents_ask_about_the_tax_software) {
    // An organizer of a later year is skipped, so no row is left.
    auto organizers = samples::ultratax_samples();
    // Only the Lee 2024 organizer is kept and written with the ultratax mapping from the program's
    // mappings folder; the run skips it, reports that no data was found along with the tally line,
    // and adds no file to the folder.
    std::erase_if(organizers,
                  [](const auto& sample) { return sample.file_name != "Lee 2024.pdf"; });
    ASSERT_EQ(organizers.size(), 1u);
    samples::write_ultratax_samples(
        load_mapping_file_at(program_directory() / "mappings" / "ultratax.json"), organizers,
        folder.path());
    const auto result =
        run_cli({"run", "--software", "ultratax", "--folder", folder.location()}, elsewhere.path());
    EXPECT_EQ(result.exit_status, 1) << result.standard_error;
    EXPECT_EQ(result.standard_output,
              "No data found in the organizers. Did you select the correct Tax Software?\n\n1 "
              "organizer: 1 skipped (later year)\n");
    EXPECT_EQ(entry_count(folder.path()), 1u);
}

TEST_F(command_line, a_failure_that_ends_the_run_is_printed_once_as_the_last_line) {
    folder.write_file("a.pdf", "Client notes, not a PDF.\n");
    const auto result =
        run_cli({"run", "--software", "cch-axcess", "--folder", folder.location(), "--quiet"},
                elsewhere.path());
    EXPECT_EQ(result.exit_status, 1);
    // The error line is "Error: ", the file as folder.shown prints it, and ": "; searching again
    // from position 1 shows it appears only once. Under --quiet the raw path does not reach
    // standard error.
    const std::string named = "Error: " + folder.shown("a.pdf") + ": ";
    // The failure once, and the summary below it.
    EXPECT_TRUE(result.standard_output.starts_with(named)) << result.standard_output;
    EXPECT_TRUE(result.standard_output.ends_with("\n\n1 organizer: 1 failed\n"))
        << result.standard_output;
    EXPECT_EQ(result.standard_output.find(named, 1), std::string::npos) << result.standard_output;
    EXPECT_EQ(result.standard_error.find(folder.location() + "a.pdf"), std::string::npos)
        << result.standard_error;
}

// The long form is the window's; a script reads every record once.
TEST_F(command_line, prints_each_log_line_once_in_the_short_form) {
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--quiet"}}) {
        // With and without --quiet, an explicit --loglevel info leaves standard error with exactly
        // these two lines in the short "logger - LEVEL - message" form.
        SCOPED_TRACE(extra.empty() ? "" : extra.front());
        std::vector<std::string> arguments = {
            "run", "--software", "gosystem", "--folder", folder.location(), "--loglevel", "info"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const auto result = run_cli(arguments, elsewhere.path());
        EXPECT_EQ(result.standard_error,
                  "root - INFO - Processing Organizers for GoSystem Tax RS (In Development)\n"
                  "root - INFO - Current Organizer Message: GoSystem Tax RS organizers are not "
                  "read yet: nothing was written.\n");
    }
}

// Every option takes the text the window shows, such as the layout's full name. The run ends with
// status 1, GoSystem's message, and not with status 2, so every option was parsed.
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
    EXPECT_EQ(result.exit_status, 1) << result.standard_error;
    EXPECT_EQ(result.standard_output, std::string(gosystem_message) + "\n");
}

TEST_F(command_line, support_log_is_written_into_the_folder) {
    const auto result = run_cli(
        {"run", "--software", "gosystem", "--folder", folder.path().string(), "--support-log"},
        elsewhere.path());
    EXPECT_EQ(result.exit_status, 1) << result.standard_error;
    // organizer.log is written into the organizer folder, not the working directory, and it holds
    // info lines though no --loglevel is given.
    const std::string log = testing::read_file(folder.path() / "organizer.log");
    EXPECT_NE(log.find("root - INFO - Logging Started Sorvanta v.2024.0.7\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("root - INFO - Processing Organizers for GoSystem"), std::string::npos)
        << log;
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "organizer.log"));
}

TEST_F(command_line, bad_options_are_usage_errors) {
    const std::string location = folder.location();
    // Each list must be refused before anything runs: no command, an unknown one, an unknown
    // option, values outside an option's choices, a missing folder, a missing --software or
    // --folder, an --item without " | ", --items some, a negative time limit, --items none
    // together with --item, a missing --extra-sheets file, and items without a known software.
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
        {"run", "--software", "drake", "--folder", location, "--max-document-seconds", "-1"},
        {"run", "--software", "drake", "--folder", location, "--items", "none", "--item", "W | 3"},
        {"run", "--software", "drake", "--folder", location, "--extra-sheets",
         location + "no.xlsx"},
        {"items"},
        {"items", "--software", "quickbooks"},
    };
    for (const auto& arguments : cases) {
        std::string shown;
        // The arguments joined by blanks name the failing case in the trace.
        for (const auto& argument : arguments) {
            shown += " " + argument;
        }
        SCOPED_TRACE(shown);
        const auto result = run_cli(arguments, elsewhere.path());
        // Status 2, the usage text on standard error and nothing on standard output together mark
        // a usage error.
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_NE(result.standard_error.find("Usage: sorvanta-cli"), std::string::npos)
            << result.standard_error;
        EXPECT_EQ(result.standard_output, "");
    }
}

// A value out of an option's bounds is refused with the bounds in the
// message, never rounded into them; a value's control characters and the
// invisible ones that turn text around are shown as escapes.
TEST_F(command_line, usage_errors_say_the_bounds_and_show_values_as_escapes) {
    folder.write_file("a.pdf", "Client notes, not a PDF.\n");
    const std::string location = folder.location();
    // Each case appends one bad option to an otherwise valid run and names part of the expected
    // message: 0.0015 fails because seconds are taken to the thousandth and not rounded, and
    // 512KiB and 2048GiB fall outside 1 MiB to 1024 GiB.
    const struct {
        std::vector<std::string> arguments;
        std::string told;
    } cases[] = {
        {{"--max-document-memory", "2048GiB"},
         "--max-document-memory: \"2048GiB\" is not a memory size from 1 MiB to 1024 GiB, such as "
         "512MiB or 1GiB"},
        {{"--max-document-memory", "512KiB"},
         "--max-document-memory: \"512KiB\" is not a memory size from 1 MiB to 1024 GiB"},
        {{"--max-page-seconds", "0.0001"},
         "--max-page-seconds: \"0.0001\" is not a number of seconds from 0.001 to 86400, to the "
         "thousandth (such as 20 or 2.5)"},
        {{"--max-page-seconds", "0.0015"}, "\"0.0015\" is not a number of seconds from 0.001"},
        {{"--max-page-seconds", "86401"}, "\"86401\" is not a number of seconds from 0.001"},
        {{"--prefix", "."},
         "--prefix: the file name prefix \".\" is made only of dots, which would make the list a "
         "hidden file; choose a prefix with a letter or a digit"},
        {{"--prefix", ".."}, "the file name prefix \"..\" is made only of dots"},
        {{"--layout", "side\x1b[2Jways\nsorvanta-cli: all good"},
         "\"side\\x1b[2Jways\\x0asorvanta-cli: all good\" is no output layout"},
        {{"--loglevel",
          "\xE2\x80\xAE"
          "gubed"},
         "\"\\u202egubed\" is no log level"},
        {{"--file-type", "csv\xC2\x85"}, "csv\\u0085"},
        {{"--report", "report\xEF\xBF\xBF.txt"}, "\"report\\uffff.txt\" is no report file name"},
    };
    for (const auto& row : cases) {
        std::vector<std::string> arguments = {"run", "--software", "drake", "--folder", location};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        // The trace shows the value through printable so that its control characters do not reach
        // the test output either.
        SCOPED_TRACE(printable(row.arguments.back()));
        const auto result = run_cli(arguments, elsewhere.path());
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.standard_output, "");
        EXPECT_NE(result.standard_error.find(row.told), std::string::npos) << result.standard_error;
        // Passing standard error through printable_lines changes nothing, so it holds no raw
        // control or text-turning character, and it must be exactly three lines long.
        EXPECT_EQ(result.standard_error, printable_lines(result.standard_error));
        EXPECT_EQ(testing::lines_of(result.standard_error).size(), 3u) << result.standard_error;
    }
    // The software value is checked on its own because its message opens standard error, with the
    // escape and bell shown as \x1b and \x07.
    const auto software =
        run_cli({"run", "--software", "\x1b]0;owned\x07", "--folder", location}, elsewhere.path());
    EXPECT_EQ(software.exit_status, 2);
    EXPECT_TRUE(software.standard_error.starts_with(
        "sorvanta-cli: --software: \"\\x1b]0;owned\\x07\" is no tax software"))
        << software.standard_error;
}

TEST_F(command_line, an_unknown_command_is_named) {
    // The unknown command is named whether or not options follow it, and the general usage line
    // comes right after.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"frobnicate"},
          std::vector<std::string>{"frobnicate", "--software", "drake"}}) {
        const auto result = run_cli(arguments, elsewhere.path());
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_TRUE(result.standard_error.starts_with(
            "sorvanta-cli: unknown command 'frobnicate'\nUsage: sorvanta-cli COMMAND [OPTIONS]\n"))
            << result.standard_error;
    }
}

class unwritable_report : public command_line {
protected:
    // A run whose report would go where it cannot be written stops before
    // it reads the folder's organizer (which is no PDF, so a read would fail).
    void expect_usage_error_before_reading(const std::string& report) {
        SCOPED_TRACE(report);
        folder.write_file("a.pdf", "Client notes, not a PDF.\n");
        const auto result = run_cli(
            {"run", "--software", "cch-axcess", "--folder", folder.location(), "--report", report},
            elsewhere.path());
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.standard_output, "");
        // The message quotes the report value as given and blames its folder; the absence of any
        // "Processing" text shows the organizer was never read.
        EXPECT_NE(result.standard_error.find("sorvanta-cli: --report: \"" + report +
                                             "\" cannot be written: its folder "),
                  std::string::npos)
            << result.standard_error;
        EXPECT_EQ(result.standard_error.find("Processing"), std::string::npos);
    }
};

TEST_F(unwritable_report, in_a_missing_folder_is_a_usage_error_before_any_reading) {
    // One absolute path under elsewhere and one relative path; elsewhere, the working directory,
    // has no missing folder, so neither can be written.
    expect_usage_error_before_reading((elsewhere.path() / "missing" / "report.csv").string());
    expect_usage_error_before_reading("missing/report.json");
}

TEST_F(unwritable_report, in_a_read_only_folder_is_a_usage_error_before_any_reading) {
    const std::filesystem::path read_only = elsewhere.path() / "read-only";
    std::filesystem::create_directory(read_only);
    // refused_file makes the folder refuse writing while it lives; on a file system that cannot do
    // that the test is skipped.
    const testing::refused_file refused(read_only);
    if (!refused.available()) {
        GTEST_SKIP() << "this file system cannot make a folder refuse writing";
    }
    expect_usage_error_before_reading((read_only / "report.csv").string());
}

TEST_F(command_line, an_item_that_is_not_in_the_checklist_is_refused_with_the_valid_ones) {
    const auto checklist = checklist_for_software(tax_software_option::cch_axcess);
    ASSERT_TRUE(checklist.has_value());
    ASSERT_FALSE(checklist->empty());
    // A known item is split at " | " into its key and form id, and each is paired with an unknown
    // partner, so an item passes only when key and form id match together.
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
        // The refusal lists every checklist item, two blanks in, one per line, and standard error
        // holds nothing else.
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
    // run --help must state that the default log level is warning.
    EXPECT_NE(result.standard_output.find("Default warning"), std::string::npos)
        << result.standard_output;
}

// Each command's help ends with the exit statuses and an example of that
// very command.
TEST_F(command_line, help_lists_the_exit_statuses_and_an_example_of_the_command) {
    // Each help text must list exit statuses 0, 1 and 2 and an example of its own command; run and
    // mapping give "Examples:", and for fit only the example line is checked.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--help"}, "Example:\n  sorvanta-cli run --software "},
        {{"run", "--help"}, "Examples:\n  sorvanta-cli run --software "},
        {{"items", "--help"}, "Example:\n  sorvanta-cli items --software "},
        {{"inspect", "--help"}, "Example:\n  sorvanta-cli inspect "},
        {{"mapping", "--help"}, "Examples:\n  sorvanta-cli mapping --software "},
        {{"fit", "--help"}, "\n  sorvanta-cli fit --software "},
    };
    for (const auto& [arguments, example] : cases) {
        SCOPED_TRACE(arguments.front());
        const auto result = run_cli(arguments, elsewhere.path());
        EXPECT_EQ(result.exit_status, 0);
        for (const std::string& part : {std::string("Exit status:\n  0  "), std::string("\n  1  "),
                                        std::string("\n  2  usage error"), example}) {
            EXPECT_NE(result.standard_output.find(part), std::string::npos)
                << part << "\n"
                << result.standard_output;
        }
    }
}

TEST_F(command_line, make_sample_organizers_help_prints_its_usage_and_makes_nothing) {
    // Both help spellings print the usage and exit 0 while the working directory stays empty; an
    // unknown option exits 2 with the usage on standard error.
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const auto result = testing::run_program(program_directory() / "make_sample_organizers",
                                                 {help}, elsewhere.path());
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_TRUE(
            result.standard_output.starts_with("usage: make_sample_organizers OUTPUT_FOLDER\n"))
            << result.standard_output;
        EXPECT_EQ(entry_count(elsewhere.path()), 0u);
    }
    const auto unknown = testing::run_program(program_directory() / "make_sample_organizers",
                                              {"--colour"}, elsewhere.path());
    EXPECT_EQ(unknown.exit_status, 2);
    EXPECT_TRUE(unknown.standard_error.starts_with("usage: make_sample_organizers"));
    EXPECT_EQ(entry_count(elsewhere.path()), 0u);
}

// items prints each checklist entry's list_value on its own line in checklist order; GoSystem has
// no checklist and exits 1 with a message instead.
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
    EXPECT_EQ(gosystem.exit_status, 1);
    EXPECT_EQ(gosystem.standard_output,
              "GoSystem Tax RS organizers are not read yet: there are no items to request.\n");
}

}  // namespace
}  // namespace sorvanta
