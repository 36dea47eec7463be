#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fake_organizers.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"
#include "run/processing_loops.hpp"
#include "support/captured_log.hpp"
#include "support/captured_standard_error.hpp"
#include "support/csv_file.hpp"
#include "support/recording_observer.hpp"
#include "support/special_files.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta {
namespace {

using testing::fake_readers;
using testing::folder_entries;
using testing::read_csv;
using testing::recording_observer;
using testing::script;
using testing::scripted_organizer;

// Final messages of error weight reach the observer with an "error: " prefix, so this is how a run
// without rows begins its last message.
const std::string no_data = std::string("error: ") + no_data_message;

// The four loops, addressed by the software choice that selects them.
const std::vector<std::string> read_softwares = {
    tax_software_option::drake, tax_software_option::cch_axcess, tax_software_option::cch_prosystem,
    tax_software_option::lacerte, tax_software_option::ultratax};

class processing_run : public ::testing::Test {
protected:
    // script() holds state that outlives a test, so each test starts from empty scripts and calls.
    void SetUp() override { script() = {}; }

    // Options for one loop over the temporary folder with CSV output. The two selected pages reach
    // each reader's construction, where the fakes record them as "[Wages | 3A, Interest | 4]".
    run_options options_for(const std::string& software) const {
        run_options options;
        options.tax_software = software;
        options.organizer_location = folder.location();
        options.file_type = "csv";
        options.include_timestamp = false;
        options.select_pages_from_checkbox_list = {"Wages | 3A", "Interest | 4"};
        return options;
    }

    // Runs one loop as the run would choose it, without listing the folder, so the files need not
    // exist. Both CCH choices use the CCH loop with their own variant name, and any other software
    // falls to the UltraTax loop.
    void run_loop(const run_options& options, const std::vector<std::string>& pdf_files) {
        run_report report(pdf_files);
        processing_loops<fake_readers> loops(options, observer, report);
        const std::string& software = options.tax_software;
        if (software == tax_software_option::drake) {
            loops.process_drake_organizers(pdf_files);
        } else if (software == tax_software_option::cch_axcess) {
            loops.process_cch_organizers(pdf_files, "Axcess");
        } else if (software == tax_software_option::cch_prosystem) {
            loops.process_cch_organizers(pdf_files, "Pro System");
        } else if (software == tax_software_option::lacerte) {
            loops.process_lacerte_organizers(pdf_files);
        } else {
            loops.process_ultratax_organizers(pdf_files);
        }
    }

    // Gives each file a PDF header line, so the run's folder listing finds it.
    void write_pdfs(const std::vector<std::string>& names) const {
        for (const auto& name : names) {
            folder.write_file(name, "%PDF-1.7\n");
        }
    }

    // True only for an exact entry such as "a.pdf: remove_duplicates".
    bool was_called(const std::string& call) const {
        const auto& calls = script().calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // The list that a run in the default layout writes into the organizer folder.
    std::filesystem::path output_csv() const { return folder.path() / "Document Request List.csv"; }

    testing::temporary_directory folder;
    recording_observer observer;
};

// The texts are compared as strings: a year passes when it sorts at or before "2024". So "10000"
// passes because '1' sorts before '2', and "" passes. "2024a" fails because it is longer with the
// same start, "Tax 2024" fails because 'T' sorts after the digits, and an absent year fails.
TEST(year_test, compares_year_texts_as_plain_text) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"2024", true},      {"2023", true},        {"", true},       {"2025", false},
        {"Tax 2024", false}, {std::nullopt, false}, {"2024a", false}, {"10000", true},
    };
    for (const auto& [year, passes] : cases) {
        SCOPED_TRACE(year.value_or("(absent)"));
        EXPECT_EQ(passes_year_test(year, "2024"), passes);
    }
}

// One loop's expected reader calls for a.pdf at info or debug level.
struct call_order_case {
    std::string software;
    bool debug;
    std::vector<std::string> calls;  // after "a.pdf: "; {ctor} is the construction
};

// The debug level moves or adds print_all_data_in_self. Drake prints after reading only at debug,
// and CCH ProSystem prints after the export at debug. Lacerte prints after the export even at
// info. UltraTax prints before the export always, and once more after reading at debug.
TEST_F(processing_run, each_loop_calls_its_reader_in_its_own_order) {
    const std::string pages = "[Wages | 3A, Interest | 4]";
    const std::string location = folder.location();
    const call_order_case cases[] = {
        {tax_software_option::drake,
         false,
         {"DrakeOrganizer(" + location + ", " + pages + ")", "process_document_from_organizer",
          "remove_rows_with_empty_values", "remove_duplicates",
          "create_export_dataframe(false, false)"}},
        {tax_software_option::drake,
         true,
         {"DrakeOrganizer(" + location + ", " + pages + ")", "process_document_from_organizer",
          "print_all_data_in_self", "remove_rows_with_empty_values", "remove_duplicates",
          "create_export_dataframe(false, false)"}},
        {tax_software_option::cch_axcess,
         false,
         {"cch_organizer(" + location + ", Axcess, " + pages + ")",
          "process_document_from_organizer", "remove_rows_with_empty_values",
          "remove_schedule_columns", "remove_duplicates", "create_export_dataframe(false, false)"}},
        {tax_software_option::cch_prosystem,
         true,
         {"cch_organizer(" + location + ", Pro System, " + pages + ")",
          "process_document_from_organizer", "remove_rows_with_empty_values",
          "remove_schedule_columns", "remove_duplicates", "create_export_dataframe(false, false)",
          "print_all_data_in_self"}},
        {tax_software_option::lacerte,
         false,
         {"lacerte_organizer(" + location + ", " + pages + ")", "process_document_from_organizer",
          "remove_duplicates", "remove_rows_with_empty_values([Prior Year])",
          "remove_schedule_columns", "tax year 2024", "create_export_dataframe(false, false)",
          "print_all_data_in_self"}},
        {tax_software_option::ultratax,
         false,
         {"ultratax_organizer(" + location + ", " + pages + ")", "process_document_from_organizer",
          "removed_sch_columns", "remove_duplicates", "print_all_data_in_self",
          "create_export_dataframe(false, false)"}},
        {tax_software_option::ultratax,
         true,
         {"ultratax_organizer(" + location + ", " + pages + ")", "process_document_from_organizer",
          "print_all_data_in_self", "removed_sch_columns", "remove_duplicates",
          "print_all_data_in_self", "create_export_dataframe(false, false)"}},
    };
    for (const auto& [software, debug, expected_calls] : cases) {
        SCOPED_TRACE(software + (debug ? " at debug level" : " at info level"));
        // Each case starts with empty calls and events.
        script() = {};
        observer.events.clear();
        // The captured log sets the level that the debug cases depend on.
        testing::captured_log log(debug ? logging::level::debug : logging::level::info);
        // a.pdf has no script entry, so the fake reads one page and yields no documents, which the
        // message counts as "1 without documents".
        run_loop(options_for(software), {"a.pdf"});

        std::vector<std::string> expected;
        for (const auto& call : expected_calls) {
            expected.push_back("a.pdf: " + call);
        }
        EXPECT_EQ(script().calls, expected);
        // The reader's page progress reaches the observer between the run's
        // messages; the UltraTax loop ends a run without rows before the
        // closing text.
        std::vector<std::string> expected_events = {
            "normal: Processing 1 of 1: a.pdf", "status: Org: a | Processing page 1 of 1",
            no_data + "\n\n1 organizer: 1 without documents"};
        if (software != tax_software_option::ultratax) {
            expected_events.push_back("closing");
        }
        EXPECT_EQ(observer.events, expected_events);
        EXPECT_TRUE(
            log.has_line("root - INFO - Current Organizer Message: Processing 1 of 1: a.pdf"));
    }
}

