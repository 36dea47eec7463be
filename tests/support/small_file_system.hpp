// A small file system of its own (tmpfs) mounted on a fresh folder, for
// tests of a full disk or a read-only file system. Mounting needs root and a
// container that allows it; where it is refused, available() is false and
// reason() says why, so that the test can skip.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_directory.hpp"

namespace sorvanta::testing {

class small_file_system {
public:
    // size: tmpfs's size option, such as "64k".
    explicit small_file_system(const std::string& size) : folder_(parent_.path() / "mounted") {
        std::filesystem::create_directory(folder_);
        const std::string options = "size=" + size + ",mode=0777";
        if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            reason_ = "cannot mount a small tmpfs here (" + std::string(std::strerror(errno)) +
                      "); this needs root and a container that allows mounting";
            return;
        }
        mounted_ = true;
    }
    ~small_file_system() {
        if (mounted_) {
            umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    small_file_system(const small_file_system&) = delete;
    small_file_system& operator=(const small_file_system&) = delete;

    bool available() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    const std::filesystem::path& path() const { return folder_; }
    std::string location() const { return folder_.generic_string() + "/"; }

    std::filesystem::path write_file(const std::string& name, const std::string& content) const {
        const auto file = folder_ / name;
        std::ofstream out(file, std::ios::binary);
        out << content;
        return file;
    }

    // Makes the file system read-only (true) or writable again (false).
    // Returns false, with reason() set, when the system refuses.
    bool set_read_only(bool read_only) {
        const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
        if (mount("tmpfs", folder_.c_str(), "tmpfs", flags, nullptr) != 0) {
            reason_ = "cannot remount the tmpfs (" + std::string(std::strerror(errno)) + ")";
            return false;
        }
        return true;
    }

private:
    temporary_directory parent_;
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string reason_;
};

}  // namespace sorvanta::testing
