// The Windows half of the tests' platform support: subprocess.hpp
// (CreateProcessW, with standard output and standard error on files and the
// command line quoted as the C runtime reads it back), refused_file.hpp and
// special_files.hpp.
#include <windows.h>

#include <stdexcept>

#include "base/utf8_path.hpp"
#include "support/refused_file.hpp"
#include "support/special_files.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta::testing {
namespace {

// Converts UTF-8 to UTF-16 through path_from_utf8, for names, values and arguments alike.
std::wstring wide(const std::string& utf8) {
    return path_from_utf8(utf8).wstring();
}

// One argument as CommandLineToArgvW reads it back: quoted, with
// backslashes doubled before a quote.
std::wstring quoted(const std::wstring& argument) {
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(character == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text.push_back(character);
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

// The test's environment with the changes, as a block of "NAME=value\0"
// entries ending in an empty one. Names compare without regard to case.
std::wstring changed_environment(const environment_changes& changes) {
    // Compares only the prefix length, ignoring case, after checking that the entry is long
    // enough. A change to "Path" therefore also replaces an inherited "PATH=..." entry.
    const auto is_changed = [&changes](const std::wstring& entry) {
        return std::any_of(changes.begin(), changes.end(), [&entry](const auto& change) {
            const std::wstring prefix = wide(change.first) + L"=";
            return entry.size() >= prefix.size() &&
                   CompareStringOrdinal(entry.c_str(), static_cast<int>(prefix.size()),
                                        prefix.c_str(), static_cast<int>(prefix.size()),
                                        TRUE) == CSTR_EQUAL;
        });
    };
    std::wstring block;
    wchar_t* own = GetEnvironmentStringsW();
    // Each entry is null-terminated and the block ends with an empty one; the copy is freed once
    // the kept entries are in block.
    for (const wchar_t* entry = own; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        if (!is_changed(entry)) {
            block += entry;
            block.push_back(L'\0');
        }
    }
    FreeEnvironmentStringsW(own);
    for (const auto& [name, value] : changes) {
        if (value) {
            block += wide(name) + L"=" + wide(*value);
            block.push_back(L'\0');
        }
    }
    // The final null is the empty entry that ends the block for CreateProcessW.
    block.push_back(L'\0');
    return block;
}

// A program's text output as the tests compare it: the C runtime ends the
// lines of a text stream with CR LF on Windows.
std::string with_line_feeds(std::string text) {
    // Compacts in place, and kept never passes index. Only a CR directly before an LF is dropped,
    // so "a\r\nb\r" becomes "a\nb\r".
    std::size_t kept = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (!(text[index] == '\r' && index + 1 < text.size() && text[index + 1] == '\n')) {
            text[kept++] = text[index];
        }
    }
    text.resize(kept);
    return text;
}

// A file the child inherits as one of its standard streams.
HANDLE inherited_file(const std::filesystem::path& path, DWORD access, DWORD disposition) {
    // The handle is inheritable, so bInheritHandles TRUE in CreateProcessW passes it to the child.
    // Read and write sharing lets other handles open the file while this one is open.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherited, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("Cannot open " + utf8_from_path(path) + " for a child");
    }
    return handle;
}

}  // namespace

bool terminal_available() {
    return false;
}

const char* user_settings_variable() {
    return "APPDATA";
}

program_result run_program(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           const std::filesystem::path& working_directory,
                           standard_error_kind error_kind, const environment_changes& environment) {
    // Asking for a terminal here is a mistake in the test rather than a failure of the run, hence
    // logic_error; terminal_available() tells a test beforehand.
    if (error_kind == standard_error_kind::terminal) {
        throw std::logic_error("Windows has no terminal for a test to capture");
    }
    std::filesystem::path executable = program;
    // Only a name with no extension at all gets ".exe".
    if (!executable.has_extension()) {
        executable += ".exe";
    }
    // The program itself is the first quoted word, as argv[0] is also read from the command line.
    std::wstring command_line = quoted(executable.wstring());
    for (const std::string& argument : arguments) {
        command_line += L" " + quoted(wide(argument));
    }
    std::wstring variables = changed_environment(environment);

    temporary_directory outputs;
    // Standard input comes from NUL, so a child that reads input gets end of file at once instead
    // of waiting.
    const HANDLE input = inherited_file(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE output = inherited_file(outputs.path() / "stdout", GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE error = inherited_file(outputs.path() / "stderr", GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION child{};
    // CreateProcessW may write to the command line, so it gets the mutable command_line.data().
    // CREATE_UNICODE_ENVIRONMENT marks the block as wide text.
    const BOOL started =
        CreateProcessW(executable.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, variables.data(),
                       working_directory.c_str(), &startup, &child);
    // The parent's copies are closed whether or not the start succeeded; a started child holds its
    // own inherited handles.
    CloseHandle(input);
    CloseHandle(output);
    CloseHandle(error);
    if (!started) {
        throw std::runtime_error("Cannot start " + utf8_from_path(executable));
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD exit_code = 0;
    GetExitCodeProcess(child.hProcess, &exit_code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);

    program_result result;
    // The DWORD exit code is converted straight to int; there is no -1 case as in the Linux half.
    result.exit_status = static_cast<int>(exit_code);
    result.standard_output = with_line_feeds(read_file(outputs.path() / "stdout"));
    result.standard_error = with_line_feeds(read_file(outputs.path() / "stderr"));
    return result;
}

refused_file::refused_file(const std::filesystem::path& file) : file_(file) {
    // A folder's read-only mark does not keep files out of it.
    if (std::filesystem::is_directory(file_)) {
        return;
    }
    std::filesystem::permissions(file_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // Under Wine run by root the mark does not stop writing.
    const HANDLE probe = CreateFileW(file_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A probe that cannot open for writing proves the refusal. One that succeeds is closed and the
    // mark is taken back, leaving the file writable.
    available_ = probe == INVALID_HANDLE_VALUE;
    if (!available_) {
        CloseHandle(probe);
        std::filesystem::permissions(file_, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
}

refused_file::~refused_file() {
    // Gives write access back only where the constructor took it away.
    if (available_) {
        std::filesystem::permissions(file_, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
}

bool file_names_are_byte_strings() {
    return false;
}

// None of these entries is made here; false tells the test to leave the case out.
bool make_fifo(const std::filesystem::path&) {
    return false;
}

bool make_symbolic_link(const std::filesystem::path&, const std::filesystem::path&) {
    return false;
}

bool make_device_link(const std::filesystem::path&) {
    return false;
}

bool make_unreadable_file(const std::filesystem::path&) {
    return false;
}

exclusively_held_file::exclusively_held_file(const std::filesystem::path& file) {
    // Share mode 0 refuses every other open, for reading or writing, while this handle lives.
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // INVALID_HANDLE_VALUE is not null, so a failed open is kept out of handle_, and available()
    // stays false.
    if (handle != INVALID_HANDLE_VALUE) {
        handle_ = handle;
    }
}

exclusively_held_file::~exclusively_held_file() {
    if (handle_ != nullptr) {
        CloseHandle(handle_);
    }
}

}  // namespace sorvanta::testing
