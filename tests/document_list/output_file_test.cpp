#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "document_list/document_list.hpp"
#include "document_list/output_error.hpp"
#include "document_list/xlsx_writer.hpp"
#include "organizer_foundations/input_error.hpp"
#include "organizer_foundations/text_utilities.hpp"
#include "organizer_foundations/utf8_path.hpp"
#include "support/captured_log.hpp"
#include "support/refused_file.hpp"
#include "support/small_file_system.hpp"
#include "support/temporary_directory.hpp"
#include "support/xlsx_inspection.hpp"

namespace sorvanta {
namespace {

std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(utf8_from_path(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

document_list list_with(const std::string& documents) {
    document_list list;
    table rows({"File Name", "Documents"});
    rows.append_row({"Smith_2024", documents});
    list.add_row(rows);
    return list;
}

// Writing a list to base as type fails with the target and the cause named.
void expect_refused(const std::string& base, const std::string& type, const std::string& cause) {
    try {
        list_with("W-2: ACME").organizer_data_to_excel(base, table(), false, type, "", false);
        ADD_FAILURE() << "written";
    } catch (const output_error& error) {
        // The file is named as a terminal can show it.
        EXPECT_EQ(std::string(error.what()), printable(base) + "." + type + ": " + cause);
    }
}

TEST(output_file, a_target_that_cannot_be_opened_gives_the_file_open_text) {
    for (const std::string type : {"xlsx", "csv"}) {
        SCOPED_TRACE(type);
        const testing::temporary_directory folder;
        const auto target = folder.write_file("List." + type, "held by another program");
        const testing::refused_file refused(target);
        if (!refused.available()) {
            GTEST_SKIP() << "this file system cannot make a file refuse writing";
        }
        const auto result = list_with("W-2: ACME")
                                .organizer_data_to_excel(folder.location() + "List", table(), false,
                                                         type, "", false);
        EXPECT_EQ(result, std::string(file_open_message));
        EXPECT_EQ(result, "Error: File is open. Please close the file and try again.");
        EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"List." + type});
        EXPECT_EQ(testing::read_file(target), "held by another program");
    }
}

// What is no file held open by another program says so, with the path.
TEST(output_file, a_target_that_is_no_file_is_named_with_its_cause) {
    for (const std::string type : {"xlsx", "csv"}) {
        SCOPED_TRACE(type);
        const testing::temporary_directory folder;
        std::filesystem::create_directory(folder.path() / ("Folder." + type));
        // A FIFO is never opened: opening it would wait for a reader forever.
        ASSERT_EQ(mkfifo((folder.path() / ("Pipe." + type)).c_str(), 0600), 0);
        const std::pair<std::string, std::string> cases[] = {
            {"Folder", "cannot be written: it is a directory"},
            {"Pipe", "cannot be written: it is not a regular file"},
        };
        for (const auto& [name, cause] : cases) {
            SCOPED_TRACE(name);
            expect_refused(folder.location() + name, type, cause);
        }
        EXPECT_EQ(folder_entries(folder.path()),
                  (std::vector<std::string>{"Folder." + type, "Pipe." + type}));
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

// Killed runs leave temporary files under names of their own (each run's
// list has its timestamp): any of ours that no writer holds goes with the
// next write into the folder.
TEST(output_file, temporary_files_left_by_killed_runs_go_with_the_next_write) {
    const testing::temporary_directory folder;
    const auto written_long_ago = [&folder](const std::string& name, const std::string& content) {
        const auto file = folder.write_file(name, content);
        std::filesystem::last_write_time(
            file, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10));
        return file;
    };
    for (const std::string type : {"xlsx", "csv"}) {
        SCOPED_TRACE(type);
        const std::string name = "List." + type;
        const std::vector<std::string> abandoned = {
            name + ".0123456789abcdef.tmp",
            "Document Request List 1765896000." + type + ".0123456789abcdef.tmp",
            "report.json.00000000000000aa.tmp"};
        for (const auto& leftover : abandoned) {
            written_long_ago(leftover, "left by a killed run");
        }
        // A writer still at work holds its file locked; one just created may
        // not be locked yet; names that are not ours are not ours to remove.
        const auto busy = written_long_ago(name + ".fedcba9876543210.tmp", "being written");
        const int held = open(busy.c_str(), O_RDONLY);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        const std::vector<std::string> kept = {
            name + ".fedcba9876543210.tmp", "Other." + type + ".00000000000000bb.tmp",
            name + ".notes.tmp", "notes.txt.0123456789abcdef.tmp"};
        folder.write_file(kept[1], "only just created");
        written_long_ago(kept[2], "not a temporary file of ours");
        written_long_ago(kept[3], "not a file of ours");
        EXPECT_EQ(list_with("W-2: ACME")
                      .organizer_data_to_excel(folder.location() + "List", table(), false, type, "",
                                               false),
                  std::nullopt);
        close(held);
        const auto entries = folder_entries(folder.path());
        for (const auto& leftover : abandoned) {
            EXPECT_EQ(std::count(entries.begin(), entries.end(), leftover), 0) << leftover;
        }
        for (const auto& other : kept) {
            EXPECT_EQ(std::count(entries.begin(), entries.end(), other), 1) << other;
        }
        EXPECT_EQ(std::count(entries.begin(), entries.end(), name), 1);
        for (const auto& other : kept) {
            std::filesystem::remove(folder.path() / other);
        }
    }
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

TEST(output_file, only_the_chosen_type_is_tested_for_being_open) {
    const testing::temporary_directory folder;
    std::filesystem::create_directory(folder.path() / "List.xlsx");
    EXPECT_EQ(
        list_with("W-2: ACME")
            .organizer_data_to_excel(folder.location() + "List", table(), false, "csv", "", false),
        std::nullopt);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "List.csv"));
}

TEST(output_file, an_existing_file_that_is_not_open_is_replaced) {
    const testing::temporary_directory folder;
    folder.write_file("List.xlsx", "an older list");
    EXPECT_EQ(list_with("W-2: ACME").organizer_data_to_excel(folder.location() + "List"),
              std::nullopt);
    const auto sheets = testing::inspect_xlsx(folder.path() / "List.xlsx");
    EXPECT_EQ(sheets.at(0).at("I2").value, "W-2: ACME");
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"List.xlsx"});
}

