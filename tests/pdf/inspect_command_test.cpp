/*
 * Runs the inspect command on written fixtures and checks its text report. The report opens with a
 * header giving the file, page count and form field count. Then comes a line per page size, per
 * block and per text line with corners to two decimals, and a line per form field with its value
 * and default. Output and errors go to string streams, and inspect returns the exit status with
 * the output split into lines: 0 on success, 2 for a page the file lacks, 1 for a file that cannot
 * be opened.
 */
#include "cli/inspect_command.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "written_fixture.hpp"

namespace sorvanta::testing {
namespace {

using fixtures::fixture_document;
using fixtures::fixture_page;
using fixtures::line_at;
using fixtures::line_corner;

// Splits on newlines; a trailing newline adds no empty last line, so empty output gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The line that starts with `start`, or the empty text.
std::string line_starting(const std::vector<std::string>& lines, const std::string& start) {
    // The first line with that prefix wins; rfind from position 0 can only match at the start.
    for (const auto& line : lines) {
        if (line.rfind(start, 0) == 0) {
            return line;
        }
    }
    return {};
}

// The size check comes first so the subtraction cannot wrap when end is longer than text.
bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

fixture_document two_pages() {
    fixture_document document;
    // Page 1 is portrait with an image block before its two lines, one holding quotes the report
    // must escape; page 2 is landscape.
    document.pages.emplace_back()
        .add_image({10, 10, 20, 20})
        .add_line(line_at("2024", line_corner::top_left, 36, 61))
        .add_line(line_at("Say \"hi\"", line_corner::bottom_right, 576, 200));
    fixture_page& landscape = document.pages.emplace_back();
    landscape.size = fixtures::landscape;
    landscape.add_line(line_at("17b", line_corner::bottom_right, 760, 25));
    // Each field is name, value, default value; Org.Year has no value.
    document.form_fields = {{"Org.Name", "Jane", "Janet"}, {"Org.Year", std::nullopt, "2023"}};
    return document;
}

struct inspection {
    int status;
    std::vector<std::string> out;
    std::string err;
};

// A page_number of nullopt shows every page; numbers count from 1.
inspection inspect(const std::string& path, std::optional<int> page_number) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::run_inspect_command(path, page_number, out, err);
    return {status, lines_of(out.str()), err.str()};
}

TEST(inspect_command, shows_every_line_with_its_corners_and_every_form_field) {
    const written_fixture written(two_pages());
    const inspection shown = inspect(written.utf8_path(), std::nullopt);
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.err, "");
    ASSERT_FALSE(shown.out.empty());
    EXPECT_EQ(shown.out[0], "file \"" + written.utf8_path() + "\"  pages 2  form fields 2");
    EXPECT_EQ(line_starting(shown.out, "page 1  size"), "page 1  size (612.00, 792.00)");
    EXPECT_EQ(line_starting(shown.out, "page 2  size"), "page 2  size (792.00, 612.00)");
    // Page numbers count from 1 but block and line numbers from 0, and blocks keep the
    // dictionary's numbering, so the image is block 0.
    EXPECT_EQ(line_starting(shown.out, "page 1  block 0"),
              "page 1  block 0 image  top_left (10.00, 10.00)  bottom_right (20.00, 20.00)");
    // Only the top-left corner is pinned, so the line is matched by prefix and suffix, leaving the
    // bottom-right free.
    const std::string year =
        line_starting(shown.out, "page 1  block 1 line 0  top_left (36.00, 61.00)  bottom_right (");
    EXPECT_TRUE(ends_with(year, ")  \"2024\"")) << year;
    const std::string quoted = line_starting(shown.out, "page 1  block 2 line 0  top_left (");
    // Quotes inside the text are escaped with a backslash in the report.
    EXPECT_TRUE(ends_with(quoted, "bottom_right (576.00, 200.00)  \"Say \\\"hi\\\"\"")) << quoted;
    const std::string form_id = line_starting(shown.out, "page 2  block 0 line 0");
    EXPECT_TRUE(ends_with(form_id, "bottom_right (760.00, 25.00)  \"17b\"")) << form_id;
    EXPECT_EQ(line_starting(shown.out, "form field \"Org.Name\""),
              "form field \"Org.Name\"  value \"Jane\"  default_value \"Janet\"");
    // A missing value shows as (none), not as an empty quoted string.
    EXPECT_EQ(line_starting(shown.out, "form field \"Org.Year\""),
              "form field \"Org.Year\"  value (none)  default_value \"2023\"");
}

TEST(inspect_command, shows_only_the_chosen_page) {
    const written_fixture written(two_pages());
    const inspection shown = inspect(written.utf8_path(), 2);
    EXPECT_EQ(shown.status, 0);
    // With page 2 chosen, no line for page 1 is printed, but the form fields still are.
    EXPECT_EQ(line_starting(shown.out, "page 1"), "");
    EXPECT_NE(line_starting(shown.out, "page 2  block 0 line 0"), "");
    EXPECT_NE(line_starting(shown.out, "form field \"Org.Name\""), "");
}

TEST(inspect_command, explains_a_missing_page_or_a_file_that_is_no_pdf) {
    const written_fixture written(two_pages());
    const inspection no_page = inspect(written.utf8_path(), 3);
    EXPECT_EQ(no_page.status, 2);
    EXPECT_TRUE(no_page.out.empty());
    // A page past the end gives status 2, nothing on out, and a message saying how many pages
    // there are.
    EXPECT_EQ(no_page.err, written.utf8_path() + ": has no page 3 (it has 2 pages)\n");

    temporary_directory folder;
    const auto notes = folder.write_file("notes.pdf", "not a PDF");
    const inspection not_pdf = inspect(shown_path(notes), std::nullopt);
    EXPECT_EQ(not_pdf.status, 1);
    EXPECT_TRUE(not_pdf.out.empty());
    // A file that is no PDF gives status 1, and its message starts with the path and the fixed
    // phrase before a cause.
    EXPECT_EQ(not_pdf.err.rfind(shown_path(notes) + ": cannot be opened as a PDF: ", 0), 0u)
        << not_pdf.err;
}

}  // namespace
}  // namespace sorvanta::testing