// Drake logs both the reader's creation and its reading under the file name.
TEST_F(processing_run, drake_loop_logs_each_reader_step) {
    testing::captured_log log(logging::level::info);
    run_loop(options_for(tax_software_option::drake), {"a.pdf"});
    EXPECT_TRUE(log.has_line("root - INFO - Creating Drake Organizer Instance for a.pdf"));
    EXPECT_TRUE(log.has_line("root - INFO - Processing Document from Drake Organizer: a.pdf"));
}

// Both switches reach create_export_dataframe as true in every loop.
TEST_F(processing_run, layout_and_label_switch_reach_the_reader) {
    testing::captured_log log(logging::level::info);
    for (const auto& software : read_softwares) {
        SCOPED_TRACE(software);
        script() = {};
        run_options options = options_for(software);
        options.output_format = output_format_option::one_line_per_organizer;
        options.suppress_doc_label = true;
        run_loop(options, {"a.pdf"});
        EXPECT_TRUE(was_called("a.pdf: create_export_dataframe(true, true)"));
    }
}

TEST_F(processing_run, skips_absent_and_later_years) {
    struct year_case {
        std::optional<std::string> year;
        bool processed;
    };
    const year_case years[] = {{"2025", false}, {"Tax 2024", false}, {std::nullopt, false},
                               {"2023", true},  {"", true},          {"2024", true}};
    testing::captured_log log(logging::level::info);
    for (const auto& software : read_softwares) {
        for (const auto& [year, processed] : years) {
            SCOPED_TRACE(software + " with year " + year.value_or("(absent)"));
            script() = {};
            observer.events.clear();
            // A year that fails passes_year_test ends that file without an export.
            script().organizers["a.pdf"] = scripted_organizer{year, {}, false, false};
            run_loop(options_for(software), {"a.pdf"});
            EXPECT_EQ(was_called("a.pdf: create_export_dataframe(false, false)"), processed);
            // Lacerte and UltraTax test the year before reading any page.
            const bool pages_read_before_test = software != tax_software_option::lacerte &&
                                                software != tax_software_option::ultratax;
            // Drake and CCH read the pages before testing the year, so their readers read even a
            // file that is then skipped.
            EXPECT_EQ(was_called("a.pdf: process_document_from_organizer"),
                      processed || pages_read_before_test);
        }
    }
}

// The "Client Counter" column holds each organizer's place in the file list, not a count of
// exported ones. So a is 1, b is skipped, and both of c's documents carry 3.
TEST_F(processing_run, drake_numbers_rows_by_running_count_with_gaps_for_skipped_files) {
    testing::captured_log log(logging::level::info);
    script().organizers["a.pdf"] = {"2024", {"W-2| Acme"}, false, false};
    script().organizers["b.pdf"] = {"2025", {"W-2| Later"}, false, false};
    script().organizers["c.pdf"] = {"2024", {"W-2| Cole", "1099-INT| Bank"}, false, false};
    run_loop(options_for(tax_software_option::drake), {"a.pdf", "b.pdf", "c.pdf"});

    // A skip alone keeps the strong weight of the final message.
    EXPECT_EQ(observer.messages(),
              (std::vector<std::string>{
                  "normal: Processing 1 of 3: a.pdf", "normal: Processing 2 of 3: b.pdf",
                  "normal: Processing 3 of 3: c.pdf",
                  "strong: Data exported to " + folder.shown("Document Request List.csv") +
                      "\n\n3 organizers: 2 exported, 1 skipped (later "
                      "year)"}));
    // A header plus three document rows. Column 8 turns a document's "W-2| Acme" into "W-2: Acme".
    const auto records = read_csv(output_csv());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0][0], "Client Counter");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"1", "W-2: Acme"}, {"3", "W-2: Cole"}, {"3", "1099-INT: Bank"}};
    for (std::size_t row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(records[row + 1][0], expected[row].first);
        EXPECT_EQ(records[row + 1][8], expected[row].second);
    }
}

// Every loop but Drake puts the client number first; the fakes give "C-" followed by the file's
// stem.
TEST_F(processing_run, other_loops_keep_client_number_first) {
    testing::captured_log log(logging::level::info);
    for (const auto& software : read_softwares) {
        if (software == tax_software_option::drake) {
            continue;
        }
        SCOPED_TRACE(software);
        script() = {};
        script().organizers["a.pdf"] = {"2024", {"W-2| Acme"}, false, false};
        run_loop(options_for(software), {"a.pdf"});
        const auto records = read_csv(output_csv());
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0][0], "Client Number");
        EXPECT_EQ(records[1][0], "C-a");
    }
}

// UltraTax does not end the run when a reader cannot be made. b and d are listed as errors under
// the export message, which then takes error weight, and a and c are still exported.
TEST_F(processing_run, ultratax_adds_construction_errors_below_the_export_message) {
    testing::captured_log log(logging::level::info);
    script().organizers["a.pdf"] = {"2024", {"W-2| Acme"}, false, false};
    script().organizers["b.pdf"] = {"2024", {}, true, false};
    script().organizers["c.pdf"] = {"2024", {"K-1| Fund"}, false, false};
    script().organizers["d.pdf"] = {"2024", {}, true, false};
    run_loop(options_for(tax_software_option::ultratax), {"a.pdf", "b.pdf", "c.pdf", "d.pdf"});

    const std::vector<std::string> expected_end = {
        "error: Data exported to " + folder.shown("Document Request List.csv") + "\n\nError: " +
            folder.shown("b.pdf") + ": not an organizer\nError: " + folder.shown("d.pdf") +
            ": not an organizer\n\n4 organizers: 2 exported, 2 failed",
        "closing"};
    // Two events must exist before the last two are taken.
    ASSERT_GE(observer.events.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(observer.events.end() - 2, observer.events.end()),
              expected_end);
    EXPECT_TRUE(was_called("c.pdf: create_export_dataframe(false, false)"));
    // The header plus the rows of a and c.
    EXPECT_EQ(read_csv(output_csv()).size(), 3u);
}

