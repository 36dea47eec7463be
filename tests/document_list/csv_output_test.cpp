/*
 * Checks CSV output. csv_text quotes a field only when it holds a comma, quote, CR or LF, and
 * doubles the quotes inside. It also repairs bad UTF-8, drops characters XML forbids, and prefixes
 * an apostrophe to text a spreadsheet would run as a formula. A table's header row, line ends and
 * optional row number column come out as asked. The document list's csv export writes its nine
 * columns in UTF-8 with no byte order mark.
 */
#include <gtest/gtest.h>

#include "base/platform.hpp"
#include "document_list/csv_writer.hpp"
#include "document_list/document_list.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta {
namespace {

TEST(csv_text, quotes_only_fields_that_need_it) {
    struct field_case {
        cell value;
        std::string field;
    };
    // A leading "=", "+", "-", "@", tab or CR gets the apostrophe. "\rW-2" is both prefixed and
    // quoted because CR also needs quoting. "W-2: =ACME" is left as it is, since only the first
    // character counts.
    const std::vector<field_case> cases = {
        {"plain", "plain"},
        {"W-2: ABC Corp", "W-2: ABC Corp"},
        {"Smith, Jones & Co", "\"Smith, Jones & Co\""},
        {"the \"Big\" LLC", "\"the \"\"Big\"\" LLC\""},
        {"two\nlines", "\"two\nlines\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {"caf\xC3\xA9", "caf\xC3\xA9"},  // UTF-8 passes unchanged
        {"", ""},
        {cell(), ""},
        {cell::whole_number(1234567), "1234567"},
        // Not UTF-8 (a Latin-1 file name): each bad byte becomes U+FFFD.
        {"M\xFCller", "M\xEF\xBF\xBDller"},
        // Characters XML does not allow are dropped; tab stays inside.
        {"a\x01"
         "b\xEF\xBF\xBE"
         "c\xEF\xBF\xBF\td",
         "abc\td"},
        // What a spreadsheet would run as a formula is kept as text.
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1 555 0100", "'+1 555 0100"},
        {"-5", "'-5"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tW-2", "'\tW-2"},
        {"\rW-2", "\"'\rW-2\""},
        {"W-2: =ACME", "W-2: =ACME"},
    };
    for (const auto& [value, field] : cases) {
        SCOPED_TRACE(value.text_form());
        table rows({"Documents"});
        rows.append_row({value});
        // false leaves out the row label column; "\n" is the line end used after every row, the
        // header included.
        EXPECT_EQ(csv_text(rows, false, "\n"), "Documents\n" + field + "\n");
    }
}

TEST(csv_text, writes_header_rows_line_ends_and_the_row_label_column) {
    table rows({"File Name", "Documents, all"});
    rows.append_row({"A", "W-2: X\n1099: Y"});
    // An absent cell and an empty text both give an empty field.
    rows.append_row({cell(), ""});
    EXPECT_EQ(csv_text(rows, false, "\r\n"),
              "File Name,\"Documents, all\"\r\nA,\"W-2: X\n1099: Y\"\r\n,\r\n");
    // With the row label column, the header gains an empty first field and the rows are numbered
    // from 0.
    EXPECT_EQ(csv_text(rows, true, "\n"),
              ",File Name,\"Documents, all\"\n0,A,\"W-2: X\n1099: Y\"\n1,,\n");
}

TEST(csv_output, organizer_data_to_excel_writes_utf8_without_byte_order_mark) {
    const testing::temporary_directory folder;
    document_list list;
    table rows({"File Name", "Documents"});
    rows.append_row({"M\xC3\xBCller", "K-1: \"A, B\" LLC\nW-2: ACME"});
    list.add_row(rows);

    const std::string base = folder.location() + "Document Request List";
    // An empty table and no extra workbook are passed; nullopt means the export succeeded.
    EXPECT_EQ(list.organizer_data_to_excel(base, table(), false, "csv", "", true), std::nullopt);

    // The file starts straight with "Client Number", so no byte order mark may precede it. The
    // columns the row lacked give empty fields, and line ends follow the platform.
    const std::string expected =
        "Client Number,File Name,Taxpayer First Name,Taxpayer Last Name,Taxpayer Email,"
        "Spouse First Name,Spouse Last Name,Spouse Email,Documents" +
        std::string(platform::line_end()) +
        ",M\xC3\xBCller,,,,,,,\"K-1: \"\"A, B\"\" LLC\nW-2: ACME\"" +
        std::string(platform::line_end());
    EXPECT_EQ(testing::read_file(folder.path() / "Document Request List.csv"), expected);
    // A csv export leaves no xlsx beside it.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Document Request List.xlsx"));
}

}  // namespace
}  // namespace sorvanta
