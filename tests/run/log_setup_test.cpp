/*
 * Tests the console and support-log setup of the logging module against a real log file in a
 * temporary folder. configure_console_logging sends records at or above its level to standard
 * error, in a short form and, unless short_only is asked for, once more behind a timestamp.
 * handler_configure_logger(true, stamp) opens organizer.log in the current folder and appends
 * start lines to it, while handler_configure_logger(false, …) removes every handler, the console's
 * included. The fixture makes the temporary folder current and clears the handlers, so each test
 * sees only the handlers it adds and the log lands where support_log_lines reads it.
 */
#include "run/log_setup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "support/captured_standard_error.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta {
namespace {

// Matches the long form's prefix: a date, a time with milliseconds after a comma, and " - ". That
// is 26 characters in all (10 + 1 + 8 + 4 + 3), which is why the lines below are cut at 26.
const std::string long_form_time = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} - )";

// Splits on '\n' and keeps only terminated lines: "a\nb\n" gives {"a", "b"}, a trailing piece
// without a newline, as in "a\nb", is dropped, and "" gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Each test starts without handlers in a fresh current directory and leaves
// both as it found them.
class log_setup : public ::testing::Test {
protected:
    // Saves the current folder and the root level before changing them, so TearDown can put both
    // back. Removing the handlers keeps handlers left by earlier tests out of this test's console
    // and log.
    void SetUp() override {
        previous_directory_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
        previous_level_ = logging::root_level();
        logging::remove_all_handlers();
    }
    // The handlers are removed before the old folder is made current again, so organizer.log is
    // closed while folder_ still exists; folder_ itself is destroyed only after TearDown.
    void TearDown() override {
        logging::remove_all_handlers();
        logging::set_root_level(previous_level_);
        std::filesystem::current_path(previous_directory_);
    }

    std::vector<std::string> support_log_lines() const {
        return lines_of(testing::read_file(folder_.path() / "organizer.log"));
    }

    testing::temporary_directory folder_;

private:
    std::filesystem::path previous_directory_;
    logging::level previous_level_ = logging::level::warning;
};

// The debug record falls below the info level and is dropped. Each of the other two records gives
// a short line followed by its long line, hence four lines.
TEST_F(log_setup, console_gets_every_record_in_short_then_long_form) {
    testing::captured_standard_error console;
    configure_console_logging(logging::level::info);
    logging::root().debug("below the level");
    logging::root().info("Processing Organizers for Drake");
    logging::logger("resources.cch_organizer").warning("No year");

    const auto lines = lines_of(console.text());
    // Stops before indexing if the count is off, and prints the whole captured text.
    ASSERT_EQ(lines.size(), 4u) << console.text();
    EXPECT_EQ(lines[0], "root - INFO - Processing Organizers for Drake");
    EXPECT_TRUE(std::regex_match(
        lines[1], std::regex(long_form_time + "root - INFO - Processing Organizers for Drake")))
        << lines[1];
    EXPECT_EQ(lines[2], "resources.cch_organizer - WARNING - No year");
    EXPECT_TRUE(std::regex_match(
        lines[3], std::regex(long_form_time + R"(resources\.cch_organizer - WARNING - No year)")))
        << lines[3];
}

// The command line's console: every record once, in the short form.
TEST_F(log_setup, short_only_console_gets_every_record_once) {
    testing::captured_standard_error console;
    configure_console_logging(logging::level::info, console_forms::short_only);
    logging::root().debug("below the level");
    logging::root().info("Processing Organizers for Drake");
    logging::logger("resources.cch_organizer").warning("No year");

    EXPECT_EQ(lines_of(console.text()),
              (std::vector<std::string>{"root - INFO - Processing Organizers for Drake",
                                        "resources.cch_organizer - WARNING - No year"}));
}

TEST_F(log_setup, support_log_starts_with_version_year_and_timestamp) {
    // The "Year: 2024" start line is a debug record, so it is written only when the root level is
    // debug; at info the log starts with two start lines instead of three.
    const std::pair<logging::level, bool> cases[] = {{logging::level::debug, true},
                                                     {logging::level::info, false}};
    for (const auto& [root_level, has_year_line] : cases) {
        SCOPED_TRACE(std::string(logging::level_name(root_level)));
        // Closed before it is removed, which Windows refuses while it is open.
        logging::remove_all_handlers();
        // The log is appended to across starts, so each case deletes it to read only its own start
        // lines.
        std::filesystem::remove(folder_.path() / "organizer.log");
        logging::set_root_level(root_level);

        handler_configure_logger(true, 1714572207);
        logging::root().info("after the start");

        std::vector<std::string> expected = {"root - INFO - Logging Started Sorvanta v.2024.0.7"};
        if (has_year_line) {
            expected.push_back("root - DEBUG - Year: 2024");
        }
        expected.push_back("root - INFO - Timestamp: 1714572207");
        expected.push_back("root - INFO - after the start");
        const auto lines = support_log_lines();
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            // The first 26 characters must be the timestamp prefix; everything after it is
            // compared exactly.
            EXPECT_TRUE(std::regex_match(lines[i].substr(0, 26), std::regex(long_form_time)))
                << lines[i];
            EXPECT_EQ(lines[i].substr(26), expected[i]);
        }
    }
}

TEST_F(log_setup, unticking_silences_everything_and_ticking_again_appends) {
    testing::captured_standard_error console;
    configure_console_logging(logging::level::info);
    handler_configure_logger(true, 1);
    // The console setup and the support log together give three handlers.
    EXPECT_EQ(logging::handler_count(), 3u);

    // Unticking removes every handler, the console's too, so even a critical record reaches
    // neither the console nor the log.
    handler_configure_logger(false, 1);
    EXPECT_EQ(logging::handler_count(), 0u);
    const std::string console_before = console.text();
    logging::root().critical("nobody hears this");
    EXPECT_EQ(console.text(), console_before);

    // Ticking again adds back only the log's handler.
    handler_configure_logger(true, 2);
    EXPECT_EQ(logging::handler_count(), 1u);
    EXPECT_EQ(console.text(), console_before);  // the console stays silent

    const auto lines = support_log_lines();
    // Lines are matched by their ending because each one starts with a timestamp.
    const auto count_of = [&](const std::string& ending) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.ends_with(ending); });
    };
    // Two start lines mean the second start appended to the file instead of truncating it.
    EXPECT_EQ(count_of("Logging Started Sorvanta v.2024.0.7"), 2);
    EXPECT_EQ(count_of("nobody hears this"), 0);
    EXPECT_TRUE(lines.back().ends_with("Timestamp: 2")) << lines.back();
}

TEST_F(log_setup, a_log_that_cannot_be_opened_fails_naming_the_file) {
    // A folder standing where the log file should be makes opening the log fail.
    std::filesystem::create_directory(folder_.path() / "organizer.log");
    try {
        handler_configure_logger(true, 1);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("organizer.log"), std::string::npos)
            << error.what();
    }
    // The failed start leaves no handler behind.
    EXPECT_EQ(logging::handler_count(), 0u);
}

}  // namespace
}  // namespace sorvanta