// With every file failing there are no rows. The failures follow the no-data text, no "closing" is
// sent, and nothing is written to the folder.
TEST_F(processing_run, ultratax_where_every_file_fails_names_each_failure_below_no_data) {
    testing::captured_log log(logging::level::info);
    script().organizers["a.pdf"] = {"2024", {}, true, false};
    script().organizers["b.pdf"] = {"2024", {}, true, false};
    run_loop(options_for(tax_software_option::ultratax), {"a.pdf", "b.pdf"});
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{
                  "normal: Processing 1 of 2: a.pdf", "normal: Processing 2 of 2: b.pdf",
                  no_data + "\n\nError: " + folder.shown("a.pdf") + ": not an organizer\nError: " +
                      folder.shown("b.pdf") + ": not an organizer\n\n2 organizers: 2 failed"}));
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{});
}

// A skip alone gives the no-data text without an error list.
TEST_F(processing_run, ultratax_without_rows_and_without_failures_shows_only_no_data) {
    testing::captured_log log(logging::level::info);
    script().organizers["a.pdf"] = {"2025", {"W-2| Later"}, false, false};
    run_loop(options_for(tax_software_option::ultratax), {"a.pdf"});
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"normal: Processing 1 of 1: a.pdf",
                                        no_data + "\n\n1 organizer: 1 skipped (later year)"}));
}

// In one line per organizer, an organizer without documents still has its row with an empty
// document cell; the header then ends in a "length" column.
TEST_F(processing_run, one_line_per_organizer_keeps_organizers_without_documents) {
    testing::captured_log log(logging::level::info);
    run_options options = options_for(tax_software_option::cch_axcess);
    options.output_format = output_format_option::one_line_per_organizer;
    run_loop(options, {"a.pdf"});
    const auto records = read_csv(output_csv());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1][8], "");
    EXPECT_EQ(records[0].back(), "length");
}

// A folder without a PDF ends every loop's run at once: nothing is read or written, and the
// message names the folder without its trailing separator.
TEST_F(processing_run, folder_without_pdfs_is_named_instead_of_asking_about_the_software) {
    testing::captured_log log(logging::level::info);
    folder.write_file("notes.txt", "not an organizer");
    const std::string shown_folder = shown_path(folder.path());
    // The expected message would not match if the shown folder kept a separator.
    ASSERT_FALSE(shown_folder.ends_with("/"));
    for (const auto& software : read_softwares) {
        SCOPED_TRACE(software);
        observer.events.clear();
        run_organizer_processing<fake_readers>(options_for(software), observer);
        EXPECT_EQ(observer.events,
                  (std::vector<std::string>{"error: No PDF files found in " + shown_folder,
                                            "controls enabled"}));
        // The run still logs its software.
        EXPECT_TRUE(log.has_line("root - INFO - Processing Organizers for " + software));
    }
    EXPECT_TRUE(script().calls.empty());
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"notes.txt"});
}

// The trailing separator is dropped unless the folder is a root: "/srv/org/" gives "/srv/org",
// while "/" and "C:/" stay as they are.
TEST(no_pdf_files_message, names_the_folder_as_the_user_chose_it) {
    const std::pair<std::string, std::string> cases[] = {
        {"/srv/org/", "No PDF files found in /srv/org"},
        {"/", "No PDF files found in /"},
        {"C:/", "No PDF files found in C:/"},
        {"C:/Clients/2024/", "No PDF files found in C:/Clients/2024"},
    };
    for (const auto& [organizer_location, message] : cases) {
        // The folder as the platform shows paths.
        const std::string folder = message.substr(std::string("No PDF files found in ").size());
        EXPECT_EQ(no_pdf_files_message(organizer_location),
                  "No PDF files found in " + shown_path(folder));
    }
}

// GoSystem reaches no reader and leaves a.pdf alone in the folder.
TEST_F(processing_run, gosystem_reads_nothing_and_says_that_nothing_was_written) {
    testing::captured_log log(logging::level::info);
    write_pdfs({"a.pdf"});
    run_organizer_processing<fake_readers>(options_for(tax_software_option::gosystem), observer);
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{
                  "error: GoSystem Tax RS organizers are not read yet: nothing was written.",
                  "controls enabled"}));
    EXPECT_TRUE(script().calls.empty());
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"a.pdf"});
}

// An unknown software fails although the folder holds no PDF, so it is refused before a missing
// PDF would be reported.
TEST_F(processing_run, a_software_that_is_no_choice_is_a_failure_even_without_pdfs) {
    testing::captured_log log(logging::level::info);
    testing::captured_standard_error standard_error;
    run_organizer_processing<fake_readers>(options_for("QuickBooks"), observer);
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"error: Error: \"QuickBooks\" is not a tax software choice",
                                        "controls enabled"}));
}

// Without keep_going, UltraTax appears only with a page failure, because its construction failures
// do not end the run.
TEST_F(processing_run, a_reader_failure_ends_the_run_without_output) {
    struct failure_case {
        std::string software;
        scripted_organizer failing;
        std::string failure_text;
    };
    const failure_case cases[] = {
        {tax_software_option::drake, {"2024", {}, true, false}, "a.pdf: not an organizer"},
        {tax_software_option::cch_axcess, {"2024", {}, true, false}, "a.pdf: not an organizer"},
        {tax_software_option::lacerte, {"2024", {}, true, false}, "a.pdf: not an organizer"},
        {tax_software_option::drake, {"2024", {}, false, true}, "a.pdf: page 1 cannot be read"},
        {tax_software_option::cch_prosystem,
         {"2024", {}, false, true},
         "a.pdf: page 1 cannot be read"},
        {tax_software_option::lacerte, {"2024", {}, false, true}, "a.pdf: page 1 cannot be read"},
        {tax_software_option::ultratax, {"2024", {}, false, true}, "a.pdf: page 1 cannot be read"},
    };
    testing::captured_log log(logging::level::info);
    // Whichever file the folder lists first, b's rows never reach a file.
    write_pdfs({"a.pdf", "b.pdf"});
    for (const auto& [software, failing, failure_text] : cases) {
        SCOPED_TRACE(software + ": " + failure_text);
        script() = {};
        observer.events.clear();
        // a fails, while b would give a row.
        script().organizers["a.pdf"] = failing;
        script().organizers["b.pdf"] = {"2024", {"W-2| Acme"}, false, false};
        // Captured per case, so its text holds only this case's output.
        testing::captured_standard_error standard_error;
        run_organizer_processing<fake_readers>(options_for(software), observer);

        // The message names the file by its path.
        const std::string named = shown_path(folder.location() + failure_text);
        // The error message comes just before "controls enabled". Its summary ends in "exported"
        // or "read", depending on where b stands in the listing.
        ASSERT_GE(observer.events.size(), 2u);
        // The summary below it: b is not exported or not read, as the folder
        // lists it before or after a.
        EXPECT_TRUE(observer.events[observer.events.size() - 2].starts_with(
            "error: Error: " + named + "\n\n2 organizers: 1 failed, 1 not "))
            << observer.events[observer.events.size() - 2];
        EXPECT_EQ(observer.events.back(), "controls enabled");
        // A failed run sends no "closing".
        EXPECT_EQ(std::count(observer.events.begin(), observer.events.end(), "closing"), 0);
        // Standard error gets the failing file's path alone.
        EXPECT_EQ(standard_error.text(), named + "\n");
        // No list is written.
        EXPECT_EQ(folder_entries(folder.path()), (std::vector<std::string>{"a.pdf", "b.pdf"}));
    }
}

