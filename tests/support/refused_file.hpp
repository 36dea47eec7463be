// A file that the system refuses to open for writing, as Windows refuses a
// workbook that Excel holds open, or a folder that takes no new files:
// read-only for a user, immutable for root (whom permissions do not stop).
// available() is false where the file system has no immutable flag, so that
// the test can skip.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace sorvanta::testing {

class refused_file {
public:
    explicit refused_file(const std::filesystem::path& file) : file_(file) {
        if (geteuid() != 0) {
            std::filesystem::permissions(file_, std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::group_read |
                                                    std::filesystem::perms::others_read);
            available_ = true;
            return;
        }
        available_ = set_immutable(true);
    }
    ~refused_file() {
        if (available_ && geteuid() == 0) {
            set_immutable(false);
        }
    }
    refused_file(const refused_file&) = delete;
    refused_file& operator=(const refused_file&) = delete;

    bool available() const { return available_; }

private:
    bool set_immutable(bool immutable) const {
        const int descriptor = open(file_.c_str(), O_RDONLY);
        if (descriptor < 0) {
            return false;
        }
        int flags = 0;
        bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        close(descriptor);
        return done;
    }

    std::filesystem::path file_;
    bool available_ = false;
};

}  // namespace sorvanta::testing
