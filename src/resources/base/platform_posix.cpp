// The Linux half of the platform layer (platform.hpp); the Windows half is
// platform_windows.cpp beside it.
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "base/platform.hpp"
#include "base/utf8_path.hpp"

namespace sorvanta::platform {

// Linux hands over the arguments as bytes, and they are copied as they are, with no re-reading of
// the command line and no conversion.
std::vector<std::string> utf8_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

// Nothing to set up here: the terminal's encoding is left as the environment has it.
void prepare_console() {}

bool is_terminal(std::FILE* stream) {
    return isatty(fileno(stream)) != 0;
}

// Always true in this half; the Windows half answers false.
bool gui_needs_a_display_server() {
    return true;
}

// /proc/self/exe is the kernel's link to the running executable, and read_symlink gives its
// target. A failure, for example with no /proc mounted, is thrown with its error code kept.
std::filesystem::path running_program() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw std::system_error(error, "Cannot find the program's own location");
    }
    return executable;
}

std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset, so "XDG_CONFIG_HOME=" falls through to HOME.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

namespace {

// XDG_CONFIG_HOME, else HOME's ".config".
constexpr std::pair<const char*, const char*> settings_variables[] = {{"XDG_CONFIG_HOME", ""},
                                                                      {"HOME", ".config"}};

}  // namespace

std::optional<std::filesystem::path> user_settings_folder() {
    // Only an absolute path counts, as the XDG base directory rules say: a
    // relative one would move with the working directory.
    for (const auto& [variable, below] : settings_variables) {
        // A relative value does not stop the search: with XDG_CONFIG_HOME="cfg" and HOME="/home/u"
        // the result is "/home/u/.config".
        if (const auto value = environment_value(variable)) {
            const std::filesystem::path folder = path_from_utf8(*value);
            if (folder.is_absolute()) {
                return folder / below;
            }
        }
    }
    return std::nullopt;
}

// Names only the unset case; relative values are reported by ignored_settings_variables.
std::string_view missing_settings_folder_reason() {
    return "neither XDG_CONFIG_HOME nor HOME is set";
}

// Walks the same list in the same order as user_settings_folder and stops at the variable that
// wins, so only variables skipped before it are reported. A relative HOME behind an absolute
// XDG_CONFIG_HOME is never mentioned.
std::vector<std::string> ignored_settings_variables() {
    std::vector<std::string> ignored;
    for (const auto& [variable, below] : settings_variables) {
        const auto value = environment_value(variable);
        if (value && path_from_utf8(*value).is_absolute()) {
            break;
        }
        if (value) {
            ignored.push_back(std::string(variable) + " is \"" + *value +
                              "\", a relative path: it is ignored, as the XDG base directory "
                              "rules say");
        }
    }
    return ignored;
}

// Lower case here; the Windows half uses "Sorvanta".
std::string_view settings_folder_name() {
    return "sorvanta";
}

std::string shown_path(const std::filesystem::path& path) {
    return utf8_from_path(path);
}

// Byte for byte: names that differ only in case are different files here.
bool same_file_name(std::string_view first, std::string_view second) {
    return first == second;
}

// Paths open as given; no long-path prefix exists on Linux.
std::filesystem::path path_for_opening(const std::filesystem::path& path) {
    return path;
}

std::string_view line_end() {
    return "\n";
}

std::tm local_time(std::time_t seconds) {
    std::tm local{};
    // localtime_r writes into the caller's struct instead of a shared one, so threads do not
    // overwrite each other's result; if it fails, the zero-filled tm is returned.
    localtime_r(&seconds, &local);
    return local;
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

std::optional<std::string> folder_refusal(const std::filesystem::path& folder) {
    // A read-only mount or an immutable folder refuses even root.
    if (access(folder.c_str(), W_OK | X_OK) == 0) {
        return std::nullopt;
    }
    // The errno that access left is turned into its message text, for example EROFS's for a
    // read-only mount.
    return std::generic_category().message(errno);
}

std::size_t longest_file_name(const std::filesystem::path& folder) {
    // An empty folder means the working directory. pathconf gives -1 when it has no limit or
    // fails, and the fallback then is 255, counted in bytes as file_name_length_unit says.
    const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

std::string_view file_name_length_unit() {
    return "bytes";
}

std::FILE* create_held_file(const std::filesystem::path& path) {
    // O_EXCL makes the call fail when the name exists, so of two processes only one creates the
    // file. O_CLOEXEC keeps child programs from inheriting it, and 0666 is still narrowed by the
    // umask.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return nullptr;
    }
    // The exclusive flock marks the file as held for remove_if_unheld in other processes; it lasts
    // as long as the descriptor stays open, that is until the returned FILE is closed.
    flock(descriptor, LOCK_EX | LOCK_NB);
    std::FILE* file = fdopen(descriptor, "wb");
    // If fdopen fails, the new file is closed and removed so no empty file stays behind; errno is
    // saved first because close and unlink may change it.
    if (file == nullptr) {
        const int error_number = errno;
        close(descriptor);
        unlink(path.c_str());
        errno = error_number;
    }
    return file;
}

bool remove_if_unheld(const std::filesystem::path& path) {
    // O_NOFOLLOW makes open fail on a symbolic link, so the answer is then false and a link's
    // target is never touched.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        return false;
    }
    // Neither kind of lock may be held: flock's, nor a record lock of fcntl
    // (another process's, or an open file description's).
    struct flock record {};
    // l_start and l_len stay 0 from the empty initialiser, which asks about the whole file.
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    // The fcntl query only runs once the flock has been taken. F_OFD_GETLK leaves l_type as
    // F_UNLCK only when no conflicting write lock exists anywhere in the file.
    const bool unheld = flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
                        fcntl(descriptor, F_OFD_GETLK, &record) == 0 && record.l_type == F_UNLCK;
    // The name goes while this process still holds the flock; close then releases it. Any refused
    // lock or failed unlink gives false.
    const bool removed = unheld && unlink(path.c_str()) == 0;
    close(descriptor);
    return removed;
}

