// Entries and holds that only some systems have: each tells where the
// system has none (Windows has no FIFOs, and links need a privilege there;
// Linux has no file that one program keeps others from writing), so that
// the case is left out. The halves are in test_platform_posix.cpp and
// test_platform_windows.cpp.
#pragma once

#include <filesystem>

namespace sorvanta::testing {

bool make_fifo(const std::filesystem::path& path);
// Whether a file name may hold any bytes but '/', invalid UTF-8 and control
// characters too (Linux), or is Unicode text without control characters
// (Windows).
bool file_names_are_byte_strings();
bool make_symbolic_link(const std::filesystem::path& target, const std::filesystem::path& link);
// A link to a device (Linux's /dev/null).
bool make_device_link(const std::filesystem::path& link);
// An entry that opens as a regular file but cannot be read: a file whose
// permissions refuse reading, or, for root, whom permissions do not stop, a
// link to a file every read of which fails (Linux's /proc/self/mem).
bool make_unreadable_file(const std::filesystem::path& path);

// A file held open without sharing while the object lives, as a spreadsheet
// program on Windows holds the workbook it shows.
class exclusively_held_file {
public:
    explicit exclusively_held_file(const std::filesystem::path& file);
    ~exclusively_held_file();
    exclusively_held_file(const exclusively_held_file&) = delete;
    exclusively_held_file& operator=(const exclusively_held_file&) = delete;

    bool available() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};

}  // namespace sorvanta::testing
