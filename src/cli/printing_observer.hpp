// The command line's run_observer: status messages on standard output as they
// come, page progress on standard error (one updating line on a terminal,
// plain lines otherwise). Used on the thread that runs the run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "run_observer.hpp"

namespace sorvanta::cli {

class printing_observer : public run_observer {
public:
    // progress_on_terminal: rewrite one line of page progress in place.
    explicit printing_observer(bool progress_on_terminal);

    void show_status_text(const std::string& text) override;
    // The window's closing words are not printed: the outcome is the last line.
    void show_closing_message() override {}
    // Nothing to enable: one run per process.
    void set_run_controls_enabled(bool) override {}

    // The tone of the last message shown; nullopt when none was (GoSystem).
    std::optional<tone> last_tone() const { return last_tone_; }

protected:
    void show_current_message(const std::string& message, tone message_tone) override;

private:
    void clear_progress_line();

    bool progress_on_terminal_;
    std::size_t progress_line_length_ = 0;
    std::optional<tone> last_tone_;
};

// True when the standard error stream is a terminal.
bool standard_error_is_terminal();

}  // namespace sorvanta::cli
