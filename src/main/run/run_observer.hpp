// What a processing run and its readers may ask of whoever started the run.
// The window queues every call to its own thread; the command line prints.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "organizer_foundations/reader_contract.hpp"
#include "run/run_report.hpp"

namespace sorvanta {

// The status line's colour state.
enum class tone { normal, strong, error };

class run_observer : public progress_display {
public:
    // Shows the message with its tone and logs it at info level as
    // "Current Organizer Message: {message}", both as printable text (a file
    // name that is not UTF-8 is shown repaired, a control character as an
    // escape; see printable_lines); the log, whose records are one line
    // each, shows the message's own line feeds as escapes too.
    void update_current_message(const std::string& message, tone message_tone);
    // show_status_text (page progress) comes from progress_display.
    virtual void show_closing_message() = 0;
    // Enables or disables "Process Organizers" and "Set path to organizers".
    virtual void set_run_controls_enabled(bool enabled) = 0;
    // What became of each PDF of the folder, once the run has ended (before
    // the run controls are enabled again), however it ended. The window
    // shows it as its results table; the command line writes it on request.
    virtual void show_run_report(const std::vector<organizer_record>& /*records*/) {}
    // A failure that ended the run: shown as "Error: {failure text}" in error
    // tone, with the run's summary line (see run_summary) below an empty
    // line when there is one. Unless overridden, the failure text is also
    // written to the standard error stream first, for the window's console.
    virtual void show_run_failure(const std::string& failure_text, const std::string& summary);
    // A failure of one organizer that ended the run, which a run that goes
    // past unreadable organizers would not have done. Unless overridden,
    // shown as any other failure.
    virtual void show_organizer_failure(const std::string& failure_text,
                                        const std::string& summary) {
        show_run_failure(failure_text, summary);
    }
    // How many organizers of the folder are done, at the start of each and
    // at the end of the run's loop.
    virtual void show_run_progress(std::size_t /*done*/, std::size_t /*total*/) {}
    // The list a run has written: its file, or the folder of the per-client
    // files; before the final message is shown.
    virtual void show_written_output(const std::string& /*path*/) {}

protected:
    virtual void show_current_message(const std::string& message, tone message_tone) = 0;
};

// The message, an empty line and the summary; the message alone without one.
std::string with_summary(const std::string& message, const std::string& summary);

}  // namespace sorvanta
