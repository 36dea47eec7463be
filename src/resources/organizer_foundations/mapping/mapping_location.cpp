#include "organizer_foundations/mapping/mapping_location.hpp"

#include <mutex>

#include "base/logging.hpp"
#include "base/platform.hpp"
#include "base/program_location.hpp"
#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"

namespace sorvanta {
namespace {

struct chosen_directory {
    std::mutex lock;
    std::optional<std::filesystem::path> directory;
};

chosen_directory& chosen() {
    static chosen_directory instance;
    return instance;
}

bool has_entry(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    // An entry that cannot be looked at (no permission) counts as there, so
    // that loading it names the problem.
    return status.type() != std::filesystem::file_type::not_found;
}

// A variable passed over for the user's settings folder is told once a
// process, as a warning: the practice's files are looked for elsewhere than
// the user may think.
void warn_of_ignored_settings_variables() {
    static std::once_flag told;
    std::call_once(told, [] {
        for (const std::string& ignored : platform::ignored_settings_variables()) {
            logging::root().warning(printable(ignored));
        }
    });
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
        if (config.directory) {
            return config.directory;
        }
    }
    warn_of_ignored_settings_variables();
    if (auto settings = platform::user_settings_folder()) {
        return *settings / platform::settings_folder_name() / "mappings";
    }
    return std::nullopt;
}

void choose_practice_mapping_directory(std::optional<std::filesystem::path> directory) {
    auto& config = chosen();
    std::lock_guard guard(config.lock);
    config.directory = std::move(directory);
}

mapping_file_location mapping_file_in_use(std::string_view file_name) {
    const std::filesystem::path name = path_from_utf8(file_name);
    if (const auto practice_directory = practice_mapping_directory()) {
        std::filesystem::path practice_file = *practice_directory / name;
        if (has_entry(practice_file)) {
            return {std::move(practice_file), mapping_origin::practice};
        }
    }
    return {shipped_mapping_directory() / name, mapping_origin::shipped};
}

}  // namespace sorvanta
