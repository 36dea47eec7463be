#include "replaced_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "organizer_foundations/utf8_path.hpp"
#include "output_error.hpp"

namespace sorvanta {
namespace {

// Opens a new file for writing, failing when the name is taken, so two
// writers can never share a temporary file.
std::FILE* create_exclusively(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

std::filesystem::path candidate_name(const std::filesystem::path& target, std::mt19937_64& random) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
    std::filesystem::path name = target;
    name += suffix;
    return name;
}

}  // namespace

replaced_file::replaced_file(std::filesystem::path target) : target_(std::move(target)) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        auto candidate = candidate_name(target_, random);
        std::FILE* file = create_exclusively(candidate);
        if (file != nullptr) {
            std::fclose(file);
            temporary_path_ = std::move(candidate);
            return;
        }
        if (errno != EEXIST) {
            throw output_error(
                utf8_from_path(target_),
                std::string("cannot create a file in its folder: ") + std::strerror(errno));
        }
    }
    throw output_error(utf8_from_path(target_), "cannot find a free temporary file name beside it");
}

replaced_file::~replaced_file() {
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(temporary_path_, ignored);
    }
}

void replaced_file::commit() {
    std::error_code error;
    std::filesystem::rename(temporary_path_, target_, error);
    if (error) {
        throw output_error(utf8_from_path(target_), "cannot be replaced: " + error.message());
    }
    committed_ = true;
}

}  // namespace sorvanta
