/*
 * Hands each report of a run to the window without blocking the worker thread. Every call is
 * wrapped in a lambda and queued to the window's thread with QMetaObject::invokeMethod. The lambda
 * holds the window pointer and its own copies of the arguments, so the caller's strings and
 * vectors may change or vanish as soon as the call returns. Calls queued from one thread reach the
 * window in the order they were made.
 */
#include "window/window_observer.hpp"

#include <QMetaObject>
#include <iostream>

#include "base/text_utilities.hpp"
#include "window/app_organizers.hpp"
#include "window/window_texts.hpp"

namespace sorvanta {
namespace {

// Queued calls to one receiver from one thread are delivered in order.
template <class call>
void queue_to_window(app_organizers* window, call&& apply) {
    // A queued connection returns at once and runs the lambda later, in the window's event loop on
    // its own thread.
    QMetaObject::invokeMethod(window, std::forward<call>(apply), Qt::QueuedConnection);
}

}  // namespace

void window_observer::show_status_text(const std::string& text) {
    // The text is captured by value: the lambda owns its own copy until it runs.
    queue_to_window(window_, [window = window_, text] { window->show_status_text(text); });
}

void window_observer::show_closing_message() {
    queue_to_window(window_, [window = window_] { window->show_closing_message(); });
}

void window_observer::set_run_controls_enabled(bool enabled) {
    queue_to_window(window_,
                    [window = window_, enabled] { window->set_run_controls_enabled(enabled); });
}

// The records are copied into the lambda, so the worker may clear or reuse its vector right after
// this call.
void window_observer::show_run_report(const std::vector<organizer_record>& records) {
    queue_to_window(window_, [window = window_, records] { window->show_run_report(records); });
}

void window_observer::show_organizer_failure(const std::string& failure_text,
                                             const std::string& summary) {
    // Also written to standard error at once, on the calling thread, as printable lines.
    std::cerr << printable_lines(failure_text) << std::endl;
    // The message reads "Error: {failure}", then a blank line, then the hint to tick the skip
    // option. with_summary adds the summary to that message.
    update_current_message(
        with_summary("Error: " + failure_text + "\n\n" + window_texts::skip_unreadable_pointer,
                     summary),
        tone::error);
}

void window_observer::show_run_progress(std::size_t done, std::size_t total) {
    queue_to_window(window_,
                    [window = window_, done, total] { window->show_run_progress(done, total); });
}

void window_observer::show_written_output(const std::string& path) {
    queue_to_window(window_, [window = window_, path] { window->show_written_output(path); });
}

void window_observer::show_current_message(const std::string& message, tone message_tone) {
    // The message and its tone are copied, as in the other calls.
    queue_to_window(window_, [window = window_, message, message_tone] {
        window->show_current_message(message, message_tone);
    });
}

}  // namespace sorvanta
