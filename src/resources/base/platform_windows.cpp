// The Windows half of the platform layer (platform.hpp); the Linux half is
// platform_posix.cpp beside it. Every call takes UTF-16 (the wide API).
#include <windows.h>
// After windows.h, which they need.
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <memory>
#include <stdexcept>
#include <utility>

#include "base/platform.hpp"
#include "base/utf8_path.hpp"

namespace sorvanta::platform {
namespace {

// Both helpers convert by way of std::filesystem::path, with the UTF-8 rules of utf8_path.
std::string utf8_from_wide(std::wstring_view text) {
    return utf8_from_path(std::filesystem::path(text));
}

std::wstring wide_from_utf8(std::string_view text) {
    return path_from_utf8(text).wstring();
}

// The longest path the classic API takes: 260 characters with the
// terminating null, less the 12 that a folder's path must leave for a file
// name in it.
constexpr std::size_t longest_classic_path = 260 - 12;

}  // namespace

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int count = 0;
    // GetCommandLineW gives the command line in UTF-16, which argv cannot carry whole;
    // CommandLineToArgvW splits it, and the unique_ptr frees the array with LocalFree.
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    // When the split fails or counts differently from argc, argv is used as given, so the list
    // always has argc entries.
    if (!wide || count != argc) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> arguments;
    for (int index = 0; index < count; ++index) {
        arguments.push_back(utf8_from_wide(wide.get()[index]));
    }
    return arguments;
}

void prepare_console() {
    // UTF-8 output code page, so UTF-8 text written to the console shows as meant.
    SetConsoleOutputCP(CP_UTF8);
}

bool is_terminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

bool gui_needs_a_display_server() {
    return false;
}

std::filesystem::path running_program() {
    // 32768 wide characters hold the longest extended-length path.
    std::wstring buffer(32768, L'\0');
    // A null module means the running executable; 0 means failure, otherwise the copied length,
    // which trims the buffer below.
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
        throw std::runtime_error("Cannot find the program's own location");
    }
    buffer.resize(length);
    return std::filesystem::path(buffer);
}

std::optional<std::string> environment_value(const char* name) {
    // The name goes to _wgetenv in UTF-16 and the value comes back converted, so non-ASCII values
    // keep their characters; an empty value counts as unset.
    const wchar_t* value = _wgetenv(wide_from_utf8(name).c_str());
    if (value == nullptr || *value == L'\0') {
        return std::nullopt;
    }
    return utf8_from_wide(value);
}

// Only APPDATA is consulted, and it is used as it is, with no folder added below it; a relative
// value is refused.
std::optional<std::filesystem::path> user_settings_folder() {
    if (const auto value = environment_value("APPDATA")) {
        std::filesystem::path folder = path_from_utf8(*value);
        if (folder.is_absolute()) {
            return folder;
        }
    }
    return std::nullopt;
}

std::string_view missing_settings_folder_reason() {
    return "APPDATA is not set";
}

// Mirrors user_settings_folder: a message only when APPDATA is set and relative.
std::vector<std::string> ignored_settings_variables() {
    const auto value = environment_value("APPDATA");
    if (!value || path_from_utf8(*value).is_absolute()) {
        return {};
    }
    return {"APPDATA is \"" + *value + "\", a relative path: it is ignored"};
}

std::string_view settings_folder_name() {
    return "Sorvanta";
}

std::string shown_path(const std::filesystem::path& path) {
    std::filesystem::path preferred = path;
    // Forward slashes become backslashes.
    preferred.make_preferred();
    std::wstring text = preferred.native();
    // The "\\?\" prefix is for the system, not for the reader.
    if (text.starts_with(L"\\\\?\\UNC\\")) {
        text = L"\\\\" + text.substr(8);
    } else if (text.starts_with(L"\\\\?\\")) {
        text = text.substr(4);
    }
    return utf8_from_wide(text);
}

bool same_file_name(std::string_view first, std::string_view second) {
    // Converted to UTF-16 because CompareStringOrdinal compares UTF-16; TRUE ignores case, so
    // "a.TXT" and "A.txt" match.
    const std::wstring first_wide = wide_from_utf8(first);
    const std::wstring second_wide = wide_from_utf8(second);
    // Ordinal with case ignored: as NTFS compares names.
    return CompareStringOrdinal(first_wide.c_str(), static_cast<int>(first_wide.size()),
                                second_wide.c_str(), static_cast<int>(second_wide.size()),
                                TRUE) == CSTR_EQUAL;
}

