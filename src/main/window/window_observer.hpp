// The window's side of a run: every call made on the worker thread is queued
// to the window's thread and applied there in the order it was made. The
// worker never waits for the window and never touches a widget.
#pragma once

#include <atomic>
#include <string>

#include "run/run_observer.hpp"

namespace sorvanta {

class app_organizers;

class window_observer : public run_observer {
public:
    explicit window_observer(app_organizers* window) : window_(window) {}

    // On the window's thread, before the run's worker starts: forgets an
    // earlier stop.
    void begin_run() { stop_requested_.store(false, std::memory_order_release); }
    // On the window's thread: the run stops before its next page or
    // organizer.
    void request_stop() { stop_requested_.store(true, std::memory_order_release); }

    void show_status_text(const std::string& text) override;
    void show_closing_message() override;
    void set_run_controls_enabled(bool enabled) override;
    void show_run_report(const std::vector<organizer_record>& records) override;
    // Also points to "Skip organizers that cannot be read", which would have
    // gone past the organizer.
    void show_organizer_failure(const std::string& failure_text,
                                const std::string& summary) override;
    void show_run_progress(std::size_t done, std::size_t total) override;
    void show_written_output(const std::string& path) override;
    bool stop_requested() const override { return stop_requested_.load(std::memory_order_acquire); }

protected:
    void show_current_message(const std::string& message, tone message_tone) override;

private:
    // The window outlives every run: closing it during a run ends the
    // program, and its destructor stops and waits for the worker.
    app_organizers* window_;
    std::atomic<bool> stop_requested_{false};
};

}  // namespace sorvanta
