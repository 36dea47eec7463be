// The processing run: one pass over the organizer folder with the reader of
// the chosen tax software, then export dispatch. It needs no window: it takes
// a run_options snapshot and a run_observer and runs on the calling thread.
#pragma once

#include "run/run_observer.hpp"
#include "run/run_options.hpp"

namespace sorvanta {

// Runs the whole run; its outcome is the last message it shows. Never
// throws: a failure is shown as "Error: {failure text}" in error tone and
// written to the standard error stream; the run controls are enabled again
// however the run ends.
void handler_preparing_data(const run_options& options, run_observer& observer);

}  // namespace sorvanta
