// Start-up's logging configuration and the support-log switch.
#pragma once

#include <string>

#include "base/logging.hpp"

namespace sorvanta {

// Which forms a record takes on the console.
enum class console_forms {
    short_then_long,  // the window program: every record twice
    short_only,       // the command line: every record once
};

// Sets the root level and attaches a handler to the standard error stream
// for each form, the short form first, each at the root level.
void configure_console_logging(logging::level root_level,
                               console_forms forms = console_forms::short_then_long);

// The "Create Logs for Support" switch. Ticked: opens "organizer.log" in the
// current directory for appending, attaches it at debug level in the long
// form, and logs "Logging Started Sorvanta v.{version}", "Year: {year}"
// (debug) and "Timestamp: {startup_timestamp}". Unticked: removes every
// handler, the console's included. Throws std::runtime_error naming the file
// when the log cannot be opened (the box then stays ticked without a log).
void handler_configure_logger(bool support_log_ticked, long long startup_timestamp);

}  // namespace sorvanta
