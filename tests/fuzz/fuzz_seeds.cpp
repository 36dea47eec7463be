/*
 * Generates the fuzzers' seed corpus: PDFs from the fixture builder, byte-level edits of a
 * three-page file's page tree, and one sample organizer written through the shipped mapping. It
 * adds workbooks written by libxlsxwriter and workbooks assembled from hand-written XML parts.
 * write_fuzz_seeds is the one entry point, and it creates both folders before any writer opens a
 * file in them.
 */
#include "fuzz_seeds.hpp"

#include <xlsxwriter.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/program_location.hpp"
#include "cch_samples.hpp"
#include "fixture_pdf.hpp"
#include "fuzz_targets.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "support/damaged_pdf.hpp"
#include "support/temporary_directory.hpp"
#include "support/xlsx_inspection.hpp"

namespace sorvanta::fuzzing {
namespace {

using fixtures::fixture_document;
using fixtures::fixture_font;
using fixtures::fixture_line;
using fixtures::fixture_page;
using fixtures::line_at;
using fixtures::line_corner;

void write_pdf_seeds(const std::filesystem::path& folder) {
    fixture_document text;
    // The first page mixes an image, a block of two lines whose first line joins spans in two
    // fonts, and a line placed by its bottom-right corner; the second page holds one line.
    text.pages.emplace_back()
        .add_image({20, 20, 40, 30})
        .add_block({fixture_line{{{"Jane", fixture_font::helvetica},
                                  {" Q.", fixture_font::helvetica_bold, U"\uFFFE\uFFFF."}},
                                 line_corner::top_left,
                                 100,
                                 100,
                                 10},
                    line_at("W-2 Acme", line_corner::top_left, 100, 112)})
        .add_line(line_at("3A", line_corner::bottom_right, 576, 63));
    text.pages.emplace_back().add_line(line_at("2024", line_corner::top_left, 36, 61));
    fixtures::write_fixture_pdf(text, folder / "text.pdf");

    fixture_document form;
    form.pages.emplace_back().add_line(line_at("Form", line_corner::top_left, 50, 50));
    // There are three fields: one with both values, one missing its first value and one missing
    // its second.
    form.form_fields = {{"Org.Page1.Name", "Jane", "Janet"},
                        {"Org.Page1.Year", std::nullopt, "2023"},
                        {"Solo", "M\u00FCller", std::nullopt}};
    fixtures::write_fixture_pdf(form, folder / "form.pdf");

    // Page trees as the page-tree walk meets them: nested, stating a count
    // that is wrong, holding an entry that is no page, and pointing back at
    // themselves.
    fixtures::write_fixture_pdf(testing::numbered_pages(3), folder / "pages.pdf");
    // The three-page file is read back so that each variant below is a textual edit of its bytes;
    // kids holds its page references in order.
    const std::string pages = testing::read_file(folder / "pages.pdf");
    std::vector<std::string> kids = testing::page_references(pages);
    std::ofstream(folder / "nested-tree.pdf", std::ios::binary)
        << testing::with_second_page_nested(pages, 20);
    // wrong-count keeps the kids as they are and states the count -1.
    std::ofstream(folder / "wrong-count.pdf", std::ios::binary)
        << testing::with_page_tree_kids(pages, kids, "-1");
    // broken-tree replaces the second reference, appends one more and states the count 7. These
    // edits change kids in place, so they must come after wrong-count is written.
    kids[1] = "999 0 R";
    kids.push_back("2 0 R");
    std::ofstream(folder / "broken-tree.pdf", std::ios::binary)
        << testing::with_page_tree_kids(pages, kids, "7");

    // The mapping is read from the mappings folder beside the program, so the seeds follow the
    // file that ships.
    const mapping_document mapping =
        load_mapping_file_at(program_directory() / "mappings" / "cch.json");
    for (auto organizer : samples::cch_axcess_samples()) {
        // Only one sample is written, renamed so that the seed file is organizer.pdf.
        if (organizer.file_name == "2024 X422 Brown.pdf") {
            organizer.file_name = "organizer.pdf";
            samples::write_sample_organizers(mapping, {organizer}, folder);
        }
    }
}

// A workbook as libxlsxwriter writes it (its parts deflated): texts, rich
// text, numbers, dates, truth values and formulas.
void write_library_workbook(const std::filesystem::path& file) {
    // Errors surface at workbook_close, which writes the file, and its result is the one check
    // here.
    lxw_workbook* workbook = workbook_new(file.c_str());
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_worksheet* values = workbook_add_worksheet(workbook, "Values");
    worksheet_write_string(values, 0, 0, "Name", nullptr);
    worksheet_write_string(values, 0, 1, "Amount", nullptr);
    worksheet_write_string(values, 1, 0, "ACME", nullptr);
    worksheet_write_number(values, 1, 1, 100.5, nullptr);
    worksheet_write_boolean(values, 1, 2, 1, nullptr);
    // lxw_datetime holds year, month, day, hour, minute and seconds; the date format makes the
    // cell a date.
    lxw_datetime tax_day = {2024, 4, 15, 0, 0, 0};
    worksheet_write_datetime(values, 1, 3, &tax_day, date);
    // The cached result 201 is B2's 100.5 times 2, so a reader taking stored values sees a
    // consistent number.
    worksheet_write_formula_num(values, 1, 4, "=B2*2", nullptr, 201);
    // Rows and columns count from zero, so row 2 with columns 0 to 1 is the range A3:B3.
    worksheet_write_array_formula(values, 2, 0, 2, 1, "{=A2:B2}", nullptr);
    lxw_rich_string_tuple bold_part = {bold, const_cast<char*>("Bold")};
    lxw_rich_string_tuple plain_part = {nullptr, const_cast<char*>(" plain")};
    // The list of parts ends at the null pointer; the casts are needed because the tuple holds a
    // non-const char pointer.
    lxw_rich_string_tuple* rich[] = {&bold_part, &plain_part, nullptr};
    worksheet_write_rich_string(values, 3, 0, rich, nullptr);
    // This adds a sheet named Document List holding one text, then a sheet with no cells.
    worksheet_write_string(workbook_add_worksheet(workbook, "Document List"), 0, 0, "Own", nullptr);
    workbook_add_worksheet(workbook, "Empty");
    if (workbook_close(workbook) != LXW_NO_ERROR) {
        throw std::runtime_error("cannot write the seed " + file.string());
    }
}

// The parts of a workbook as other programs write it: namespace prefixes,
// shared strings with escapes, styles with date formats, shared, array and
// uncalculated formulas, ISO dates, errors, inline strings and the 1904 date
// system.
std::vector<std::pair<std::string, std::string>> hand_made_workbook_parts() {
    // This namespace begins every relationship Type below and is bound to the r prefix.
    const std::string relationships =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Relationship targets take three forms: relative, from the root (/xl/styles.xml), and through
    // ../. Beyond what is listed above, the sheets hold a row without an r attribute and a shared
    // formula's follower cell carrying only si. They also hold a formula with an empty cached
    // value, a rich shared string with a phonetic run, and a second sheet named document list in
    // lower case.
    return {
        {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + relationships +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<x:workbook xmlns:x=\"main\" xmlns:r=\"" + relationships +
             "\"><x:workbookPr date1904=\"1\"/><x:sheets><x:sheet name=\"Hand\" sheetId=\"1\" "
             "r:id=\"rId1\"/><x:sheet name=\"document list\" sheetId=\"2\" "
             "r:id=\"rId4\"/></x:sheets></x:workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"" + relationships +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
             relationships +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"" +
             relationships +
             "/styles\" Target=\"/xl/styles.xml\"/><Relationship Id=\"rId4\" Type=\"" +
             relationships +
             "/worksheet\" Target=\"../xl/worksheets/sheet2.xml\"/>"
             "</Relationships>"},
        {"xl/sharedStrings.xml",
         "<sst><si><t>line_x000D_break _x005F_x0041_</t></si><si><r><t>Rich</t></r><r><t "
         "xml:space=\"preserve\"> text</t></r><rPh><t>ph</t></rPh></si></sst>"},
        {"xl/styles.xml",
         "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"[$-409]mmmm d, yyyy\"/>"
         "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf "
         "numFmtId=\"14\"/></cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
         "t=\"inlineStr\"><is><t>Inline</t></is></c></row><row><c r=\"A2\"><v>1</v></c><c "
         "r=\"B2\"><f t=\"shared\" ref=\"B2:B3\" si=\"0\">A2*2+$A$2</f><v>3</v></c><c "
         "r=\"C2\" s=\"1\"><v>45000</v></c><c r=\"D2\" t=\"e\"><v>#N/A</v></c><c r=\"E2\" "
         "t=\"d\"><v>2024-04-15T13:30:00</v></c></row><row><c r=\"A3\"><v>2</v></c><c "
         "r=\"B3\"><f t=\"shared\" si=\"0\"/><v>5</v></c><c r=\"C3\" t=\"s\"><v>1</v></c><c "
         "r=\"D3\"><f>C3*2</f><v></v></c><c r=\"E3\" t=\"b\"><v>1</v></c></row><row "
         "r=\"4\"><c r=\"A4\"><f t=\"array\" ref=\"A4:B4\">A2:B2*2</f><v>2</v></c><c "
         "r=\"C4\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c></row></sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml",
         "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>Own</t></is></c></row>"
         "</sheetData></worksheet>"}};
}

}  // namespace

void write_fuzz_seeds(const std::filesystem::path& pdf_folder,
                      const std::filesystem::path& workbook_folder) {
    // Both folders are made first, because the writers below open files inside them.
    std::filesystem::create_directories(pdf_folder);
    std::filesystem::create_directories(workbook_folder);
    write_pdf_seeds(pdf_folder);
    write_library_workbook(workbook_folder / "library.xlsx");
    // The same parts go out twice: zipped as a file that starts with PK, and in the as_parts_input
    // form, which read_as_workbook packs itself.
    testing::write_zip(workbook_folder / "hand-made.xlsx", hand_made_workbook_parts());
    std::ofstream(workbook_folder / "hand-made.parts", std::ios::binary)
        << as_parts_input(hand_made_workbook_parts());
}

}  // namespace sorvanta::fuzzing
