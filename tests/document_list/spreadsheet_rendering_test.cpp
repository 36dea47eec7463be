// The list as a spreadsheet program prints it: the workbook is printed to
// PDF by LibreOffice, and the printed pages are read back through the PDF
// layer. Every column of a row is printed on one page, under the header;
// every line of a documents cell is printed on a line of its own, inside
// its row: none overprints another, none covers the header. Where
// LibreOffice is not installed the tests are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "document_list/document_list.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"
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

// A printed line: its text, where it stands and on which page (from 0).
struct printed_line {
    std::string text;
    text_box box;
    int page = 0;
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
                lines.push_back({trim_white_space(text), line.bbox, page});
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

// The page of the first printed line that holds the text.
int page_printing(const std::vector<printed_line>& lines, const std::string& text) {
    for (const auto& line : lines) {
        if (line.text.find(text) != std::string::npos) {
            return line.page;
        }
    }
    throw std::runtime_error("\"" + text + "\" is not printed");
}

// The workbook printed to PDF by LibreOffice, beside it.
testing::program_result print_to_pdf(const std::filesystem::path& program,
                                     const testing::temporary_directory& folder,
                                     const std::string& workbook) {
    return testing::run_program(
        program,
        {"-env:UserInstallation=file://" + (folder.path() / "profile").string(), "--headless",
         "--convert-to", "pdf", "--outdir", folder.path().string(),
         (folder.path() / workbook).string()},
        folder.path());
}

// A list of many clients on paper, as a practice prints it: every column of
// a row on the same page, and the header atop every page.
TEST(spreadsheet_rendering, every_column_of_a_row_is_printed_on_one_page_under_the_header) {
    const auto program = libreoffice();
    if (!program) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the printed list is not checked";
    }
    testing::temporary_directory folder;
    table rows({"Client Number", "File Name", "Taxpayer First Name", "Taxpayer Last Name",
                "Taxpayer Email", "Spouse First Name", "Spouse Last Name", "Spouse Email",
                "Documents"});
    constexpr int clients = 40;
    for (int client = 1; client <= clients; ++client) {
        const std::string number = std::to_string(client);
        std::string documents;
        for (int line = 1; line <= 4; ++line) {
            documents += (line > 1 ? "\n" : "") +
                         std::string("1099-DIV: Northwind Traders Brokerage Account ") + number +
                         "-" + std::to_string(line);
        }
        rows.append_row({"C-" + number, "Organizer of client " + number, "Taxpayer" + number,
                         "Surname" + number, "taxpayer" + number + "@example.com",
                         "Spouse" + number, "Surname" + number, "spouse" + number + "@example.com",
                         documents});
    }
    document_list list;
    list.add_row(rows);
    ASSERT_EQ(list.organizer_data_to_excel(folder.location() + "List", table(), false, "xlsx"),
              std::nullopt);
    const auto result = print_to_pdf(*program, folder, "List.xlsx");
    ASSERT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    const pdf_document printed(utf8_from_path(folder.path() / "List.pdf"));
    ASSERT_GT(printed.page_count(), 1);
    const auto lines = printed_lines(printed);

    for (int page = 0; page < printed.page_count(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        for (const std::string header : {"Client Number", "Spouse Email", "Documents"}) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const printed_line& line) {
                return line.page == page && line.text.find(header) != std::string::npos;
            })) << header;
        }
    }
    for (int client = 1; client <= clients; ++client) {
        const std::string number = std::to_string(client);
        SCOPED_TRACE("client " + number);
        const int page = page_printing(lines, "Organizer of client " + number);
        EXPECT_EQ(page_printing(lines, "C-" + number), page);
        EXPECT_EQ(page_printing(lines, "spouse" + number + "@example.com"), page);
        EXPECT_EQ(page_printing(lines, "Account " + number + "-1"), page);
    }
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

    const auto result = print_to_pdf(*program, folder, "List.xlsx");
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
