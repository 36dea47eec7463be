// Writes a file completely or not at all: the content goes to a temporary
// file in the target's own folder (so the final rename stays on one volume),
// and only commit() puts it in the target's place. Until then an existing
// target is untouched; a replaced_file dropped without commit() removes its
// temporary file.
#pragma once

#include <filesystem>

namespace sorvanta {

class replaced_file {
public:
    // Creates an empty temporary file beside target, under a fresh name.
    // Throws output_error naming the target when the folder cannot take it.
    explicit replaced_file(std::filesystem::path target);
    ~replaced_file();

    replaced_file(const replaced_file&) = delete;
    replaced_file& operator=(const replaced_file&) = delete;

    const std::filesystem::path& temporary_path() const { return temporary_path_; }
    const std::filesystem::path& target() const { return target_; }

    // Renames the temporary file over the target (replacing an existing
    // file). Throws output_error when the rename is refused; the temporary
    // file is then removed by the destructor.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_path_;
    bool committed_ = false;
};

}  // namespace sorvanta
