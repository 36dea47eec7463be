#include <gtest/gtest.h>

#include "document_list/document_list.hpp"
#include "document_list/output_error.hpp"
#include "document_list/xlsx_writer.hpp"
#include "organizer_foundations/input_error.hpp"
#include "organizer_foundations/utf8_path.hpp"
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

TEST(output_file, a_target_that_cannot_be_opened_gives_the_file_open_text) {
    for (const std::string type : {"xlsx", "csv"}) {
        SCOPED_TRACE(type);
        const testing::temporary_directory folder;
        // A folder in the target's place cannot be opened for appending, as
        // a workbook held open by Excel cannot on Windows.
        std::filesystem::create_directory(folder.path() / ("List." + type));
        const auto result = list_with("W-2: ACME")
                                .organizer_data_to_excel(folder.location() + "List", table(), false,
                                                         type, "", false);
        EXPECT_EQ(result, std::string(file_open_message));
        EXPECT_EQ(result, "Error: File is open. Please close the file and try again.");
        EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"List." + type});
        EXPECT_TRUE(std::filesystem::is_empty(folder.path() / ("List." + type)));
    }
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

    sheet.write_text(excel_max_rows - 1, excel_max_columns - 1, "last cell");
    try {
        sheet.write_text(excel_max_rows, 0, "one row too far");
        ADD_FAILURE() << "a row beyond the sheet was written";
    } catch (const output_error& error) {
        EXPECT_NE(std::string(error.what()).find("row 1048577, column A"), std::string::npos)
            << error.what();
    }
    EXPECT_THROW(sheet.write_number(0, excel_max_columns, 1), output_error);
    EXPECT_THROW(sheet.require_rows(excel_max_rows + 1), output_error);
    sheet.require_rows(excel_max_rows);
    EXPECT_THROW(sheet.write_formula(0, 0, "A2", {}, std::string(32'768, 'x')), output_error);
    EXPECT_THROW(sheet.write_rich_text(0, 0, {{"", true}, {"x", false}}), output_error);
    sheet.write_text(1, 0, std::string(32'767, 'x'));
    workbook.close();
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "limits.xlsx"));
}

}  // namespace
}  // namespace sorvanta
