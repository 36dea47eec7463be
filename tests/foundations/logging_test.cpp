/*
 * Tests the logging module: level names are parsed in any case with aliases, lines are formatted
 * in a short or a long form, and messages pass the root level before each handler's own threshold.
 * Each test builds a captured_log with a level and reads back the lines it collected; the tests
 * treat that level as the root level for the test. The last test removes every handler and checks
 * that nothing is written afterwards.
 */
#include "base/logging.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "support/captured_log.hpp"

namespace sorvanta::logging {
namespace {

TEST(logging, parses_level_names_in_any_case_with_aliases) {
    const std::pair<std::string, level> cases[] = {
        {"debug", level::debug},    {"INFO", level::info},     {"Warning", level::warning},
        {"warn", level::warning},   {"error", level::error},   {"CRITICAL", level::critical},
        {"fatal", level::critical}, {"notset", level::notset},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(parse_level(name), expected);
    }
    EXPECT_FALSE(parse_level("verbose").has_value());
    // An empty name gives no level at all; it is not read as notset.
    EXPECT_FALSE(parse_level("").has_value());
}

TEST(logging, writes_short_and_long_forms) {
    EXPECT_EQ(format_line(line_form::short_form, "root", level::warning, "Careful"),
              "root - WARNING - Careful");
    const std::string long_line =
        format_line(line_form::long_form, "resources.cch_organizer", level::info, "Go");
    // The timestamp differs on each run, so only its shape is matched: date, time, then three
    // digits of milliseconds after a comma.
    EXPECT_TRUE(std::regex_match(
        long_line,
        std::regex(
            R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} - resources\.cch_organizer - INFO - Go)")))
        << long_line;
}

TEST(logging, root_level_filters_before_handlers) {
    testing::captured_log log(level::info);
    const logger reader_logger("resources.cch_organizer");
    // Debug is below the root level of info, so this line is dropped before any handler sees it.
    reader_logger.debug("hidden");
    reader_logger.info("shown");
    root().error("also shown");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"resources.cch_organizer - INFO - shown",
                                                     "root - ERROR - also shown"}));
    EXPECT_FALSE(root_level_is_debug());
}

TEST(logging, handler_threshold_applies_after_root_level) {
    // With notset the root lets every level through, so only the handler thresholds filter.
    testing::captured_log log(level::notset);
    auto errors_only =
        std::make_shared<testing::line_collector>(level::error, line_form::short_form);
    add_handler(errors_only);
    root().debug("everything passes the root");
    root().error("bad");
    // The captured log takes both lines, while the error-only collector keeps just the one at
    // error.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(errors_only->lines, (std::vector<std::string>{"root - ERROR - bad"}));
}

TEST(logging, removing_handlers_silences_everything) {
    testing::captured_log log(level::debug);
    // This also removes the captured log's own handler, so even a critical line reaches nobody.
    remove_all_handlers();
    root().critical("nobody hears this");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(handler_count(), 0u);
}

}  // namespace
}  // namespace sorvanta::logging
