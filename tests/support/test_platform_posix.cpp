// The Linux half of the tests' platform support: subprocess.hpp
// (posix_spawn, with standard error on a file or on a pseudo terminal) and
// refused_file.hpp and special_files.hpp.
#include <fcntl.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <thread>

#include "support/refused_file.hpp"
#include "support/special_files.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"

// The process's own environment, an array of "NAME=value" texts ended by a null pointer, walked by
// changed_environment.
extern char** environ;

namespace sorvanta::testing {
namespace {

// A pseudo terminal for a child's standard error: what the child writes to
// it is read on a thread of its own (so the child never blocks on a full
// terminal) until the child has closed it.
class terminal_capture {
public:
    // Any failure to open, grant or unlock the master throws, so a test that asks for a terminal
    // fails instead of running without one.
    terminal_capture() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            throw std::runtime_error("No pseudo terminal for the test");
        }
        slave_name_ = ptsname(master_);
        // Held open here too, so the terminal outlives a child that exits
        // before the reader has started.
        slave_ = open(slave_name_.c_str(), O_RDWR | O_NOCTTY);
        // Only this thread writes text_, and text() reads it only after join, so the two never
        // touch it at the same time.
        reader_ = std::thread([this] {
            char buffer[4096];
            for (;;) {
                const ssize_t count = read(master_, buffer, sizeof buffer);
                if (count <= 0) {
                    return;  // EIO once every slave side is closed
                }
                text_.append(buffer, static_cast<std::size_t>(count));
            }
        });
    }
    // Closing this object's slave lets the reader see every slave closed and leave its loop.
    // Joining before closing the master keeps the thread off a closed descriptor. After text() the
    // thread is already joined, hence the joinable check.
    ~terminal_capture() {
        close_slave();
        if (reader_.joinable()) {
            reader_.join();
        }
        close(master_);
    }
    terminal_capture(const terminal_capture&) = delete;
    terminal_capture& operator=(const terminal_capture&) = delete;

    const std::string& slave_name() const { return slave_name_; }
    // Everything written, once the child has ended.
    std::string text() {
        // Call this only after the child has exited: with the child's end and this slave both
        // closed, read returns EIO, the loop ends, and join waits until every byte already written
        // has been appended.
        close_slave();
        reader_.join();
        return text_;
    }

private:
    void close_slave() {
        if (slave_ >= 0) {
            close(slave_);
            slave_ = -1;
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::string slave_name_;
    std::thread reader_;
    std::string text_;
};

// The test's environment with the changes, as "NAME=value" texts.
bool set_immutable(const std::filesystem::path& file, bool immutable) {
    // Reads the current attribute flags and changes only the immutable bit, leaving the others as
    // they were; setting it needs root's privilege. Any failed call gives false, and the
    // descriptor is closed in every case.
    const int descriptor = open(file.c_str(), O_RDONLY);
    if (descriptor < 0) {
        return false;
    }
    int flags = 0;
    bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    close(descriptor);
    return done;
}

// Drops every inherited entry that starts with a changed name followed by '=', case-sensitively,
// then appends the changes that have values. With {{"HOME", none}, {"LANG", "C"}}, both inherited
// entries go and only "LANG=C" is added, at the end.
std::vector<std::string> changed_environment(const environment_changes& changes) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        const bool changed = std::any_of(changes.begin(), changes.end(), [&](const auto& change) {
            return text.starts_with(change.first + "=");
        });
        if (!changed) {
            variables.push_back(text);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            variables.push_back(name + "=" + *value);
        }
    }
    return variables;
}

}  // namespace

bool terminal_available() {
    return true;
}

const char* user_settings_variable() {
    return "XDG_CONFIG_HOME";
}

program_result run_program(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           const std::filesystem::path& working_directory,
                           standard_error_kind error_kind, const environment_changes& environment) {
    // Owns the stdout and stderr files until the result is read; the folder and its files are
    // removed when it goes out of scope.
    temporary_directory outputs;
    const std::string output_file = (outputs.path() / "stdout").string();
    const std::string error_file = (outputs.path() / "stderr").string();
    std::optional<terminal_capture> terminal;
    // The terminal is made before the spawn so that its slave name exists for the child to open.
    if (error_kind == standard_error_kind::terminal) {
        terminal.emplace();
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens run in the child before the program starts, so the parent's own streams stay as
    // they are.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (terminal) {
        // O_NOCTTY keeps the terminal from becoming the child's controlling terminal.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, terminal->slave_name().c_str(),
                                         O_RDWR | O_NOCTTY, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }

    // argv and envp point into words and variables, which must stay alive until posix_spawn has
    // returned.
    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables = changed_environment(environment);
    std::vector<char*> envp;
    for (auto& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    // posix_spawn has no portable way to set the child's directory; the
    // parent's is switched around the spawn and put back at once.
    const auto previous_directory = std::filesystem::current_path();
    // posix_spawn does no PATH search, so a relative program path is resolved against
    // working_directory, which is current at that moment.
    std::filesystem::current_path(working_directory);
    pid_t child = 0;
    const int spawn_error =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    std::filesystem::current_path(previous_directory);
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0) {
        throw std::runtime_error("Cannot start " + program.string());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        throw std::runtime_error("Lost track of " + program.string());
    }
    program_result result;
    // A child ended by a signal reports -1, the same value as program_result's default.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.standard_output = read_file(outputs.path() / "stdout");
    // text() runs after waitpid, when the child has closed its end of the terminal.
    result.standard_error = terminal ? terminal->text() : read_file(outputs.path() / "stderr");
    return result;
}

refused_file::refused_file(const std::filesystem::path& file) : file_(file) {
    // Without root, the mode becomes r--r--r--, replacing the old bits, so the owner cannot write
    // either; root ignores that, so it needs the immutable flag instead.
    if (geteuid() != 0) {
        std::filesystem::permissions(file_, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
        available_ = true;
        return;
    }
    available_ = set_immutable(file_, true);
}

refused_file::~refused_file() {
    // Only root's immutable flag is cleared, since an immutable file could not be removed with its
    // folder; the mode set for a user is left as it is.
    if (available_ && geteuid() == 0) {
        set_immutable(file_, false);
    }
}

bool file_names_are_byte_strings() {
    return true;
}

bool make_fifo(const std::filesystem::path& path) {
    return mkfifo(path.c_str(), 0600) == 0;
}

bool make_symbolic_link(const std::filesystem::path& target, const std::filesystem::path& link) {
    // create_symlink throws std::filesystem::filesystem_error when it fails, so a normal return
    // always means success.
    std::filesystem::create_symlink(target, link);
    return true;
}

bool make_device_link(const std::filesystem::path& link) {
    return make_symbolic_link("/dev/null", link);
}

bool make_unreadable_file(const std::filesystem::path& path) {
    if (geteuid() != 0) {
        // Created empty, then given no permission bits at all, so opening it for reading fails for
        // a user.
        std::FILE* created = std::fopen(path.c_str(), "wb");
        if (created == nullptr) {
            return false;
        }
        std::fclose(created);
        std::filesystem::permissions(path, std::filesystem::perms::none);
        return true;
    }
    return make_symbolic_link("/proc/self/mem", path);
}

// Nothing here holds the file: handle_ stays null and available() is false, so the test skips.
exclusively_held_file::exclusively_held_file(const std::filesystem::path&) {}

exclusively_held_file::~exclusively_held_file() = default;

}  // namespace sorvanta::testing
