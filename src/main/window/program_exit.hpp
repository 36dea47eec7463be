// "Cancel/Close App" and the window's close control end the program at once.
#pragma once

namespace sorvanta {

// Without a run, the event loop ends and start-up returns. A run in progress
// ends with the program: the writer assembles its file beside the target and
// renames it in place, so no half-written list is left behind.
void end_program(bool run_in_progress);

}  // namespace sorvanta
