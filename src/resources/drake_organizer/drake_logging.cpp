/*
 * Prints each trace line to standard output, flushed at once.
 */
#include "drake_logging.hpp"

#include <iostream>

namespace sorvanta::drake {

void write_trace_line(std::string_view line) {
    std::cout << line << '\n' << std::flush;
}

}  // namespace sorvanta::drake
