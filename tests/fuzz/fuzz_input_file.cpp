/*
 * Keeps each fuzz input in one reusable file. Where memfd_create exists, this is an anonymous
 * memory file reached through its /proc/self/fd path; otherwise it is a temporary file named by
 * process id. hold overwrites the file in place, and the destructor closes it, unlinking only a
 * temporary file.
 */
#include "fuzz_input_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

namespace sorvanta::fuzzing {

fuzz_input_file::fuzz_input_file(const std::string& extension) {
#ifdef MFD_CLOEXEC
    descriptor_ = memfd_create(("fuzz-input" + extension).c_str(), MFD_CLOEXEC);
    if (descriptor_ >= 0) {
        path_ = "/proc/self/fd/" + std::to_string(descriptor_);
        return;
    }
#endif
    path_ = (std::filesystem::temp_directory_path() /
             ("sorvanta-fuzz-" + std::to_string(getpid()) + extension))
                .string();
    descriptor_ = open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor_ < 0) {
        throw std::runtime_error("cannot create the fuzz input file " + path_);
    }
}

fuzz_input_file::~fuzz_input_file() {
    close(descriptor_);
    if (!path_.starts_with("/proc/")) {
        unlink(path_.c_str());
    }
}

const std::string& fuzz_input_file::hold(const std::uint8_t* data, std::size_t size) {
    // Truncating first drops any tail left by a longer earlier input, and a short write counts as
    // failure.
    if (ftruncate(descriptor_, 0) != 0 ||
        pwrite(descriptor_, data, size, 0) != static_cast<ssize_t>(size)) {
        throw std::runtime_error("cannot write the fuzz input file " + path_);
    }
    return path_;
}

}  // namespace sorvanta::fuzzing