std::filesystem::path path_for_opening(const std::filesystem::path& path) {
    // A path that already has the extended prefix passes through untouched.
    if (path.native().starts_with(L"\\\\?\\")) {
        return path;
    }
    std::error_code error;
    std::filesystem::path whole = std::filesystem::absolute(path, error);
    // If the absolute form cannot be made or is shorter than the classic limit, only the
    // separators change and the path stays relative if it was.
    if (error || whole.native().size() < longest_classic_path) {
        std::filesystem::path preferred = path;
        return preferred.make_preferred();
    }
    // The "\\?\" form makes the system skip its own handling of "." and "..", so they are resolved
    // here first.
    whole = whole.lexically_normal();
    whole.make_preferred();
    const std::wstring& text = whole.native();
    if (text.starts_with(L"\\\\")) {
        // "\\server\share\x" becomes "\\?\UNC\server\share\x".
        return std::filesystem::path(L"\\\\?\\UNC\\" + text.substr(2));
    }
    // "C:\x" becomes "\\?\C:\x".
    return std::filesystem::path(L"\\\\?\\" + text);
}

std::string_view line_end() {
    return "\r\n";
}

std::tm local_time(std::time_t seconds) {
    std::tm local{};
    // localtime_s takes its arguments in the opposite order to localtime_r: the struct to fill
    // comes first.
    localtime_s(&local, &seconds);
    return local;
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
    // Both path and mode go in UTF-16; path_for_opening lets paths past the classic limit open.
    return _wfopen(path_for_opening(path).c_str(), wide_from_utf8(mode).c_str());
}

std::optional<std::string> folder_refusal(const std::filesystem::path& folder) {
    // Mode 2 asks for write access; on refusal the errno that _waccess set gives the message.
    if (_waccess(path_for_opening(folder).c_str(), 2) == 0) {
        return std::nullopt;
    }
    return std::generic_category().message(errno);
}

// The folder is not consulted: a fixed 255, counted in UTF-16 characters as file_name_length_unit
// says.
std::size_t longest_file_name(const std::filesystem::path&) {
    return 255;
}

std::string_view file_name_length_unit() {
    return "characters";
}

std::FILE* create_held_file(const std::filesystem::path& path) {
    // "x": fails when the name is taken. An open file cannot be removed on
    // Windows: holding it open is the hold.
    return _wfopen(path_for_opening(path).c_str(), L"wbx");
}

bool remove_if_unheld(const std::filesystem::path& path) {
    // Refused while a writer holds it open.
    return DeleteFileW(path_for_opening(path).c_str()) != 0;
}

std::error_code replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    // MOVEFILE_REPLACE_EXISTING overwrites the target; MOVEFILE_WRITE_THROUGH returns only once
    // the move has been written to disk.
    if (MoveFileExW(path_for_opening(from).c_str(), path_for_opening(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return {};
    }
    return {static_cast<int>(GetLastError()), std::system_category()};
}

std::error_code rename_as_new(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target name is taken.
    if (MoveFileExW(path_for_opening(from).c_str(), path_for_opening(to).c_str(),
                    MOVEFILE_WRITE_THROUGH)) {
        return {};
    }
    const DWORD error = GetLastError();
    // Both codes become std::errc::file_exists, which compares equal to the EEXIST that the Linux
    // half returns, so callers test one value on both systems.
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        return std::make_error_code(std::errc::file_exists);
    }
    return {static_cast<int>(error), std::system_category()};
}

std::optional<std::string> path_for_narrow_apis(const std::filesystem::path& folder) {
    // Gives a name that narrow, code-page calls can take: a pure ASCII path as it is, otherwise
    // its short form, and nothing when there is no short form or it still holds non-ASCII
    // characters.
    const auto is_ascii = [](const std::wstring& text) {
        return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; });
    };
    std::wstring text = folder.native();
    if (!is_ascii(text)) {
        std::wstring short_form(32768, L'\0');
        const DWORD length = GetShortPathNameW(text.c_str(), short_form.data(),
                                               static_cast<DWORD>(short_form.size()));
        // A return not smaller than the buffer is the size it would need, so the short form did
        // not fit.
        if (length == 0 || length >= short_form.size()) {
            return std::nullopt;
        }
        short_form.resize(length);
        text = short_form;
    }
    if (!is_ascii(text)) {
        return std::nullopt;
    }
    return utf8_from_wide(text);
}

