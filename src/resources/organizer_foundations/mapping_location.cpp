/*
 * Decides which directory a mapping file is read from. The practice's mappings directory wins when
 * it has an entry of that name; otherwise the file comes from the directory shipped with the
 * program. The practice directory is the one set through choose_practice_mapping_directory, held
 * under a mutex in a function-local static. Failing that, it is a folder under the user's
 * configuration directory: APPDATA on Windows, and elsewhere XDG_CONFIG_HOME, then HOME/.config.
 * Environment values count only when set, non-empty and absolute.
 */
#include "mapping_location.hpp"

#include <cstdlib>
#include <mutex>

#include "program_location.hpp"
#include "utf8_path.hpp"

namespace sorvanta {
namespace {

struct chosen_directory {
    std::mutex lock;
    std::optional<std::filesystem::path> directory;
};

chosen_directory& chosen() {
    // A function-local static is built once, on first use, even when several threads call at the
    // same time.
    static chosen_directory instance;
    return instance;
}

std::optional<std::filesystem::path> environment_folder(const char* variable) {
    const char* value = std::getenv(variable);
    // An unset variable and an empty one both count as absent.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    // Only an absolute path counts, as the XDG base directory rules say: a
    // relative one would move with the working directory.
    std::filesystem::path folder = path_from_utf8(value);
    if (!folder.is_absolute()) {
        return std::nullopt;
    }
    return folder;
}

std::optional<std::filesystem::path> user_configuration_directory() {
#ifdef _WIN32
    return environment_folder("APPDATA");
#else
    if (auto configuration = environment_folder("XDG_CONFIG_HOME")) {
        return configuration;
    }
    if (auto home = environment_folder("HOME")) {
        return *home / ".config";
    }
    return std::nullopt;
#endif
}

bool has_entry(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling symbolic link still counts as an
    // entry and is chosen over the shipped file.
    const auto status = std::filesystem::symlink_status(path, error);
    // An entry that cannot be looked at (no permission) counts as there, so
    // that loading it names the problem.
    return status.type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string origin_text(mapping_origin origin) {
    return origin == mapping_origin::practice ? "the practice's" : "the shipped one";
}

std::filesystem::path shipped_mapping_directory() {
    return program_files_directory() / "mappings";
}

std::optional<std::filesystem::path> practice_mapping_directory() {
    {
        auto& config = chosen();
        std::lock_guard guard(config.lock);
        // A chosen directory overrides the environment; the braces release the lock before the
        // environment is read.
        if (config.directory) {
            return config.directory;
        }
    }
    if (auto configuration = user_configuration_directory()) {
        // For example, with no XDG_CONFIG_HOME and HOME=/home/u this gives
        // /home/u/.config/sorvanta/mappings.
        return *configuration / "sorvanta" / "mappings";
    }
    return std::nullopt;
}

void choose_practice_mapping_directory(std::optional<std::filesystem::path> directory) {
    auto& config = chosen();
    std::lock_guard guard(config.lock);
    // Passing nullopt goes back to the directory derived from the environment.
    config.directory = std::move(directory);
}

mapping_file_location mapping_file_in_use(std::string_view file_name) {
    const std::filesystem::path name = path_from_utf8(file_name);
    if (const auto practice_directory = practice_mapping_directory()) {
        std::filesystem::path practice_file = *practice_directory / name;
        // A practice entry that exists but cannot be read is still chosen, so loading reports it
        // rather than falling back to the shipped file.
        if (has_entry(practice_file)) {
            return {std::move(practice_file), mapping_origin::practice};
        }
    }
    // Returned without checking that it exists; load_mapping_file_at reports a missing file.
    return {shipped_mapping_directory() / name, mapping_origin::shipped};
}

}  // namespace sorvanta
