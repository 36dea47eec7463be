// The bytes of one fuzz input as a file the system opens by path. A file in
// memory (memfd) where the system offers it, so that millions of inputs
// never touch the disk; a temporary file otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace sorvanta::fuzzing {

class fuzz_input_file {
public:
    // extension: what the file's name ends with (".pdf", ".xlsx").
    explicit fuzz_input_file(const std::string& extension);
    ~fuzz_input_file();
    fuzz_input_file(const fuzz_input_file&) = delete;
    fuzz_input_file& operator=(const fuzz_input_file&) = delete;

    // Replaces the file's content; returns its path (UTF-8).
    const std::string& hold(const std::uint8_t* data, std::size_t size);

private:
    int descriptor_ = -1;
    std::string path_;
};

}  // namespace sorvanta::fuzzing
