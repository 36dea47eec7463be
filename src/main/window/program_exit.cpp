/*
 * Ends the program, at once during a run, otherwise by quitting Qt's event loop.
 */
#include "window/program_exit.hpp"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace sorvanta {

void end_program(bool run_in_progress) {
    if (run_in_progress) {
        // _Exit skips the flush of C streams that exit would perform.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    QCoreApplication::quit();
}

}  // namespace sorvanta
