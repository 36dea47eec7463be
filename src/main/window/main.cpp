/*
 * Hands the command line to start-up and returns its exit status.
 */
#include "window/startup.hpp"

int main(int argc, char** argv) {
    return sorvanta::run_desktop_program(argc, argv);
}
