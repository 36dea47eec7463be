// The one-line-per-organizer list as a spreadsheet program shows it: the
// workbook is printed to PDF by LibreOffice, and the printed page is read
// back through the PDF layer. Every line of a documents cell is printed on
// a line of its own, inside its row: none overprints another, none covers
// the header. Where LibreOffice is not installed the test is skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document_list/document_list.hpp"
#include "organizer_foundations/pdf_document.hpp"
#include "organizer_foundations/text_utilities.hpp"
#include "organizer_foundations/utf8_path.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta {
namespace {

std::optional<std::filesystem::path> libreoffice() {
    for (const char* candidate : {"/usr/bin/soffice", "/usr/bin/libreoffice"}) {
        if (std::filesystem::exists(candidate)) {
            return std::filesystem::path(candidate);
        }
    }
    return std::nullopt;
}

// A printed line: its text and where it stands.
struct printed_line {
    std::string text;
    text_box box;
};

std::vector<printed_line> printed_lines(const pdf_document& printed) {
    std::vector<printed_line> lines;
    for (int page = 0; page < printed.page_count(); ++page) {
        for (const auto& block : printed.page_text(page).dictionary().blocks) {
            for (const auto& line : block.lines) {
                std::string text;
                for (const auto& span : line.spans) {
                    text += span.text;
                }
                lines.push_back({trim_white_space(text), line.bbox});
            }
        }
    }
    return lines;
}

const printed_line& line_reading(const std::vector<printed_line>& lines, const std::string& text) {
    for (const auto& line : lines) {
        if (line.text == text) {
            return line;
        }
    }
    throw std::runtime_error("\"" + text + "\" is not printed");
}

TEST(spreadsheet_rendering, every_document_of_a_cell_is_printed_on_its_own_line_in_its_row) {
    const auto program = libreoffice();
    if (!program) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the printed list is not checked";
    }
    testing::temporary_directory folder;
    std::vector<std::string> documents;
    std::string cell_text;
    for (int number = 1; number <= 22; ++number) {
        documents.push_back("W-2: Employer " + std::to_string(number));
        cell_text += (number > 1 ? "\n" : "") + documents.back();
    }
    document_list list;
    table rows({"File Name", "Documents"});
    rows.append_row({"Many", cell_text});
    rows.append_row({"Next", "1099-INT: Below"});
    list.add_row(rows);
    list.sort_by_documents_character_length();
    ASSERT_EQ(list.organizer_data_to_excel(folder.location() + "List", table(), false, "xlsx"),
              std::nullopt);

    const auto result = testing::run_program(
        *program,
        {"-env:UserInstallation=file://" + (folder.path() / "profile").string(), "--headless",
         "--convert-to", "pdf", "--outdir", folder.path().string(),
         (folder.path() / "List.xlsx").string()},
        folder.path());
    ASSERT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    const pdf_document printed(utf8_from_path(folder.path() / "List.pdf"));
    const auto lines = printed_lines(printed);

    const printed_line& header = line_reading(lines, "Documents");
    double previous_bottom = header.box.y1;
    for (const auto& document : documents) {
        SCOPED_TRACE(document);
        const printed_line& line = line_reading(lines, document);
        // Below the line before it, not on top of it.
        EXPECT_GE(line.box.y0 + 0.5, previous_bottom);
        previous_bottom = line.box.y1;
    }
    EXPECT_GE(line_reading(lines, "1099-INT: Below").box.y0 + 0.5, previous_bottom);
}

}  // namespace
}  // namespace sorvanta