// A Latin-1 file name opens under its own bytes, but is shown, logged and
// written as valid UTF-8.
TEST_F(processing_run, a_file_name_that_is_not_utf8_is_shown_and_written_repaired) {
    // Only where file names are raw bytes can a name be invalid UTF-8.
    if (!testing::file_names_are_byte_strings()) {
        GTEST_SKIP() << "file names are Unicode text here";
    }
    testing::captured_log log(logging::level::info);
    const std::string latin1 = "M\xFCller";
    // The lone byte 0xFC is not valid UTF-8 and becomes U+FFFD, which UTF-8 encodes as EF BF BD.
    const std::string repaired = "M\xEF\xBF\xBDller";
    write_pdfs({latin1 + ".pdf"});
    script().organizers[latin1 + ".pdf"] = {"2024", {"W-2| Acme"}, false, false};
    run_organizer_processing<fake_readers>(options_for(tax_software_option::cch_axcess), observer);

    // The reader gets the name's original bytes, so the file can still be opened.
    EXPECT_TRUE(was_called(latin1 + ".pdf: process_document_from_organizer"));
    EXPECT_EQ(observer.events.at(0), "normal: Processing 1 of 1: " + repaired + ".pdf");
    EXPECT_EQ(observer.events.at(1), "status: Org: " + repaired + " | Processing page 1 of 1");
    EXPECT_TRUE(log.has_line(
        "root - INFO - Current Organizer Message: Processing 1 of 1: " + repaired + ".pdf"));
    // Every log line must already be valid UTF-8.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(valid_utf8(line), line);
    }
    const auto records = read_csv(output_csv());
    ASSERT_EQ(records.size(), 2u);
    // Column 1 holds the file's stem, repaired.
    EXPECT_EQ(records[1][1], repaired);
    EXPECT_EQ(records[1][8], "W-2: Acme");
}

// A folder that cannot be listed ends the run before any reading, with one error and the controls.
TEST_F(processing_run, an_unlistable_folder_is_a_failure_that_names_it) {
    testing::captured_log log(logging::level::info);
    run_options options = options_for(tax_software_option::drake);
    options.organizer_location = folder.location() + "missing/";
    testing::captured_standard_error standard_error;
    run_organizer_processing<fake_readers>(options, observer);
    ASSERT_EQ(observer.events.size(), 2u);
    EXPECT_TRUE(observer.events[0].starts_with(
        "error: Error: " + shown_path(options.organizer_location) + ": cannot list the folder"))
        << observer.events[0];
    EXPECT_EQ(observer.events[1], "controls enabled");
}

TEST_F(processing_run, a_writer_failure_ends_the_run_without_output) {
    testing::captured_log log(logging::level::info);
    write_pdfs({"a.pdf"});
    script().organizers["a.pdf"] = {"2024", {"W-2| Acme"}, false, false};
    run_options options = options_for(tax_software_option::cch_axcess);
    // An xlsx run whose extra sheets come from a file that does not exist fails at writing; the
    // message names that file and no list is left.
    options.file_type = "xlsx";
    options.extra_sheets = folder.location() + "missing.xlsx";
    testing::captured_standard_error standard_error;
    run_organizer_processing<fake_readers>(options, observer);
    ASSERT_GE(observer.events.size(), 2u);
    EXPECT_TRUE(observer.events[observer.events.size() - 2].starts_with("error: Error: "))
        << observer.events[observer.events.size() - 2];
    EXPECT_NE(observer.events[observer.events.size() - 2].find("missing.xlsx"), std::string::npos);
    EXPECT_EQ(observer.events.back(), "controls enabled");
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"a.pdf"});
}

// --keep-going: a file that cannot be read becomes an error line, in every
// loop, and the others are still exported.
TEST_F(processing_run, keep_going_names_each_failure_and_exports_the_others) {
    struct keep_going_case {
        std::string software;
        scripted_organizer failing;
        std::string cause;
    };
    const std::vector<keep_going_case> cases = {
        {tax_software_option::drake, {"2024", {}, true, false}, "not an organizer"},
        {tax_software_option::cch_axcess, {"2024", {}, false, true}, "page 1 cannot be read"},
        {tax_software_option::lacerte, {"2024", {}, true, false}, "not an organizer"},
        {tax_software_option::ultratax, {"2024", {}, false, true}, "page 1 cannot be read"},
    };
    testing::captured_log log(logging::level::info);
    write_pdfs({"a.pdf", "b.pdf"});
    for (const auto& [software, failing, cause] : cases) {
        SCOPED_TRACE(software);
        script() = {};
        observer.events.clear();
        script().organizers["a.pdf"] = failing;
        script().organizers["b.pdf"] = {"2024", {"W-2| Acme"}, false, false};
        run_options options = options_for(software);
        // keep_going turns a's failure into an error line under the export message, which then
        // takes error weight.
        options.keep_going = true;
        testing::captured_standard_error quiet;
        run_organizer_processing<fake_readers>(options, observer);

        EXPECT_EQ(observer.last_message(), "error: Data exported to " +
                                               folder.shown("Document Request List.csv") +
                                               "\n\nError: " + folder.shown("a.pdf") + ": " +
                                               cause + "\n\n2 organizers: 1 exported, 1 failed");
        // One "closing", since the run ends with an export.
        EXPECT_EQ(std::count(observer.events.begin(), observer.events.end(), "closing"), 1);
        const auto rows = read_csv(output_csv());
        ASSERT_EQ(rows.size(), 2u);
        // Only b's row is exported.
        EXPECT_EQ(rows[1].at(1), "b");
        // Removed so the next case reads only its own list.
        std::filesystem::remove(output_csv());
    }
}

