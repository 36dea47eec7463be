#include "printing_observer.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "support/captured_log.hpp"
#include "support/captured_standard_error.hpp"

namespace sorvanta::cli {
namespace {

class captured_standard_output {
public:
    captured_standard_output() : previous_(std::cout.rdbuf(text_.rdbuf())) {}
    ~captured_standard_output() { std::cout.rdbuf(previous_); }
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* previous_;
};

void tell_a_short_run(printing_observer& observer) {
    observer.update_current_message("Processing 1 of 1: a.pdf", tone::normal);
    observer.show_status_text("Org: a | Processing page 1 of 12");
    observer.show_status_text("Org: a | Processing page 2 of 12");
    observer.update_current_message("Data exported to /f//Document Request List", tone::strong);
    observer.show_closing_message();
}

TEST(printing_observer, messages_go_to_standard_output_and_progress_to_standard_error) {
    testing::captured_log log(logging::level::warning);
    captured_standard_output output;
    testing::captured_standard_error progress;
    printing_observer observer(false);
    EXPECT_FALSE(observer.last_tone().has_value());
    tell_a_short_run(observer);
    EXPECT_EQ(output.text(),
              "Processing 1 of 1: a.pdf\nData exported to /f//Document Request List\n");
    EXPECT_EQ(progress.text(),
              "Org: a | Processing page 1 of 12\nOrg: a | Processing page 2 of 12\n");
    EXPECT_EQ(observer.last_tone(), tone::strong);
}

TEST(printing_observer, on_a_terminal_progress_rewrites_one_line_and_is_cleared) {
    testing::captured_log log(logging::level::warning);
    captured_standard_output output;
    testing::captured_standard_error progress;
    printing_observer observer(true);
    observer.show_status_text("Org: longer name | Processing page 9 of 12");
    observer.show_status_text("Org: a | Processing page 10 of 12");
    observer.update_current_message("No data", tone::error);

    const std::string first = "Org: longer name | Processing page 9 of 12";
    const std::string second = "Org: a | Processing page 10 of 12";
    EXPECT_EQ(progress.text(), "\r" + first + "\r" + second +
                                   std::string(first.size() - second.size(), ' ') + "\r" +
                                   std::string(second.size(), ' ') + "\r");
    EXPECT_EQ(output.text(), "No data\n");
    EXPECT_EQ(observer.last_tone(), tone::error);
}

}  // namespace
}  // namespace sorvanta::cli
