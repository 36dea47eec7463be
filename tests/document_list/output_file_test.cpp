// Writing the list's file: complete or not at all, the old file kept when
// the new one cannot be written, and a file a spreadsheet program has open
// left alone. What needs Linux's file systems is in output_file_posix_test.cpp.
#include <gtest/gtest.h>

#include <fstream>

#include "base/file_error.hpp"
#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "document_list/document_list.hpp"
#include "document_list/output_error.hpp"
#include "document_list/output_file_support.hpp"
#include "document_list/replaced_file.hpp"
#include "document_list/xlsx_writer.hpp"
#include "support/refused_file.hpp"
#include "support/temporary_directory.hpp"
#include "support/xlsx_inspection.hpp"

namespace sorvanta {
namespace {

using testing::expect_refused;
using testing::folder_entries;
using testing::list_with;

// A spreadsheet program that has the list open keeps a lock file beside it;
// the list is then left as it was, and nothing else is written.
TEST(output_file, a_list_open_in_a_spreadsheet_program_gives_the_file_open_text) {
    // Each type is tried with both lock-file spellings, four cases in all, and each case gets a
    // fresh folder so that nothing carries over from one case to the next.
    for (const std::string type : {"xlsx", "csv"}) {
        const std::string name = "List." + type;
        // Both lock names are built from the whole target name, extension included, so a lock for
        // List.csv says nothing about List.xlsx.
        for (const std::string& lock_name : {".~lock." + name + "#", "~$" + name}) {
            SCOPED_TRACE(lock_name);
            const testing::temporary_directory folder;
            const auto target = folder.write_file(name, "open in a spreadsheet program");
            folder.write_file(lock_name, "the program's lock");
            // An open file is reported through the returned message rather than by an exception.
            // The other failures in this file throw output_error or input_error instead.
            const auto result = list_with("W-2: ACME")
                                    .organizer_data_to_excel(folder.location() + "List", table(),
                                                             false, type, "", false);
            EXPECT_EQ(result, "Error: File is open. Please close the file and try again.");
            // Two entries means only the target and its lock are there, so the refused write left
            // no temporary file or private folder beside them.
            EXPECT_EQ(folder_entries(folder.path()).size(), 2u);
            EXPECT_EQ(testing::read_file(target), "open in a spreadsheet program");
        }
    }
}

// A lock file of another name, or one without its list, holds nothing.
TEST(output_file, lock_files_of_other_names_hold_nothing) {
    const testing::temporary_directory folder;
    folder.write_file("List.xlsx", "an older list");
    folder.write_file(".~lock.Other.xlsx#", "another list's lock");
    // This csv lock has no List.csv beside it, so the csv write below must still go ahead.
    folder.write_file("~$List.csv", "the csv's lock, while the csv does not exist");
    // The call with one argument writes List.xlsx, as the inspection below shows. The only xlsx
    // lock present names Other.xlsx, so it does not hold List.xlsx.
    EXPECT_EQ(list_with("W-2: ACME").organizer_data_to_excel(folder.location() + "List"),
              std::nullopt);
    EXPECT_EQ(
        list_with("W-2: ACME")
            .organizer_data_to_excel(folder.location() + "List", table(), false, "csv", "", false),
        std::nullopt);
    // I2 is the Documents cell of the first data row, because the nine columns of the list put
    // Documents ninth.
    EXPECT_EQ(testing::inspect_xlsx(folder.path() / "List.xlsx").at(0).at("I2").value, "W-2: ACME");
}

// A read-only list is not open: the message says what stops the write.
TEST(output_file, a_read_only_list_is_named_as_read_only) {
    for (const std::string type : {"xlsx", "csv"}) {
        SCOPED_TRACE(type);
        const testing::temporary_directory folder;
        const auto target = folder.write_file("List." + type, "a read-only list");
        // Where the file system cannot make the target refuse writing, the test is skipped rather
        // than counted as passed.
        const testing::refused_file refused(target);
        if (!refused.available()) {
            GTEST_SKIP() << "this file system cannot make a file refuse writing";
        }
        const std::string base = folder.location() + "List";
        try {
            list_with("W-2: ACME").organizer_data_to_excel(base, table(), false, type, "", false);
            ADD_FAILURE() << "a read-only list was replaced";
        } catch (const output_error& error) {
            const std::string message = error.what();
            // Only the start and the end of the message are fixed. The text inside the parentheses
            // is not checked.
            EXPECT_TRUE(
                message.starts_with(shown_path(base + "." + type) + ": the file is read-only ("))
                << message;
            EXPECT_TRUE(message.ends_with("): make it writable, or move it away, and run again"))
                << message;
        }
        // Afterwards only the original file is there, with its old content. The refused write left
        // no temporary file or private folder.
        EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"List." + type});
        EXPECT_TRUE(testing::read_file(target) == "a read-only list");
    }
}

