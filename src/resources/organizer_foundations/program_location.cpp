/*
 * Finds the running executable's directory, from GetModuleFileNameW on Windows and from the
 * /proc/self/exe link elsewhere. From it, the program's data directory is taken as that same
 * directory when a "mappings" folder lies there, or else the configured installed location.
 */
#include "program_location.hpp"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace sorvanta {

std::filesystem::path program_directory() {
#ifdef _WIN32
    std::wstring buffer(32768, L'\0');
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
        throw std::runtime_error("Cannot find the program's own location");
    }
    // Cuts the unused zero-filled tail so the path ends at its last character.
    buffer.resize(length);
    return std::filesystem::path(buffer).parent_path();
#else
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw std::runtime_error("Cannot find the program's own location: " + error.message());
    }
    return executable.parent_path();
#endif
}

std::filesystem::path program_files_directory() {
    const std::filesystem::path directory = program_directory();
    std::error_code error;
    // The error_code form turns a failed check into false instead of an exception, which falls
    // through to the installed layout.
    if (std::filesystem::is_directory(directory / "mappings", error)) {
        return directory;
    }
    // The path from the installed bin folder to the program's data folder,
    // as the install rules lay them out.
    return (directory / SORVANTA_INSTALLED_FILES_FROM_PROGRAM).lexically_normal();
}

}  // namespace sorvanta
