/*
 * Describes four sample Drake organizers as plain data and writes each one as a PDF. Each
 * organizer is a file name and a list of pages, and each page carries a form label, a tax year and
 * field values. The page helpers below only fill drake_page records. Matching each value to a
 * field of the mapping happens later, in build_drake_organizer, so every field_name given here has
 * to be one that the page's section lists, as many times as the page repeats it.
 * write_drake_sample_organizers is the only step that reads the mapping or writes to disk.
 */
#include "drake_samples.hpp"

#include <utility>

#include "cch_pages.hpp"

namespace sorvanta::samples {
namespace {

// Year printed on every page whose builder is not handed another; lee_later_year passes "2025"
// instead.
constexpr const char* tax_year = "2024";

drake_page page(std::string form_label, std::vector<drake_value> values,
                std::string year = tax_year) {
    // The braces follow drake_page's member order: form_label, year, values, then other_lines,
    // which is left empty.
    return {std::move(form_label), std::move(year), std::move(values), {}};
}

drake_page client_information(const std::string& taxpayer_name, const std::string& taxpayer_email,
                              const std::string& spouse_name, const std::string& spouse_email,
                              const std::string& filing_status, std::string year = tax_year) {
    // The five client values go to S_TPINFO.LD in this order; a single client passes empty strings
    // for the spouse, and these still go in as values of those fields.
    return page("S_TPINFO.LD",
                {{"Taxpayer Name", taxpayer_name},
                 {"Taxpayer Email", taxpayer_email},
                 {"Spouse Name", spouse_name},
                 {"Spouse Email", spouse_email},
                 {"Filing Status", filing_status}},
                std::move(year));
}

// A letter to the client that opens the organizer: no form label.
drake_page cover_letter() {
    // With an empty label and no values, build_drake_organizer prints no label, places no field
    // and does not throw for the missing section.
    drake_page cover = page("", {});
    // Two lines at x 72, the second 24 points below the first.
    cover.other_lines = {
        text_line("Dear client,", 72, 120),
        text_line("Please bring the documents listed in this organizer.", 72, 144)};
    return cover;
}

// The repeated "W-2" values fill the section's W-2 fields in the order written, and "Charitable
// Contributions" likewise takes two; the fourth employer goes on the C_INC.LD page.
drake_sample_organizer smith_married() {
    return {"DRAKE_2024_ORG_1040_000318_Smith_John_and_Mary.pdf",
            {
                client_information("John A Smith", "john.smith@example.com", "Mary B Smith",
                                   "mary.smith@example.com", "Married filing jointly"),
                page("S_INC.LD", {{"W-2", "Northwind Traders"},
                                  {"W-2", "Contoso Pharmaceuticals"},
                                  {"W-2", "City of Springfield"}}),
                page("C_INC.LD", {{"W-2", "Fabrikam Inc"}}),
                page("S_INC2.LD", {{"1099-INT", "First National Bank"},
                                   {"1099-INT", "US Treasury"},
                                   {"1099-DIV", "Vanguard Total Stock Fund"},
                                   {"1099-DIV", "Apple Inc"}}),
                page("S_E2.LD", {{"K-1 (1065)", "Brown Family Partners LP"}}),
                page("S_A.LD", {{"Mortgage Interest (1098)", "Wells Fargo Home Mortgage"},
                                {"Real Estate Taxes", "Sangamon County Treasurer"},
                                {"Charitable Contributions", "Springfield Food Bank"},
                                {"Charitable Contributions", "St. Mary's Church"}}),
            }};
}

// The file name has two "_" pieces ("Garcia" and "Luis.pdf") against seven to nine in the other
// samples; S_E.LD and C_E.LD repeat the same three field names for a second property.
drake_sample_organizer garcia_single() {
    return {
        "Garcia_Luis.pdf",
        {
            client_information("Luis Garcia", "", "", "", "Single"),
            page("S_C.LD", {{"Business Name", "Garcia Landscaping"},
                            {"Principal Business or Profession", "Landscaping services"},
                            {"Employer ID Number", "84-1234567"}}),
            page("S_E.LD", {{"Property description", "Duplex - 12 Oak St"},
                            {"Property Address", "12 Oak St, Peoria IL"},
                            {"Type of Property", "Multi-family"}}),
            page("C_E.LD", {{"Property description", "Lake cabin - 48 Shore Rd"},
                            {"Property Address", "48 Shore Rd, Havana IL"},
                            {"Type of Property", "Vacation home"}}),
            page("S_F.LD", {{"Principal Product", "Corn and soybeans"},
                            {"Agricultural Activity Code", "111100"}}),
            page("S_E2.LD", {{"K-1 (1065)", "Prairie Grain Partners LP"},
                             {"K-1 (1120-S)", "Garcia Holdings Inc"}}),
            page("S_OTHER.LD", {{"Tuition Statement (1098-T)", "Lincoln Land Community College"}}),
        }};
}

// Both pages print "2025" in place of the default year.
drake_sample_organizer lee_later_year() {
    return {"DRAKE_2025_ORG_1040_000610_Lee_Grace.pdf",
            {
                client_information("Grace Lee", "grace.lee@example.com", "", "", "Single", "2025"),
                page("S_INC.LD", {{"W-2", "Globex Corporation"}}, "2025"),
            }};
}

// The cover letter comes first, so the organizer's first page has no form label and no fields.
drake_sample_organizer nguyen_married() {
    return {"DRAKE_2024_ORG_1040_000230_Nguyen_Minh.pdf",
            {
                cover_letter(),
                client_information("Minh T Nguyen", "minh.nguyen@example.com", "Lan Nguyen", "",
                                   "Married filing jointly"),
                page("S_INC.LD", {{"W-2", "Tailspin Toys"}, {"W-2", "Lakeshore Hospital"}}),
                page("S_INC2.LD", {{"1099-INT", "Chase Bank"}}),
                page("S_OTHER.LD", {{"HSA Contributions (5498-SA)", "HealthEquity"}}),
            }};
}

}  // namespace

std::vector<drake_sample_organizer> drake_samples() {
    // The organizers are returned in this order, and written in it.
    return {smith_married(), garcia_single(), lee_later_year(), nguyen_married()};
}

void write_drake_sample_organizers(const mapping_document& mapping,
                                   const std::vector<drake_sample_organizer>& organizers,
                                   const std::filesystem::path& folder) {
    // Creating the folder first lets the writer create files in a folder that did not exist yet.
    std::filesystem::create_directories(folder);
    for (const drake_sample_organizer& organizer : organizers) {
        // The name's bytes are taken as UTF-8 through u8string, so the path does not depend on the
        // platform's narrow encoding.
        const std::u8string file_name(organizer.file_name.begin(), organizer.file_name.end());
        // Each organizer is built and written before the next one; an exception stops the loop and
        // leaves the files already written in place.
        fixtures::write_fixture_pdf(build_drake_organizer(mapping, organizer.pages),
                                    folder / std::filesystem::path(file_name));
    }
}

}  // namespace sorvanta::samples
