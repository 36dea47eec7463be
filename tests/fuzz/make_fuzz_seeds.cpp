// make_fuzz_seeds PDF_FOLDER WORKBOOK_FOLDER: writes the seed corpus of the
// fuzz targets (see fuzz_seeds.hpp); scripts/fuzz runs it.
#include <exception>
#include <iostream>

#include "fuzz_seeds.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: make_fuzz_seeds PDF_FOLDER WORKBOOK_FOLDER\n";
        return 2;
    }
    try {
        sorvanta::fuzzing::write_fuzz_seeds(argv[1], argv[2]);
    } catch (const std::exception& failure) {
        std::cerr << "make_fuzz_seeds: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
