// A CCH reader case as data: a mapping file, organizer pages laid out by
// it, and the reader built over the written PDF. Each case gets its own
// folder with a "mappings" folder inside, which the reader is pointed at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/program_location.hpp"
#include "cch_organizer/cch_organizer.hpp"
#include "cch_pages.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "organizer_foundations/table.hpp"
#include "support/reader_case.hpp"

namespace sorvanta::testing {

inline mapping_document presence_field(const std::string& name, double x, double y) {
    return mapped_field(name, x, y, "top_left", "ConditionalPresence");
}

inline mapping_document typed_field(const std::string& name, double x, double y,
                                    const std::string& field_type) {
    return mapped_field(name, x, y, "top_left", field_type);
}

// Fields listed down the page, one row every 24 points from y = 144:
// pairs() gives "TSJ" at x 36 and the name field at x 60 in each row.
inline std::vector<mapping_document> pairs(const std::string& name_field, int rows) {
    std::vector<mapping_document> fields;
    for (int row = 0; row < rows; ++row) {
        fields.push_back(mapped_field("TSJ", 36, 144 + 24 * row));
        fields.push_back(mapped_field(name_field, 60, 144 + 24 * row));
    }
    return fields;
}

inline std::vector<mapping_document> column(const std::vector<std::string>& names) {
    std::vector<mapping_document> fields;
    for (std::size_t row = 0; row < names.size(); ++row) {
        fields.push_back(mapped_field(names[row], 60, 144 + 24 * static_cast<double>(row)));
    }
    return fields;
}

// The case's folder: the mapping file, the organizers and the reader.
class cch_case {
public:
    explicit cch_case(mapping_document mapping)
        : mapping_(std::move(mapping)), folder_("cch.json", mapping_) {}

    const mapping_document& mapping() const { return mapping_; }
    std::filesystem::path mapping_folder() const { return folder_.mapping_folder(); }
    std::filesystem::path mapping_path() const { return folder_.mapping_path(); }
    std::string organizer_location() const { return folder_.organizer_location(); }

    // Writes the organizer: the pages laid out by the case's mapping.
    void write_organizer(const std::string& file_name,
                         const std::vector<samples::cch_page>& pages) const {
        fixtures::fixture_document document;
        for (const auto& page : pages) {
            document.pages.push_back(samples::build_cch_page(mapping_, page));
        }
        write_document(file_name, document);
    }
    void write_document(const std::string& file_name,
                        const fixtures::fixture_document& document) const {
        fixtures::write_fixture_pdf(document, folder_.path() / file_name);
    }

    // Writes the organizer and reads it with the given checklist selection.
    cch_organizer& read(const std::vector<samples::cch_page>& pages,
                        const std::vector<std::string>& selected = {},
                        const std::string& file_name = "2024 X318 Smith.pdf",
                        const std::string& product = "Axcess") {
        write_organizer(file_name, pages);
        return open(file_name, selected, product);
    }
    cch_organizer& open(const std::string& file_name, const std::vector<std::string>& selected = {},
                        const std::string& product = "Axcess") {
        reader_ = std::make_unique<cch_organizer>(progress, file_name, organizer_location(),
                                                  product, selected);
        return *reader_;
    }
    // Reads the organizer and harvests every page.
    cch_organizer& harvest(const std::vector<samples::cch_page>& pages,
                           const std::vector<std::string>& selected = {}) {
        cch_organizer& reader = read(pages, selected);
        reader.process_document_from_organizer();
        return reader;
    }

    recorded_progress progress;

private:
    mapping_document mapping_;
    mapping_case_folder folder_;
    std::unique_ptr<cch_organizer> reader_;
};

// A "3" page with its identification lines and no items.
inline samples::cch_page identification_page(const std::string& top_line, const std::string& year,
                                             const std::string& first_name = "JOHN",
                                             const std::string& last_name = "SMITH") {
    samples::cch_page page{"3", {}, {}, false};
    page.other_lines = samples::identification_lines(top_line, year, first_name, last_name);
    return page;
}

inline samples::cch_page page_of(const std::string& form_id,
                                 std::vector<samples::field_text> texts) {
    return samples::cch_page{form_id, std::move(texts), {}, false};
}

}  // namespace sorvanta::testing
