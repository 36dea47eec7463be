// Trace lines: what the readers and the writer print on standard output as
// they work (a CCH organizer's export rows, a Drake organizer's income echo
// and "Multiple form fields found", an extra sheet that is skipped). The
// window program prints them; the command line only when asked to.
#pragma once

#include <string_view>

namespace sorvanta {

// Writes the line and a line feed to standard output, when tracing is on.
// Called by the run's worker only.
void write_trace_line(std::string_view line);

// On at start. Set before a run starts, not while one runs.
void set_trace_enabled(bool enabled);
bool trace_enabled();

}  // namespace sorvanta
