#include "window_observer.hpp"

#include <QMetaObject>

#include "app_organizers.hpp"

namespace sorvanta {
namespace {

// Queued calls to one receiver from one thread are delivered in order.
template <class call>
void queue_to_window(app_organizers* window, call&& apply) {
    QMetaObject::invokeMethod(window, std::forward<call>(apply), Qt::QueuedConnection);
}

}  // namespace

void window_observer::show_status_text(const std::string& text) {
    queue_to_window(window_, [window = window_, text] { window->show_status_text(text); });
}

void window_observer::show_closing_message() {
    queue_to_window(window_, [window = window_] { window->show_closing_message(); });
}

void window_observer::set_run_controls_enabled(bool enabled) {
    queue_to_window(window_,
                    [window = window_, enabled] { window->set_run_controls_enabled(enabled); });
}

void window_observer::show_current_message(const std::string& message, tone message_tone) {
    queue_to_window(window_, [window = window_, message, message_tone] {
        window->show_current_message(message, message_tone);
    });
}

}  // namespace sorvanta
