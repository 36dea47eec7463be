// Collects the lines the logging facility writes while a test runs, and puts
// the previous configuration back afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/logging.hpp"

namespace sorvanta::testing {

class line_collector : public logging::handler {
public:
    using logging::handler::handler;
    // Keeps every line handed to the handler, in the order written, for as long as the collector
    // lives.
    void write_line(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

class captured_log {
public:
    explicit captured_log(logging::level root_level = logging::level::debug,
                          logging::line_form form = logging::line_form::short_form)
        : previous_level_(logging::root_level()),
          collector_(std::make_shared<line_collector>(logging::level::notset, form)) {
        // Dropping the handlers already installed leaves the collector as the only destination
        // while this object lives.
        logging::remove_all_handlers();
        logging::set_root_level(root_level);
        logging::add_handler(collector_);
    }
    ~captured_log() {
        // Removes the collector together with any handler added during the test, then restores the
        // root level read at construction.
        logging::remove_all_handlers();
        logging::set_root_level(previous_level_);
    }
    // Copying is deleted because each copy's destructor would clear the handlers and reset the
    // level again.
    captured_log(const captured_log&) = delete;
    captured_log& operator=(const captured_log&) = delete;

    const std::vector<std::string>& lines() const { return collector_->lines; }
    // The lines at warning level, in order.
    std::vector<std::string> warnings() const {
        std::vector<std::string> found;
        for (const auto& written : collector_->lines) {
            // A line counts as a warning when it holds " - WARNING - " anywhere, e.g. "app -
            // WARNING - disk full".
            if (written.find(" - WARNING - ") != std::string::npos) {
                found.push_back(written);
            }
        }
        return found;
    }
    bool has_line(const std::string& line) const {
        for (const auto& written : collector_->lines) {
            // Only a whole-line match counts; a line that merely contains the text does not.
            if (written == line) {
                return true;
            }
        }
        return false;
    }

private:
    logging::level previous_level_;
    std::shared_ptr<line_collector> collector_;
};

}  // namespace sorvanta::testing