TEST(output_file, a_failed_write_leaves_the_existing_file_and_no_temporary_file) {
    const testing::temporary_directory folder;
    folder.write_file("List.xlsx", "an older list");
    folder.write_file("List.csv", "an older csv");
    const std::string base = folder.location() + "List";
    const std::vector<std::string> before = folder_entries(folder.path());

    const std::string missing_workbook = folder.location() + "missing.xlsx";
    EXPECT_THROW(
        list_with("W-2: ACME")
            .organizer_data_to_excel(base, table(), false, "xlsx", missing_workbook, false),
        input_error);

    // A text longer than a cell can hold fails while the workbook is assembled.
    try {
        list_with(std::string(32'768, 'x')).organizer_data_to_excel(base);
        ADD_FAILURE() << "an over-long cell was written";
    } catch (const output_error& error) {
        const std::string message = error.what();
        EXPECT_EQ(error.file(), base + ".xlsx");
        EXPECT_NE(message.find("sheet \"Document List\", row 2, column I"), std::string::npos)
            << message;
        EXPECT_NE(message.find("32,768 characters"), std::string::npos) << message;
    }

    EXPECT_EQ(folder_entries(folder.path()), before);
    EXPECT_EQ(testing::read_file(folder.path() / "List.xlsx"), "an older list");
    EXPECT_EQ(testing::read_file(folder.path() / "List.csv"), "an older csv");
}

TEST(output_file, a_folder_that_does_not_exist_is_an_output_error) {
    const testing::temporary_directory folder;
    EXPECT_THROW(list_with("W-2: ACME").organizer_data_to_excel(folder.location() + "gone/List"),
                 output_error);
    EXPECT_THROW(list_with("W-2: ACME")
                     .organizer_data_to_excel(folder.location() + "gone/List", table(), false,
                                              "csv", "", false),
                 output_error);
    EXPECT_TRUE(folder_entries(folder.path()).empty());
}

TEST(output_file, paths_are_utf8) {
    const testing::temporary_directory folder;
    const std::string client_folder = folder.location() + "Kunden M\xC3\xBCller";
    std::filesystem::create_directory(path_from_utf8(client_folder));
    const std::string base = client_folder + "/Liste \xC3\xA9t\xC3\xA9 \xE6\x96\x87";
    const auto extra = path_from_utf8(client_folder + "/Bl\xC3\xA4tter.xlsx");
    testing::write_zip(extra, {});  // not a workbook: the error names the file as given
    try {
        list_with("W-2: ACME")
            .organizer_data_to_excel(base, table(), false, "xlsx", utf8_from_path(extra), false);
        ADD_FAILURE() << "an empty zip was taken for a workbook";
    } catch (const input_error& error) {
        EXPECT_EQ(error.file(), client_folder + "/Bl\xC3\xA4tter.xlsx");
    }

    EXPECT_EQ(list_with("W-2: M\xC3\xBCller GmbH").organizer_data_to_excel(base), std::nullopt);
    const auto sheets = testing::inspect_xlsx(path_from_utf8(base + ".xlsx"));
    EXPECT_EQ(sheets.at(0).at("I2").value, "W-2: M\xC3\xBCller GmbH");
    EXPECT_EQ(
        list_with("W-2: ACME").organizer_data_to_excel(base, table(), false, "csv", "", false),
        std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(path_from_utf8(base + ".csv")));
}

TEST(xlsx_writer, refuses_what_excel_cannot_hold) {
    const testing::temporary_directory folder;
    xlsx_workbook workbook(folder.path() / "limits.xlsx", "limits.xlsx");
    for (const std::string& name :
         {std::string(32, 'x'), std::string("a/b"), std::string("[1]"), std::string("what?")}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(workbook.add_sheet(name), output_error);
    }
    xlsx_sheet sheet = workbook.add_sheet(std::string(31, 'x'));
    EXPECT_THROW(workbook.add_sheet(std::string(31, 'X')), output_error);  // names ignore case

    EXPECT_THROW(sheet.write_number(0, excel_max_columns, 1), output_error);
    EXPECT_THROW(sheet.require_rows(excel_max_rows + 1), output_error);
    sheet.require_rows(excel_max_rows);
    EXPECT_THROW(sheet.write_formula(0, 0, "A2", {}, std::string(32'768, 'x')), output_error);
    EXPECT_THROW(sheet.write_rich_text(0, 0, {{"", true}, {"x", false}}), output_error);
    sheet.write_text(1, 0, std::string(32'767, 'x'));
    // Rows are written in order, top to bottom.
    try {
        sheet.write_text(0, 0, "a row already passed");
        ADD_FAILURE() << "a row above the last one written was written";
    } catch (const output_error& error) {
        EXPECT_NE(std::string(error.what()).find("row 1, column A: rows are written in order"),
                  std::string::npos)
            << error.what();
    }
    sheet.write_text(excel_max_rows - 1, excel_max_columns - 1, "last cell");
    try {
        sheet.write_text(excel_max_rows, 0, "one row too far");
        ADD_FAILURE() << "a row beyond the sheet was written";
    } catch (const output_error& error) {
        EXPECT_NE(std::string(error.what()).find("row 1048577, column A"), std::string::npos)
            << error.what();
    }
    workbook.close();
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "limits.xlsx"));
}

}  // namespace
}  // namespace sorvanta
