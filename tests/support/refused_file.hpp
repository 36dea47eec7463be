// A file that the system refuses to open for writing, or a folder that
// takes no new files, while the object lives. On Linux: read-only for a
// user, immutable for root (whom permissions do not stop); on Windows: the
// read-only mark, which a folder does not heed. available() is false where
// that cannot be done, so that the test can skip. The halves are in
// test_platform_posix.cpp and test_platform_windows.cpp.
#pragma once

#include <filesystem>

namespace sorvanta::testing {

class refused_file {
public:
    explicit refused_file(const std::filesystem::path& file);
    ~refused_file();
    refused_file(const refused_file&) = delete;
    refused_file& operator=(const refused_file&) = delete;

    bool available() const { return available_; }

private:
    std::filesystem::path file_;
    bool available_ = false;
};

}  // namespace sorvanta::testing
