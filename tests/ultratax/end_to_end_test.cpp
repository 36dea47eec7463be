// The built sorvanta-cli over the sample UltraTax organizers, in every
// layout and file type, compared with the rows expected of each organizer,
// written out here by hand; and runs where some files cannot be read.
#include <gtest/gtest.h>

#include "base/program_location.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "support/csv_file.hpp"
#include "support/expected_rows.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"
#include "support/xlsx_inspection.hpp"
#include "ultratax_samples.hpp"

namespace sorvanta::testing {
namespace {

// "Lee 2024" is of a later year and skipped; "Patel scanned" has no form
// fields and cannot be read. Without the optional request items, the pages
// of brokers, deductions, education and dependent care are not read.
expected_run sample_expectation(bool with_optional_items = true) {
    // Yields the given documents only when optional items are wanted. The expectation without them
    // therefore drops exactly the brokers, deductions, education and dependent-care pages.
    const auto optional = [&](std::vector<expected_document> documents) {
        return with_optional_items ? documents : std::vector<expected_document>{};
    };
    // Joins the groups in the order given, which is the order the export is expected to list the
    // documents.
    const auto documents = [](std::initializer_list<std::vector<expected_document>> parts) {
        std::vector<expected_document> all;
        for (const auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    // Each entry pairs an organizer's file name with its identity cells and its documents, given
    // as labelled and label-suppressed text. "Lee 2024" and "Patel scanned" have no entry, because
    // neither yields rows.
    return {
        {"Smith 2023",
         {{"381", "Smith 2023", "John A", "Smith", "john.smith@example.com", "Mary B", "Smith",
           "mary.smith@example.com"},
          documents({
              {{"1099-G: Illinois Department of Employment Security",
                "Illinois Department of Employment Security"},
               {"SSA-1099: Social Security Administration", "Social Security Administration"},
               {"1099-INT: Springfield Credit Union", "Springfield Credit Union"},
               {"W-2: Northwind Traders", "Northwind Traders"},
               {"W-2: Contoso Pharmaceuticals", "Contoso Pharmaceuticals"},
               {"1099INT: First National Bank", "First National Bank"},
               {"1099DIV: Vanguard Total Stock Fund", "Vanguard Total Stock Fund"}},
              optional({{"1099CONS: Charles Schwab - 3310", "Charles Schwab - 3310"}}),
              {{"1099R: Fidelity Rollover IRA", "Fidelity Rollover IRA"},
               {"Rent & Royalties: Duplex - 12 Oak St", "Duplex - 12 Oak St"},
               {"Business: Smith Consulting", "Smith Consulting"}},
              optional({{"Deductions: Mayo Clinic", "Mayo Clinic"},
                        {"Deductions: Springfield Dental", "Springfield Dental"},
                        {"Deductions: Springfield Food Bank", "Springfield Food Bank"},
                        {"Deductions: St. Mary's Church", "St. Mary's Church"},
                        {"Dependent Care: Little Steps Daycare", "Little Steps Daycare"}}),
              {{"K-1: Brown Family Partners LP", "Brown Family Partners LP"},
               {"K-1: Garcia Holdings Inc", "Garcia Holdings Inc"},
               {"K-1: Prairie Grain Partners LP", "Prairie Grain Partners LP"}},
          })}},
        {"Garcia 2023",
         {{"507", "Garcia 2023", "Luis", "Garcia", "", "", "", ""},
          documents({
              {{"W-2: Prairie Co-op Elevator", "Prairie Co-op Elevator"}},
              optional({{"1099Q: Bright Start College Savings", "Bright Start College Savings"},
                        {"1099CONS: Edward Jones - 881", "Edward Jones - 881"}}),
              {{"Rent & Royalties: Cabin - Lake Road", "Cabin - Lake Road"},
               {"Rent & Royalties: Storefront - 5 Main St", "Storefront - 5 Main St"},
               {"Farm: Corn and soybeans", "Corn and soybeans"}},
              optional(
                  {{"1098-T: Lincoln Land Community College", "Lincoln Land Community College"}}),
          })}},
    };
}

// Each test starts by writing the sample organizers into the fixture's folder, using the ultratax
// mapping installed beside the program.
class ultratax_end_to_end : public ::testing::Test, protected cli_run_folder {
protected:
    void SetUp() override {
        samples::write_ultratax_samples(
            load_mapping_file_at(program_directory() / "mappings" / "ultratax.json"),
            samples::ultratax_samples(), folder.path());
    }

    // The run's message: the export, an empty line and the scanned
    // organizer's failure; the run ends with status 1 for that failure.
    program_result run(const std::string& layout, const std::string& file_type,
                       std::vector<std::string> flags = {}) {
        program_result result =
            cli_run_folder::run("ultratax", layout, file_type, std::move(flags), 1);
        // Checked on every run, so each test also confirms that the scanned organizer's failure
        // follows the export message and does not stop the other files from being exported.
        EXPECT_NE(result.standard_output.find(
                      "\n\nError: " + folder.shown("Patel scanned.pdf") +
                      ": Client number and year not found in form fields data: "
                      "it has no form fields (a scanned or flattened copy?): print the organizer "
                      "again from the tax software\n"),
                  std::string::npos)
            << result.standard_output;
        return result;
    }
};

TEST_F(ultratax_end_to_end, writes_every_layout_as_csv_and_xlsx) {
    struct layout_case {
        std::string layout;
        std::string file_type;
        bool suppressed;
    };
    // Each layout and each file type is run once labelled and once suppressed, so both label
    // treatments reach both writers and both layouts.
    const std::vector<layout_case> cases = {{"entry", "csv", false},
                                            {"entry", "xlsx", true},
                                            {"organizer", "csv", true},
                                            {"organizer", "xlsx", false}};
    for (const auto& [layout, file_type, suppressed] : cases) {
        SCOPED_TRACE(layout + " " + file_type + (suppressed ? " suppressed" : ""));
        const auto result = run(layout, file_type,
                                suppressed ? std::vector<std::string>{"--suppress-labels"}
                                           : std::vector<std::string>{});
        // Four sample files are counted, including the later-year and the scanned one, although
        // only two produce rows.
        EXPECT_TRUE(result.standard_error.starts_with("Processing 1 of 4: "))
            << result.standard_error;
        // The export message must come first, followed by an empty line and then the error.
        EXPECT_NE(result.standard_output.find("Data exported to " +
                                              folder.shown("Document Request List." + file_type) +
                                              "\n\nError: "),
                  std::string::npos)
            << result.standard_output;
        const auto written = output("Document Request List." + file_type);
        if (layout == "entry") {
            expect_entry_rows(written_table_rows(written, file_type), sample_expectation(),
                              suppressed);
        } else {
            expect_organizer_rows(written_table_rows(written, file_type), sample_expectation(),
                                  suppressed);
        }
        // The entry and organizer cases write the same file name for the same file type. Removing
        // it ensures that the next case reads only its own output.
        std::filesystem::remove(written);
    }
}

TEST_F(ultratax_end_to_end, writes_the_first_label_of_a_client_in_bold) {
    // With --bold-labels, only the first label of each client is expected in bold. The check is
    // made on the first Smith document, whose label is "1099-G".
    run("organizer", "xlsx", {"--bold-labels"});
    const auto sheets = inspect_xlsx(output("Document Request List.xlsx"));
    const inspected_sheet& sheet = sheet_named(sheets, "Document List");
    expect_only_the_first_label_bold(sheet, "1099-G: Illinois Department of Employment Security",
                                     "1099-G");
}

TEST_F(ultratax_end_to_end, writes_a_file_per_client) {
    for (const std::string file_type : {"csv", "xlsx"}) {
        SCOPED_TRACE(file_type);
        // The client layout writes one file per organizer, named after it. --suppress-labels
        // matches the true passed to client_file_rows below.
        run("client", file_type, {"--suppress-labels"});
        for (const auto& [file_name, organizer] : sample_expectation()) {
            SCOPED_TRACE(file_name);
            const auto written = output("Document Request List " + file_name + "." + file_type);
            expect_same_rows(written_table_rows(written, file_type),
                             client_file_rows(organizer, true));
        }
        // Neither the later-year organizer nor the unreadable scanned one may produce a client
        // file.
        for (const std::string skipped : {"Lee 2024", "Patel scanned"}) {
            EXPECT_FALSE(std::filesystem::exists(
                output("Document Request List " + skipped + "." + file_type)));
        }
    }
}

TEST_F(ultratax_end_to_end, without_optional_items_reads_only_required_pages) {
    // "--items none" drops every optional request item, so the expectation built without them must
    // match exactly.
    run("entry", "csv", {"--items", "none"});
    expect_entry_rows(read_csv(output("Document Request List.csv")), sample_expectation(false),
                      false);
}

TEST_F(ultratax_end_to_end, names_each_unreadable_file_and_exports_the_others) {
    // A separate folder holds one readable organizer, one file that is not a PDF, and one fillable
    // PDF without client or year. run_program is called directly because run() expects the scanned
    // sample's error, which this folder does not have.
    temporary_directory mixed;
    std::filesystem::copy_file(folder.path() / "Garcia 2023.pdf", mixed.path() / "Garcia 2023.pdf");
    mixed.write_file("notes.pdf", "these are notes, not a PDF");
    // A fillable PDF whose field names carry no year or client.
    fixtures::fixture_document unmarked_document;
    unmarked_document.pages.emplace_back().add_line(
        fixtures::line_at("12", fixtures::line_corner::bottom_right, 580, 25));
    unmarked_document.form_fields = {{"topmostSubform.Employer", std::nullopt, "Acme"}};
    fixtures::write_fixture_pdf(unmarked_document, mixed.path() / "Unmarked.pdf");

    const auto result = run_program(program_directory() / "sorvanta-cli",
                                    {"run", "--software", "ultratax", "--folder", mixed.location(),
                                     "--file-type", "csv", "--no-timestamp"},
                                    elsewhere.path());
    // Status 1 despite a successful export, because two files failed.
    EXPECT_EQ(result.exit_status, 1);
    const std::string& message = result.standard_output;
    EXPECT_NE(message.find("Data exported to " + mixed.shown("Document Request List.csv") + "\n\n"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("\nError: " + mixed.shown("notes.pdf") + ": cannot be opened as a PDF"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("\nError: " + mixed.shown("Unmarked.pdf") +
                           ": Client number and year not found in form fields data"),
              std::string::npos)
        << message;
    // Only Garcia remains; the other samples are not in this folder and are not in the
    // expectation.
    expected_run garcia_only = sample_expectation();
    garcia_only.erase("Smith 2023");
    expect_entry_rows(read_csv(mixed.path() / "Document Request List.csv"), garcia_only, false);
}

}  // namespace
}  // namespace sorvanta::testing
