/*
 * Checks how the xlsx export copies the sheets of an extra workbook after its own Document List
 * sheet, and how read_workbook reads such workbooks. Inputs are written either with libxlsxwriter
 * or as hand-built zip parts. write_with exports a one-row list with the input, captures the
 * printed warnings and opens Output.xlsx with inspect_xlsx, so each test compares cells as the
 * output stores them. Empty and chart sheets are skipped with a warning, a clashing sheet name
 * gets a free numbered name, and dates, formulas and escapes are copied by meaning. Unreadable,
 * oversized or off-grid workbooks must raise an input_error naming the file.
 */
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "base/file_error.hpp"
#include "base/utf8_path.hpp"
#include "document_list/document_list.hpp"
#include "document_list/workbook_reader.hpp"
#include "support/temporary_directory.hpp"
#include "support/xlsx_inspection.hpp"

namespace sorvanta {
namespace {

using testing::inspected_sheet;

// Sheets Notes, Document List, Empty (a formatted blank cell only), Header
// Only, Chart (a chart sheet) and Values, written by libxlsxwriter in its
// normal mode, which keeps texts as shared strings.
void write_extra_sheets_workbook(const std::filesystem::path& file) {
    // libxlsxwriter takes a narrow path, so the path is handed over in UTF-8.
    lxw_workbook* workbook = workbook_new(utf8_from_path(file).c_str());
    lxw_format* day_first = workbook_add_format(workbook);
    format_set_num_format(day_first, "dd/mm/yyyy");
    lxw_format* built_in_date = workbook_add_format(workbook);
    // Index 14 is a built-in format given by number alone, so the reader has to recognise the
    // index itself as a date.
    format_set_num_format_index(built_in_date, 14);
    lxw_format* date_time = workbook_add_format(workbook);
    format_set_num_format(date_time, "yyyy-mm-dd hh:mm");
    lxw_format* not_a_date = workbook_add_format(workbook);
    // The only "d" here is inside quotes, so this format must not count as a date.
    format_set_num_format(not_a_date, "[Red]0.00 \"days\"");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);

    lxw_worksheet* notes = workbook_add_worksheet(workbook, "Notes");
    worksheet_write_string(notes, 0, 0, "Reminder", nullptr);
    worksheet_write_string(notes, 1, 0, "Call Ann", nullptr);

    lxw_worksheet* own_list = workbook_add_worksheet(workbook, "Document List");
    worksheet_write_string(own_list, 0, 0, "Own", nullptr);

    lxw_worksheet* empty = workbook_add_worksheet(workbook, "Empty");
    // A blank cell with only a format: the sheet holds no value and is expected to be skipped with
    // a warning.
    worksheet_write_blank(empty, 2, 2, bold);

    lxw_worksheet* header_only = workbook_add_worksheet(workbook, "Header Only");
    worksheet_write_string(header_only, 0, 0, "Client", nullptr);
    worksheet_write_string(header_only, 0, 1, "Due", nullptr);

    // A chart sheet has no cells; it is expected to be skipped like Empty.
    lxw_chartsheet* chart_sheet = workbook_add_chartsheet(workbook, "Chart");
    lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_COLUMN);
    chart_add_series(chart, nullptr, "=Values!$B$2:$B$3");
    chartsheet_set_chart(chart_sheet, chart);

    lxw_worksheet* values = workbook_add_worksheet(workbook, "Values");
    const char* header[] = {"Name", "Amount", "Paid", "Due", "Total", "At", "Filed"};
    // Seven headers cover columns A to G; H2, written below, has none.
    for (lxw_col_t column = 0; column < 7; ++column) {
        worksheet_write_string(values, 0, column, header[column], nullptr);
    }
    worksheet_write_string(values, 1, 0, "ACME", nullptr);
    worksheet_write_number(values, 1, 1, 100.5, nullptr);
    worksheet_write_boolean(values, 1, 2, 1, nullptr);
    lxw_datetime tax_day = {2024, 4, 15, 0, 0, 0};
    worksheet_write_datetime(values, 1, 3, &tax_day, day_first);
    // Stores the formula with 201 as its cached result, which the copy is expected to keep as the
    // value.
    worksheet_write_formula_num(values, 1, 4, "=B2*2", nullptr, 201);
    lxw_datetime afternoon = {2024, 4, 15, 13, 30, 0};
    worksheet_write_datetime(values, 1, 5, &afternoon, date_time);
    worksheet_write_number(values, 1, 6, 45397, built_in_date);
    worksheet_write_number(values, 1, 7, 3, not_a_date);  // no header above it