// What the run report tells of each organizer, by file name (the folder's
// order is the file system's).
std::map<std::string, organizer_record> records_by_file(
    const std::vector<organizer_record>& records) {
    // A later record with the same file name replaces an earlier one.
    std::map<std::string, organizer_record> by_file;
    for (const auto& record : records) {
        by_file[record.file_name] = record;
    }
    return by_file;
}

TEST_F(processing_run, names_its_mapping_file_in_the_log_and_in_every_record) {
    testing::temporary_directory practice;
    // Passing nullopt picks the shipped mapping folder; a practice folder's own fake.json takes
    // its place.
    const auto practice_file = practice.write_file("fake.json", "{}");
    const struct {
        std::optional<std::filesystem::path> practice_folder;
        std::filesystem::path expected_file;
        std::string expected_origin;
    } cases[] = {
        {std::nullopt, shipped_mapping_directory() / "fake.json", "the shipped one"},
        {practice.path(), practice_file, "the practice's"},
    };
    write_pdfs({"a.pdf", "b.pdf"});
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected_origin);
        // The choice holds for the runs that follow until it is changed.
        choose_practice_mapping_directory(row.practice_folder);
        for (const auto& software : read_softwares) {
            SCOPED_TRACE(software);
            testing::captured_log log(logging::level::info);
            run_organizer_processing<fake_readers>(options_for(software), observer);
            EXPECT_TRUE(log.has_line("root - INFO - Mapping file: " + row.expected_file.string() +
                                     " (" + row.expected_origin + ")"));
            // One record per PDF, and every one names the mapping file used.
            ASSERT_EQ(observer.report.size(), 2u);
            for (const organizer_record& record : observer.report) {
                EXPECT_EQ(record.mapping_file, row.expected_file.string());
            }
        }
    }
    // Puts the shipped folder back, so later tests do not read the practice's mapping.
    choose_practice_mapping_directory(std::nullopt);
}

TEST_F(processing_run, the_run_report_tells_what_became_of_each_organizer) {
    testing::captured_log log(logging::level::info);
    write_pdfs({"listed.pdf", "empty.pdf", "later.pdf", "undated.pdf", "broken.pdf"});
    script().organizers["listed.pdf"] = {"2024", {"W-2| Acme", "K-1| Fund"}, false, false};
    script().organizers["empty.pdf"] = {"2023", {}, false, false};
    script().organizers["later.pdf"] = {"2025", {"W-2| Acme"}, false, false};
    script().organizers["undated.pdf"] = {std::nullopt, {"W-2| Acme"}, false, false};
    script().organizers["broken.pdf"] = {"2024", {}, false, true};
    run_options options = options_for(tax_software_option::cch_axcess);
    // keep_going lets broken.pdf fail without ending the run, so every file gets its outcome.
    options.keep_going = true;
    run_organizer_processing<fake_readers>(options, observer);

    ASSERT_EQ(observer.report.size(), 5u);
    auto by_file = records_by_file(observer.report);
    const organizer_record& listed = by_file["listed.pdf"];
    EXPECT_EQ(listed.outcome, "exported");
    EXPECT_EQ(listed.year, "2024");
    EXPECT_EQ(listed.client_number, "C-listed");
    // Each fake reads one page and recognises it.
    EXPECT_EQ(listed.pages, 1);
    EXPECT_EQ(listed.recognised_pages, 1);
    EXPECT_EQ(listed.documents, 2u);
    EXPECT_EQ(listed.error, "");
    EXPECT_EQ(by_file["empty.pdf"].outcome, "no documents");
    EXPECT_EQ(by_file["empty.pdf"].documents, 0u);
    EXPECT_EQ(by_file["later.pdf"].outcome, "skipped: later year");
    EXPECT_EQ(by_file["later.pdf"].year, "2025");
    // A skipped organizer is never read, so its document count stays absent, while an empty one
    // has 0.
    EXPECT_FALSE(by_file["later.pdf"].documents.has_value());
    EXPECT_EQ(by_file["undated.pdf"].outcome, "skipped: no year");
    EXPECT_FALSE(by_file["undated.pdf"].year.has_value());
    EXPECT_EQ(by_file["broken.pdf"].outcome, "failed");
    EXPECT_EQ(by_file["broken.pdf"].error, folder.shown("broken.pdf") + ": page 1 cannot be read");

    // One line per organizer gives an organizer without documents its row.
    observer.events.clear();
    // One line per organizer turns "no documents" into "exported" with 0 documents.
    options.output_format = output_format_option::one_line_per_organizer;
    run_organizer_processing<fake_readers>(options, observer);
    by_file = records_by_file(observer.report);
    EXPECT_EQ(by_file["empty.pdf"].outcome, "exported");
    EXPECT_EQ(by_file["empty.pdf"].documents, 0u);
}

// Without --keep-going the first failure ends the run: what was read before
// it is not exported, what comes after it is not read.
TEST_F(processing_run, a_run_that_fails_reports_what_it_did_not_export_or_read) {
    testing::captured_log log(logging::level::info);
    testing::captured_standard_error quiet;
    write_pdfs({"a.pdf", "b.pdf", "c.pdf"});
    script().organizers["a.pdf"] = {"2024", {"W-2| Acme"}, false, false};
    script().organizers["b.pdf"] = {"2024", {}, true, false};
    script().organizers["c.pdf"] = {"2024", {"W-2| Acme"}, false, false};
    run_organizer_processing<fake_readers>(options_for(tax_software_option::drake), observer);

    const auto& report = observer.report;
    ASSERT_EQ(report.size(), 3u);
    // The report follows the folder's order, so the records before b and after it are found by
    // their position around it.
    const auto failed = std::find_if(report.begin(), report.end(), [](const auto& record) {
        return record.file_name == "b.pdf";
    });
    ASSERT_NE(failed, report.end());
    EXPECT_EQ(failed->outcome, "failed");
    const std::string failure = folder.shown("b.pdf") + ": not an organizer";
    EXPECT_EQ(failed->error, failure);
    // Read before the failure: not exported, and the failure is named in its error.
    for (auto record = report.begin(); record != failed; ++record) {
        EXPECT_EQ(record->outcome, "not exported");
        EXPECT_EQ(record->error, "the run ended without export: " + failure);
    }
    // After the failure: never read.
    for (auto record = failed + 1; record != report.end(); ++record) {
        EXPECT_EQ(record->outcome, "not read");
    }
}

