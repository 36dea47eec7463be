// The built sorvanta-cli over the sample Lacerte organizers, in every layout
// and file type, compared with the rows expected of each organizer, written
// out here by hand.
#include <gtest/gtest.h>

#include <fstream>

#include "base/program_location.hpp"
#include "lacerte_samples.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "support/csv_file.hpp"
#include "support/expected_rows.hpp"

namespace sorvanta::testing {
namespace {

// The documents of an organizer as a run writes them with labels, and, in
// the same order, with labels suppressed.
struct expected_lacerte_organizer {
    // Key of this organizer in the expected run: the file name without its extension, as in
    // "Smith-318-Org" or "Nguyen 230".
    std::string file_name;
    // The eight leading columns, in the order the Smith entry shows: client number, file name, the
    // TP first name and last name, the TP e-mail, then the same three for SP. An empty text stands
    // for a blank cell.
    std::vector<std::string> identity;
    // Document texts with their labels, such as "W-2: Northwind Traders". Entry i here pairs with
    // entry i of suppressed.
    std::vector<std::string> labelled;
    // The same documents with labels suppressed. Some keep a label anyway, such as "Business:
    // Smith Consulting" and "Farm: Corn and soybeans", and the voided-check lines read the same in
    // both lists.
    std::vector<std::string> suppressed;
};

// Turns the hand-written list into an expected_run keyed by file name. Each labelled text is
// paired with the suppressed text at the same index.
expected_run by_file_name(const std::vector<expected_lacerte_organizer>& organizers) {
    expected_run run;
    for (const auto& organizer : organizers) {
        // EXPECT is non-fatal, so a length mismatch is reported under the organizer's name and the
        // loop goes on. If suppressed is the shorter list, the .at() below then throws
        // out_of_range instead of reading past its end.
        EXPECT_EQ(organizer.labelled.size(), organizer.suppressed.size()) << organizer.file_name;
        expected_organizer& expected = run[organizer.file_name];
        expected.identity = organizer.identity;
        for (std::size_t i = 0; i < organizer.labelled.size(); ++i) {
            expected.documents.push_back({organizer.labelled[i], organizer.suppressed.at(i)});
        }
    }
    return run;
}

// "Brown-422-Org" has no "1" page and "Lee-610-Org" is of a later year:
// both are skipped. Direct deposits and itemized deductions come from
// checklist items, which a run without --item or --items takes all of.
expected_run lacerte_expectation() {
    // Only four of the samples appear here, so Brown and Lee, named above, must produce no rows at
    // all.
    return by_file_name({
        {"Smith-318-Org",
         {"318", "Smith-318-Org", "John A", "Smith", "john.smith@example.com", "Mary B", "Smith",
          "mary.smith@example.com"},
         {"Voided check for balance due withdrawal", "Voided check for refund direct deposit",
          "1099-R: Fidelity Rollover IRA", "W-2G: Lucky Star Casino", "W-2: City of Springfield",
          "W-2: Northwind Traders", "1099-DIV: Apple Inc", "1099-DIV: Vanguard Total Stock Fund",
          "1099-INT: First National Bank", "1099-INT: US Treasury", "Business: Smith Consulting",
          "Rent & Royalties: Duplex - 12 Oak St", "2024 K-1 (Form 1065): Oak Street Partners LP",
          "2024 K-1 (Form 1120-S): Smith Design Inc",
          "Medical and dental expenses: Springfield Clinic",
          "Real estate taxes: Sangamon County Treasurer",
          "Mortgage interest (Form 1098): Wells Fargo Home Mortgage",
          "Charitable contributions: Springfield Food Bank",
          "Charitable contributions: St. Mary's Church"},
         {"Voided check for balance due withdrawal", "Voided check for refund direct deposit",
          "Fidelity Rollover IRA", "Lucky Star Casino", "City of Springfield", "Northwind Traders",
          "Apple Inc", "Vanguard Total Stock Fund", "First National Bank", "US Treasury",
          "Business: Smith Consulting", "Duplex - 12 Oak St", "Oak Street Partners LP",
          "Smith Design Inc", "Springfield Clinic", "Sangamon County Treasurer",
          "Wells Fargo Home Mortgage", "Springfield Food Bank", "St. Mary's Church"}},
        {"Garcia-507-Org",
         {"507", "Garcia-507-Org", "Luis", "Garcia", "luis.garcia@example.com", "", "", ""},
         {"W-2: Acme Corporation", "1099-INT: Ally Bank", "Farm: Corn and soybeans",
          "2024 K-1 (Form 1065): Garcia Land LLC",
          "2024 K-1 (Form 1065): Prairie Grain Partners LP"},
         {"Acme Corporation", "Ally Bank", "Farm: Corn and soybeans", "Garcia Land LLC",
          "Prairie Grain Partners LP"}},
        // No year printed: the run's tax year fills "[[YEAR]]". No "1 p2"
        // page, so no e-mail addresses; no "-", so no client number.
        {"Nguyen 230",
         {"", "Nguyen 230", "Minh T", "Nguyen", "", "Lan", "Nguyen", ""},
         {"W-2: Lakeshore Hospital", "W-2: Tailspin Toys",
          "2024 K-1 (Form 1120-S): Nguyen Pharmacy Inc"},
         {"Lakeshore Hospital", "Tailspin Toys", "Nguyen Pharmacy Inc"}},
        // Of 2023: its K-1 asks for 2023's.
        {"Patel-231-Org",
         {"231", "Patel-231-Org", "Raj", "Patel", "", "", "", ""},
         {"2023 K-1 (Form 1065): Patel Dental Group LP"},
         {"Patel Dental Group LP"}},
    });
}

// Each test gets a fresh folder. cli_run_folder supplies the folder, the run helpers and the
// output paths, and SetUp fills the folder before the test body runs.
class lacerte_end_to_end : public ::testing::Test, protected cli_run_folder {
protected:
    void SetUp() override {
        // Writes the samples through the mapping installed beside the program, so the pages fit
        // the mapping the built CLI reads them with.
        samples::write_lacerte_samples(
            load_mapping_file_at(program_directory() / "mappings" / "lacerte.json"),
            samples::lacerte_samples(), folder.path());
    }

