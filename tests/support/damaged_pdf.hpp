// Small PDFs of numbered pages and the damage that tests give them: a wrong
// cross-reference offset (MuPDF repairs the file and says so) and a page that
// cannot be loaded.
#pragma once

#include <string>

#include "fixture_pdf.hpp"
#include "support/pdf_update.hpp"

namespace sorvanta::testing {

// A document of pages that each hold one line, "{label} 1", "{label} 2", ...
inline fixtures::fixture_document numbered_pages(int count, const std::string& label = "Page") {
    fixtures::fixture_document document;
    for (int number = 1; number <= count; ++number) {
        document.pages.push_back(fixtures::fixture_page{}.add_line(fixtures::line_at(
            label + " " + std::to_string(number), fixtures::line_corner::top_left, 100, 100)));
    }
    return document;
}

// The body of object `number` as the fixture builder wrote it.
inline std::string object_body(const std::string& pdf, int number) {
    const std::string opening = "\n" + std::to_string(number) + " 0 obj\n";
    const std::size_t start = pdf.find(opening) + opening.size();
    return pdf.substr(start, pdf.find("\nendobj", start) - start);
}

// The file with a cross-reference offset that points nowhere: MuPDF repairs
// it when it opens it.
inline std::string with_wrong_cross_reference_offset(std::string pdf) {
    pdf.replace(pdf.rfind("startxref\n") + 10, std::string::npos, "99999\n%%EOF\n");
    return pdf;
}

// A file of at least three pages whose page 3 cannot be loaded: page 2 sits
// in a branch that claims two pages, so MuPDF looks page 3 up in that branch
// and cannot find it there.
inline std::string with_third_page_hidden(const std::string& pdf) {
    std::string pages = object_body(pdf, 2);
    const std::size_t second_kid = pages.find(" 0 R", pages.find("/Kids [") + 8) + 4;
    const std::size_t third_kid = pages.find(" 0 R", second_kid) + 4;
    const std::string second_page = pages.substr(second_kid, third_kid - second_kid);
    pages.replace(second_kid, third_kid - second_kid, " 50 0 R");
    return with_updated_objects(
        pdf, {{2, pages}, {50, "<< /Type /Pages /Kids [" + second_page + " ] /Count 2 >>"}});
}

}  // namespace sorvanta::testing
