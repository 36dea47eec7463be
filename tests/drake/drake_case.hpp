// A Drake reader case as data: a mapping file, organizer pages with their
// form fields built from it, and the reader over the written PDF. Each case
// gets its own folder with a "mappings" folder inside, which the reader is
// pointed at.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drake_organizer/drake_organizer.hpp"
#include "drake_pages.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "support/reader_case.hpp"

namespace sorvanta::testing {

using samples::drake_page;

inline mapping_document form_field(const std::string& name, const std::string& field_id,
                                   const std::string& field_type = "Form") {
    return {{"field_name", name}, {"field_id", field_id}, {"field_type", field_type}};
}

// A page with the year "2024" at its top-left corner.
inline drake_page labelled_page(const std::string& form_label,
                                std::vector<samples::drake_value> values = {}) {
    return {form_label, "2024", std::move(values), {}};
}

class drake_case {
public:
    explicit drake_case(mapping_document mapping)
        : mapping_(std::move(mapping)), folder_("drake.json", mapping_) {}

    std::filesystem::path mapping_path() const { return folder_.mapping_path(); }
    std::string organizer_location() const { return folder_.organizer_location(); }
    const mapping_document& mapping() const { return mapping_; }
    void write_mapping(const std::string& text) const { folder_.write_mapping(text); }

    // The pages and their form, with further form fields after the mapped
    // ones.
    void write_organizer(const std::string& file_name, const std::vector<drake_page>& pages,
                         const std::vector<fixtures::fixture_field>& more_fields = {}) const {
        fixtures::fixture_document document = samples::build_drake_organizer(mapping_, pages);
        document.form_fields.insert(document.form_fields.end(), more_fields.begin(),
                                    more_fields.end());
        fixtures::write_fixture_pdf(document, folder_.path() / file_name);
    }

    DrakeOrganizer& open(const std::string& file_name,
                         const std::vector<std::string>& selected = {}) {
        reader_ =
            std::make_unique<DrakeOrganizer>(progress, file_name, organizer_location(), selected);
        return *reader_;
    }
    // Writes the organizer and reads it with the given checklist selection.
    DrakeOrganizer& read(const std::vector<drake_page>& pages,
                         const std::vector<std::string>& selected = {},
                         const std::vector<fixtures::fixture_field>& more_fields = {}) {
        write_organizer(file_name, pages, more_fields);
        return open(file_name, selected);
    }
    // Reads the organizer and harvests every page.
    DrakeOrganizer& harvest(const std::vector<drake_page>& pages,
                            const std::vector<std::string>& selected = {}) {
        DrakeOrganizer& reader = read(pages, selected);
        reader.process_document_from_organizer();
        return reader;
    }

    static constexpr const char* file_name = "Smith_John.pdf";
    recorded_progress progress;

private:
    mapping_document mapping_;
    mapping_case_folder folder_;
    std::unique_ptr<DrakeOrganizer> reader_;
};

// Every entry table of the reader, for checking that a page added nothing.
inline std::vector<const table*> all_entry_tables(const DrakeOrganizer& reader) {
    const drake_entry_tables& tables = reader.entry_tables();
    return {&tables.dataframe_form_info,          &tables.dataframe_w2,
            &tables.dataframe_interest_dividends, &tables.dataframe_k1,
            &tables.dataframe_deductions,         &tables.dataframe_schedule_c,
            &tables.dataframe_schedule_e,         &tables.dataframe_schedule_f};
}

// The mapping most cases read: a section for every dispatched form id, a
// "C_" continuation of the wages and the rentals, a second section with the
// wages' label, and a required form id that no writer harvests.
inline mapping_document organizer_mapping() {
    mapping_document mapping;
    mapping["Info"] = mapped_section(
        "S_TPINFO.LD", true,
        {form_field("Taxpayer Name", "TP.NAME"), form_field("Taxpayer Email", "TP.EMAIL"),
         form_field("Spouse Name", "SP.NAME"), form_field("Spouse Email", "SP.EMAIL")});
    mapping["Wages"] = mapped_section(
        "S_INC.LD", true,
        {form_field("W-2", "S_INC.EMPLOYER_1"), form_field("W-2", "S_INC.EMPLOYER_2")});
    mapping["Wages continued"] =
        mapped_section("C_INC.LD", true, {form_field("W-2", "C_INC.EMPLOYER_3")});
    mapping["Interest"] = mapped_section(
        "S_INC2.LD", true,
        {form_field("1099-INT", "S_INC2.PAYER_1"), form_field("1099-DIV", "S_INC2.PAYER_2")});
    mapping["K-1"] = mapped_section("S_E2.LD", true, {form_field("K-1", "S_E2.ENTITY_1")});
    mapping["Business"] = mapped_section(
        "S_C.LD", true, {form_field("Business Name", "S_C.NAME"), form_field("EIN", "S_C.EIN")});
    mapping["Rental"] = mapped_section("S_E.LD", true,
                                       {form_field("Property description", "S_E.DESCRIPTION"),
                                        form_field("Property Address", "S_E.ADDRESS")});
    mapping["Rental continued"] =
        mapped_section("C_E.LD", true, {form_field("Property description", "C_E.DESCRIPTION")});
    mapping["Farm"] = mapped_section(
        "S_F.LD", true,
        {form_field("Principal Product", "S_F.PRODUCT"), form_field("Activity Code", "S_F.CODE")});
    mapping["Itemized"] =
        mapped_section("S_A.LD", false, {form_field("Mortgage Interest", "S_A.LENDER_1")});
    mapping["Itemized continued"] =
        mapped_section("C_A.LD", true, {form_field("Charitable Contributions", "C_A.CHARITY_1")});
    mapping["Other"] =
        mapped_section("S_OTHER.LD", false, {form_field("Tuition", "S_OTHER.SCHOOL")});
    mapping["Estimates"] = mapped_section("S_ES.LD", true, {form_field("Estimate", "S_ES.Q1")});
    mapping["Wages again"] =
        mapped_section("S_INC.LD", true, {form_field("W-2", "AGAIN.EMPLOYER")});
    return mapping;
}

}  // namespace sorvanta::testing
