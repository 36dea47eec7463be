#include "run/run_observer.hpp"

#include <iostream>

#include "base/logging.hpp"
#include "base/text_utilities.hpp"

namespace sorvanta {

void run_observer::update_current_message(const std::string& message, tone message_tone) {
    // File names are not always UTF-8 and may hold control characters; what
    // is shown is UTF-8 that cannot steer a terminal.
    const std::string shown = printable_lines(message);
    logging::root().info("Current Organizer Message: " + shown);
    show_current_message(shown, message_tone);
}

void run_observer::show_run_failure(const std::string& failure_text, const std::string& summary) {
    // A failure is one line, whatever a library's message quoting a file holds.
    const std::string shown = printable(failure_text);
    std::cerr << shown << std::endl;
    update_current_message(with_summary("Error: " + shown, summary), tone::error);
}

std::string with_summary(const std::string& message, const std::string& summary) {
    return summary.empty() ? message : message + "\n\n" + summary;
}

}  // namespace sorvanta
