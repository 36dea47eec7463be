// Small PDFs of numbered pages and the damage that tests give them: a wrong
// cross-reference offset (MuPDF repairs the file and says so), page trees
// that nest deep, state a wrong page count or hold an entry that is no page.
#pragma once

#include <string>
#include <vector>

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

// The references ("7 0 R") of the page tree's kids, in order, as the
// fixture builder writes them: every page under the catalog's /Pages, object 2.
inline std::vector<std::string> page_references(const std::string& pdf) {
    const std::string pages = object_body(pdf, 2);
    std::vector<std::string> references;
    std::size_t at = pages.find("/Kids [") + 7;
    const std::size_t end = pages.find(']', at);
    while (true) {
        const std::size_t reference_end = pages.find(" 0 R", at);
        if (reference_end == std::string::npos || reference_end > end) {
            return references;
        }
        const std::size_t start = pages.find_first_not_of(' ', at);
        references.push_back(pages.substr(start, reference_end + 4 - start));
        at = reference_end + 4;
    }
}

// The file whose page tree holds `kids` (references or other objects) under
// its /Pages with the /Count stated.
inline std::string with_page_tree_kids(const std::string& pdf, const std::vector<std::string>& kids,
                                       const std::string& stated_count) {
    std::string listed;
    for (const auto& kid : kids) {
        listed += " " + kid;
    }
    return with_updated_objects(
        pdf, {{2, "<< /Type /Pages /Kids [" + listed + " ] /Count " + stated_count + " >>"}});
}

// A file of at least three pages whose page tree's third entry points at an
// object the file does not hold.
inline std::string with_third_page_missing(const std::string& pdf) {
    std::vector<std::string> kids = page_references(pdf);
    kids.at(2) = "999 0 R";
    return with_page_tree_kids(pdf, kids, std::to_string(kids.size()));
}

// The file with its second page put `levels` branches below the top of the
// page tree (1: directly under it, as written), the others left in place; a
// deep tree as producers make for long documents.
inline std::string with_second_page_nested(const std::string& pdf, int levels) {
    std::vector<std::string> kids = page_references(pdf);
    std::map<int, std::string> objects;
    constexpr int first_branch = 100000;
    std::string below = kids.at(1);
    for (int level = levels - 1; level >= 1; --level) {
        const int branch = first_branch + level;
        objects[branch] = "<< /Type /Pages /Kids [ " + below + " ] /Count 1 >>";
        below = std::to_string(branch) + " 0 R";
    }
    kids[1] = below;
    std::string listed;
    for (const auto& kid : kids) {
        listed += " " + kid;
    }
    objects[2] =
        "<< /Type /Pages /Kids [" + listed + " ] /Count " + std::to_string(kids.size()) + " >>";
    return with_updated_objects(pdf, objects);
}

}  // namespace sorvanta::testing
