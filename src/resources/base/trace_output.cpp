#include "base/trace_output.hpp"

#include <atomic>
#include <iostream>

#include "base/text_utilities.hpp"

namespace sorvanta {
namespace {

std::atomic<bool> tracing{true};

}  // namespace

void write_trace_line(std::string_view line) {
    if (tracing.load(std::memory_order_relaxed)) {
        // Trace lines carry texts from organizers: shown, never obeyed.
        std::cout << printable_lines(line) << '\n' << std::flush;
    }
}

void set_trace_enabled(bool enabled) {
    tracing.store(enabled, std::memory_order_relaxed);
}

bool trace_enabled() {
    return tracing.load(std::memory_order_relaxed);
}

}  // namespace sorvanta
