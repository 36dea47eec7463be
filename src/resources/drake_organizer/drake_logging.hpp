// The reader's own logger, named after its module, and its trace lines on
// standard output.
#pragma once

#include <string_view>

#include "organizer_foundations/logging.hpp"

namespace sorvanta::drake {

inline const logging::logger& module_logger() {
    static const logging::logger logger("resources.drake_organizer");
    return logger;
}

// Writes one trace line to standard output: the names of form fields that
// one field id matches, and the echo of the interest and dividend items.
// Every such line of the reader goes through here.
void write_trace_line(std::string_view line);

}  // namespace sorvanta::drake