    lxw_rich_string_tuple bold_part = {bold, const_cast<char*>("Bold part")};
    lxw_rich_string_tuple plain_part = {nullptr, const_cast<char*>(" plain")};
    lxw_rich_string_tuple* rich[] = {&bold_part, &plain_part, nullptr};
    // The null entry ends the list of runs.
    worksheet_write_rich_string(values, 2, 0, rich, nullptr);
    worksheet_write_number(values, 2, 1, 7, nullptr);
    worksheet_write_boolean(values, 2, 2, 0, nullptr);
    worksheet_write_formula_str(values, 2, 4, "=A2&\"x\"", nullptr, "ACMEx");
    // Row index 3 is left empty, so A4 must not appear in the copy.
    worksheet_write_string(values, 4, 0, "last", nullptr);  // after an empty row
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

class extra_sheets : public ::testing::Test {
protected:
    // One list row is enough to make the list sheet. Stdout is captured around the export because
    // warnings about skipped sheets are printed there. Only EXPECT checks stand between the two
    // capture calls, so the capture is always ended.
    std::vector<inspected_sheet> write_with(const std::filesystem::path& workbook,
                                            std::string* printed = nullptr) {
        document_list list;
        table rows({"Documents"});
        rows.append_row({"W-2: ACME"});
        list.add_row(rows);
        ::testing::internal::CaptureStdout();
        // The name is given without an extension; "xlsx" picks the type and the fifth argument
        // names the extra workbook.
        const auto result = list.organizer_data_to_excel(folder_.location() + "Output", table(),
                                                         false, "xlsx", workbook.string(), false);
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, std::nullopt);
        if (printed != nullptr) {
            *printed = output;
        }
        // Sheets come back in workbook order, with the list's own sheet first.
        return testing::inspect_xlsx(folder_.path() / "Output.xlsx");
    }

    testing::temporary_directory folder_;
};

// A copied cell as the output workbook holds it.
struct expected_cell {
    std::string name;
    std::string type;
    std::string value;
    std::string formula;
    std::string number_format;
};

// An ASSERT here returns from this helper only, so the cells after a missing one go unchecked
// while the test goes on.
void expect_cells(const inspected_sheet& sheet, const std::vector<expected_cell>& expected) {
    for (const auto& cell : expected) {
        SCOPED_TRACE(cell.name);
        ASSERT_TRUE(sheet.has(cell.name));
        EXPECT_EQ(sheet.at(cell.name).type, cell.type);
        EXPECT_EQ(sheet.at(cell.name).value, cell.value);
        EXPECT_EQ(sheet.at(cell.name).formula, cell.formula);
        EXPECT_EQ(sheet.at(cell.name).number_format, cell.number_format);
    }
}