// A run that was killed while writing leaves its writer's private folder;
// the next list written into the folder removes it, and nothing that is not
// provably such a folder: not a file or folder of the user's of a like name,
// not one whose marker says otherwise, not one only just made.
TEST(output_file, only_private_folders_of_killed_runs_go_with_the_next_list) {
    for (const std::string type : {"xlsx", "csv"}) {
        SCOPED_TRACE(type);
        const testing::temporary_directory folder;
        // This is the one real leftover: a copy of a live writer's private folder whose marker is
        // ten minutes old and held by no one.
        testing::abandoned_private_folder(folder.path(), ".sorvanta-0123456789abcdef.tmp");
        // A file of the user's whose name only ends the way a temporary file does. It is a file,
        // not a private folder, so it must stay.
        folder.write_file("Budget 2024.xlsx.0123456789abcdef.tmp", "the user's");
        // A folder with a private folder's name, but its marker was written by hand, so nothing
        // proves it belongs to a writer.
        std::filesystem::create_directory(folder.path() / ".sorvanta-00000000000000b1.tmp");
        folder.write_file(".sorvanta-00000000000000b1.tmp/sorvanta-writing", "the user's own");
        const auto other_marker =
            testing::abandoned_private_folder(folder.path(), ".sorvanta-00000000000000b2.tmp");
        // Rewriting the marker makes its content differ from what a writer puts there, so this
        // folder must be kept.
        std::ofstream(other_marker / "sorvanta-writing", std::ios::binary) << "changed";
        const auto young =
            testing::abandoned_private_folder(folder.path(), ".sorvanta-00000000000000b3.tmp");
        // Setting the marker's time to now makes the folder look only just made, so the next list
        // must keep it.
        std::filesystem::last_write_time(young / "sorvanta-writing",
                                         std::filesystem::file_time_type::clock::now());

        EXPECT_EQ(list_with("W-2: ACME")
                      .organizer_data_to_excel(folder.location() + "List", table(), false, type, "",
                                               false),
                  std::nullopt);
        // Only the 0123456789abcdef folder is gone. The names are compared in the sorted order
        // that folder_entries returns, where dot-names come first.
        EXPECT_EQ(folder_entries(folder.path()),
                  (std::vector<std::string>{
                      ".sorvanta-00000000000000b1.tmp", ".sorvanta-00000000000000b2.tmp",
                      ".sorvanta-00000000000000b3.tmp", "Budget 2024.xlsx.0123456789abcdef.tmp",
                      "List." + type}));
    }
}

// A writer leaves nothing behind, written or not.
TEST(output_file, a_writer_leaves_no_private_folder) {
    const testing::temporary_directory folder;
    {
        // The writer goes out of scope without commit: the destructor must take away both the
        // written data and its private folder.
        replaced_file dropped(folder.path() / "Dropped.csv");
        dropped.write("never committed");
    }
    {
        replaced_file committed(folder.path() / "Kept.csv");
        committed.write("committed");
        committed.commit();
    }
    // Only Kept.csv remains. The writer that did not commit left no Dropped.csv, and neither
    // writer left a private folder.
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"Kept.csv"});
    EXPECT_EQ(testing::read_file(folder.path() / "Kept.csv"), "committed");
}

// A copy made as new never replaces a file that appeared meanwhile.
TEST(output_file, a_file_written_as_new_never_replaces_one) {
    const testing::temporary_directory folder;
    replaced_file written(folder.path() / "drake.json");
    written.write("the shipped content");
    // The file appears after the writer was made but before the commit, so commit_as_new must find
    // it and refuse.
    folder.write_file("drake.json", "made meanwhile");
    try {
        written.commit_as_new();
        ADD_FAILURE() << "replaced";
    } catch (const output_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  shown_path(folder.path() / "drake.json") +
                      ": a file of that name is already there, and it is left as it is");
    }
    // The file made meanwhile keeps its own content, so the refused commit wrote nothing over it.
    EXPECT_EQ(testing::read_file(folder.path() / "drake.json"), "made meanwhile");
}

TEST(output_file, a_folder_in_the_place_of_the_list_is_named_with_its_cause) {
    for (const std::string type : {"xlsx", "csv"}) {
        SCOPED_TRACE(type);
        const testing::temporary_directory folder;
        std::filesystem::create_directory(folder.path() / ("Folder." + type));
        // A directory holding the target's name makes the write throw. expect_refused checks that
        // the message names the target as shown, followed by this cause.
        expect_refused(folder.location() + "Folder", type, "cannot be written: it is a directory");
        // The directory is still there, and nothing else was made beside it.
        EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"Folder." + type});
    }
}

TEST(output_file, only_the_chosen_type_is_tested_for_being_open) {
    const testing::temporary_directory folder;
    // A directory named List.xlsx would stop an xlsx write. Asking for csv must not look at it, so
    // the csv write succeeds.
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
    // The older file was replaced where it stood. No backup copy and no temporary file remain
    // beside it.
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"List.xlsx"});
}