    // Reads back the run's single output table. Its name depends only on the file type, for
    // example "Document Request List.csv".
    rows written_rows(const std::string& file_type) const {
        return written_table_rows(output("Document Request List." + file_type), file_type);
    }
};

// Four runs in all: two file types times two label modes. The trace names the combination that
// failed.
TEST_F(lacerte_end_to_end, one_line_per_entry_as_csv_and_xlsx) {
    for (const std::string file_type : {"csv", "xlsx"}) {
        for (const bool suppressed : {false, true}) {
            SCOPED_TRACE(file_type + (suppressed ? ", suppressed" : ", labelled"));
            expect_one_line_per_entry("lacerte", lacerte_expectation(), file_type, suppressed);
        }
    }
}

// The last argument of expect_organizer_rows says whether labels are suppressed. It is true for
// the CSV run and false for the xlsx run, which keeps its labels and bolds them.
TEST_F(lacerte_end_to_end, one_line_per_organizer_with_suppressed_and_bold_labels) {
    run("lacerte", "organizer", "csv", {"--suppress-labels"});
    expect_organizer_rows(written_rows("csv"), lacerte_expectation(), true);

    run("lacerte", "organizer", "xlsx", {"--bold-labels"});
    const std::vector<inspected_sheet> workbook =
        inspect_xlsx(output("Document Request List.xlsx"));
    expect_organizer_rows(sheet_rows(sheet_named(workbook, "Document List")), lacerte_expectation(),
                          false);
    // Garcia's W-2 cell, "W-2: Acme Corporation", is the one checked, with "W-2" as its label.
    expect_only_the_first_label_bold(sheet_named(workbook, "Document List"),
                                     "W-2: Acme Corporation", "W-2");
}

TEST_F(lacerte_end_to_end, a_file_per_client) {
    // The third argument lists the skipped organizers, for which no client file is expected.
    expect_a_file_per_client("lacerte", lacerte_expectation(), {"Brown-422-Org", "Lee-610-Org"});
}

// Without checklist items only the required pages are read: no direct
// deposits and no itemized deductions.
TEST_F(lacerte_end_to_end, without_request_items_reads_the_required_pages_only) {
    // "--items none" selects no checklist item, so only required pages are harvested.
    run("lacerte", "entry", "csv", {"--items", "none"});
    expected_run expected = lacerte_expectation();
    auto& smith = expected.at("Smith-318-Org").documents;
    // Drops Smith's first two documents, the voided checks that come from the direct deposit page.
    smith.erase(smith.begin(), smith.begin() + 2);
    // Drops Smith's last five documents: the medical, real estate tax and mortgage interest lines
    // and the two charitable lines. Garcia, Nguyen and Patel have neither kind, so their
    // expectations stand.
    smith.erase(smith.end() - 5, smith.end());
    expect_entry_rows(written_rows("csv"), expected, false);
}

// Runs the program directly rather than through run, so that the exit status and standard output
// can be read.
TEST_F(lacerte_end_to_end, a_file_that_is_no_pdf_ends_the_run_naming_it) {
    // A text file with a .pdf name, which is enough for the run to take it as an organizer.
    std::ofstream(folder.path() / "Notes-1-Org.pdf") << "Client notes, not a PDF.\n";
    // The working directory is elsewhere, away from the organizer folder.
    const program_result result = run_program(
        program_directory() / "sorvanta-cli",
        {"run", "--software", "lacerte", "--folder", folder.location(), "--no-timestamp"},
        elsewhere.path());
    // Exit status 1 marks the failed run.
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.standard_output.find("Error: " + folder.shown("Notes-1-Org.pdf") +
                                          ": cannot be opened as a PDF"),
              std::string::npos)
        << result.standard_output;
    // The error stops the run before the workbook is written.
    EXPECT_FALSE(std::filesystem::exists(output("Document Request List.xlsx")));
}

}  // namespace
}  // namespace sorvanta::testing
