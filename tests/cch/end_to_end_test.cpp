// The built sorvanta-cli over the sample organizers, in every layout and file
// type, compared with the rows expected of each organizer, written out here
// by hand.
#include <gtest/gtest.h>

#include "base/program_location.hpp"
#include "cch_samples.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "support/csv_file.hpp"
#include "support/expected_rows.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"
#include "support/xlsx_inspection.hpp"

namespace sorvanta::testing {
namespace {

// "2025 X610 Lee" is of a later year and skipped.
expected_run axcess_expectation() {
    return {
        {"2024 X318 Smith",
         {{"318", "2024 X318 Smith", "John A", "Smith", "john.smith@example.com", "Mary B", "Smith",
           "mary.smith@example.com"},
          {{"W2: City of Springfield", "City of Springfield"},
           {"W2: Contoso Pharmaceuticals Research Division",
            "Contoso Pharmaceuticals Research Division"},
           {"W2: Fabrikam Inc", "Fabrikam Inc"},
           {"W2: Northwind Traders", "Northwind Traders"},
           {"1099-INT: First National Bank", "First National Bank"},
           {"1099-INT: Springfield Credit Union", "Springfield Credit Union"},
           {"1099-INT: US Treasury", "US Treasury"},
           {"1099-DIV: Apple Inc", "Apple Inc"},
           {"1099-DIV: Vanguard Total Stock Fund", "Vanguard Total Stock Fund"},
           {"Brokerage 1099: Charles Schwab - 3310", "Charles Schwab - 3310"},
           {"1099R: Fidelity Rollover IRA", "Fidelity Rollover IRA"},
           {"1099R: Springfield Pension Plan", "Springfield Pension Plan"},
           {"1099R: Prudential Annuity Contract 88123", "Prudential Annuity Contract 88123"},
           {"Misc Income:  Gambling Winnings (W-2G)", " Gambling Winnings (W-2G)"},
           {"Deductions - Real Estate Taxes: Sangamon County Treasurer",
            "Sangamon County Treasurer"},
           {"Deductions - Mortgage Interest (1098): Wells Fargo Home Mortgage",
            "Wells Fargo Home Mortgage"},
           {"Deductions - Charitable Contributions: Springfield Food Bank",
            "Springfield Food Bank"},
           {"Deductions - Charitable Contributions: St. Mary's Church", "St. Mary's Church"},
           {"Estimate Payment: Federal 1st Quarter", "Federal 1st Quarter"},
           {"Estimate Payment: Federal 2nd Quarter", "Federal 2nd Quarter"},
           {"Estimate Payment: Federal 3rd Quarter", "Federal 3rd Quarter"},
           {"Estimate Payment: Federal 4th Quarter", "Federal 4th Quarter"}}}},
        {"2024 X422 Brown",
         {{"422", "2024 X422 Brown", "", "", "", "", "", ""},
          {{"W2: Acme Corporation", "Acme Corporation"},
           {"1099-INT: Ally Bank", "Ally Bank"},
           {"Business: Brown Consulting", "Brown Consulting"},
           {"2024 K-1: Brown Family Partners LP", "2024 K-1: Brown Family Partners LP"},
           {"Deductions - Medical: Mayo Clinic", "Mayo Clinic"}}}},
        {"2024 X507 Garcia",
         {{"507", "2024 X507 Garcia", "Luis", "Garcia", "", "", "", ""},
          {{"Rent & Royalties: Duplex - 12 Oak St", "Duplex - 12 Oak St"},
           {"2024 K-1: Garcia Holdings Inc", "2024 K-1: Garcia Holdings Inc"},
           {"2024 K-1: Prairie Grain Partners LP", "2024 K-1: Prairie Grain Partners LP"},
           {"Farm: Corn and soybeans", "Corn and soybeans"},
           {"Misc Income:  Unemployment Compensation (1099-G)",
            " Unemployment Compensation (1099-G)"},
           {"Misc Income: 1099-MISC Garcia Farms Co-op", "1099-MISC Garcia Farms Co-op"},
           {"Misc Items: 1098-T Lincoln Land Community College",
            "1098-T Lincoln Land Community College"},
           {"Estimate Payment: State 1st Quarter", "State 1st Quarter"}}}},
    };
}

// "25I_231_Patel" is of a later year and skipped.
expected_run prosystem_expectation() {
    return {
        {"24I_230_Nguyen",
         {{"230", "24I_230_Nguyen", "Minh T", "Nguyen", "minh.nguyen@example.com", "Lan", "Nguyen",
           ""},
          {{"W2: Lakeshore Hospital", "Lakeshore Hospital"},
           {"W2: Tailspin Toys", "Tailspin Toys"},
           {"1099-INT: Chase Bank", "Chase Bank"},
           {"Brokerage 1099: Fidelity Investments - 8842", "Fidelity Investments - 8842"},
           {"Deductions - Charitable Contributions: Red Cross", "Red Cross"}}}},
        {"24I_318_Smith",
         {{"318", "24I_318_Smith", "", "", "", "", "", ""},
          {{"W2: Northwind Traders", "Northwind Traders"}, {"1099-DIV: Apple Inc", "Apple Inc"}}}},
    };
}

// Before every test the fixture writes the Axcess sample organizers into the run folder, so each
// test can start the program at once; the ProSystem test writes its own folder instead.
class cch_end_to_end : public ::testing::Test, protected cli_run_folder {
protected:
    // The samples are laid out by the cch.json mapping beside the built program, not by a test
    // mapping, so each field sits where that mapping places it.
    static void write_samples(const std::vector<samples::sample_organizer>& organizers,
                              const std::filesystem::path& folder) {
        samples::write_sample_organizers(
            load_mapping_file_at(program_directory() / "mappings" / "cch.json"), organizers,
            folder);
    }