TEST(output_file, a_failed_write_leaves_the_existing_file_and_no_temporary_file) {
    const testing::temporary_directory folder;
    folder.write_file("List.xlsx", "an older list");
    folder.write_file("List.csv", "an older csv");
    const std::string base = folder.location() + "List";
    const std::vector<std::string> before = folder_entries(folder.path());

    const std::string missing_workbook = folder.location() + "missing.xlsx";
    // A workbook to read that does not exist is an input_error, kept apart from output_error: the
    // fault is in what is read, not in what is written.
    EXPECT_THROW(
        list_with("W-2: ACME")
            .organizer_data_to_excel(base, table(), false, "xlsx", missing_workbook, false),
        input_error);

    // A text longer than a cell can hold fails while the workbook is assembled.
    try {
        // 32,768 characters is one more than a cell holds, since the xlsx_writer test below
        // accepts 32,767.
        list_with(std::string(32'768, 'x')).organizer_data_to_excel(base);
        ADD_FAILURE() << "an over-long cell was written";
    } catch (const output_error& error) {
        const std::string message = error.what();
        // file() gives the target as base plus ".xlsx", in the form the caller gave it.
        EXPECT_EQ(error.file(), base + ".xlsx");
        EXPECT_NE(message.find("sheet \"Document List\", row 2, column I"), std::string::npos)
            << message;
        EXPECT_NE(message.find("32,768 characters"), std::string::npos) << message;
    }

    // Neither failure changed the folder: the same entries are there, and both older files keep
    // their content.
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
    // The missing subfolder "gone" is not made for either type, and nothing is left in the folder.
    EXPECT_TRUE(folder_entries(folder.path()).empty());
}

TEST(output_file, paths_are_utf8) {
    const testing::temporary_directory folder;
    // The folder and file names hold multi-byte UTF-8 sequences, so every path goes through
    // path_from_utf8 and utf8_from_path.
    const std::string client_folder = folder.location() + "Kunden M\xC3\xBCller";
    std::filesystem::create_directory(path_from_utf8(client_folder));
    const std::string base = client_folder + "/Liste \xC3\xA9t\xC3\xA9 \xE6\x96\x87";
    const auto extra = path_from_utf8(client_folder + "/Bl\xC3\xA4tter.xlsx");
    // An empty zip passes as a file but not as a workbook, so reading it fails with input_error.
    testing::write_zip(extra, {});  // not a workbook: the error names the file as given
    try {
        list_with("W-2: ACME")
            .organizer_data_to_excel(base, table(), false, "xlsx", utf8_from_path(extra), false);
        ADD_FAILURE() << "an empty zip was taken for a workbook";
    } catch (const input_error& error) {
        // The name in the error is the same UTF-8 string the caller passed, not converted to
        // another form.
        EXPECT_EQ(error.file(), client_folder + "/Bl\xC3\xA4tter.xlsx");
    }

    // Cell text in UTF-8 must also read back byte for byte.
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
    // 31 characters is accepted, so 31 is the longest sheet name.
    xlsx_sheet sheet = workbook.add_sheet(std::string(31, 'x'));
    EXPECT_THROW(workbook.add_sheet(std::string(31, 'X')), output_error);  // names ignore case

    // Columns are numbered from 0, so excel_max_columns is one past the last column.
    EXPECT_THROW(sheet.write_number(0, excel_max_columns, 1), output_error);
    // require_rows accepts excel_max_rows and refuses one more.
    EXPECT_THROW(sheet.require_rows(excel_max_rows + 1), output_error);
    sheet.require_rows(excel_max_rows);
    // A formula's stored result is held to the same 32,767-character limit as a text cell.
    EXPECT_THROW(sheet.write_formula(0, 0, "A2", {}, std::string(32'768, 'x')), output_error);
    // Rich text whose first run is empty is refused. The bold-labels case ": no label" below
    // depends on this.
    EXPECT_THROW(sheet.write_rich_text(0, 0, {{"", true}, {"x", false}}), output_error);
    // Row index 1 is sheet row 2, so row index 0 is now behind the writer.
    sheet.write_text(1, 0, std::string(32'767, 'x'));
    // Rows are written in order, top to bottom.
    try {
        sheet.write_text(0, 0, "a row already passed");
        ADD_FAILURE() << "a row above the last one written was written";
    } catch (const output_error& error) {
        // The message gives the row counted from 1, so index 0 is reported as "row 1".
        EXPECT_NE(std::string(error.what()).find("row 1, column A: rows are written in order"),
                  std::string::npos)
            << error.what();
    }
    // The last cell of the sheet, at indices excel_max_rows - 1 and excel_max_columns - 1, is
    // accepted.
    sheet.write_text(excel_max_rows - 1, excel_max_columns - 1, "last cell");
    try {
        sheet.write_text(excel_max_rows, 0, "one row too far");
        ADD_FAILURE() << "a row beyond the sheet was written";
    } catch (const output_error& error) {
        // Index excel_max_rows is reported as row 1048577, counted from 1, which is one past the
        // last row.
        EXPECT_NE(std::string(error.what()).find("row 1048577, column A"), std::string::npos)
            << error.what();
    }
    // The file exists once close has run.
    workbook.close();
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "limits.xlsx"));
}

}  // namespace
}  // namespace sorvanta