TEST_F(extra_sheets, follow_the_document_list_in_workbook_order) {
    const auto input = folder_.path() / "extra.xlsx";
    write_extra_sheets_workbook(input);
    std::string printed;
    const auto sheets = write_with(input, &printed);

    std::vector<std::string> names;
    for (const auto& sheet : sheets) {
        names.push_back(sheet.name);
    }
    // Worked: the input order is Notes, Document List, Empty, Header Only, Chart, Values. The
    // list's own sheet takes first place and the input's Document List becomes "Document List
    // (1)". Empty and Chart drop out, leaving five sheets.
    EXPECT_EQ(names, (std::vector<std::string>{"Document List", "Notes", "Document List (1)",
                                               "Header Only", "Values"}));
    EXPECT_EQ(printed,
              "Warning: Sheet 'Empty' is empty and will be skipped.\n"
              "Warning: Sheet 'Chart' is empty and will be skipped.\n");

    // I2: Documents is the ninth column, I, and row 2 is the list's first data row.
    EXPECT_EQ(sheets[0].at("I2").value, "W-2: ACME");
    EXPECT_EQ(sheets[2].at("A1").value, "Own");
    // Bold because the copy puts every sheet's first row in the header style.
    EXPECT_TRUE(sheets[2].at("A1").bold);

    const auto& notes = sheets[1];
    EXPECT_EQ(notes.at("A1").value, "Reminder");
    EXPECT_TRUE(notes.at("A1").thin_border_all_around);
    EXPECT_EQ(notes.at("A2").value, "Call Ann");
    EXPECT_FALSE(notes.at("A2").bold);
    EXPECT_TRUE(notes.widths.empty());  // copied sheets keep the default widths

    const auto& header_only = sheets[3];
    // Exactly the two header cells appear, with nothing filled in below them.
    EXPECT_EQ(header_only.cells.size(), 2u);
    EXPECT_EQ(header_only.at("B1").value, "Due");
    EXPECT_TRUE(header_only.at("B1").centred);
}

TEST_F(extra_sheets, copy_values_as_stored) {
    const auto input = folder_.path() / "extra.xlsx";
    write_extra_sheets_workbook(input);
    const auto values = testing::sheet_named(write_with(input), "Values");

    // Date formats are rewritten to "yyyy-mm-dd", or to "yyyy-mm-dd hh:mm:ss" when the format has
    // a time; other number formats are dropped. F2's fraction 0.5625 is 13.5 of 24 hours.
    const std::vector<expected_cell> expected = {
        {"B2", "n", "100.5", "", ""},
        {"C2", "b", "1", "", ""},
        {"D2", "n", "45397", "", "yyyy-mm-dd"},
        {"E2", "n", "201", "B2*2", ""},
        {"F2", "n", "45397.5625", "", "yyyy-mm-dd hh:mm:ss"},
        {"G2", "n", "45397", "", "yyyy-mm-dd"},  // built-in date format 14
        {"H2", "n", "3", "", ""},                // a format with "d" only inside quotes
        {"A3", "s", "Bold part plain", "", ""},  // rich text: runs joined
        {"C3", "b", "0", "", ""},
        {"E3", "str", "ACMEx", "A2&\"x\"", ""},
        {"A5", "s", "last", "", ""},
    };
    expect_cells(values, expected);
    // Only the first row is bold; the bold run inside A3 does not make that cell bold.
    for (const auto& cell : expected) {
        EXPECT_FALSE(values.at(cell.name).bold) << cell.name;
    }
    EXPECT_FALSE(values.has("A4"));
    // The whole first row is in the header style, the nameless column too.
    for (const std::string name : {"A1", "D1", "G1", "H1"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(values.has(name));
        EXPECT_TRUE(values.at(name).bold);
        EXPECT_TRUE(values.at(name).thin_border_all_around);
    }
    EXPECT_EQ(values.at("H1").value, "");
    // The header style reaches the last column used, H, and no further.
    EXPECT_FALSE(values.has("I1"));
}

TEST_F(extra_sheets, inline_strings_of_a_constant_memory_workbook_are_read) {
    const auto input = folder_.path() / "inline.xlsx";
    lxw_workbook_options options = {};
    // In constant memory mode libxlsxwriter writes strings inline instead of into the shared
    // strings part.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(utf8_from_path(input).c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Inline");
    worksheet_write_string(sheet, 0, 0, "Client", nullptr);
    worksheet_write_string(sheet, 1, 0, "Zo\xC3\xAB", nullptr);
    worksheet_write_string(sheet, 1, 1, "  padded  ", nullptr);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    bool inline_strings = false;
    // Makes sure the file really holds inline strings, so the test exercises that path and not
    // shared strings.
    for (const auto& [name, content] : testing::read_zip(input)) {
        inline_strings = inline_strings || content.find("t=\"inlineStr\"") != std::string::npos;
    }
    ASSERT_TRUE(inline_strings);

    const auto sheets = write_with(input);
    const auto& copied = testing::sheet_named(sheets, "Inline");
    EXPECT_EQ(copied.at("A1").value, "Client");
    EXPECT_EQ(copied.at("A2").value, "Zo\xC3\xAB");
    // Leading and trailing spaces are kept.
    EXPECT_EQ(copied.at("B2").value, "  padded  ");
}

TEST_F(extra_sheets, a_sheet_named_like_the_list_in_other_letter_case_is_renamed_too) {
    const auto input = folder_.path() / "upper.xlsx";
    lxw_workbook* workbook = workbook_new(utf8_from_path(input).c_str());
    // Name clashes are found regardless of letter case, so "DOCUMENT LIST" is renamed while
    // keeping its own letters.
    worksheet_write_string(workbook_add_worksheet(workbook, "DOCUMENT LIST"), 0, 0, "Own", nullptr);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    const auto sheets = write_with(input);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[1].name, "DOCUMENT LIST (1)");
    EXPECT_EQ(sheets[1].at("A1").value, "Own");
}

