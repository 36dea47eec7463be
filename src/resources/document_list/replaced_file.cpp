/*
 * Implements the writer declared in replaced_file.hpp. The constructor checks the name, tries up
 * to 100 random private-folder names beside the target, writes and holds the marker, then creates
 * the held temporary file. write() appends to that file. commit() and commit_as_new() first make
 * it durable and close it, then rename it onto the target. The destructor closes whatever is still
 * open and removes the private folder, so the calls run: constructor, any write() calls, then at
 * most one commit. remove_abandoned_writes() scans a folder for the leftovers of other runs, using
 * the same name, marker and age tests.
 */
#include "document_list/replaced_file.hpp"

#include <cerrno>
#include <chrono>
#include <random>
#include <system_error>

#include "base/platform.hpp"
#include "base/utf8_path.hpp"
#include "document_list/output_error.hpp"

namespace sorvanta {
namespace {

// ".sorvanta-" 16 hex digits ".tmp"
constexpr std::string_view private_folder_prefix = ".sorvanta-";
constexpr std::string_view private_folder_suffix = ".tmp";
// One 64-bit random value, printed with zero padding, gives exactly these 16 lowercase hex digits.
constexpr std::size_t private_folder_digits = 16;

constexpr std::string_view marker_name = "sorvanta-writing";
// The marker's whole content: what makes a folder of that name ours.
constexpr std::string_view marker_content =
    "Sorvanta writes a file through this folder. The program removes the folder when it is "
    "done, or, if it was stopped, at its next run that writes into the folder above.\n";

// A private folder younger than this may be one whose writer has not yet
// held its marker.
constexpr auto youngest_abandoned_age = std::chrono::minutes(1);

// Turns an errno value into the system's text for it, the same on every platform through the
// generic category.
std::string system_reason(int error_number) {
    return std::generic_category().message(error_number);
}

// The length test comes first, so the digit slice below is always in range. Example: a name of 10
// + 16 + 4 = 30 characters passes only with lowercase hex digits between prefix and suffix, which
// is what random_private_folder_name prints; an uppercase digit fails.
bool is_private_folder_name(std::string_view name) {
    if (name.size() !=
            private_folder_prefix.size() + private_folder_digits + private_folder_suffix.size() ||
        !name.starts_with(private_folder_prefix) || !name.ends_with(private_folder_suffix)) {
        return false;
    }
    const std::string_view digits =
        name.substr(private_folder_prefix.size(), private_folder_digits);
    return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Seeded anew from random_device on each call. The buffer has room for the 16 digits and the
// terminating NUL that snprintf writes.
std::string random_private_folder_name() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    char digits[private_folder_digits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
    return std::string(private_folder_prefix) + digits + std::string(private_folder_suffix);
}

// A bare file name such as "list.xlsx" has an empty parent, so the private folder and the
// name-length query use the current directory.
std::filesystem::path folder_of(const std::filesystem::path& target) {
    return target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
}

// Whether the marker in folder has exactly our content.
bool has_our_marker(const std::filesystem::path& folder) {
    // Reads one byte more than the expected content, so a longer file cannot pass. Example: with
    // an expected length of N, a file of N + 5 bytes yields N + 1 bytes read and compares unequal.
    std::FILE* marker = platform::open_file(folder / path_from_utf8(marker_name), "rb");
    if (marker == nullptr) {
        return false;
    }
    std::string content(marker_content.size() + 1, '\0');
    const std::size_t read = std::fread(content.data(), 1, content.size(), marker);
    std::fclose(marker);
    content.resize(read);
    return content == marker_content;
}

// Whether entry is a private folder of a writer that is gone.
bool is_abandoned_private_folder(const std::filesystem::directory_entry& entry) {
    // symlink_status is used so a symbolic link to a directory is never counted as a private
    // folder and never followed into.
    std::error_code error;
    if (!is_private_folder_name(utf8_from_path(entry.path().filename())) ||
        entry.symlink_status(error).type() != std::filesystem::file_type::directory ||
        !has_our_marker(entry.path())) {
        return false;
    }
    const auto marker = entry.path() / path_from_utf8(marker_name);
    // A marker whose time cannot be read counts as not abandoned, so the folder is kept.
    const auto changed = std::filesystem::last_write_time(marker, error);
    return !error &&
           std::filesystem::file_time_type::clock::now() - changed >= youngest_abandoned_age;
}

}  // namespace

// Each native character is compared after a cast to unsigned long. A negative char, such as a byte
// of a multibyte UTF-8 sequence, becomes a large value and is not flagged; only values below 0x20
// are. The length is counted in native units, in whatever unit the platform names.
std::optional<std::string> file_name_problem(const std::filesystem::path& target) {
    const auto name = target.filename().native();
    for (const auto character : name) {
        if (static_cast<unsigned long>(character) < 0x20) {
            return std::string("a file name cannot hold a line feed or another control character");
        }
    }
    const std::size_t longest = platform::longest_file_name(folder_of(target));
    if (name.size() > longest) {
        return "the file name is too long: " + std::to_string(name.size()) + " " +
               std::string(platform::file_name_length_unit()) + ", where the file system allows " +
               std::to_string(longest);
    }
    return std::nullopt;
}

// The name is checked first, so an unusable name throws before anything is created on disk.
replaced_file::replaced_file(std::filesystem::path target) : target_(std::move(target)) {
    if (const auto problem = file_name_problem(target_)) {
        throw output_error(utf8_from_path(target_), *problem);
    }
    // Always throws; it is used at each step where the folder cannot take a file.
    const auto refuse = [this](int error_number) {
        throw output_error(utf8_from_path(target_),
                           "cannot create a file in its folder: " + system_reason(error_number));
    };
    std::error_code error;
    constexpr int attempts = 100;
    // The loop stops at the first folder created. A name already taken, whether reported as false
    // or as file_exists, leads to another try; any other error throws at once. After 100 taken
    // names the check below throws.
    for (int attempt = 0; attempt < attempts && private_folder_.empty(); ++attempt) {
        const auto candidate = folder_of(target_) / path_from_utf8(random_private_folder_name());
        if (std::filesystem::create_directory(candidate, error)) {
            private_folder_ = candidate;
        } else if (error && error != std::errc::file_exists) {
            refuse(error.value());
        }
    }
    if (private_folder_.empty()) {
        throw output_error(utf8_from_path(target_), "cannot find a free folder name beside it");
    }
    // Cleared so that a failure which sets no errno is reported as EIO instead of a value left
    // from earlier.
    errno = 0;
    // The marker is written and flushed before the content file exists. That way a folder with
    // content always has a marker that a cleaning run can recognise and find held.
    marker_ = platform::create_held_file(private_folder_ / path_from_utf8(marker_name));
    if (marker_ == nullptr ||
        std::fwrite(marker_content.data(), 1, marker_content.size(), marker_) !=
            marker_content.size() ||
        std::fflush(marker_) != 0) {
        refuse(errno != 0 ? errno : EIO);
    }
    // An ASCII name, which libraries taking 8-bit paths can open too.
    temporary_path_ = private_folder_ / (std::filesystem::path("content") += target_.extension());
    temporary_file_ = platform::create_held_file(temporary_path_);
    if (temporary_file_ == nullptr) {
        refuse(errno);
    }
}

// The temporary file is closed before the folder is removed, so nothing written through this
// object is still open inside the tree when remove_tree runs.
replaced_file::~replaced_file() {
    close_file();
    if (marker_ != nullptr) {
        std::fclose(marker_);
    }
    if (!private_folder_.empty()) {
        platform::remove_tree(private_folder_);
    }
}

// fflush is checked as well as fwrite, so an error hidden in the stdio buffer, such as a full
// disk, is thrown here rather than at commit.
void replaced_file::write(std::string_view content) {
    errno = 0;
    if (std::fwrite(content.data(), 1, content.size(), temporary_file_) != content.size() ||
        std::fflush(temporary_file_) != 0) {
        throw output_error(utf8_from_path(target_),
                           "cannot be written: " + system_reason(errno != 0 ? errno : EIO));
    }
}

// Runs only from commit() and commit_as_new(); after it the temporary file is closed and write()
// must no longer be called.
void replaced_file::store() {
    // A full disk or a failing device shows here at the latest.
    if (const int error_number = platform::store_durably(temporary_file_)) {
        throw output_error(utf8_from_path(target_),
                           "cannot be written: " + system_reason(error_number));
    }
    close_file();
}

void replaced_file::close_file() {
    if (temporary_file_ != nullptr) {
        std::fclose(temporary_file_);
        temporary_file_ = nullptr;
    }
}

// The content is made durable before the rename, so the target is replaced only by complete
// content. A failure in either step leaves the existing target as it was.
void replaced_file::commit() {
    store();
    if (const std::error_code error = platform::replace_file(temporary_path_, target_)) {
        throw output_error(utf8_from_path(target_), "cannot be replaced: " + error.message());
    }
}

// file_exists is reported by its own message; any other rename error gets the system's reason.
void replaced_file::commit_as_new() {
    store();
    const std::error_code error = platform::rename_as_new(temporary_path_, target_);
    if (error == std::errc::file_exists) {
        throw output_error(utf8_from_path(target_),
                           "a file of that name is already there, and it is left as it is");
    }
    if (error) {
        throw output_error(utf8_from_path(target_), "cannot be created: " + error.message());
    }
}

// Iteration stops at the first directory error, leaving the rest unscanned. The marker is removed
// before the tree, and only when remove_if_unheld succeeds, so a folder whose writer still holds
// its marker is kept.
void remove_abandoned_writes(const std::filesystem::path& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (is_abandoned_private_folder(*entry) &&
            platform::remove_if_unheld(entry->path() / path_from_utf8(marker_name))) {
            platform::remove_tree(entry->path());
        }
    }
}

}  // namespace sorvanta
