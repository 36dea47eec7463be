// The seed corpus of the fuzz targets: small files that reach deep into the
// code under test, for the fuzzer to mutate. Generated, so that they follow
// the fixture builder and the shipped mapping.
#pragma once

#include <filesystem>

namespace sorvanta::fuzzing {

// Writes the PDF seeds into pdf_folder and the workbook seeds into
// workbook_folder (both created when missing). Throws what the fixture
// builder and the zip and xlsx libraries throw.
void write_fuzz_seeds(const std::filesystem::path& pdf_folder,
                      const std::filesystem::path& workbook_folder);

}  // namespace sorvanta::fuzzing