TEST_F(extra_sheets, renaming_the_list_sheet_picks_a_name_no_sheet_bears) {
    const auto input = folder_.path() / "taken.xlsx";
    lxw_workbook* workbook = workbook_new(utf8_from_path(input).c_str());
    // Worked: the plain name, "(1)" and, in lower case, "(3)" are taken, so the renamed sheet gets
    // "(2)". The other two keep their names.
    for (const char* name : {"Document List", "Document List (1)", "document list (3)"}) {
        worksheet_write_string(workbook_add_worksheet(workbook, name), 0, 0, name, nullptr);
    }
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    const auto sheets = write_with(input);
    ASSERT_EQ(sheets.size(), 4u);
    EXPECT_EQ(sheets[1].name, "Document List (2)");
    EXPECT_EQ(sheets[1].at("A1").value, "Document List");
    EXPECT_EQ(sheets[2].name, "Document List (1)");
    EXPECT_EQ(sheets[2].at("A1").value, "Document List (1)");
    EXPECT_EQ(sheets[3].name, "document list (3)");
}

// A workbook as other programs write it: prefixed element names, parts in
// other places, rows and cells without their "r" attribute, the 1904 date
// system, shared and array formulas, error values and escaped characters.
void write_hand_made_workbook(const std::filesystem::path& file) {
    // The parts sit away from their usual places: the workbook in xl/book.xml and the sheet in
    // xl/sheets/first.xml. Shared strings are at an absolute target, and styles at
    // "../xl/styles.xml", which from xl/ resolves back to xl/styles.xml.
    const std::string main_namespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string relationships =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string package_relationships =
        "http://schemas.openxmlformats.org/package/2006/relationships";
    // Row 1 is built from these inline cells, none with an "r", so they must fall in A1 to D1.
    const auto inline_text = [](const std::string& text) {
        return "<x:c t=\"inlineStr\"><x:is><x:t>" + text + "</x:t></x:is></x:c>";
    };
    // Rows 2 and 3 have no "r", so they follow row 1. C2's style 1 points at date format 165, and
    // C3's style 2 at format 164, whose text is quoted. Shared string 1 has a phonetic run that
    // the copy must leave out.
    testing::write_zip(
        file,
        {{"_rels/.rels", "<Relationships xmlns=\"" + package_relationships +
                             "\"><Relationship Id=\"rId1\" Type=\"" + relationships +
                             "/officeDocument\" Target=\"xl/book.xml\"/></Relationships>"},
         {"xl/book.xml",
          "<x:workbook xmlns:x=\"" + main_namespace + "\" xmlns:r=\"" + relationships +
              "\"><x:workbookPr date1904=\"1\"/><x:sheets><x:sheet name=\"Hand Made\" "
              "sheetId=\"1\" r:id=\"rId1\"/></x:sheets></x:workbook>"},
         {"xl/_rels/book.xml.rels",
          "<Relationships xmlns=\"" + package_relationships +
              "\"><Relationship Id=\"rId1\" Type=\"" + relationships +
              "/worksheet\" Target=\"sheets/first.xml\"/><Relationship Id=\"rId2\" Type=\"" +
              relationships +
              "/sharedStrings\" Target=\"/xl/strings.xml\"/><Relationship Id=\"rId3\" Type=\"" +
              relationships + "/styles\" Target=\"../xl/styles.xml\"/></Relationships>"},
         {"xl/strings.xml",
          "<sst xmlns=\"" + main_namespace +
              "\"><si><t>line_x000D_break and _x005F_x0041_</t></si><si><r><t>Rich</t></r><r><t "
              "xml:space=\"preserve\"> text</t></r><rPh><t>phonetic</t></rPh></si></sst>"},
         {"xl/styles.xml",
          "<styleSheet xmlns=\"" + main_namespace +
              "\"><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"&quot;Day &quot;0\"/>"
              "<numFmt numFmtId=\"165\" formatCode=\"[$-409]mmmm d, yyyy\"/></numFmts>"
              "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"165\"/><xf "
              "numFmtId=\"164\"/>"
              "</cellXfs></styleSheet>"},
         {"xl/sheets/first.xml",
          "<x:worksheet xmlns:x=\"" + main_namespace + "\"><x:sheetData>" + "<x:row r=\"1\">" +
              inline_text("Base") + inline_text("Double") + inline_text("Day") +
              inline_text("Check") + "</x:row>" +
              "<x:row><x:c r=\"A2\"><x:v>1</x:v></x:c><x:c r=\"B2\"><x:f t=\"shared\" "
              "ref=\"B2:B3\" "
              "si=\"0\">A2*2+$A$2</x:f><x:v>3</x:v></x:c><x:c r=\"C2\" s=\"1\"><x:v>0</x:v></x:c>"
              "<x:c r=\"D2\" t=\"e\"><x:v>#N/A</x:v></x:c></x:row>"
              "<x:row><x:c r=\"A3\"><x:v>2</x:v></x:c><x:c r=\"B3\"><x:f t=\"shared\" si=\"0\"/>"
              "<x:v>5</x:v></x:c><x:c r=\"C3\" s=\"2\"><x:v>1.5</x:v></x:c><x:c r=\"D3\" t=\"s\">"
              "<x:v>0</x:v></x:c><x:c r=\"E3\" t=\"s\"><x:v>1</x:v></x:c></x:row>"
              "<x:row r=\"4\"><x:c r=\"A4\"><x:f t=\"array\" "
              "ref=\"A4:B4\">A2:B2*2</x:f><x:v>2</x:v>"
              "</x:c><x:c r=\"B4\"><x:v>6</x:v></x:c><x:c r=\"C4\" t=\"str\"><x:f>\"a\"&amp;\"b\""
              "</x:f><x:v>ab</x:v></x:c><x:c r=\"D4\" "
              "t=\"b\"><x:f>A2=1</x:f><x:v>1</x:v></x:c></x:row>"
              "</x:sheetData></x:worksheet>"}});
}

