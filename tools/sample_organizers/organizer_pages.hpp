// What every sample organizer page is made of: texts printed at the
// positions that a mapping section gives its fields, plain lines, and the
// grouping of lines into blocks as text extraction groups them. The
// vendor-specific page builders (cch_pages.hpp, lacerte_pages.hpp) add the
// form id and the page's own furniture.
//
// Coordinates are page space: points, origin at the page's top-left corner,
// y growing downward.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fixture_pdf.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"

namespace sorvanta::samples {

// A text printed at the next field of that name not yet used on the page, in
// the section's field order. An empty text prints nothing but uses the
// field, so later texts of that name go to the later fields.
struct field_text {
    std::string field_name;
    std::string text;
    // Printed this far to the right of the field's point.
    double shift_x = 0;
};

// A plain line whose top-left corner is at (x, y).
fixtures::fixture_line text_line(const std::string& text, double x, double y);

// The lines of the texts, each placed so that the corner its field's "Label"
// names lands on the field's point. Throws std::invalid_argument for a text
// whose field name has no unused field left in the section.
std::vector<fixtures::fixture_line> field_text_lines(const mapping_document& section,
                                                     std::string_view section_key,
                                                     const std::vector<field_text>& texts);

// How a vendor prints a page around its field texts.
struct page_layout {
    // The key of the mapping sections that holds the form id: "form_label"
    // or "form_id".
    std::string_view label_key;
    // The top-left corner of the page's title.
    double title_x = 0;
    double title_y = 0;
    // The form id as the page prints it.
    fixtures::fixture_line form_id_line;
};

// The page: the title (the key of the first section with the form id, or the
// form id itself) in bold, the form id, the other lines and the field texts,
// grouped into blocks as text extraction groups them. Throws
// std::invalid_argument for a text whose field name has no unused field left
// in the section, or a form id that no section carries while texts are given.
fixtures::fixture_page build_organizer_page(const mapping_document& mapping,
                                            const page_layout& layout, const std::string& form_id,
                                            const std::vector<field_text>& texts,
                                            std::vector<fixtures::fixture_line> other_lines);

// Orders lines top to bottom and groups into one block the lines whose
// baselines lie close together, as text extraction does.
fixtures::fixture_page page_of_lines(std::vector<fixtures::fixture_line> lines);

// An organizer file: its name (UTF-8) and its pages as a vendor describes
// them.
template <class Page>
struct sample_file {
    std::string file_name;
    std::vector<Page> pages;
};

// Writes the pages as the PDF file_name (UTF-8) in the folder, which is
// created when missing.
void write_sample_pdf(const std::vector<fixtures::fixture_page>& pages,
                      const std::filesystem::path& folder, const std::string& file_name);

// Writes each file into the folder (created when missing), its pages built
// by build_page(mapping, page).
template <class Page, class BuildPage>
void write_sample_files(const mapping_document& mapping,
                        const std::vector<sample_file<Page>>& files,
                        const std::filesystem::path& folder, BuildPage build_page) {
    std::filesystem::create_directories(folder);
    for (const sample_file<Page>& file : files) {
        std::vector<fixtures::fixture_page> pages;
        for (const Page& page : file.pages) {
            pages.push_back(build_page(mapping, page));
        }
        write_sample_pdf(pages, folder, file.file_name);
    }
}

}  // namespace sorvanta::samples
