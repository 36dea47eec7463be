/*
 * Implements the command line's run observer by routing each run message by its tone and by
 * progress_form. Status texts and normal-tone messages are progress: they go to the progress
 * stream, either a line each or one line rewritten in place with a carriage return. Success and
 * error messages are outcomes: the progress line is blanked, the message goes to the result
 * stream, and its tone is kept for the exit status. file_message_ joins the latest file message to
 * page progress, and progress_line_length_ sets how much padding covers the previous line.
 */
#include "cli/printing_observer.hpp"

#include <ostream>

#include "base/platform.hpp"
#include "base/text_utilities.hpp"

namespace sorvanta::cli {
namespace {

// "Org: Smith | Processing page 3 of 30" gives "page 3 of 30"; another text
// gives nothing.
std::optional<std::string> page_of_progress_text(const std::string& text) {
    const std::string marker = " | Processing ";
    // rfind takes the last marker, so an earlier " | Processing " inside the organizer's name does
    // not cut the page text short.
    const std::size_t at = text.rfind(marker);
    if (!text.starts_with("Org: ") || at == std::string::npos) {
        return std::nullopt;
    }
    return text.substr(at + marker.size());
}

}  // namespace

printing_observer::printing_observer(progress_form progress, std::ostream& result,
                                     std::ostream& progress_stream)
    : progress_(progress), result_(result), progress_stream_(progress_stream) {}

void printing_observer::show_status_text(const std::string& text) {
    if (progress_ == progress_form::lines) {
        progress_stream_ << text << std::endl;
    } else if (progress_ == progress_form::one_line) {
        const std::optional<std::string> page = page_of_progress_text(text);
        // With file message "Processing 3 of 20: Smith.pdf" this shows "Processing 3 of 20:
        // Smith.pdf, page 3 of 30"; before any file message, or for any other text, the text is
        // shown as it is.
        show_progress_line(page && !file_message_.empty() ? file_message_ + ", " + *page : text);
    }
}

void printing_observer::show_current_message(const std::string& message, tone message_tone) {
    if (message_tone == tone::normal) {
        // Kept in every form, including none, so that later page texts in one_line form have a
        // file message to join.
        file_message_ = message;
        if (progress_ == progress_form::lines) {
            progress_stream_ << message << std::endl;
        } else if (progress_ == progress_form::one_line) {
            show_progress_line(message);
        }
        return;
    }
    // Blanks the rewritten line first; otherwise the outcome would land after leftover progress
    // text when both streams share a terminal.
    clear_progress_line();
    result_ << message << std::endl;
    last_tone_ = message_tone;
}

void printing_observer::show_run_failure(const std::string& failure_text,
                                         const std::string& summary) {
    // A failure is one line, whatever a library's message quoting a file holds.
    update_current_message(with_summary("Error: " + printable(failure_text), summary), tone::error);
}

void printing_observer::show_run_report(const std::vector<organizer_record>& records) {
    records_ = records;
}

// Blanks over the rest of a longer previous line; no terminal escapes.
void printing_observer::show_progress_line(const std::string& line) {
    std::string shown = "\r" + line;
    if (line.size() < progress_line_length_) {
        shown.append(progress_line_length_ - line.size(), ' ');
    }
    progress_stream_ << shown << std::flush;
    // The unpadded length is stored, since only the visible text must be covered next time.
    progress_line_length_ = line.size();
}

void printing_observer::clear_progress_line() {
    // In lines and none forms nothing is ever rewritten, so the length stays 0 and no stray
    // carriage returns are written.
    if (progress_line_length_ == 0) {
        return;
    }
    progress_stream_ << "\r" << std::string(progress_line_length_, ' ') << "\r" << std::flush;
    progress_line_length_ = 0;
}

bool standard_error_is_terminal() {
    return platform::is_terminal(stderr);
}

progress_form progress_on_standard_error(bool quiet) {
    if (quiet) {
        return progress_form::none;
    }
    return standard_error_is_terminal() ? progress_form::one_line : progress_form::lines;
}

}  // namespace sorvanta::cli