TEST_F(extra_sheets, hand_made_workbook_is_read_by_meaning) {
    const auto input = folder_.path() / "hand made.xlsx";
    write_hand_made_workbook(input);
    const auto copied = testing::sheet_named(write_with(input), "Hand Made");

    // For D3, "_x000D_" becomes CR and "_x005F_" an underscore, so "_x005F_x0041_" ends as the
    // literal text "_x0041_".
    const std::vector<expected_cell> expected = {
        {"C1", "s", "Day", "", ""},  // a cell without "r" follows the one before
        {"A2", "n", "1", "", ""},
        {"B2", "n", "3", "A2*2+$A$2", ""},
        {"C2", "n", "1462", "", "yyyy-mm-dd"},  // 1904-01-01 in the 1900 date system
        {"D2", "str", "#N/A", "#N/A", ""},      // an error value stays an error
        {"B3", "n", "5", "A3*2+$A$2", ""},      // the shared formula moved one row down
        {"C3", "n", "1.5", "", ""},             // "Day " is quoted text, not a date
        {"D3", "s", "line\rbreak and _x0041_", "", ""},
        {"E3", "s", "Rich text", "", ""},
        {"A4", "n", "2", "A2:B2*2", ""},
        {"C4", "str", "ab", "\"a\"&\"b\"", ""},
        {"D4", "n", "0", "A2=1", ""},  // a truth value result is recalculated on opening
    };
    expect_cells(copied, expected);
    // Filled by the array formula in A4: no formula of its own.
    EXPECT_TRUE(!copied.has("B4") || copied.at("B4").formula.empty());
}

