// The window's side of a run: every call made on the worker thread is queued
// to the window's thread and applied there in the order it was made. The
// worker never waits for the window and never touches a widget.
#pragma once

#include "run_observer.hpp"

namespace sorvanta {

class app_organizers;

class window_observer : public run_observer {
public:
    explicit window_observer(app_organizers* window) : window_(window) {}

    void show_status_text(const std::string& text) override;
    void show_closing_message() override;
    void set_run_controls_enabled(bool enabled) override;

protected:
    void show_current_message(const std::string& message, tone message_tone) override;

private:
    // The window outlives every run: closing it during a run ends the
    // program, and its destructor waits for a finished worker.
    app_organizers* window_;
};

}  // namespace sorvanta
