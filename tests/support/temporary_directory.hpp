// A fresh folder under the system's temporary directory, removed with its
// contents when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"

namespace sorvanta::testing {

class temporary_directory {
public:
    temporary_directory() {
        std::random_device seed;
        std::mt19937_64 generator(seed());
        path_ = std::filesystem::temp_directory_path() /
                ("sorvanta-test-" + std::to_string(generator()));
        std::filesystem::create_directories(path_);
    }
    ~temporary_directory();
    temporary_directory(const temporary_directory&) = delete;
    temporary_directory& operator=(const temporary_directory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as the run takes it: its path in UTF-8 followed by "/".
    std::string location() const {
        const std::u8string text = path_.generic_u8string();
        return std::string(text.begin(), text.end()) + "/";
    }

    // A file in the folder (UTF-8 name) as messages show it (see shown_path):
    // on Windows with backslashes, where location() has slashes.
    std::string shown(const std::string& name) const { return shown_path(location() + name); }

    // name is UTF-8.
    std::filesystem::path write_file(const std::string& name, const std::string& content) const {
        const auto file = path_ / path_from_utf8(name);
        std::ofstream out(file, std::ios::binary);
        out << content;
        return file;
    }

private:
    std::filesystem::path path_;
};

// Copies the files of one folder into another that exists (the C++
// library's own copy refuses an existing folder on Windows).
inline void copy_files(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace sorvanta::testing
