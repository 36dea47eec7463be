// Start-up's logging configuration and the support-log switch.
#pragma once

#include <string>

#include "organizer_foundations/logging.hpp"

namespace sorvanta {

// Sets the root level and attaches two handlers to the standard error
// stream, the short form first, then the long form, both at the root level.
void configure_console_logging(logging::level root_level);

// The "Create Logs for Support" switch. Ticked: opens "organizer.log" in the
// current directory for appending, attaches it at debug level in the long
// form, and logs "Logging Started Sorvanta v.{version}", "Year: {year}"
// (debug) and "Timestamp: {startup_timestamp}". Unticked: removes every
// handler, the console's included. Throws std::runtime_error naming the file
// when the log cannot be opened (the box then stays ticked without a log).
void handler_configure_logger(bool support_log_ticked, long long startup_timestamp);

}  // namespace sorvanta
