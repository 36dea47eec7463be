#include "replaced_file.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <random>
#include <system_error>

#include "organizer_foundations/platform.hpp"
#include "organizer_foundations/utf8_path.hpp"
#include "output_error.hpp"

namespace sorvanta {
namespace {

// ".{16 hex digits}.tmp"
constexpr std::size_t temporary_suffix_length = 21;

std::string system_reason(int error_number) {
    return std::generic_category().message(error_number);
}

// The longest file name the target's folder takes, in the units of the
// platform's own names.
std::size_t longest_file_name(const std::filesystem::path& target) {
    return platform::longest_file_name(target.parent_path());
}

// The target's name, cut at a character boundary so that the temporary
// suffix still fits; the same for every writer of the target.
std::string temporary_stem(const std::filesystem::path& target) {
    std::string stem = utf8_from_path(target.filename());
    const std::size_t longest = longest_file_name(target);
    const std::size_t room =
        longest > temporary_suffix_length ? longest - temporary_suffix_length : 1;
    if (stem.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        stem.resize(cut);
    }
    return stem;
}

// The extensions of the files written through replaced_file: the lists and
// the run reports.
constexpr std::string_view written_extensions[] = {".xlsx", ".csv", ".json"};

// Whether the name is one of a temporary file of ours: "{target name}.{16
// hex digits}.tmp", the target being a list or a report. A target name cut
// short (see temporary_stem) has lost its extension; such a name fills the
// folder's longest name but for a cut character.
bool is_temporary_name(std::string_view name, std::size_t longest_name) {
    if (name.size() <= temporary_suffix_length || !name.ends_with(".tmp")) {
        return false;
    }
    const std::size_t stem_end = name.size() - temporary_suffix_length;
    const std::string_view digits = name.substr(stem_end + 1, 16);
    if (name[stem_end] != '.' ||
        digits.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        return false;
    }
    const std::string_view stem = name.substr(0, stem_end);
    constexpr std::size_t longest_cut_character = 3;
    return std::any_of(std::begin(written_extensions), std::end(written_extensions),
                       [stem](std::string_view extension) { return stem.ends_with(extension); }) ||
           name.size() + longest_cut_character >= longest_name;
}

// A temporary file younger than this may be one that another writer has
// just created and not yet locked.
constexpr auto youngest_abandoned_age = std::chrono::minutes(1);

// Removes a temporary file that no writer holds. A writer holds its file
// locked until it is renamed or removed, so a file whose lock can be taken
// was left by a writer that is gone (a run that was killed); one only just
// created is left alone, as its writer may not have locked it yet.
void remove_if_abandoned(const std::filesystem::path& path) {
    std::error_code error;
    const auto changed = std::filesystem::last_write_time(path, error);
    if (error || std::filesystem::file_time_type::clock::now() - changed < youngest_abandoned_age) {
        return;
    }
    platform::remove_if_unheld(path);
}

}  // namespace

std::optional<std::string> file_name_problem(const std::filesystem::path& target) {
    const auto name = target.filename().native();
    for (const auto character : name) {
        if (static_cast<unsigned long>(character) < 0x20) {
            return std::string("a file name cannot hold a line feed or another control character");
        }
    }
    const std::size_t longest = longest_file_name(target);
    if (name.size() > longest) {
        return "the file name is too long: " + std::to_string(name.size()) + " " +
               std::string(platform::file_name_length_unit()) + ", where the file system allows " + std::to_string(longest);
    }
    return std::nullopt;
}

replaced_file::replaced_file(std::filesystem::path target) : target_(std::move(target)) {
    if (const auto problem = file_name_problem(target_)) {
        throw output_error(utf8_from_path(target_), *problem);
    }
    const std::string stem = temporary_stem(target_);
    std::random_device seed;
    std::mt19937_64 random(seed());
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        char suffix[temporary_suffix_length + 1];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp",
                      static_cast<unsigned long long>(random()));
        std::filesystem::path candidate = target_.parent_path() / path_from_utf8(stem + suffix);
        temporary_file_ = platform::create_held_file(candidate);
        if (temporary_file_ != nullptr) {
            temporary_path_ = std::move(candidate);
            return;
        }
        if (errno != EEXIST) {
            throw output_error(utf8_from_path(target_),
                               "cannot create a file in its folder: " + system_reason(errno));
        }
    }
    throw output_error(utf8_from_path(target_), "cannot find a free temporary file name beside it");
}

replaced_file::~replaced_file() {
    if (temporary_file_ != nullptr) {
        std::fclose(temporary_file_);
    }
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(temporary_path_, ignored);
    }
}

void replaced_file::write(std::string_view content) {
    errno = 0;
    if (std::fwrite(content.data(), 1, content.size(), temporary_file_) != content.size() ||
        std::fflush(temporary_file_) != 0) {
        throw output_error(utf8_from_path(target_),
                           "cannot be written: " + system_reason(errno != 0 ? errno : EIO));
    }
}

void replaced_file::commit() {
    // A full disk or a failing device shows here at the latest.
    if (const int error_number = platform::store_durably(temporary_file_)) {
        throw output_error(utf8_from_path(target_),
                           "cannot be written: " + system_reason(error_number));
    }
    if (!platform::renames_open_files()) {
        std::fclose(temporary_file_);
        temporary_file_ = nullptr;
    }
    std::error_code error;
    std::filesystem::rename(temporary_path_, target_, error);
    if (error) {
        throw output_error(utf8_from_path(target_), "cannot be replaced: " + error.message());
    }
    committed_ = true;
    if (temporary_file_ != nullptr) {
        // Unlocked only now that the file carries the target's name.
        std::fclose(temporary_file_);
        temporary_file_ = nullptr;
    }
    remove_leftovers();
}

void replaced_file::remove_leftovers() const {
    const std::size_t longest = longest_file_name(target_);
    const std::filesystem::path folder =
        target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path() != temporary_path_ &&
            is_temporary_name(utf8_from_path(entry->path().filename()), longest)) {
            remove_if_abandoned(entry->path());
        }
    }
}

}  // namespace sorvanta
