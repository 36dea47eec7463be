// The built sorvanta-cli over the sample Drake organizers, in every layout
// and file type, compared with the rows expected of each organizer, written
// out here by hand; the run's counter over the real reader; a file that is
// no PDF.
#include <gtest/gtest.h>

#include <set>

#include "base/program_location.hpp"
#include "drake_samples.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "run/processing_loops.hpp"
#include "run/production_readers.hpp"
#include "support/csv_file.hpp"
#include "support/expected_rows.hpp"
#include "support/recording_observer.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"
#include "support/xlsx_inspection.hpp"

namespace sorvanta::testing {
namespace {

// The sample organizers' file names without ".pdf". They key the expected rows, the per-client
// output files and the counters.
const std::string smith = "DRAKE_2024_ORG_1040_000318_Smith_John_and_Mary";
const std::string garcia = "Garcia_Luis";
const std::string nguyen = "DRAKE_2024_ORG_1040_000230_Nguyen_Minh";
const std::string lee = "DRAKE_2025_ORG_1040_000610_Lee_Grace";  // of a later year: skipped

// The counter depends on the order in which the folder lists the files, so
// it is left empty here and checked on its own.
expected_run drake_expectation() {
    // Each identity row holds an empty counter, the file name, then the taxpayer's first name,
    // last name and e-mail, then the spouse's. Each document pair gives the text with its label
    // and the text as it reads with labels suppressed. There is no entry for lee because that
    // organizer is skipped.
    return {
        {smith,
         {{"", smith, "John A", "Smith", "john.smith@example.com", "Mary B", "Smith",
           "mary.smith@example.com"},
          {{"K-1 (1065): Brown Family Partners LP", "Brown Family Partners LP"},
           {"W-2: Northwind Traders", "Northwind Traders"},
           {"W-2: Contoso Pharmaceuticals", "Contoso Pharmaceuticals"},
           {"W-2: City of Springfield", "City of Springfield"},
           {"W-2: Fabrikam Inc", "Fabrikam Inc"},
           {"1099-INT: First National Bank", "First National Bank"},
           {"1099-INT: US Treasury", "US Treasury"},
           {"1099-DIV: Vanguard Total Stock Fund", "Vanguard Total Stock Fund"},
           {"1099-DIV: Apple Inc", "Apple Inc"},
           {"Mortgage Interest (1098): Wells Fargo Home Mortgage", "Wells Fargo Home Mortgage"},
           {"Real Estate Taxes: Sangamon County Treasurer", "Sangamon County Treasurer"},
           {"Charitable Contributions: Springfield Food Bank", "Springfield Food Bank"},
           {"Charitable Contributions: St. Mary's Church", "St. Mary's Church"}}}},
        {garcia,
         {{"", garcia, "Luis", "Garcia", "", "", "", ""},
          {{"K-1 (1065): Prairie Grain Partners LP", "Prairie Grain Partners LP"},
           {"K-1 (1120-S): Garcia Holdings Inc", "Garcia Holdings Inc"},
           {"Rent & Royalties: Duplex - 12 Oak St", "Duplex - 12 Oak St"},
           {"Rent & Royalties: Lake cabin - 48 Shore Rd", "Lake cabin - 48 Shore Rd"},
           {"Business: Garcia Landscaping", "Garcia Landscaping"},
           {"Farm: Corn and soybeans", "Corn and soybeans"},
           {"Tuition Statement (1098-T): Lincoln Land Community College",
            "Lincoln Land Community College"}}}},
        {nguyen,
         {{"", nguyen, "Minh T", "Nguyen", "minh.nguyen@example.com", "Lan", "Nguyen", ""},
          {{"W-2: Tailspin Toys", "Tailspin Toys"},
           {"W-2: Lakeshore Hospital", "Lakeshore Hospital"},
           {"1099-INT: Chase Bank", "Chase Bank"},
           {"HSA Contributions (5498-SA): HealthEquity", "HealthEquity"}}}},
    };
}

// Column 1 of this header is the file name, which both take_counters and expect_client_files rely
// on.
const std::vector<std::string> drake_header = export_header("Client Counter");

// An empty set writes every sample; otherwise only the samples whose file_name is in the set are
// kept. The form fields come from the drake.json mapping beside the built program, so the PDFs
// carry the fields that sorvanta-cli reads.
void write_samples(const std::filesystem::path& folder,
                   const std::set<std::string>& file_names = {}) {
    std::vector<samples::drake_sample_organizer> organizers;
    for (auto& organizer : samples::drake_samples()) {
        if (file_names.empty() || file_names.count(organizer.file_name) != 0) {
            organizers.push_back(std::move(organizer));
        }
    }
    samples::write_drake_sample_organizers(
        load_mapping_file_at(program_directory() / "mappings" / "drake.json"), organizers, folder);
}

// The rows of the CSV or xlsx file written at the base path.
rows written_rows(const std::filesystem::path& base_path, const std::string& file_type) {
    // The extension is appended with += rather than replace_extension, so a base name that already
    // holds a dot keeps it: "entry csv" becomes "entry csv.csv".
    std::filesystem::path written = base_path;
    written += "." + file_type;
    return written_table_rows(written, file_type);
}

// Takes the counter out of every data row, leaving it empty, and gives each
// organizer's; the rows of one organizer share theirs.
std::map<std::string, std::string> take_counters(rows& table_rows, std::size_t file_name_column) {
    // Row 0 is the header and is skipped. try_emplace keeps the first counter seen for a file
    // name, so every later row of that organizer is compared against it. Each counter cell is then
    // cleared so the rows match the expectation, whose counter is "".
    std::map<std::string, std::string> counters;
    for (std::size_t i = 1; i < table_rows.size(); ++i) {
        std::vector<std::string>& row = table_rows[i];
        const auto [place, added] = counters.try_emplace(row.at(file_name_column), row.front());
        EXPECT_EQ(place->second, row.front()) << "two counters for " << place->first;
        row.front().clear();
    }
    return counters;
}

// Four files in the folder, one skipped: the three exported organizers hold
// three different counts from 1 to 4.
void expect_running_counts(const std::map<std::string, std::string>& counters) {
    // Counters are gathered into a set, so two organizers with the same count would leave fewer
    // than three entries and fail the size check.
    std::set<std::string> counts;
    for (const auto& [file_name, counter] : counters) {
        counts.insert(counter);
    }
    // The files come in the folder's order, so only the range is fixed: lee takes one of the four
    // numbers without a row.
    EXPECT_EQ(counts.size(), 3u);
    for (const auto& count : counts) {
        EXPECT_TRUE(count == "1" || count == "2" || count == "3" || count == "4") << count;
    }
}

// A run of sorvanta-cli over the sample organizers, with its output files
// named by a prefix of their own.
struct layout_case {
    std::string layout;
    std::string file_type;
    std::string flag;  // a label option, or the empty text

