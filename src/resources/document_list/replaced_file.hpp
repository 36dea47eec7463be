// Writes a file completely or not at all. The content goes to a file in a
// private folder that the writer makes in the target's own folder, named
// ".sorvanta-{16 hex digits}.tmp" (so that the final rename stays on one
// volume; libxlsxwriter's own temporary files land there too), and only
// commit() puts it in the target's place. Until then an existing target is
// untouched. The private folder goes with the writer, committed or not.
//
// The private folder holds a marker file whose content says whose it is,
// held (locked) while the writer lives. A run that is killed leaves its
// private folder behind; remove_abandoned_writes() removes such folders,
// and nothing else: a folder counts as ours only by its name, its marker's
// exact content and a marker that no process holds or locks.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sorvanta {

// Why no file can be created under target's name, or nullopt when the name
// is fine: a name that holds a line feed (or another control character), or
// one longer than the folder's file system allows.
std::optional<std::string> file_name_problem(const std::filesystem::path& target);

class replaced_file {
public:
    // Makes the private folder beside target and an empty file in it.
    // Throws output_error naming the target when its name cannot be used
    // (file_name_problem) or the folder cannot take the files, with the
    // system's reason.
    explicit replaced_file(std::filesystem::path target);
    ~replaced_file();

    replaced_file(const replaced_file&) = delete;
    replaced_file& operator=(const replaced_file&) = delete;

    // The file to write, in the private folder, under an ASCII name with the
    // target's extension.
    const std::filesystem::path& temporary_path() const { return temporary_path_; }
    const std::filesystem::path& target() const { return target_; }

    // Writes content to the temporary file (for writers that do not open it
    // themselves). Throws output_error with the system's reason, such as a
    // full disk.
    void write(std::string_view content);

    // Makes the temporary file's content durable and renames it over the
    // target, replacing an existing file. Throws output_error with the
    // system's reason when the content cannot be stored or the rename is
    // refused; the private folder then goes with the destructor.
    void commit();

    // As commit(), but never replaces a file: when one stands under the
    // target's name (even one created since the writer started), throws
    // output_error saying so and leaves that file alone.
    void commit_as_new();

private:
    void store();
    void close_file();

    std::filesystem::path target_;
    std::filesystem::path private_folder_;
    std::filesystem::path temporary_path_;
    std::FILE* temporary_file_ = nullptr;
    // Held, and so locked, while the writer lives.
    std::FILE* marker_ = nullptr;
};

// Removes from folder the private folders of writers that are gone (left by
// runs that were killed) and that are older than a minute, the time a new
// writer may take to hold its marker.
void remove_abandoned_writes(const std::filesystem::path& folder);

}  // namespace sorvanta
