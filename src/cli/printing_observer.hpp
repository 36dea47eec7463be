// The command line's run_observer. Standard output carries the result: the
// run's outcome (a message in success or error tone). Progress (the
// "Processing 3 of 20: Smith.pdf" messages and page progress) goes to
// standard error: one line rewritten in place on a terminal, a line per
// message otherwise (what scripts and logs read), or nothing at all. The
// run report is kept for the run command to write. Used on the thread that
// runs the run.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "run/run_observer.hpp"

namespace sorvanta::cli {

enum class progress_form {
    lines,     // every message and page progress text on a line of its own
    one_line,  // "Processing 57 of 200: Smith.pdf, page 3 of 30", rewritten in place
    none,      // --quiet
};

class printing_observer : public run_observer {
public:
    // Both streams are borrowed for the observer's life.
    printing_observer(progress_form progress, std::ostream& result, std::ostream& progress_stream);

    void show_status_text(const std::string& text) override;
    // The window's closing words are not printed: the outcome is the last line.
    void show_closing_message() override {}
    // Nothing to enable: one run per process.
    void set_run_controls_enabled(bool) override {}
    void show_run_report(const std::vector<organizer_record>& records) override;
    // Shown once, as the final message on standard output.
    void show_run_failure(const std::string& failure_text, const std::string& summary) override;

    // The tone of the last outcome shown; nullopt when none was (GoSystem).
    std::optional<tone> last_tone() const { return last_tone_; }
    // The run report, once the run has ended; empty before.
    const std::vector<organizer_record>& run_report_records() const { return records_; }
    // Clears the progress line of a terminal, before a command prints its
    // result itself.
    void end_progress() { clear_progress_line(); }

protected:
    // A message in normal tone is progress; one in success or error tone is
    // the outcome.
    void show_current_message(const std::string& message, tone message_tone) override;

private:
    void show_progress_line(const std::string& line);
    void clear_progress_line();

    progress_form progress_;
    std::ostream& result_;
    std::ostream& progress_stream_;
    std::string file_message_;  // the latest "Processing n of N: file"
    std::size_t progress_line_length_ = 0;
    std::optional<tone> last_tone_;
    std::vector<organizer_record> records_;
};

// True when the standard error stream is a terminal.
bool standard_error_is_terminal();

// The progress form for standard error: none when quiet, else one line on a
// terminal and a line per message otherwise.
progress_form progress_on_standard_error(bool quiet);

}  // namespace sorvanta::cli