void remove_tree(const std::filesystem::path& folder) {
    // Walked by hand on the extended form, so folders deeper than the classic limit can go too;
    // every failure is ignored.
    const std::filesystem::path whole = path_for_opening(folder);
    WIN32_FIND_DATAW entry;
    const HANDLE listing = FindFirstFileW((whole / L"*").c_str(), &entry);
    if (listing != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring_view name = entry.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::filesystem::path inner = whole / name;
            // A reparse point, a junction or link to a folder, is not entered, so the contents of
            // what it points to stay.
            const bool is_folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                                   (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
            if (is_folder) {
                remove_tree(inner);
            } else if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveDirectoryW(inner.c_str());  // a link to a folder: only the link goes
            } else {
                // The read-only attribute is cleared because DeleteFileW refuses read-only files.
                SetFileAttributesW(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(inner.c_str());
            }
        } while (FindNextFileW(listing, &entry));
        FindClose(listing);
    }
    // The folder itself goes last, once its contents are gone; it stays if anything inside could
    // not be removed.
    RemoveDirectoryW(whole.c_str());
}

int store_durably(std::FILE* file) {
    if (std::fflush(file) != 0) {
        return errno;
    }
    // _commit pushes the system's buffers for the descriptor to disk, as fsync does on Linux.
    return _commit(_fileno(file)) == 0 ? 0 : errno;
}

write_probe probe_writing(const std::filesystem::path& path) {
    // Every kind of sharing is offered, so only a holder that denies writing
    // (as a spreadsheet program does) makes the open fail; OPEN_EXISTING
    // leaves the file as it is.
    const HANDLE handle = CreateFileW(path_for_opening(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return {};
    }
    // Mapped to the errno values the Linux half reports: EBUSY for a holder, EACCES for read-only,
    // ENOSPC for a full disk, EIO otherwise.
    switch (GetLastError()) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return {write_access::held_by_another_program, EBUSY};
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return {write_access::read_only, EACCES};
        case ERROR_DISK_FULL:
            return {write_access::refused, ENOSPC};
        default:
            return {write_access::refused, EIO};
    }
}

// A windowed program has no standard error to redirect, and the command
// line's console shows the library's lines as they come.
standard_error_capture::standard_error_capture() = default;

standard_error_capture::~standard_error_capture() = default;

// Nothing is captured on Windows, so the text is always empty.
std::string standard_error_capture::captured() {
    return {};
}

void standard_error_capture::restore() {}

thread_cpu_clock thread_cpu_clock::of_calling_thread() {
    // GetCurrentThread gives a handle that means "the calling thread"
    // wherever it is used: a real one is needed for another thread to read.
    HANDLE handle = nullptr;
    // The duplicate has only query rights and is not inherited by child processes.
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &handle,
                         THREAD_QUERY_LIMITED_INFORMATION, FALSE, 0)) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "The thread's processor time cannot be read");
    }
    // The destructor closes this handle.
    return thread_cpu_clock(reinterpret_cast<std::uintptr_t>(handle));
}

thread_cpu_clock::~thread_cpu_clock() {
    // A moved-from clock holds 0 and closes nothing.
    if (native_ != 0) {
        CloseHandle(reinterpret_cast<HANDLE>(native_));
    }
}

thread_cpu_clock::thread_cpu_clock(thread_cpu_clock&& other) noexcept
    : native_(std::exchange(other.native_, 0)) {}

thread_cpu_clock& thread_cpu_clock::operator=(thread_cpu_clock&& other) noexcept {
    // The old handle moves to the source object, whose destructor then closes it.
    std::swap(native_, other.native_);
    return *this;
}

std::chrono::nanoseconds thread_cpu_clock::used() const {
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetThreadTimes(reinterpret_cast<HANDLE>(native_), &created, &exited, &kernel, &user)) {
        // A failed query counts as zero time used.
        return std::chrono::nanoseconds(0);
    }
    const auto hundreds_of_nanoseconds = [](const FILETIME& time) {
        // FILETIME splits a 64-bit count of 100-nanosecond units into two 32-bit halves; this
        // joins them again.
        return (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // Kernel and user time together, times 100: 10000000 kernel units and 5000000 user units give
    // 1500000000 nanoseconds.
    return std::chrono::nanoseconds(
        (hundreds_of_nanoseconds(kernel) + hundreds_of_nanoseconds(user)) * 100);
}

}  // namespace sorvanta::platform