// Each input must raise an input_error naming that input with a non-empty problem, and leave no
// Output.xlsx behind. The inputs are a missing file, two small files that open as no readable
// package, a zip without a workbook part, and a workbook part whose XML is cut off.
TEST_F(extra_sheets, unreadable_workbooks_are_input_errors_and_nothing_is_written) {
    const auto no_workbook = folder_.path() / "notes.xlsx";
    testing::write_zip(no_workbook, {{"hello.txt", "not a workbook"}});
    const auto broken_xml = folder_.path() / "broken xml.xlsx";
    testing::write_zip(broken_xml, {{"xl/workbook.xml", "<workbook><sheets>"}});
    const std::vector<std::filesystem::path> inputs = {
        folder_.path() / "missing.xlsx",
        folder_.write_file("old.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest"),
        folder_.write_file("broken.xlsx", std::string("PK\x03\x04", 4) + "garbage"),
        no_workbook,
        broken_xml,
    };
    document_list list;
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        try {
            list.organizer_data_to_excel(folder_.location() + "Output", table(), false, "xlsx",
                                         input.string(), false);
            ADD_FAILURE() << "an unreadable workbook was accepted";
        } catch (const input_error& error) {
            EXPECT_EQ(error.file(), input.string());
            EXPECT_FALSE(error.problem().empty());
        }
        // Checked after each input, so a partial output from any one of them would show.
        EXPECT_FALSE(std::filesystem::exists(folder_.path() / "Output.xlsx"));
    }
}

// A workbook of the given sheets (name, the worksheet's sheetData content),
// each in its own part, as small as the format allows.
void write_workbook_of(const std::filesystem::path& file,
                       const std::vector<std::pair<std::string, std::string>>& sheets) {
    const std::string relationships =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string entries;
    std::string links;
    std::vector<std::pair<std::string, std::string>> parts;
    for (std::size_t index = 0; index < sheets.size(); ++index) {
        const std::string id = std::to_string(index + 1);
        entries += "<sheet name=\"" + sheets[index].first + "\" sheetId=\"" + id + "\" r:id=\"rId" +
                   id + "\"/>";
        links += "<Relationship Id=\"rId" + id + "\" Type=\"" + relationships +
                 "/worksheet\" Target=\"worksheets/sheet" + id + ".xml\"/>";
        parts.emplace_back(
            "xl/worksheets/sheet" + id + ".xml",
            "<worksheet><sheetData>" + sheets[index].second + "</sheetData></worksheet>");
    }
    parts.emplace_back("xl/workbook.xml", "<workbook xmlns:r=\"" + relationships + "\"><sheets>" +
                                              entries + "</sheets></workbook>");
    parts.emplace_back("xl/_rels/workbook.xml.rels",
                       "<Relationships>" + links + "</Relationships>");
    testing::write_zip(file, parts);
}

