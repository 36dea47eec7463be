// An UltraTax reader case as data: a mapping file, an organizer described
// page by page (values of form fields and printed values), and the reader
// built over the written PDF. Each case gets its own folder with a
// "mappings" folder inside, which the reader is pointed at.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "organizer_foundations/mapping/mapping_file.hpp"
#include "support/reader_case.hpp"
#include "ultratax_organizer/ultratax_organizer.hpp"
#include "ultratax_pages.hpp"

namespace sorvanta::testing {

// {"field_name", "field_type": "Form", "section_id", "field_id"}.
inline mapping_document form_field(const std::string& name, int section_id, int field_id) {
    return {{"field_name", name},
            {"field_type", "Form"},
            {"section_id", section_id},
            {"field_id", field_id}};
}

// A field printed on the page, ending at (x, y).
inline mapping_document data_field(const std::string& name, double x, double y) {
    return {{"field_name", name}, {"field_type", "Data"}, {"bbox_x", x}, {"bbox_y", y}};
}

// A form field with an amount printed beside it.
inline mapping_document form_and_data_field(const std::string& name, int section_id, int field_id,
                                            double x, double y) {
    mapping_document field = form_field(name, section_id, field_id);
    field["field_type"] = "Form, Data";
    field["bbox_x"] = x;
    field["bbox_y"] = y;
    return field;
}

inline mapping_document grouped(mapping_document field, long long group_id) {
    field["group_id"] = group_id;
    return field;
}

// The taxpayer's names on form "1", section id 1.
inline mapping_document client_section() {
    return mapped_section(
        "1", true,
        {form_field("Taxpayer First Name", 1, 3), form_field("Taxpayer Last Name", 1, 4)});
}

inline samples::ultratax_value form_value(std::string field_name, std::string value) {
    return {std::move(field_name), std::move(value), {}, 0};
}
inline samples::ultratax_value printed_value(std::string field_name, std::string text) {
    return {std::move(field_name), {}, std::move(text), 0};
}
inline samples::ultratax_page page_of(
    std::string form_id, std::vector<samples::ultratax_value> values = {},
    samples::form_number_place place = samples::form_number_place::portrait) {
    return {std::move(form_id), place, std::move(values)};
}
inline samples::ultratax_page client_page(const std::string& first, const std::string& last) {
    return page_of(
        "1", {form_value("Taxpayer First Name", first), form_value("Taxpayer Last Name", last)});
}

class ultratax_case {
public:
    // The page progress of the case's reader.
    recorded_progress progress;

    explicit ultratax_case(mapping_document mapping)
        : mapping_(std::move(mapping)), folder_("ultratax.json", mapping_) {}

    const mapping_document& mapping() const { return mapping_; }
    std::string organizer_location() const { return folder_.organizer_location(); }
    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path mapping_path() const { return folder_.mapping_path(); }
    void write_mapping(const std::string& text) const { folder_.write_mapping(text); }

    // The organizer of client 381, year 2023, laid out by the case's mapping.
    static samples::ultratax_sample organizer(std::vector<samples::ultratax_page> pages) {
        return {"Smith.pdf", "2023", "381", std::move(pages)};
    }

    void write(const samples::ultratax_sample& sample) const {
        write_document(sample.file_name, samples::build_ultratax_document(mapping_, sample));
    }
    void write_document(const std::string& file_name,
                        const fixtures::fixture_document& document) const {
        fixtures::write_fixture_pdf(document, folder_.path() / file_name);
    }

    ultratax_organizer& open(const std::string& file_name,
                             const std::vector<std::string>& selected = {}) {
        reader_ = std::make_unique<ultratax_organizer>(progress, file_name, organizer_location(),
                                                       selected);
        return *reader_;
    }
    // Writes the organizer of these pages and reads it.
    ultratax_organizer& read(std::vector<samples::ultratax_page> pages,
                             const std::vector<std::string>& selected = {}) {
        const samples::ultratax_sample sample = organizer(std::move(pages));
        write(sample);
        return open(sample.file_name, selected);
    }
    // Reads the organizer and processes every page.
    ultratax_organizer& harvest(std::vector<samples::ultratax_page> pages,
                                const std::vector<std::string>& selected = {}) {
        read(std::move(pages), selected).process_document_from_organizer();
        return *reader_;
    }

private:
    std::unique_ptr<ultratax_organizer> reader_;
    mapping_document mapping_;
    mapping_case_folder folder_;
};

}  // namespace sorvanta::testing