    // The flag follows the file type with no blank between them: {"organizer", "xlsx",
    // "--bold-labels"} gives "organizer xlsx--bold-labels", and an empty flag gives "entry csv".
    std::string prefix() const { return layout + " " + file_type + flag; }
    bool suppressed() const { return flag == "--suppress-labels"; }
    bool bold() const { return flag == "--bold-labels"; }
};

// A file per client: each holds that organizer's rows without "File Name".
void expect_client_files(const std::filesystem::path& folder, const layout_case& run) {
    // Client files lack column 1, so it is erased from the expected header. It is put back into
    // each data row so the rows have the same shape as the other layouts' rows and take_counters
    // can key on column 1.
    std::map<std::string, std::string> counters;
    std::vector<std::string> client_header = drake_header;
    client_header.erase(client_header.begin() + 1);
    for (const auto& [file_name, organizer] : drake_expectation()) {
        SCOPED_TRACE(file_name);
        rows table_rows = written_rows(folder / (run.prefix() + " " + file_name), run.file_type);
        ASSERT_FALSE(table_rows.empty());
        EXPECT_EQ(table_rows.front(), client_header);
        for (std::size_t i = 1; i < table_rows.size(); ++i) {
            table_rows[i].insert(table_rows[i].begin() + 1, file_name);
        }
        // Each client file holds one organizer, so the merged maps never share a key and the
        // counts are checked across all three files.
        counters.merge(take_counters(table_rows, 1));
        expect_same_rows(rows(table_rows.begin() + 1, table_rows.end()),
                         organizer_rows(organizer, false, run.suppressed()));
    }
    expect_running_counts(counters);
    // The later-year organizer must produce no client file at all.
    EXPECT_FALSE(
        std::filesystem::exists(folder / (run.prefix() + " " + lee + "." + run.file_type)));
}

TEST(drake_end_to_end, every_layout_and_file_type_with_labels_kept_suppressed_or_bold) {
    const temporary_directory folder;
    // elsewhere is passed to run_program, apart from the sample folder. Every output is then
    // looked for only in the sample folder.
    const temporary_directory elsewhere;
    write_samples(folder.path());
    // Each layout runs once per file type, and the label flags are spread over the runs. Every run
    // writes into the same folder, so the distinct prefixes keep the outputs apart.
    const std::vector<layout_case> cases = {
        {"entry", "csv", ""},
        {"entry", "xlsx", "--suppress-labels"},
        {"organizer", "csv", "--suppress-labels"},
        {"organizer", "xlsx", "--bold-labels"},
        {"client", "csv", ""},
        {"client", "xlsx", "--bold-labels"},
    };
    for (const layout_case& run : cases) {
        SCOPED_TRACE(run.prefix());
        // --no-timestamp keeps each output name down to the prefix and type, which the "Data
        // exported to" check and written_rows both expect.
        std::vector<std::string> arguments = {"run",      "--software",      "drake",
                                              "--folder", folder.location(), "--layout",
                                              run.layout, "--file-type",     run.file_type,
                                              "--prefix", run.prefix(),      "--no-timestamp"};
        if (!run.flag.empty()) {
            arguments.push_back(run.flag);
        }
        const program_result result =
            run_program(program_directory() / "sorvanta-cli", arguments, elsewhere.path());
        ASSERT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
        // The client layout reports the folder rather than a single file, and its files are
        // checked apart. continue skips the single-file checks below.
        if (run.layout == "client") {
            EXPECT_NE(result.standard_output.find("Data exported to " + folder.shown("") + "\n"),
                      std::string::npos)
                << result.standard_output;
            expect_client_files(folder.path(), run);
            continue;
        }
        EXPECT_NE(
            result.standard_output.find("Data exported to " +
                                        folder.shown(run.prefix() + "." + run.file_type) + "\n"),
            std::string::npos)
            << result.standard_output;
        // The counters are checked for their range, then cleared, before the rows are compared
        // with the expectation.
        rows table_rows = written_rows(folder.path() / run.prefix(), run.file_type);
        expect_running_counts(take_counters(table_rows, 1));
        if (run.layout == "entry") {
            expect_entry_rows(table_rows, drake_expectation(), run.suppressed(), drake_header);
        } else {
            expect_organizer_rows(table_rows, drake_expectation(), run.suppressed(), drake_header);
        }
        // Only xlsx can carry formatting. With bold labels, only the label part of the first
        // document text is bold. Otherwise the counter in A2 must be stored with cell type "n", a
        // number, and not as text.
        if (run.file_type == "xlsx") {
            const auto sheets = inspect_xlsx(folder.path() / (run.prefix() + ".xlsx"));
            const inspected_sheet& sheet = sheet_named(sheets, "Document List");
            if (run.bold()) {
                expect_only_the_first_label_bold(sheet, "K-1 (1065): Brown Family Partners LP",
                                                 "K-1 (1065)");
            } else {
                // The running count is a number.
                EXPECT_EQ(sheet.at("A2").type, "n");
            }
        }
    }
}

// The folder's order is the file system's, so the loop is given the files in
// a known order here: the skipped second file leaves its number unused.
TEST(drake_run, numbers_the_organizers_by_running_count_with_gaps_for_skipped_files) {
    const temporary_directory folder;
    // Garcia is written from the samples, not synthesized from a mapping, so its identity and
    // counter come from the real sample organizer.
    write_samples(folder.path(), {garcia + ".pdf", lee + ".pdf", nguyen + ".pdf"});
    run_options options;
    options.tax_software = tax_software_option::drake;
    options.organizer_location = folder.location();
    options.file_type = "csv";
    options.include_timestamp = false;
    // With one line per organizer, the file holds a header and one row for each exported
    // organizer.
    options.output_format = output_format_option::one_line_per_organizer;
    recording_observer observer;
    // The order given here fixes the counts: garcia is 1, lee is 2 and skipped, and nguyen is 3.
    // This is why nguyen's counter jumps to "3".
    const std::vector<std::string> pdf_files = {garcia + ".pdf", lee + ".pdf", nguyen + ".pdf"};
    // The report is built from the same list that the loop processes, and the final message's
    // tally of 3 organizers, 2 exported and 1 skipped reflects it.
    run_report report(pdf_files);
    processing_loops<production_readers>(options, observer, report)
        .process_drake_organizers(pdf_files);
    EXPECT_EQ(observer.last_message(), "strong: Data exported to " +
                                           folder.shown("Document Request List.csv") +
                                           "\n\n3 organizers: 2 exported, 1 skipped (later year)");
    const rows written = read_csv(folder.path() / "Document Request List.csv");
    // The file holds one header row plus the two exported organizers; lee adds no row.
    ASSERT_EQ(written.size(), 3u);
    std::map<std::string, std::string> counters;
    for (std::size_t i = 1; i < written.size(); ++i) {
        // Each counter is keyed by column 1, the file name.
        counters[written[i].at(1)] = written[i].front();
    }
    EXPECT_EQ(counters, (std::map<std::string, std::string>{{garcia, "1"}, {nguyen, "3"}}));
}

TEST(drake_run, a_file_that_is_no_pdf_ends_the_run_naming_the_file_and_writes_nothing) {
    const temporary_directory folder;
    const temporary_directory elsewhere;
    write_samples(folder.path(), {garcia + ".pdf"});
    // The file has a .pdf name but text content, so only opening it as a PDF can reject it.
    folder.write_file("notes.pdf", "Client notes, not a PDF at all.\n");
    const auto result =
        run_program(program_directory() / "sorvanta-cli",
                    {"run", "--software", "drake", "--folder", folder.location(), "--no-timestamp"},
                    elsewhere.path());
    // A valid organizer is also present, yet the run exits with status 1.
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.standard_output.find("Error: " + folder.shown("notes.pdf") +
                                          ": cannot be opened as a PDF: "),
              std::string::npos)
        << result.standard_output << result.standard_error;
    // The folder still holds only the two input files, so no partial export was written for garcia
    // before the failure.
    EXPECT_EQ(folder_entries(folder.path()),
              (std::vector<std::string>{garcia + ".pdf", "notes.pdf"}));
}

}  // namespace
}  // namespace sorvanta::testing
