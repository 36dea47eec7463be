/*
 * Tests that printing_observer sends the run's outcome to the result stream and progress to the
 * progress stream. Each stream is an ostringstream, so the tests compare the exact text written. A
 * scripted run is replayed once for each progress form: separate lines, one line rewritten in
 * place, or nothing. Further tests cover a failure that ends the run and the run report the
 * observer keeps.
 */
#include "cli/printing_observer.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "support/captured_log.hpp"

namespace sorvanta::cli {
namespace {

// Replays two files with page updates and then a strong-toned export message. The expectations
// below show that the normal-toned messages and the status text go to progress, and only the
// strong message reaches the result.
void tell_a_short_run(printing_observer& observer) {
    observer.update_current_message("Processing 1 of 2: a.pdf", tone::normal);
    observer.show_status_text("Org: a | Processing page 1 of 12");
    observer.show_status_text("Org: a | Processing page 2 of 12");
    observer.update_current_message("Processing 2 of 2: b.pdf", tone::normal);
    observer.show_status_text("Org: b | Processing page 1 of 3");
    observer.update_current_message("Data exported to /f//Document Request List", tone::strong);
    observer.show_closing_message();
}

// One row per progress form, holding the exact progress text that form must write for
// tell_a_short_run.
struct progress_case {
    const char* description;
    progress_form form;
    std::string progress;
};

// Standard output carries the outcome alone, whatever the progress form.
TEST(printing_observer, the_outcome_goes_to_standard_output_and_progress_to_standard_error) {
    testing::captured_log log(logging::level::warning);
    const std::string line_1 = "Processing 1 of 2: a.pdf";
    const std::string line_2 = "Processing 1 of 2: a.pdf, page 1 of 12";
    const std::string line_3 = "Processing 1 of 2: a.pdf, page 2 of 12";
    const std::string line_4 = "Processing 2 of 2: b.pdf";
    const std::string line_5 = "Processing 2 of 2: b.pdf, page 1 of 3";
    // In the one-line row, line_3 (38 characters) is followed by line_4 (24), so 14 blanks pad it.
    // line_5 (37) is longer than line_4 and needs none, and 37 blanks clear it at the end. The
    // "Org:" status text appears here as ", page N of M" appended to the current message.
    const std::vector<progress_case> cases = {
        {"not a terminal: a line per message", progress_form::lines,
         "Processing 1 of 2: a.pdf\nOrg: a | Processing page 1 of 12\n"
         "Org: a | Processing page 2 of 12\nProcessing 2 of 2: b.pdf\n"
         "Org: b | Processing page 1 of 3\n"},
        // Each line is written over the one before, blanks cover what a
        // longer line leaves, and the last is cleared before the outcome.
        {"a terminal: one line rewritten", progress_form::one_line,
         "\r" + line_1 + "\r" + line_2 + "\r" + line_3 + "\r" + line_4 +
             std::string(line_3.size() - line_4.size(), ' ') + "\r" + line_5 + "\r" +
             std::string(line_5.size(), ' ') + "\r"},
        {"quiet: nothing", progress_form::none, ""},
    };
    // Each row gets fresh streams and a fresh observer, so no text or tone carries over between
    // forms.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        std::ostringstream result;
        std::ostringstream progress;
        printing_observer observer(row.form, result, progress);
        // No tone exists until the first message is shown.
        EXPECT_FALSE(observer.last_tone().has_value());
        tell_a_short_run(observer);
        // The result text is the same for every form: only the strong message, ended by a newline.
        EXPECT_EQ(result.str(), "Data exported to /f//Document Request List\n");
        EXPECT_EQ(progress.str(), row.progress);
        // last_tone follows the last update, which is the strong export message.
        EXPECT_EQ(observer.last_tone(), tone::strong);
    }
}

// show_run_failure writes "Error: " before the failure, then a blank line and the summary to the
// result stream. Progress keeps only the line shown before the failure, and the tone becomes
// error.
TEST(printing_observer, a_failure_that_ends_the_run_is_the_last_line_of_the_result_alone) {
    testing::captured_log log(logging::level::warning);
    std::ostringstream result;
    std::ostringstream progress;
    printing_observer observer(progress_form::lines, result, progress);
    observer.update_current_message("Processing 1 of 1: a.pdf", tone::normal);
    observer.show_run_failure("/f/a.pdf: not an organizer", "1 organizer: 1 failed");
    EXPECT_EQ(result.str(), "Error: /f/a.pdf: not an organizer\n\n1 organizer: 1 failed\n");
    EXPECT_EQ(progress.str(), "Processing 1 of 1: a.pdf\n");
    EXPECT_EQ(observer.last_tone(), tone::error);
}

// Records are kept as shown, and the outcome enum is read back as the text "exported".
TEST(printing_observer, keeps_the_run_report) {
    testing::captured_log log(logging::level::warning);
    std::ostringstream result;
    std::ostringstream progress;
    printing_observer observer(progress_form::none, result, progress);
    EXPECT_TRUE(observer.run_report_records().empty());
    organizer_record record;
    record.file_name = "a.pdf";
    record.outcome = organizer_outcome::exported;
    observer.show_run_report({record});
    ASSERT_EQ(observer.run_report_records().size(), 1u);
    EXPECT_EQ(observer.run_report_records().front().outcome, "exported");
}

}  // namespace
}  // namespace sorvanta::cli