// A folder of every kind of organizer: each one is accounted for in the
// final message (errors, warnings for damaged files, a summary line) and in
// the report.
TEST_F(processing_run, every_organizer_is_accounted_for) {
    testing::captured_log log(logging::level::info);
    write_pdfs({"listed.pdf", "later.pdf", "undated.pdf", "broken.pdf", "damaged.pdf"});
    script().organizers["listed.pdf"] = {"2024", {"W-2| Acme"}, false, false};
    script().organizers["later.pdf"] = {"2025", {"W-2| Acme"}, false, false};
    script().organizers["undated.pdf"] = {std::nullopt, {"W-2| Acme"}, false, false};
    script().organizers["broken.pdf"] = {"2024", {}, false, true};
    script().organizers["damaged.pdf"] = {"2024", {"K-1| Fund"}, false, false};
    // A damage entry: the file was repaired, and page 2 is listed with its cause.
    script().damage["damaged.pdf"] = {true,
                                      {{2,
                                        "could not be read: its entry in the page tree "
                                        "is no page (a missing or broken object)"}}};
    run_options options = options_for(tax_software_option::cch_axcess);
    options.keep_going = true;
    run_organizer_processing<fake_readers>(options, observer);

    // The damage text: the repair clause, then each unreadable page.
    const std::string problem =
        "repaired: some pages may be missing; page 2 could not be read: its entry in the page "
        "tree is no page (a missing or broken object)";
    // Errors come before warnings, then the summary. damaged.pdf counts once as exported and once
    // more as damaged.
    EXPECT_EQ(observer.last_message(),
              "error: Data exported to " + folder.shown("Document Request List.csv") +
                  "\n\nError: " + folder.shown("broken.pdf") +
                  ": page 1 cannot be read\nWarning: " + folder.shown("damaged.pdf") + ": " +
                  problem +
                  "\n\n5 organizers: 2 exported, 1 skipped (later year), 1 skipped (no year), 1 "
                  "failed, 1 damaged");
    const auto by_file = records_by_file(observer.report);
    // Damage does not stop the export.
    EXPECT_EQ(by_file.at("damaged.pdf").outcome, "exported");
    EXPECT_EQ(by_file.at("damaged.pdf").damage, problem);
    EXPECT_EQ(by_file.at("listed.pdf").damage, "");
    // The scripted organizers name no taxpayer e-mail: that is a reason of
    // the mark too, after the damage.
    EXPECT_EQ(by_file.at("damaged.pdf").problem(), problem + "; no taxpayer e-mail");
    EXPECT_EQ(by_file.at("listed.pdf").problem(), "no taxpayer e-mail");

    // The CSV report ends each row with a Problem column, and the JSON report has a "problem" key.
    for (const std::string extension : {"csv", "json"}) {
        SCOPED_TRACE(extension);
        const auto report_file = folder.path() / ("report." + extension);
        write_run_report(report_file, observer.report);
        const std::string written = testing::read_file(report_file);
        if (extension == "csv") {
            const auto rows = read_csv(report_file);
            EXPECT_EQ(rows.at(0).back(), "Problem");
            for (const auto& row : rows) {
                if (row.at(0) == "damaged.pdf") {
                    EXPECT_EQ(row.back(), problem + "; no taxpayer e-mail");
                }
            }
        } else {
            EXPECT_NE(written.find("\"problem\": \"" + problem + "; no taxpayer e-mail\""),
                      std::string::npos)
                << written;
        }
    }
}

// A sound run is still summed up; one damaged file alone makes it need the
// user's eye.
TEST_F(processing_run, the_summary_counts_only_the_outcomes_that_occurred) {
    testing::captured_log log(logging::level::info);
    write_pdfs({"a.pdf", "b.pdf"});
    script().organizers["a.pdf"] = {"2024", {"W-2| Acme"}, false, false};
    script().organizers["b.pdf"] = {"2024", {"W-2| Cole"}, false, false};
    run_organizer_processing<fake_readers>(options_for(tax_software_option::lacerte), observer);
    // Nothing failed, was damaged or was skipped, so the message keeps its strong weight.
    EXPECT_EQ(observer.last_message(), "strong: Data exported to " +
                                           folder.shown("Document Request List.csv") +
                                           "\n\n2 organizers: 2 exported");

    // A repair without unreadable pages still adds a warning and turns the message to error
    // weight.
    script().damage["b.pdf"] = {true, {}};
    run_organizer_processing<fake_readers>(options_for(tax_software_option::lacerte), observer);
    EXPECT_EQ(observer.last_message(),
              "error: Data exported to " + folder.shown("Document Request List.csv") +
                  "\n\nWarning: " + folder.shown("b.pdf") +
                  ": repaired: some pages may be missing\n\n2 organizers: 2 exported, 1 "
                  "damaged");
}

TEST(damage_problem, names_a_few_unreadable_pages_and_counts_the_rest) {
    document_damage damage;
    for (int page = 1; page <= 5; ++page) {
        damage.unreadable_pages.push_back({page, "takes longer than 20 s to read"});
    }
    // The first three pages are named with their causes and the rest are counted: five pages give
    // three clauses and "2 more". Empty damage gives "".
    EXPECT_EQ(damage_problem(damage),
              "page 1 takes longer than 20 s to read; page 2 takes longer than 20 s to read; page "
              "3 takes longer than 20 s to read; 2 more pages could not be read");
    EXPECT_EQ(damage_problem({}), "");
}

// An organizer whose pages the mapping does not recognise gives no
// documents: the message points to fitting the mapping file.
TEST_F(processing_run, an_organizer_without_a_recognised_page_brings_a_hint) {
    testing::captured_log log(logging::level::info);
    write_pdfs({"a.pdf", "b.pdf"});
    script().organizers["a.pdf"] = {"2024", {"W-2| Acme"}, false, false};
    script().organizers["b.pdf"] = {"2024", {}, false, false};
    // b yields no documents and no recognised page, which brings the hint before the summary.
    script().recognised_pages["b.pdf"] = 0;
    run_organizer_processing<fake_readers>(options_for(tax_software_option::drake), observer);
    EXPECT_NE(observer.last_message().find(
                  "\n\nHint: 1 organizer has no page that the mapping file recognises: the "
                  "mapping may not fit them. See \"Fitting a mapping file to a practice's "
                  "organizers\" in the README (sorvanta-cli fit).\n\n2 organizers: "),
              std::string::npos)
        << observer.last_message();
}

