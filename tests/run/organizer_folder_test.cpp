/*
 * Tests how the organizer folder is listed and made current. list_pdf_files reads the folder
 * afresh on each call and returns the bare names of its own files whose extension is .pdf in any
 * letter case, ignoring what lies in subfolders. Both list_pdf_files and make_current_folder
 * report a folder that fails as an input_error that names it.
 */
#include "run/organizer_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/file_error.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta {
namespace {

// The listing follows the file system's order, so results are sorted before they are compared.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(organizer_folder, lists_pdf_names_of_the_folder_itself) {
    testing::temporary_directory folder;
    // A file named "pdf" has no extension and "x.pdf.bak" ends in .bak, so neither is listed, nor
    // is notes.txt.
    for (const auto* name : {"a.pdf", "REPORT.PDF", "b.Pdf", "notes.txt", "pdf", "x.pdf.bak"}) {
        folder.write_file(name, "");
    }
    std::filesystem::create_directory(folder.path() / "archive");
    folder.write_file("archive/old.pdf", "");
    // Byte order puts the upper-case "REPORT.PDF" before the lower-case names.
    EXPECT_EQ(sorted(list_pdf_files(folder.location())),
              (std::vector<std::string>{"REPORT.PDF", "a.pdf", "b.Pdf"}));

    // Made afresh each time: a file added since is included.
    folder.write_file("later.pdf", "");
    EXPECT_EQ(list_pdf_files(folder.location()).size(), 4u);
}

TEST(organizer_folder, keeps_non_ascii_names) {
    testing::temporary_directory folder;
    folder.write_file("Müller_2024.pdf", "");
    EXPECT_EQ(list_pdf_files(folder.location()), std::vector<std::string>{"Müller_2024.pdf"});
}

TEST(organizer_folder, a_folder_that_cannot_become_current_is_named) {
    testing::temporary_directory folder;
    // location() ends in a separator, so appending "gone/" names a subfolder that was never made.
    const std::string missing = folder.location() + "gone/";
    const auto before = std::filesystem::current_path();
    try {
        make_current_folder(missing);
        ADD_FAILURE() << "made current";
    } catch (const input_error& error) {
        // The message is the shown path, the problem, then the system's text for the failure.
        EXPECT_EQ(
            std::string(error.what()),
            shown_path(missing) + ": cannot be made the current folder: No such file or directory");
    }
    // A failed change leaves the current folder where it was.
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(organizer_folder, a_missing_folder_is_named_in_the_error) {
    testing::temporary_directory folder;
    const std::string missing = folder.location() + "gone/";
    try {
        list_pdf_files(missing);
        FAIL() << "no error";
    } catch (const input_error& error) {
        // file() holds the location exactly as it was passed in.
        EXPECT_EQ(error.file(), missing);
        EXPECT_TRUE(error.problem().starts_with("cannot list the folder")) << error.what();
    }
}

}  // namespace
}  // namespace sorvanta