std::error_code replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    // rename(2) replaces an existing target in one step.
    std::filesystem::rename(from, to, error);
    return error;
}

std::error_code rename_as_new(const std::filesystem::path& from, const std::filesystem::path& to) {
    // RENAME_NOREPLACE makes the rename fail with EEXIST when the target name exists.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    // EINVAL means the file system lacks the flag and ENOSYS that the kernel lacks the call; only
    // those two fall back, and every other error, EEXIST included, is returned.
    if (errno != EINVAL && errno != ENOSYS) {
        return {errno, std::generic_category()};
    }
    // A file system without RENAME_NOREPLACE: a new hard link fails as well
    // when the name is taken.
    if (link(from.c_str(), to.c_str()) != 0) {
        return {errno, std::generic_category()};
    }
    // After link both names point to the file; removing the old name completes the move.
    unlink(from.c_str());
    return {};
}

// The narrow calls on Linux take the same bytes, so a value is returned every time.
std::optional<std::string> path_for_narrow_apis(const std::filesystem::path& folder) {
    return utf8_from_path(folder);
}

void remove_tree(const std::filesystem::path& folder) {
    // Errors are dropped: whatever can be removed is removed.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

int store_durably(std::FILE* file) {
    // fflush moves the C library's buffer into the kernel, then fsync asks the kernel to put it on
    // the device; the errno of the failing step is returned, or 0.
    if (std::fflush(file) != 0) {
        return errno;
    }
    return fsync(fileno(file)) == 0 ? 0 : errno;
}

write_probe probe_writing(const std::filesystem::path& path) {
    // Opened for appending, so that nothing of the file changes; a FIFO is
    // never opened here (the caller has made sure of a regular file).
    std::FILE* probe = std::fopen(path.c_str(), "ab");
    if (probe != nullptr) {
        std::fclose(probe);
        return {};
    }
    const int error_number = errno;
    // EACCES or EPERM means no write permission; EBUSY, or ETXTBSY for a program file that is
    // running, means another user of the file; anything else is a plain refusal. The errno is kept
    // for the message.
    switch (error_number) {
        case EACCES:
        case EPERM:
            return {write_access::read_only, error_number};
        case EBUSY:
        case ETXTBSY:
            return {write_access::held_by_another_program, error_number};
        default:
            return {write_access::refused, error_number};
    }
}

standard_error_capture::standard_error_capture() {
    // With no temporary file the object captures nothing and leaves the standard error alone.
    buffer_ = std::tmpfile();
    if (buffer_ == nullptr) {
        return;
    }
    // Flushed before the switch, so text written earlier still reaches the real standard error
    // instead of the buffer.
    std::fflush(stderr);
    // A copy of the real descriptor 2, kept to be put back later.
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(fileno(buffer_), STDERR_FILENO) < 0) {
        // On either failure restore releases what was opened; descriptor 2 was not changed.
        restore();
    }
}

standard_error_capture::~standard_error_capture() {
    // Puts the standard error back even when captured was never called; the text is dropped.
    captured();
}

std::string standard_error_capture::captured() {
    std::string written;
    // A negative saved_ means no redirection is active, because it failed or was already undone,
    // so the result is empty.
    if (saved_ < 0) {
        restore();
        return written;
    }
    // Flushed so that text still buffered in stderr's FILE lands in the temporary file before
    // descriptor 2 is switched back.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    // Reading starts from the beginning of the file, where the first captured byte is.
    std::rewind(buffer_);
    char chunk[4096];
    for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, buffer_)) > 0;) {
        written.append(chunk, count);
    }
    // Closes the saved copy and the temporary file, so a second call returns an empty string.
    restore();
    return written;
}

void standard_error_capture::restore() {
    if (saved_ >= 0) {
        close(saved_);
        saved_ = -1;
    }
    if (buffer_ != nullptr) {
        std::fclose(buffer_);
        buffer_ = nullptr;
    }
}

thread_cpu_clock thread_cpu_clock::of_calling_thread() {
    clockid_t clock = 0;
    // pthread_getcpuclockid reports failure through its return value, not errno; the clock id it
    // gives counts the processor time of this thread only.
    if (const int error = pthread_getcpuclockid(pthread_self(), &clock); error != 0) {
        throw std::system_error(error, std::generic_category(),
                                "The thread's processor time cannot be read");
    }
    return thread_cpu_clock(static_cast<std::uintptr_t>(clock));
}

// A clock id is a number that needs no giving back.
thread_cpu_clock::~thread_cpu_clock() = default;
thread_cpu_clock::thread_cpu_clock(thread_cpu_clock&& other) noexcept = default;
thread_cpu_clock& thread_cpu_clock::operator=(thread_cpu_clock&& other) noexcept = default;

std::chrono::nanoseconds thread_cpu_clock::used() const {
    timespec time{};
    // A failed read counts as zero time used.
    if (clock_gettime(static_cast<clockid_t>(native_), &time) != 0) {
        return std::chrono::nanoseconds(0);
    }
    // For example tv_sec 2 and tv_nsec 500000000 give 2500000000 nanoseconds.
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

}  // namespace sorvanta::platform