// A file name prefix made only of dots would name a hidden list: the run
// refuses it before it reads anything.
TEST_F(processing_run, a_prefix_made_only_of_dots_is_refused_before_any_reading) {
    testing::captured_log log(logging::level::info);
    testing::captured_standard_error standard_error;
    write_pdfs({"a.pdf"});
    script().organizers["a.pdf"] = {"2024", {"W-2| Acme"}, false, false};
    run_options options = options_for(tax_software_option::cch_axcess);
    options.document_file_name_override = "..";
    // ".." is refused before any reader is made: no calls, no new files.
    run_organizer_processing<fake_readers>(options, observer);
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{
                  "error: Error: the file name prefix \"..\" is made only of dots, which would "
                  "make the list a hidden file; choose a prefix with a letter or a digit",
                  "controls enabled"}));
    EXPECT_TRUE(script().calls.empty());
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"a.pdf"});
}

// In the per-client layout, an organizer whose name makes a client file's
// name too long for the file system fails alone: it is named and not
// exported, the other clients' files are written, and the run says so.
TEST_F(processing_run, a_client_file_name_too_long_fails_that_client_alone) {
    testing::captured_log log(logging::level::info);
    // "Document Request List " (22 characters), 245 x's and ".csv" (4) make 271 characters, more
    // than the 255 bytes that many file systems allow in a name.
    const std::string long_name(245, 'x');
    write_pdfs({"a.pdf", long_name + ".pdf", "b.pdf"});
    for (const std::string& name :
         {std::string("a.pdf"), long_name + ".pdf", std::string("b.pdf")}) {
        script().organizers[name] = {"2024", {"W-2| Acme"}, false, false};
    }
    run_options options = options_for(tax_software_option::cch_axcess);
    options.output_format = output_format_option::separate_files_per_client;
    run_organizer_processing<fake_readers>(options, observer);

    // Listed in byte order, upper-case 'D' first; only a and b got a client file.
    EXPECT_EQ(
        folder_entries(folder.path()),
        (std::vector<std::string>{"Document Request List a.csv", "Document Request List b.csv",
                                  "a.pdf", "b.pdf", long_name + ".pdf"}));
    const auto by_file = records_by_file(observer.report);
    EXPECT_EQ(by_file.at("a.pdf").outcome, "exported");
    EXPECT_EQ(by_file.at("b.pdf").outcome, "exported");
    const organizer_record& refused = by_file.at(long_name + ".pdf");
    EXPECT_EQ(refused.outcome, "not exported");
    const std::string refused_file =
        printable(shown_path(folder.location() + "Document Request List " + long_name + ".csv"));
    EXPECT_TRUE(refused.error.starts_with(refused_file + ": the file name is too long: "))
        << refused.error;
    EXPECT_TRUE(refused.error.ends_with("; it is the file of the organizer \"" + long_name +
                                        "\", whose list is not written"))
        << refused.error;
    // In this layout the message names the folder, and the refused client's error is listed below
    // it.
    EXPECT_EQ(observer.last_message(),
              "error: Data exported to " + printable(shown_path(folder.location())) +
                  "\n\nError: " + refused.error + "\n\n3 organizers: 2 exported, 1 not exported");
}

// A checked Wages page whose unread lines all lie by field W2 in row 1 at one box, so each text
// yields the same clause.
checked_page wages_page(int page_number, const std::vector<std::string>& unread_texts) {
    checked_page page;
    page.page_number = page_number;
    page.section_key = "Wages";
    for (const std::string& text : unread_texts) {
        unread_line line;
        line.text = text;
        line.box = {60, 144, 140, 156};
        line.field_number = 2;
        line.field_name = "W2";
        line.field_row = 1;
        line.offset_y = -12;
        page.lines.push_back(line);
    }
    return page;
}

// Text that no field reads, on the pages the readers harvested: each
// organizer with some is warned of, its record says where, and the list is
// still written; what stands on every page of a section is a printed label.
TEST_F(processing_run, text_that_no_field_reads_is_warned_of_and_labels_are_not) {
    testing::captured_log log(logging::level::info);
    write_pdfs({"a.pdf", "b.pdf", "c.pdf"});
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) {
        script().organizers[name] = {"2024", {"W-2| Acme"}, false, false};
    }
    // "Employer" stands on every wages page: a printed label.
    script().checked_pages["a.pdf"] = {wages_page(2, {"Employer", "Northwind Traders"})};
    // b's only unread text is the label, so b gets no warning.
    script().checked_pages["b.pdf"] = {wages_page(1, {"Employer"}), wages_page(3, {"Employer"})};
    script().checked_pages["c.pdf"] = {wages_page(4, {"Employer", "Contoso"})};
    run_organizer_processing<fake_readers>(options_for(tax_software_option::cch_axcess), observer);

    const std::string clause =
        "(Wages): text that no field reads, near W2 (row 1): has the form "
        "moved? see sorvanta-cli fit";
    // The summary counts a and c as the two with unread text.
    EXPECT_EQ(observer.last_message(),
              "error: Data exported to " + folder.shown("Document Request List.csv") +
                  "\n\nWarning: " + folder.shown("a.pdf") + ": page 2 " + clause +
                  "\nWarning: " + folder.shown("c.pdf") + ": page 4 " + clause +
                  "\n\n3 organizers: 3 exported, 2 with text that no field reads");
    const auto by_file = records_by_file(observer.report);
    EXPECT_EQ(by_file.at("a.pdf").unread_text, std::vector<std::string>{"page 2 " + clause});
    EXPECT_EQ(by_file.at("a.pdf").problem(), "page 2 " + clause + "; no taxpayer e-mail");
    EXPECT_TRUE(by_file.at("b.pdf").unread_text.empty());
    // Unread text is not damage.
    EXPECT_FALSE(by_file.at("a.pdf").damaged());
    // The list is still written.
    EXPECT_TRUE(std::filesystem::exists(output_csv()));
}

TEST(unread_text_clauses, name_a_few_pages_and_count_the_rest) {
    std::vector<checked_page> pages;
    for (int page = 1; page <= 5; ++page) {
        pages.push_back(wages_page(page, {"Acme"}));
    }
    unread_form_field lacking;
    lacking.name = "CSIEORG2024_381_13_1_5";
    lacking.value = "Ally Bank";
    lacking.shown = "section_id 13, field_id 5";
    // Page 2 keeps only the form field, so its clause names the field's shown text.
    pages[1].lines.clear();
    pages[1].form_fields = {lacking};
    // The first three pages are named and the other two are counted.
    EXPECT_EQ(unread_text_clauses(pages),
              (std::vector<std::string>{
                  "page 1 (Wages): text that no field reads, near W2 (row 1): has the form moved? "
                  "see sorvanta-cli fit",
                  "page 2 (Wages): a form field with a value that no field reads (section_id 13, "
                  "field_id 5): has the form changed? see sorvanta-cli fit",
                  "page 3 (Wages): text that no field reads, near W2 (row 1): has the form moved? "
                  "see sorvanta-cli fit",
                  "2 more pages with text that no field reads"}));
}

