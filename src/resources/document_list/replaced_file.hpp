// Writes a file completely or not at all: the content goes to a temporary
// file in the target's own folder (so the final rename stays on one volume),
// and only commit() puts it in the target's place. Until then an existing
// target is untouched; a replaced_file dropped without commit() removes its
// temporary file.
//
// The temporary file is named "{target name}.{16 hex digits}.tmp", the
// target name cut short when the whole would be too long for the folder, and
// it is locked while it is written. Every temporary file of ours in the
// folder that no writer holds and that is older than a minute (left by a run
// that was killed, whatever its target's name) is removed by the next
// commit.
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
    // Creates an empty temporary file beside target, under a fresh name.
    // Throws output_error naming the target when its name cannot be used
    // (file_name_problem) or the folder cannot take the file, with the
    // system's reason.
    explicit replaced_file(std::filesystem::path target);
    ~replaced_file();

    replaced_file(const replaced_file&) = delete;
    replaced_file& operator=(const replaced_file&) = delete;

    const std::filesystem::path& temporary_path() const { return temporary_path_; }
    const std::filesystem::path& target() const { return target_; }

    // Writes content to the temporary file (for writers that do not open it
    // themselves). Throws output_error with the system's reason, such as a
    // full disk.
    void write(std::string_view content);

    // Makes the temporary file's content durable, renames it over the target
    // (replacing an existing file) and removes the folder's leftover
    // temporary files. Throws output_error with the system's reason when the
    // content cannot be stored or the rename is refused; the temporary file
    // is then removed by the destructor.
    void commit();

private:
    void remove_leftovers() const;

    std::filesystem::path target_;
    std::filesystem::path temporary_path_;
    // Held open, and locked, until the temporary file is renamed or removed.
    std::FILE* temporary_file_ = nullptr;
    bool committed_ = false;
};

}  // namespace sorvanta
