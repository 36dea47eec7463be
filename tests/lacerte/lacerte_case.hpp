// A Lacerte reader case as data: a mapping file, organizer pages laid out by
// it, and the reader built over the written PDF. Each case gets its own
// folder with a "mappings" folder inside, which the reader is pointed at.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lacerte_organizer/lacerte_organizer.hpp"
#include "lacerte_pages.hpp"
#include "support/reader_case.hpp"

namespace sorvanta::testing {

inline mapping_document lacerte_section(const std::string& form_id, bool required,
                                        std::vector<mapping_document> fields) {
    return section_with_label("form_id", form_id, required, std::move(fields));
}

// Fields down the page at x 60, one every 24 points from y 144.
inline std::vector<mapping_document> listed_fields(const std::vector<std::string>& names) {
    std::vector<mapping_document> fields;
    double y = 144;
    for (const auto& name : names) {
        fields.push_back(mapped_field(name, 60, y));
        y += 24;
    }
    return fields;
}

// A "1" page whose year line reads `year` (none when empty) with the texts.
inline samples::lacerte_page client_page(const std::string& year,
                                         std::vector<samples::field_text> texts = {}) {
    samples::lacerte_page page{"1", std::move(texts), {}};
    if (!year.empty()) {
        page.other_lines.push_back(samples::lacerte_year_line(year));
    }
    return page;
}

inline samples::lacerte_page page_of(const std::string& form_id,
                                     std::vector<samples::field_text> texts) {
    return samples::lacerte_page{form_id, std::move(texts), {}};
}

// The mapping is written into the case's folder, which the reader loads it
// from while the case lives; organizers are written beside it.
struct lacerte_case {
    explicit lacerte_case(mapping_document case_mapping)
        : mapping(std::move(case_mapping)), folder("lacerte.json", mapping) {}

    void write_document(const std::string& file_name,
                        const fixtures::fixture_document& document) const {
        fixtures::write_fixture_pdf(document, folder.path() / file_name);
    }
    void write_pages(const std::string& file_name,
                     const std::vector<samples::lacerte_page>& pages) const {
        samples::write_sample_files<samples::lacerte_page>(
            mapping, {{file_name, pages}}, folder.path(), samples::build_lacerte_page);
    }

    // Constructs the reader over a file of the folder.
    lacerte_organizer& reader_of(const std::string& file_name,
                                 const std::vector<std::string>& selected = {}) {
        reader.reset();
        return reader.emplace(progress, file_name, folder.organizer_location(), selected);
    }

    // Writes the pages as "Smith-318-Org.pdf" and has the reader process
    // every page.
    lacerte_organizer& harvest(const std::vector<samples::lacerte_page>& pages,
                               const std::vector<std::string>& selected = {}) {
        write_pages("Smith-318-Org.pdf", pages);
        reader_of("Smith-318-Org.pdf", selected).process_document_from_organizer();
        return *reader;
    }

    const mapping_document mapping;
    const mapping_case_folder folder;
    recorded_progress progress;
    std::optional<lacerte_organizer> reader;
};

}  // namespace sorvanta::testing
