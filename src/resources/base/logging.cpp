/*
 * Implements the logging facility around one process-wide configuration: a root threshold and a
 * list of shared handlers, guarded by one mutex. A record first passes the root threshold, then
 * each handler's own threshold. For each handler that takes it, the record is formatted in that
 * handler's line form and written. The lock is held from the threshold check through every
 * handler's write, so lines from the window's thread and the worker never interleave. Handlers
 * added or removed take effect for the next record.
 */
#include "logging.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform.hpp"
#include "text_utilities.hpp"

namespace sorvanta::logging {
namespace {

// With no call to set_root_level, only warnings and above pass.
struct root_configuration {
    std::mutex lock;
    level threshold = level::warning;
    std::vector<std::shared_ptr<handler>> handlers;
};

root_configuration& configuration() {
    // A function-local static is built on first use, and that construction is thread-safe, so the
    // first log call from any thread finds the mutex ready.
    static root_configuration instance;
    return instance;
}

std::string local_time_with_milliseconds() {
    const auto now = std::chrono::system_clock::now();
    const auto since_epoch = now.time_since_epoch();
    // Keeps only the part below one second: for example, 1714572207123 ms since the epoch gives
    // 123.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count() % 1000;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const std::tm local = platform::local_time(seconds);
    char date_time[32];
    std::strftime(date_time, sizeof date_time, "%Y-%m-%d %H:%M:%S", &local);
    char result[48];
    // %03d pads with zeros, so 7 ms is shown as ",007". The date takes 19 characters, well inside
    // both buffers.
    std::snprintf(result, sizeof result, "%s,%03d", date_time, static_cast<int>(milliseconds));
    return result;
}

}  // namespace

std::optional<level> parse_level(std::string_view name) {
    // Upper-casing first makes "Warn", "warn" and "WARN" all give level::warning.
    const std::string upper = to_ascii_upper(name);
    static const std::pair<std::string_view, level> names[] = {
        {"CRITICAL", level::critical}, {"FATAL", level::critical}, {"ERROR", level::error},
        {"WARNING", level::warning},   {"WARN", level::warning},   {"INFO", level::info},
        {"DEBUG", level::debug},       {"NOTSET", level::notset},
    };
    for (const auto& [known, value] : names) {
        if (upper == known) {
            return value;
        }
    }
    // Any name not in the table, including an empty one, gives nullopt.
    return std::nullopt;
}

std::string_view level_name(level value) {
    switch (value) {
        case level::debug:
            return "DEBUG";
        case level::info:
            return "INFO";
        case level::warning:
            return "WARNING";
        case level::error:
            return "ERROR";
        case level::critical:
            return "CRITICAL";
        case level::notset:
            break;
    }
    // notset ends here, as does any value outside the enumerators.
    return "NOTSET";
}

std::string format_line(line_form form, std::string_view logger_name, level record_level,
                        std::string_view message) {
    std::string line;
    // The short form has no time stamp and starts with the logger's name.
    if (form == line_form::long_form) {
        line = local_time_with_milliseconds() + " - ";
    }
    line.append(logger_name);
    line.append(" - ");
    line.append(level_name(record_level));
    line.append(" - ");
    // File names and PDF texts are not always UTF-8; the log always is. A
    // record is one line: a line feed in a message (a file name's, or one a
    // message holds by design) is shown as an escape, so that no text can
    // pass for a record of its own.
    line.append(printable(message));
    return line;
}

void standard_error_handler::write_line(const std::string& line) {
    // Flushed after each line, so a line shows before the next record is logged.
    std::cerr << line << '\n' << std::flush;
}

file_handler::file_handler(const std::filesystem::path& path, level threshold, line_form form)
    : handler(threshold, form), file_(nullptr) {
    // Opened in binary append mode: lines end in a bare '\n' on every platform, and earlier runs'
    // lines are kept.
    file_ = platform::open_file(path, "ab");
    if (file_ == nullptr) {
        throw std::runtime_error("Cannot open the log file " + shown_path(path) + " for appending");
    }
}

file_handler::~file_handler() {
    // file_ is never null here, because the constructor throws instead of leaving it null.
    std::fclose(file_);
}

void file_handler::write_line(const std::string& line) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    // Each line is flushed at once, so lines written before a crash stay in the file.
    std::fflush(file_);
}

void set_root_level(level value) {
    auto& config = configuration();
    std::lock_guard guard(config.lock);
    config.threshold = value;
}

level root_level() {
    auto& config = configuration();
    std::lock_guard guard(config.lock);
    return config.threshold;
}

// True only for exactly debug; notset, although lower, gives false.
bool root_level_is_debug() {
    return root_level() == level::debug;
}

void add_handler(std::shared_ptr<handler> added) {
    auto& config = configuration();
    std::lock_guard guard(config.lock);
    config.handlers.push_back(std::move(added));
}

void remove_all_handlers() {
    auto& config = configuration();
    std::lock_guard guard(config.lock);
    config.handlers.clear();
}

std::size_t handler_count() {
    auto& config = configuration();
    std::lock_guard guard(config.lock);
    return config.handlers.size();
}

bool logger::is_enabled_for(level record_level) const {
    // Checks only the root threshold: a record may pass here and still be dropped by every
    // handler's own threshold.
    return static_cast<int>(record_level) >= static_cast<int>(root_level());
}

void logger::log(level record_level, std::string_view message) const {
    auto& config = configuration();
    std::lock_guard guard(config.lock);
    // The threshold is read under the same lock that set_root_level takes.
    if (static_cast<int>(record_level) < static_cast<int>(config.threshold)) {
        return;
    }
    for (const auto& target : config.handlers) {
        if (static_cast<int>(record_level) >= static_cast<int>(target->threshold())) {
            // Formatted once per handler, so two handlers of different forms each get their own
            // line, and a long-form handler gets its own time stamp.
            target->write_line(format_line(target->form(), name_, record_level, message));
        }
    }
}

const logger& root() {
    // Built once on first call and shared by every caller.
    static const logger instance("root");
    return instance;
}

}  // namespace sorvanta::logging