    void SetUp() override { write_samples(samples::cch_axcess_samples(), folder.path()); }
};

// Each file type runs the one-line-per-entry layout: csv is checked with labelled texts and xlsx
// with suppressed ones. Each pass's request list is then removed, so the next pass starts from a
// folder that holds none.
TEST_F(cch_end_to_end, one_line_per_entry_as_csv_and_xlsx) {
    struct entry_case {
        std::string file_type;
        bool suppressed;
    };
    for (const auto& [file_type, suppressed] :
         {entry_case{"csv", false}, entry_case{"xlsx", true}}) {
        SCOPED_TRACE(file_type);
        expect_one_line_per_entry("cch-axcess", axcess_expectation(), file_type, suppressed);
        std::filesystem::remove(output("Document Request List." + file_type));
    }
}

// Two runs over the same samples. The csv run uses --suppress-labels and is compared with the
// suppressed texts (true). The xlsx run uses --bold-labels and is compared with the labelled texts
// in the "Document List" sheet, and its bold formatting is checked on the cell "W2: City of
// Springfield" with the label "W2".
TEST_F(cch_end_to_end, one_line_per_organizer_with_suppressed_and_bold_labels) {
    run("cch-axcess", "organizer", "csv", {"--suppress-labels"});
    expect_organizer_rows(read_csv(output("Document Request List.csv")), axcess_expectation(),
                          true);

    run("cch-axcess", "organizer", "xlsx", {"--bold-labels"});
    const auto sheets = inspect_xlsx(output("Document Request List.xlsx"));
    const inspected_sheet& sheet = sheet_named(sheets, "Document List");
    expect_organizer_rows(sheet_rows(sheet), axcess_expectation(), false);
    expect_only_the_first_label_bold(sheet, "W2: City of Springfield", "W2");
}

// The last argument lists the organizers expected to be skipped, here the one of a later year.
TEST_F(cch_end_to_end, a_file_per_client) {
    expect_a_file_per_client("cch-axcess", axcess_expectation(), {"2025 X610 Lee"});
}

// The ProSystem samples get their own temporary folder, and the program runs with `elsewhere` as
// its working directory. The request list is then read from the organizer folder under the plain
// name, since --no-timestamp is passed.
TEST_F(cch_end_to_end, prosystem_file_names_fill_what_the_organizer_lacks) {
    temporary_directory prosystem_folder;
    write_samples(samples::cch_prosystem_samples(), prosystem_folder.path());
    const auto result =
        run_program(program_directory() / "sorvanta-cli",
                    {"run", "--software", "cch-prosystem", "--folder", prosystem_folder.location(),
                     "--file-type", "csv", "--no-timestamp"},
                    elsewhere.path());
    // Asserting, not expecting, stops the test before it reads a list that a failed run may never
    // have written. Standard error is printed to show why the run failed.
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    expect_entry_rows(read_csv(prosystem_folder.path() / "Document Request List.csv"),
                      prosystem_expectation(), false);
}

}  // namespace
}  // namespace sorvanta::testing