// What openpyxl and pandas write: a formula whose result was never
// calculated, and dates as ISO texts.
TEST_F(extra_sheets, copies_uncalculated_formulas_and_iso_dates) {
    const auto input = folder_.path() / "written by python.xlsx";
    write_workbook_of(input,
                      {{"Python",
                        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Head</t></is></c></row>"
                        "<row r=\"2\"><c r=\"A2\"><f>B2*2</f><v></v></c>"
                        "<c r=\"B2\" t=\"str\"><f>\"\"</f><v></v></c>"
                        "<c r=\"C2\" t=\"d\"><v>2024-04-15</v></c>"
                        "<c r=\"D2\" t=\"d\"><v>2024-04-15T13:30:00</v></c>"
                        "<c r=\"E2\" t=\"d\"><v>13:30:00</v></c>"
                        "<c r=\"F2\" t=\"d\"><v>soon</v></c>"
                        "<c r=\"G2\" t=\"n\"><v></v></c></row>"}});
    const auto copied = testing::sheet_named(write_with(input), "Python");
    const std::vector<expected_cell> expected = {
        {"A2", "n", "0", "B2*2", ""},
        {"B2", "str", "", "\"\"", ""},
        {"C2", "n", "45397", "", "yyyy-mm-dd"},
        {"D2", "n", "45397.5625", "", "yyyy-mm-dd hh:mm:ss"},
        {"E2", "n", "0.5625", "", "hh:mm:ss"},
        {"F2", "s", "soon", "", ""},
    };
    expect_cells(copied, expected);
    EXPECT_FALSE(copied.has("G2"));  // no value and no formula: an empty cell
}

// A few kilobytes that inflate to gigabytes, or far more cells than extra
// sheets are for, are refused with the workbook and the sheet named.
TEST_F(extra_sheets, a_workbook_beyond_the_bounds_is_refused_naming_the_sheet) {
    const auto inflating = folder_.path() / "inflating.xlsx";
    // 33 MiB of spaces compress to little, so the file stays under 1 MiB while its sheet part
    // inflates past the default 32 MiB bound.
    write_workbook_of(
        inflating, {{"Bomb", std::string(33 * 1024 * 1024, ' ') + "<row><c><v>1</v></c></row>"}});
    ASSERT_LT(std::filesystem::file_size(inflating), 1024 * 1024);
    // Two sheets of 60 cells, each part some 1,200 bytes, larger than the
    // workbook's other parts.
    std::string rows;
    // 20 rows of 3 cells give each sheet its 60 cells.
    for (int row = 0; row < 20; ++row) {
        rows += "<row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>";
    }
    const auto sixty_cells_each = folder_.path() / "sixty cells each.xlsx";
    write_workbook_of(sixty_cells_each, {{"First", rows}, {"Second", rows}});
    struct bound_case {
        std::filesystem::path workbook;
        workbook_limits limits;
        std::string problem;
    };
    // Worked: the default limits ({}) refuse the 33 MiB part. A part bound of 1,000 bytes stops at
    // the first sheet's part of some 1,200. The workbook bound of 2,500 sums parts and is crossed
    // only at the second sheet. The cell bound also counts across sheets, 60 then 120, so it too
    // trips at Second.
    const std::vector<bound_case> cases = {
        {inflating,
         {},
         "sheet \"Bomb\" (part xl/worksheets/sheet1.xml) inflates to more than 32 MiB, more "
         "than extra sheets may take"},
        {sixty_cells_each,
         {.part_bytes = 1'000},
         "sheet \"First\" (part xl/worksheets/sheet1.xml) inflates to more than 1,000 bytes, more "
         "than extra sheets may take"},
        {sixty_cells_each,
         {.workbook_bytes = 2'500},
         "the workbook inflates to more than 2,500 bytes, more than extra sheets may take (at "
         "sheet "
         "\"Second\" (part xl/worksheets/sheet2.xml))"},
        {sixty_cells_each,
         {.cells = 100},
         "sheet \"Second\": the workbook holds more than 100 cells, more than extra sheets may "
         "take"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.problem);
        try {
            read_workbook(row.workbook.string(), row.limits);
            ADD_FAILURE() << "read";
        } catch (const input_error& error) {
            EXPECT_EQ(error.file(), row.workbook.string());
            EXPECT_EQ(error.problem(), row.problem);
        }
    }
    // Exactly 120 cells are allowed, so each bound refuses only what goes beyond it.
    EXPECT_EQ(read_workbook(sixty_cells_each.string(), {.cells = 120}).size(), 2u);
}

TEST_F(extra_sheets, rows_and_columns_beyond_excel_are_refused) {
    std::string wide_row = "<row>";
    // The column runs from 0 to 16,384: 16,385 cells, one more than a row may hold.
    for (int column = 0; column <= 16'384; ++column) {
        wide_row += "<c><v>1</v></c>";
    }
    wide_row += "</row>";
    // Row 1,048,577 and column XFE, the 16,385th, are each one past the last.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<row r=\"1048577\"><c><v>1</v></c></row>",
         "sheet \"Big\": row 1048577 lies beyond Excel's last row (1,048,576)"},
        {"<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
         "sheet \"Big\": cell XFE1 lies beyond Excel's last row (1,048,576) or column (16,384 "
         "columns)"},
        {wide_row, "sheet \"Big\": row 1 has a cell beyond Excel's last column (16,384 columns)"},
        {"<row r=\"x\"><c><v>1</v></c></row>", "sheet \"Big\": row \"x\" is not a row number"},
    };
    for (const auto& [sheet_data, problem] : cases) {
        SCOPED_TRACE(problem);
        // The same file name is rewritten for each case.
        const auto input = folder_.path() / "big.xlsx";
        write_workbook_of(input, {{"Big", sheet_data}});
        try {
            read_workbook(input.string());
            ADD_FAILURE() << "read";
        } catch (const input_error& error) {
            EXPECT_EQ(error.problem(), problem);
        }
    }
}

