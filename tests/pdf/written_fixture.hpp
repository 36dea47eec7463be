// A fixture PDF written into a temporary folder for one test, and opened.
#pragma once

#include <string>

#include "base/text_utilities.hpp"
#include "fixture_pdf.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta::testing {

class written_fixture {
public:
    // Copies file_name's bytes into a u8string so the path takes them as UTF-8 rather than in the
    // platform's narrow encoding, then writes the fixture PDF there at once.
    explicit written_fixture(const fixtures::fixture_document& document,
                             const std::string& file_name = "organizer.pdf")
        : path_(folder_.path() / std::u8string(file_name.begin(), file_name.end())) {
        fixtures::write_fixture_pdf(document, path_);
    }

    const std::filesystem::path& path() const { return path_; }
    std::string utf8_path() const { return shown_path(path_); }
    // Each call opens a new pdf_document from the UTF-8 text of the path.
    pdf_document open() const { return pdf_document(utf8_path()); }

private:
    // Must stay declared before path_: members are built in declaration order, so the folder
    // exists when path_'s initializer asks for its path.
    temporary_directory folder_;
    std::filesystem::path path_;
};

// A document of one page.
inline fixtures::fixture_document one_page(fixtures::fixture_page page) {
    fixtures::fixture_document document;
    document.pages.push_back(std::move(page));
    return document;
}

}  // namespace sorvanta::testing
