// Writing the list's file where Linux's file systems refuse it: a FIFO in
// its place, a full disk, a read-only file system, locks on a writer's
// private folder, and names at the file system's length limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "document_list/document_list.hpp"
#include "document_list/output_error.hpp"
#include "document_list/output_file_support.hpp"
#include "document_list/replaced_file.hpp"
#include "support/captured_log.hpp"
#include "support/small_file_system.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta {
namespace {

using testing::expect_refused;
using testing::folder_entries;
using testing::list_with;

// A FIFO is never opened: opening it would wait for a reader forever.
TEST(output_file, a_fifo_in_the_place_of_the_list_is_named_with_its_cause) {
    for (const std::string type : {"xlsx", "csv"}) {
        SCOPED_TRACE(type);
        const testing::temporary_directory folder;
        ASSERT_EQ(mkfifo((folder.path() / ("Pipe." + type)).c_str(), 0600), 0);
        expect_refused(folder.location() + "Pipe", type,
                       "cannot be written: it is not a regular file");
        EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"Pipe." + type});
    }
}

// Collects what is written on the standard error stream's file descriptor,
// where C libraries print, while it lives.
class captured_error_output {
public:
    captured_error_output() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        dup2(fileno(file_), STDERR_FILENO);
    }
    ~captured_error_output() {
        restore();
        std::fclose(file_);
    }
    captured_error_output(const captured_error_output&) = delete;
    captured_error_output& operator=(const captured_error_output&) = delete;

    std::string text() {
        restore();
        std::string text;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }

private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }

    std::FILE* file_;
    int saved_;
};

// A list whose file does not fit 64 KiB: texts that do not compress.
document_list list_too_big_for(std::size_t bytes) {
    document_list list;
    table rows({"File Name", "Documents"});
    std::mt19937 random(7);
    for (std::size_t row = 0; row * 40 < bytes; ++row) {
        std::string text = "W-2: ";
        for (int character = 0; character < 40; ++character) {
            text.push_back(static_cast<char>('a' + random() % 26));
        }
        rows.append_row({"Client " + std::to_string(row), text});
    }
    list.add_row(rows);
    return list;
}

TEST(output_file, a_full_disk_is_named_and_leaves_the_old_file) {
    testing::small_file_system disk("64k");
    if (!disk.available()) {
        GTEST_SKIP() << disk.reason();
    }
    const document_list list = list_too_big_for(256 * 1024);
    for (const std::string type : {"xlsx", "csv"}) {
        SCOPED_TRACE(type);
        const auto target = disk.write_file("List." + type, "the older list");
        const std::string base = disk.location() + "List";
        const testing::captured_log log;
        captured_error_output error_output;
        try {
            list.organizer_data_to_excel(base, table(), false, type, "", false);
            ADD_FAILURE() << "written on a full disk";
        } catch (const output_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      base + "." + type + ": cannot be written: No space left on device");
        }
        // One message of ours: the library's own lines go to the debug log.
        EXPECT_EQ(error_output.text().find("[ERROR]"), std::string::npos);
        if (type == "xlsx") {
            bool library_line = false;
            for (const auto& line : log.lines()) {
                library_line = library_line || line.starts_with("xlsxwriter - DEBUG - [ERROR]");
            }
            EXPECT_TRUE(library_line);
        }
        EXPECT_EQ(folder_entries(disk.path()), std::vector<std::string>{"List." + type});
        EXPECT_EQ(testing::read_file(target), "the older list");
        std::filesystem::remove(target);
    }
}

