// What differs between Windows and Linux, in one place: this header names
// it, and platform_windows.cpp and platform_posix.cpp beside it hold the two
// halves (the build compiles the one of its target). Paths come and go as
// std::filesystem::path, texts as UTF-8; on Windows every call goes through
// the wide (UTF-16) API, never the local 8-bit code page.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace sorvanta::platform {

// ---------------------------------------------------------------- program

// The program's command-line arguments as UTF-8 (on Windows read again from
// the wide command line, as argv holds them in the local code page).
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Makes the console show UTF-8 output as written (Windows' console takes
// the local code page otherwise); nothing on Linux.
void prepare_console();

bool is_terminal(std::FILE* stream);

// Whether a program's window needs a display server that the environment names
// (DISPLAY or WAYLAND_DISPLAY on Linux); Windows always has its desktop.
bool gui_needs_a_display_server();

// The running program's own file.
std::filesystem::path running_program();

// An environment variable's value as UTF-8; nullopt when unset or empty.
std::optional<std::string> environment_value(const char* name);

// ---------------------------------------------------------------- places

// Where the user's own settings of programs go: %APPDATA% on Windows,
// $XDG_CONFIG_HOME or ~/.config on Linux. Only an absolute folder counts;
// nullopt when there is none.
std::optional<std::filesystem::path> user_settings_folder();

// Why there is no such folder: "neither XDG_CONFIG_HOME nor HOME is set".
std::string_view missing_settings_folder_reason();

// The variables that user_settings_folder passes over because they hold a
// relative path, for a warning: "XDG_CONFIG_HOME is "conf", a relative path:
// it is ignored, as the XDG base directory rules say". Empty when none is.
std::vector<std::string> ignored_settings_variables();

// The name of Sorvanta's own folder in it, as the platform's programs name
// theirs ("Sorvanta" on Windows, "sorvanta" on Linux).
std::string_view settings_folder_name();

// A path as a user of the platform reads it, in UTF-8: backslashes on
// Windows ("C:\Clients\2024"), as it is on Linux.
std::string shown_path(const std::filesystem::path& path);

// Whether two names of entries in one folder name the same entry: the same
// text on Linux, the same text in any letter case on Windows, whose file
// systems ignore case.
bool same_file_name(std::string_view first, std::string_view second);

// The path to hand to the system for opening a file: on Windows with
// backslashes, and an absolute path longer than the classic 260-character
// limit gets the "\\?\" prefix that lifts it; elsewhere the path as it is.
std::filesystem::path path_for_opening(const std::filesystem::path& path);

// ---------------------------------------------------------------- files

// The line end of text files written for the platform's programs.
std::string_view line_end();

std::tm local_time(std::time_t seconds);

// std::fopen with a path that may hold any character; nullptr with errno
// set on failure.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// Why no new file can be created in folder (the system's reason), or
// nullopt when one can.
std::optional<std::string> folder_refusal(const std::filesystem::path& folder);

// The longest file name the folder's file system takes, and the unit it is
// counted in ("bytes" on Linux, "characters" on Windows); file names are
// measured by the length of their native form.
std::size_t longest_file_name(const std::filesystem::path& folder);
std::string_view file_name_length_unit();

// Creates path as a new file opened for writing ("wb"), failing with
// EEXIST when the name is taken, and holds it so that remove_if_unheld
// leaves it alone while it stays open. nullptr with errno set on failure.
std::FILE* create_held_file(const std::filesystem::path& path);

// Removes path unless a process holds it: on Linux any lock on it (flock,
// a record lock), on Windows an open handle that does not share deleting.
// Whether it was removed.
bool remove_if_unheld(const std::filesystem::path& path);

// Renames a closed file over target, replacing a file of that name.
std::error_code replace_file(const std::filesystem::path& from, const std::filesystem::path& to);
// Renames a closed file to a name that must be free: file_exists when a
// file stands there, which is left as it is.
std::error_code rename_as_new(const std::filesystem::path& from, const std::filesystem::path& to);

// The folder as a path that C libraries taking 8-bit paths (libxlsxwriter's
// temporary files) can open: on Windows its short form when it holds other
// than ASCII characters, nullopt when it has none.
std::optional<std::string> path_for_narrow_apis(const std::filesystem::path& folder);

// Removes a folder with everything in it, not following links; what cannot
// be removed stays. (The C++ library's own remove_all does not end on
// Windows for paths beyond the classic limit.)
void remove_tree(const std::filesystem::path& folder);

// Pushes a written file's content to the disk. Returns the error number, 0
// on success.
int store_durably(std::FILE* file);

// What opening an existing file for writing meets.
enum class write_access {
    granted,
    // Another program holds it open and keeps others from writing (a
    // spreadsheet program on Windows holds its open files so).
    held_by_another_program,
    // Its read-only mark or its permissions refuse writing.
    read_only,
    // Anything else: error_number tells.
    refused,
};
struct write_probe {
    write_access access = write_access::granted;
    int error_number = 0;
};
write_probe probe_writing(const std::filesystem::path& path);

// Standard error redirected into a temporary file for as long as the
// capture lives (a C library's own messages); captured() ends the
// redirection and returns what was written. Without a standard error to
// redirect (a windowed program on Windows) it captures nothing.
class standard_error_capture {
public:
    standard_error_capture();
    ~standard_error_capture();
    standard_error_capture(const standard_error_capture&) = delete;
    standard_error_capture& operator=(const standard_error_capture&) = delete;

    std::string captured();

private:
    void restore();

    std::FILE* buffer_ = nullptr;
    int saved_ = -1;
};

// ---------------------------------------------------------------- threads

// The processor time that one thread has used, which another thread may
// read while that thread lives: what the reading budgets count, so that a
// busy machine, or other threads, do not make a document costlier. Made on
// the thread it measures; move-only.
class thread_cpu_clock {
public:
    // The calling thread's clock. Throws std::system_error when the system
    // gives none.
    static thread_cpu_clock of_calling_thread();
    ~thread_cpu_clock();
    thread_cpu_clock(thread_cpu_clock&& other) noexcept;
    thread_cpu_clock& operator=(thread_cpu_clock&& other) noexcept;

    // The thread's processor time so far (user and system); callable from
    // any thread.
    std::chrono::nanoseconds used() const;

private:
    explicit thread_cpu_clock(std::uintptr_t native) : native_(native) {}

    // A clock id on Linux, a thread handle (owned) on Windows.
    std::uintptr_t native_ = 0;
};

}  // namespace sorvanta::platform
