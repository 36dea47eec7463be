// A run_observer that records what a run tells it, in order, as short texts:
//   "normal: {message}", "strong: {message}", "error: {message}",
//   "status: {text}", "closing", "controls enabled", "controls disabled".
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "run/run_observer.hpp"

namespace sorvanta::testing {

inline std::string tone_name(tone message_tone) {
    switch (message_tone) {
        case tone::strong:
            return "strong";
        case tone::error:
            return "error";
        case tone::normal:
            break;
    }
    return "normal";
}

class recording_observer : public run_observer {
public:
    void show_status_text(const std::string& text) override { events.push_back("status: " + text); }
    void show_closing_message() override { events.push_back("closing"); }
    void set_run_controls_enabled(bool enabled) override {
        events.push_back(enabled ? "controls enabled" : "controls disabled");
    }

    // The messages shown with their tones, without page progress and the rest.
    std::vector<std::string> messages() const {
        std::vector<std::string> shown;
        for (const auto& event : events) {
            if (event.starts_with("normal: ") || event.starts_with("strong: ") ||
                event.starts_with("error: ")) {
                shown.push_back(event);
            }
        }
        return shown;
    }
    std::string last_message() const {
        const auto shown = messages();
        return shown.empty() ? "" : shown.back();
    }

    void show_run_report(const std::vector<organizer_record>& records) override {
        report = records;
    }
    void show_run_progress(std::size_t done, std::size_t total) override {
        progress.push_back(std::to_string(done) + " of " + std::to_string(total));
    }
    void show_written_output(const std::string& path) override { written.push_back(path); }
    // A user who presses Stop once the run has shown that many page
    // progress texts.
    bool stop_requested() const override {
        return stop_after_status_texts &&
               std::count_if(events.begin(), events.end(), [](const std::string& event) {
                   return event.starts_with("status: ");
               }) >= *stop_after_status_texts;
    }

    std::vector<std::string> events;
    // The run report, once the run has ended; kept apart from the events.
    std::vector<organizer_record> report;
    // "{done} of {total}", as the run tells it.
    std::vector<std::string> progress;
    std::vector<std::string> written;
    std::optional<long> stop_after_status_texts;

protected:
    void show_current_message(const std::string& message, tone message_tone) override {
        events.push_back(tone_name(message_tone) + ": " + message);
    }
};

}  // namespace sorvanta::testing