TEST(output_file, a_read_only_file_system_is_named) {
    testing::small_file_system disk("1m");
    if (!disk.available()) {
        GTEST_SKIP() << disk.reason();
    }
    disk.write_file("List.xlsx", "the older list");
    if (!disk.set_read_only(true)) {
        GTEST_SKIP() << disk.reason();
    }
    for (const std::string type : {"xlsx", "csv"}) {
        SCOPED_TRACE(type);
        const std::string base = disk.location() + "List";
        try {
            list_with("W-2: ACME").organizer_data_to_excel(base, table(), false, type, "", false);
            ADD_FAILURE() << "written on a read-only file system";
        } catch (const output_error& error) {
            const std::string expected =
                type == "xlsx" ? ": cannot be written: Read-only file system"
                               : ": cannot create a file in its folder: Read-only file system";
            EXPECT_EQ(std::string(error.what()), base + "." + type + expected);
        }
    }
    disk.set_read_only(false);
    EXPECT_EQ(folder_entries(disk.path()), std::vector<std::string>{"List.xlsx"});
}

// A writer's private folder that a process holds by a lock of any kind is
// not abandoned: flock's, or a record lock of fcntl.
TEST(output_file, a_private_folder_locked_in_any_way_is_kept) {
    const testing::temporary_directory folder;
    const auto held_by = [&](const std::string& name, auto lock) {
        const auto copy = testing::abandoned_private_folder(folder.path(), name);
        const int descriptor = open((copy / "sorvanta-writing").c_str(), O_RDWR);
        lock(descriptor);
        return descriptor;
    };
    const int flocked = held_by(".sorvanta-00000000000000a1.tmp",
                                [](int descriptor) { ASSERT_EQ(flock(descriptor, LOCK_EX), 0); });
    const int record_locked = held_by(".sorvanta-00000000000000a2.tmp", [](int descriptor) {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        ASSERT_EQ(fcntl(descriptor, F_OFD_SETLK, &whole), 0);
    });
    // A link named as ours leads elsewhere: it is not ours.
    const auto elsewhere = testing::abandoned_private_folder(folder.path(), "elsewhere");
    std::filesystem::create_directory_symlink(elsewhere,
                                              folder.path() / ".sorvanta-00000000000000a3.tmp");
    remove_abandoned_writes(folder.path());
    close(flocked);
    close(record_locked);
    EXPECT_EQ(folder_entries(folder.path()),
              (std::vector<std::string>{".sorvanta-00000000000000a1.tmp",
                                        ".sorvanta-00000000000000a2.tmp",
                                        ".sorvanta-00000000000000a3.tmp", "elsewhere"}));
}

// The temporary file's suffix never makes a name that fits fail; a name
// that does not fit, or that holds a line feed, is refused before anything
// is written.
TEST(output_file, names_that_fit_are_written_and_others_refused) {
    const testing::temporary_directory folder;
    const long longest = pathconf(folder.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 30);
    for (const std::string type : {"xlsx", "csv"}) {
        SCOPED_TRACE(type);
        // Multi-byte characters, so that cutting the name for the temporary
        // file must mind character boundaries.
        std::string fitting;
        while (fitting.size() + 2 + type.size() + 1 <= static_cast<std::size_t>(longest)) {
            fitting += "\xC3\xA9";
        }
        fitting +=
            std::string(static_cast<std::size_t>(longest) - fitting.size() - type.size() - 1, 'x');
        EXPECT_EQ(list_with("W-2: ACME")
                      .organizer_data_to_excel(folder.location() + fitting, table(), false, type,
                                               "", false),
                  std::nullopt);
        EXPECT_TRUE(
            std::filesystem::exists(path_from_utf8(folder.location() + fitting + "." + type)));

        const std::pair<std::string, std::string> refused[] = {
            {fitting + "y", "the file name is too long: " + std::to_string(longest + 1) +
                                " bytes, where the file system allows " + std::to_string(longest)},
            {"Two\nlines", "a file name cannot hold a line feed or another control character"},
        };
        for (const auto& [name, cause] : refused) {
            expect_refused(folder.location() + name, type, cause);
        }
    }
    EXPECT_EQ(folder_entries(folder.path()).size(), 2u);
}

}  // namespace
}  // namespace sorvanta