// 2024-02-29 is 46 days before 2024-04-15, so 45397 − 46 = 45351. A time alone gives only the
// fraction, so 18:00 is 0.75. Refused: a day before 1900-01-01, 29 February of a common year,
// month 13, hour 24, a space instead of "T", another field order and the empty text.
TEST(workbook_reader, reads_iso_dates_as_excel_day_numbers) {
    const std::vector<std::pair<std::string, std::optional<double>>> cases = {
        {"1900-01-01", 1},
        {"1900-02-28", 59},
        {"1900-03-01", 61},  // Excel counts a 29 February 1900 that never was
        {"2024-04-15", 45397},
        {"2024-02-29", 45351},
        {"2024-04-15T13:30:00", 45397.5625},
        {"2024-04-15T06:00:00.000Z", 45397.25},
        {"2024-04-15T06:00", 45397.25},
        {"12:00:00", 0.5},
        {"T18:00:00", 0.75},
        {"1899-12-31", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-04-15T24:00:00", std::nullopt},
        {"2024-04-15 13:30:00", std::nullopt},
        {"15/04/2024", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, serial] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(serial_of_iso_date(text), serial);
    }
}

// Date and time letters count only outside quotes and not after a backslash. Bracketed parts such
// as [Red] or [$-409] make no date by themselves, while [h] does. Upper-case codes count as well.
TEST(workbook_reader, recognises_date_format_codes) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"General", false},           {"0.00", false},
        {"#,##0;[Red]-#,##0", false}, {"0.00E+00", false},
        {"\"Days \"0", false},        {"0\\d", false},
        {"_(* #,##0_)", false},       {"@", false},
        {"dd/mm/yyyy", true},         {"[$-409]mmmm d, yyyy", true},
        {"h:mm AM/PM", true},         {"[h]:mm:ss", true},
        {"YYYY-MM-DD", true},         {"mm:ss.0", true},
    };
    for (const auto& [code, is_date] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(is_date_format_code(code), is_date);
    }
}

// "_xHHHH_" with four hex digits decodes to that character, and a high and low surrogate join into
// one four-byte UTF-8 character. A lone surrogate, a non-hex digit or a missing closing underscore
// leave the text as it is.
TEST(workbook_reader, decodes_escaped_characters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"a_x000D__x000A_b", "a\r\nb"},
        {"_x005F_x000D_", "_x000D_"},
        {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},  // a surrogate pair
        {"_xD83D_ alone", "_xD83D_ alone"},
        {"_x12G4_", "_x12G4_"},
        {"_x00E9", "_x00E9"},
    };
    for (const auto& [escaped, decoded] : cases) {
        SCOPED_TRACE(escaped);
        EXPECT_EQ(decode_escaped_characters(escaped), decoded);
    }
}

}  // namespace
}  // namespace sorvanta
