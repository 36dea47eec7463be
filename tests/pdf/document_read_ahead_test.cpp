// Documents read ahead on helper threads reach the readers in file order,
// the same as documents each reader reads itself: the same texts, the same
// failures, and nothing handed out twice or for the wrong file.
#include "organizer_foundations/pdf/document_read_ahead.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "hostile_pdf.hpp"
#include "support/damaged_pdf.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta::testing {
namespace {

// A folder of `count` one-page PDFs: "01.pdf" reads "File 1 1", and so on.
class read_ahead_folder : public ::testing::Test {
protected:
    void write_files(int count) {
        for (int number = 1; number <= count; ++number) {
            const std::string name = (number < 10 ? "0" : "") + std::to_string(number) + ".pdf";
            fixtures::write_fixture_pdf(numbered_pages(1, "File " + std::to_string(number)),
                                        folder.path() / name);
            names.push_back(name);
        }
    }

    std::string path_of(std::size_t index) const { return folder.location() + names.at(index); }

    static std::string first_line(const pdf_document& document) {
        return document.page_text(0).blocks().at(0).text;
    }

    // The one line of file `number`.
    static std::string line_of_file(std::size_t number) {
        return "File " + std::to_string(number) + " 1";
    }

    temporary_directory folder;
    std::vector<std::string> names;
};

TEST_F(read_ahead_folder, threads_for_a_number_of_jobs) {
    const unsigned cores = std::thread::hardware_concurrency();
    EXPECT_EQ(read_ahead_threads(1), 0u);
    EXPECT_EQ(read_ahead_threads(2), std::min(2u, std::max(cores, 1u)));
    EXPECT_EQ(read_ahead_threads(0), cores > 1 ? cores : 0u);
}

// More files than the helpers may hold at once, so they must wait for the
// worker and go on as it takes them.
TEST_F(read_ahead_folder, every_file_is_served_in_order_with_its_own_text) {
    write_files(12);
    document_read_ahead read_ahead(folder.location(), names, 2);
    for (std::size_t index = 0; index < names.size(); ++index) {
        const pdf_document document = open_organizer_document(path_of(index), &read_ahead);
        EXPECT_EQ(document.path(), path_of(index));
        EXPECT_EQ(first_line(document), line_of_file(index + 1));
    }
}

// A reader that skips files, or opens one the run did not list, or one it
// has passed, still gets the right document.
TEST_F(read_ahead_folder, files_skipped_passed_or_not_listed_are_read_when_asked_for) {
    write_files(8);
    const std::vector<std::string> listed(names.begin(), names.end() - 1);
    document_read_ahead read_ahead(folder.location(), listed, 2);
    for (const std::size_t index : {std::size_t{2}, std::size_t{0}, std::size_t{5}, std::size_t{5},
                                    std::size_t{7}, std::size_t{6}}) {
        const pdf_document document = open_organizer_document(path_of(index), &read_ahead);
        EXPECT_EQ(first_line(document), line_of_file(index + 1)) << index;
    }
}

TEST_F(read_ahead_folder, a_file_that_cannot_be_read_fails_as_when_read_directly) {
    write_files(4);
    folder.write_file("02.pdf", "Client notes, not a PDF at all.\n");
    std::string direct_error;
    try {
        const pdf_document document(path_of(1));
    } catch (const pdf_error& error) {
        direct_error = error.what();
    }
    ASSERT_FALSE(direct_error.empty());

    document_read_ahead read_ahead(folder.location(), names, 3);
    EXPECT_EQ(first_line(open_organizer_document(path_of(0), &read_ahead)), line_of_file(1));
    try {
        const pdf_document document = open_organizer_document(path_of(1), &read_ahead);
        ADD_FAILURE() << "opened";
    } catch (const pdf_error& error) {
        EXPECT_EQ(error.what(), direct_error);
    }
    EXPECT_EQ(first_line(open_organizer_document(path_of(2), &read_ahead)), line_of_file(3));
}

// Documents holding 1 MiB values, with 8 MiB for a document: the helpers stop
// reading ahead once the documents waiting for the worker hold that much,
// before the count of documents stops them, and go on as the worker takes
// them.
TEST_F(read_ahead_folder, documents_that_fill_the_memory_are_served_in_order_as_helpers_wait) {
    constexpr std::size_t value_bytes = std::size_t{1} << 20;
    for (int number = 1; number <= 8; ++number) {
        names.push_back(std::to_string(number) + ".pdf");
        fixtures::write_large_form_values_pdf(folder.path() / names.back(), value_bytes, 1);
    }
    document_read_ahead read_ahead(folder.location(), names, 2,
                                   {.document_memory = std::size_t{8} << 20});
    for (std::size_t index = 0; index < names.size(); ++index) {
        const pdf_document document = open_organizer_document(path_of(index), &read_ahead);
        EXPECT_EQ(document.path(), path_of(index));
        EXPECT_EQ(document.form_fields().find("Field0")->value->size(), value_bytes);
    }
}

// Ended early (a run that stops at a failure), it lets its helpers go and
// drops what was not taken; later documents are read directly.
TEST_F(read_ahead_folder, a_run_may_end_before_every_file_is_taken) {
    write_files(10);
    {
        document_read_ahead read_ahead(folder.location(), names, 4);
        EXPECT_EQ(first_line(open_organizer_document(path_of(0), &read_ahead)), line_of_file(1));
    }
    EXPECT_EQ(first_line(open_organizer_document(path_of(9))), line_of_file(10));
}

}  // namespace
}  // namespace sorvanta::testing