TEST(organizer_record, its_problem_gives_every_reason_of_its_mark_a_clause) {
    organizer_record record;
    record.outcome = organizer_outcome::exported;
    EXPECT_EQ(record.problem(), "");
    // Exported without a name or an e-mail: problem lists both while warning stays empty.
    record.without_taxpayer_name = true;
    record.without_taxpayer_email = true;
    EXPECT_EQ(record.problem(), "no taxpayer name; no taxpayer e-mail");
    EXPECT_EQ(record.warning(), "");
    record.damage = "repaired: some pages may be missing";
    record.unread_text = {
        "page 3 (Wages): text that no field reads, near W2: has the form "
        "moved? see sorvanta-cli fit"};
    EXPECT_EQ(record.warning(),
              "repaired: some pages may be missing; page 3 (Wages): text that no field reads, "
              "near W2: has the form moved? see sorvanta-cli fit");
    // problem is warning followed by the lacks.
    EXPECT_EQ(record.problem(), record.warning() + "; no taxpayer name; no taxpayer e-mail");
    // Not in the list: no row lacks a name or an e-mail.
    record.outcome = organizer_outcome::not_exported;
    EXPECT_EQ(record.problem(), record.warning());
}

// An organizer of another software than the one chosen fails, naming it,
// as an organizer that cannot be read does: the run ends there, or goes on
// past it.
TEST_F(processing_run, an_organizer_of_another_software_fails_naming_it) {
    testing::captured_log log(logging::level::info);
    write_pdfs({"a.pdf", "b.pdf"});
    // a has a later year and no documents, yet the software mismatch is what the run reports, as a
    // failure rather than a skip.
    script().organizers["a.pdf"] = {"2025", {}, false, false};
    script().organizers["b.pdf"] = {"2024", {"W-2| Acme"}, false, false};
    script().recognised_pages["a.pdf"] = 0;
    script().printed_by["a.pdf"] = tax_software_option::ultratax;
    const std::string error = "Error: " + folder.shown("a.pdf") +
                              ": this looks like an UltraTax organizer, not a CCH Axcess one: "
                              "choose UltraTax";

    run_organizer_processing<fake_readers>(options_for(tax_software_option::cch_axcess), observer);
    // Without keep_going the mismatch ends the run before b is read.
    EXPECT_EQ(observer.last_message(),
              "error: " + error + "\n\n2 organizers: 1 failed, 1 not read");
    EXPECT_EQ(records_by_file(observer.report).at("a.pdf").outcome, "failed");

    run_options going_on = options_for(tax_software_option::cch_axcess);
    going_on.keep_going = true;
    // With keep_going, b is exported and a's error follows the export message.
    run_organizer_processing<fake_readers>(going_on, observer);
    EXPECT_EQ(observer.last_message(), "error: Data exported to " +
                                           folder.shown("Document Request List.csv") + "\n\n" +
                                           error + "\n\n2 organizers: 1 exported, 1 failed");

    // Read by UltraTax's reader, whose construction fails for want of its
    // own form fields, a CCH organizer is named too.
    script().organizers["a.pdf"].fails_to_construct = true;
    script().printed_by["a.pdf"] = tax_software_option::cch_axcess;
    run_organizer_processing<fake_readers>(options_for(tax_software_option::ultratax), observer);
    EXPECT_NE(observer.last_message().find(
                  "\nError: " + folder.shown("a.pdf") +
                  ": this looks like a CCH organizer, not an UltraTax one: choose CCH Axcess or "
                  "CCH ProSystem fx\n"),
              std::string::npos)
        << observer.last_message();
}

// The run tells how far it is and what it wrote.
TEST_F(processing_run, tells_its_progress_and_the_file_it_wrote) {
    testing::captured_log log(logging::level::info);
    write_pdfs({"a.pdf", "b.pdf"});
    script().organizers["a.pdf"] = {"2024", {"W-2| Acme"}, false, false};
    run_organizer_processing<fake_readers>(options_for(tax_software_option::cch_axcess), observer);
    // Progress starts at "0 of 2" before the first organizer and moves one step per organizer, b
    // included although it has no script entry.
    EXPECT_EQ(observer.progress, (std::vector<std::string>{"0 of 2", "1 of 2", "2 of 2"}));
    // The written file is given in location form.
    EXPECT_EQ(observer.written,
              std::vector<std::string>{folder.location() + "Document Request List.csv"});
}

// Every reader of every loop is handed the run's one read-ahead, and no fit
// recorder: a run fits no mapping.
TEST_F(processing_run, hands_every_reader_the_run_s_read_ahead) {
    testing::captured_log log(logging::level::info);
    write_pdfs({"a.pdf", "b.pdf"});
    for (const auto& software : read_softwares) {
        SCOPED_TRACE(software);
        script() = {};
        run_organizer_processing<fake_readers>(options_for(software), observer);
        // One run context per organizer.
        ASSERT_EQ(script().runs.size(), 2u);
        EXPECT_NE(script().runs[0].read_ahead, nullptr);
        // Both readers get the same read-ahead object.
        EXPECT_EQ(script().runs[1].read_ahead, script().runs[0].read_ahead);
        for (const run_context& run : script().runs) {
            EXPECT_EQ(run.fit_recorder, nullptr);
        }
    }
}

// Stop: the run ends before the next page or organizer, writes nothing and
// says so; the controls come back.
TEST_F(processing_run, a_stopped_run_writes_nothing_and_says_so) {
    testing::captured_log log(logging::level::info);
    write_pdfs({"a.pdf", "b.pdf", "c.pdf"});
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) {
        script().organizers[name] = {"2024", {"W-2| Acme"}, false, false};
    }
    // 0 stops before a's page is shown, so a is "not read"; 1 lets a's page be shown, so a was
    // read but "not exported". c is never read in either case.
    for (const long pages_shown : {0L, 1L}) {
        SCOPED_TRACE(pages_shown);
        // A fresh observer, so the stop count and events start over.
        observer = {};
        observer.stop_after_status_texts = pages_shown;
        run_organizer_processing<fake_readers>(options_for(tax_software_option::ultratax),
                                               observer);
        EXPECT_EQ(observer.last_message(), "normal: Stopped: nothing was written");
        EXPECT_EQ(observer.events.back(), "controls enabled");
        EXPECT_FALSE(std::filesystem::exists(output_csv()));
        ASSERT_EQ(observer.report.size(), 3u);
        EXPECT_EQ(observer.report[0].outcome, pages_shown == 0 ? "not read" : "not exported");
        EXPECT_EQ(observer.report[2].outcome, "not read");
    }
}

}  // namespace
}  // namespace sorvanta
