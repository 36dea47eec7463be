// A fresh folder under the system's temporary directory, removed with its
// contents when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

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
    ~temporary_directory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    temporary_directory(const temporary_directory&) = delete;
    temporary_directory& operator=(const temporary_directory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as the run takes it: its path followed by "/".
    std::string location() const { return path_.generic_string() + "/"; }

    std::filesystem::path write_file(const std::string& name, const std::string& content) const {
        const auto file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out << content;
        return file;
    }

private:
    std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace sorvanta::testing
