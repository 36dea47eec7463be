// A small logging facility shaped like the log lines practices send to support:
// a root logger whose level filters every record, named loggers that hand
// their records to the root's handlers, and two line forms:
//   short: "{logger} - {LEVEL} - {message}"
//   long:  "2024-05-01 14:03:27,123 - {logger} - {LEVEL} - {message}"
// Messages are written as valid UTF-8 on one line, with their control
// characters (line feeds included) shown as escapes (see printable),
// whatever they hold.
// Thread-safe: the window's thread and a run's worker log at the same time.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sorvanta::logging {

enum class level : int {
    notset = 0,
    debug = 10,
    info = 20,
    warning = 30,
    error = 40,
    critical = 50,
};

// The level of a name in any letter case: debug, info, warning, error,
// critical, and the aliases warn, fatal and notset. nullopt for others.
std::optional<level> parse_level(std::string_view name);
// DEBUG, INFO, WARNING, ERROR, CRITICAL; NOTSET for notset.
std::string_view level_name(level value);

enum class line_form { short_form, long_form };

std::string format_line(line_form form, std::string_view logger_name, level record_level,
                        std::string_view message);

class handler {
public:
    handler(level threshold, line_form form) : threshold_(threshold), form_(form) {}
    virtual ~handler() = default;
    handler(const handler&) = delete;
    handler& operator=(const handler&) = delete;

    level threshold() const { return threshold_; }
    line_form form() const { return form_; }
    // Writes one finished line (without line end). Called under the
    // logging lock, one line at a time.
    virtual void write_line(const std::string& line) = 0;

private:
    level threshold_;
    line_form form_;
};

// Writes to the standard error stream.
class standard_error_handler : public handler {
public:
    using handler::handler;
    void write_line(const std::string& line) override;
};

// Appends to a file; the file is opened by the constructor, which throws
// std::runtime_error naming the file when it cannot be opened.
class file_handler : public handler {
public:
    file_handler(const std::filesystem::path& path, level threshold, line_form form);
    ~file_handler() override;
    void write_line(const std::string& line) override;

private:
    std::FILE* file_;
};

// Root configuration.
void set_root_level(level value);
level root_level();
bool root_level_is_debug();
void add_handler(std::shared_ptr<handler> added);
void remove_all_handlers();
std::size_t handler_count();

// A named logger; records below the root level are dropped before any
// handler sees them. Cheap to construct and copy.
class logger {
public:
    explicit logger(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    bool is_enabled_for(level record_level) const;
    void log(level record_level, std::string_view message) const;
    void debug(std::string_view message) const { log(level::debug, message); }
    void info(std::string_view message) const { log(level::info, message); }
    void warning(std::string_view message) const { log(level::warning, message); }
    void error(std::string_view message) const { log(level::error, message); }
    void critical(std::string_view message) const { log(level::critical, message); }

private:
    std::string name_;
};

// The root logger ("root"): the window, the run and export dispatch use it.
const logger& root();

}  // namespace sorvanta::logging
