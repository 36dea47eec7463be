#include "base/program_location.hpp"

#include "base/platform.hpp"

namespace sorvanta {

std::filesystem::path program_directory() {
    return platform::running_program().parent_path();
}

std::filesystem::path program_files_directory() {
    const std::filesystem::path directory = program_directory();
    std::error_code error;
    if (std::filesystem::is_directory(directory / "mappings", error)) {
        return directory;
    }
    // The path from the installed bin folder to the program's data folder,
    // as the install rules lay them out.
    return (directory / SORVANTA_INSTALLED_FILES_FROM_PROGRAM).lexically_normal();
}

}  // namespace sorvanta
