// The built sorvanta-cli over folders that hold damaged or hostile organizers
// beside good ones: what the user sees in the output and on the console.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "base/program_location.hpp"
#include "base/text_utilities.hpp"
#include "cch_samples.hpp"
#include "hostile_pdf.hpp"
#include "lacerte_samples.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "support/csv_file.hpp"
#include "support/damaged_pdf.hpp"
#include "support/pdf_update.hpp"
#include "support/special_files.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"
#include "support/xlsx_inspection.hpp"

namespace sorvanta::testing {
namespace {

const std::string smith = "2024 X318 Smith";
const std::string brown = "2024 X422 Brown";

mapping_document cch_mapping() {
    return load_mapping_file_at(program_directory() / "mappings" / "cch.json");
}

samples::sample_organizer sample_named(const std::string& file_name) {
    for (auto& organizer : samples::cch_axcess_samples()) {
        if (organizer.file_name == file_name + ".pdf") {
            return organizer;
        }
    }
    throw std::invalid_argument("no sample organizer " + file_name);
}

// The CSV rows of one run, by "File Name", each row's documents text.
using documents_by_file = std::map<std::string, std::vector<std::string>>;

documents_by_file documents_in(const std::filesystem::path& csv) {
    documents_by_file documents;
    const auto records = read_csv(csv);
    for (std::size_t row = 1; row < records.size(); ++row) {
        documents[records[row].at(1)].push_back(records[row].at(8));
    }
    return documents;
}

class damaged_organizers : public ::testing::Test {
protected:
    void SetUp() override {
        samples::write_sample_organizers(cch_mapping(), {sample_named(smith), sample_named(brown)},
                                         originals.path());
    }

    program_result run(const temporary_directory& folder, const std::string& file_type,
                       const std::vector<std::string>& more_options = {}) const {
        std::vector<std::string> arguments = {"run",      "--software",      "cch-axcess",
                                              "--folder", folder.location(), "--file-type",
                                              file_type,  "--no-timestamp"};
        arguments.insert(arguments.end(), more_options.begin(), more_options.end());
        return run_program(program_directory() / "sorvanta-cli", arguments, elsewhere.path());
    }

    std::string original(const std::string& file_name) const {
        return read_file(originals.path() / (file_name + ".pdf"));
    }

    temporary_directory originals;
    temporary_directory elsewhere;
};

// The body of the fixture's page tree root, object 2.
std::string page_tree_root(const std::string& pdf) {
    const std::string opening = "\n2 0 obj\n";
    const std::size_t start = pdf.find(opening) + opening.size();
    return pdf.substr(start, pdf.find("\nendobj", start) - start);
}

TEST_F(damaged_organizers, are_read_as_far_as_they_go_and_the_run_goes_on) {
    temporary_directory good_run;
    copy_files(originals.path(), good_run.path());
    ASSERT_EQ(run(good_run, "csv").exit_status, 0);
    const documents_by_file good = documents_in(good_run.path() / "Document Request List.csv");
    ASSERT_EQ(good.count(brown), 1u);

    const std::string whole = original(brown);
    std::string huge_count = page_tree_root(whole);
    const std::size_t count = huge_count.find("/Count ");
    huge_count.replace(count, huge_count.find(' ', count + 7) - count, "/Count 2147483647");
    struct damage_case {
        const char* what;
        std::string bytes;
        std::string warning;  // after "{path}: "; none when empty
        bool every_document;
    };
    const std::vector<damage_case> cases = {
        {"claims two billion pages", with_updated_objects(whole, {{2, huge_count}}), "", true},
        {"cut off", whole.substr(0, whole.size() * 2 / 3),
         "the file is damaged and was repaired; some of its pages may be missing", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        temporary_directory folder;
        std::filesystem::copy_file(originals.path() / (smith + ".pdf"),
                                   folder.path() / (smith + ".pdf"));
        folder.write_file(brown + ".pdf", row.bytes);
        const program_result result = run(folder, "csv");
        // A damaged file is named in a warning line of the outcome, and the
        // run ends with status 1, so that a script notices.
        const std::string warning_line = "\nWarning: " + folder.shown(brown + ".pdf") + ": ";
        if (row.warning.empty()) {
            EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
            EXPECT_EQ(result.standard_output.find(warning_line), std::string::npos);
        } else {
            EXPECT_EQ(result.exit_status, 1) << result.standard_output << result.standard_error;
            EXPECT_NE(
                result.standard_output.find(warning_line + "repaired: some pages may be missing"),
                std::string::npos)
                << result.standard_output;
        }
        const std::string warning_start =
            "resources.pdf_document - WARNING - " + folder.shown(brown + ".pdf") + ": ";
        if (row.warning.empty()) {
            EXPECT_EQ(result.standard_error.find(warning_start), std::string::npos)
                << result.standard_error;
        } else {
            EXPECT_NE(result.standard_error.find(warning_start + row.warning), std::string::npos)
                << result.standard_error;
        }
        const documents_by_file read = documents_in(folder.path() / "Document Request List.csv");
        EXPECT_EQ(read.at(smith), good.at(smith));
        if (row.every_document) {
            EXPECT_EQ(read.at(brown), good.at(brown));
        } else if (read.count(brown) != 0) {
            for (const auto& document : read.at(brown)) {
                EXPECT_NE(std::find(good.at(brown).begin(), good.at(brown).end(), document),
                          good.at(brown).end())
                    << document;
            }
        }
    }
}

// A FIFO would make the run wait forever; a directory or an empty file is
// no organizer. Each ends the run with the file and the cause named, and
// nothing is written.
TEST_F(damaged_organizers, what_is_no_pdf_file_ends_the_run_with_its_cause) {
    struct entry_case {
        const char* cause;
        // false where the system has no such entry
        bool (*make)(const std::filesystem::path&);
    };
    const std::vector<entry_case> cases = {
        {"not a regular file", [](const std::filesystem::path& path) { return make_fifo(path); }},
        {"is a directory",
         [](const std::filesystem::path& path) { return std::filesystem::create_directory(path); }},
        {"empty file, not a PDF",
         [](const std::filesystem::path& path) { return std::ofstream(path).good(); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.cause);
        temporary_directory folder;
        if (!row.make(folder.path() / "2024 X900 Odd.pdf")) {
            continue;
        }
        const program_result result = run(folder, "xlsx");
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_output, "Error: " + folder.shown("2024 X900 Odd.pdf") +
                                              ": cannot be opened as a PDF: " + row.cause +
                                              "\n\n1 organizer: 1 failed\n");
        EXPECT_NE(result.standard_error.find("Processing 1 of 1: 2024 X900 Odd.pdf\n"),
                  std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Document Request List.xlsx"));
    }
}

// Small files that would take gigabytes or for ever: the budgets stop them,
// the cause is named, and the other organizers are exported. Each budget
// has a run of its own, the other one wide, so that which one stops a file
// does not depend on the machine's speed.
TEST_F(damaged_organizers, budgets_stop_costly_files_and_the_run_goes_on) {
    struct budget_case {
        const char* costly;
        void (*write)(const std::filesystem::path&);
        std::vector<std::string> limits;
        std::string shown;  // after "{folder}{costly}: "
        bool on_standard_output;
    };
    const std::vector<budget_case> cases = {
        {"2024 X800 Bomb.pdf",
         [](const std::filesystem::path& path) { fixtures::write_text_bomb_pdf(path, 20'000'000); },
         {"--max-document-memory", "16MiB", "--max-page-seconds", "600"},
         "needs more than 16 MiB to read",
         true},
        {"2024 X801 Nest.pdf",
         [](const std::filesystem::path& path) { fixtures::write_form_nest_pdf(path, 30, 10); },
         {"--max-page-seconds", "1"},
         "page 1 takes longer than 1 s to read",
         false},
        // Sixty pages that would take a second each: the organizer ends at
        // its own budget.
        {"2024 X802 Slow.pdf",
         [](const std::filesystem::path& path) { fixtures::write_form_nest_pdf(path, 30, 10, 60); },
         {"--max-page-seconds", "1", "--max-document-seconds", "3"},
         "takes longer than 3 s to read",
         true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.costly);
        temporary_directory folder;
        std::filesystem::copy_file(originals.path() / (smith + ".pdf"),
                                   folder.path() / (smith + ".pdf"));
        row.write(folder.path() / row.costly);
        std::vector<std::string> options = {"--keep-going"};
        options.insert(options.end(), row.limits.begin(), row.limits.end());
        const program_result result = run(folder, "csv", options);
        EXPECT_EQ(result.exit_status, 1) << result.standard_output << result.standard_error;
        const std::string& shown =
            row.on_standard_output ? result.standard_output : result.standard_error;
        EXPECT_NE(shown.find(folder.shown(row.costly) + ": " + row.shown), std::string::npos)
            << shown;
        const documents_by_file read = documents_in(folder.path() / "Document Request List.csv");
        EXPECT_EQ(read.size(), 1u);
        EXPECT_EQ(read.count(smith), 1u);
    }
}

// Keeps every core busy while it lives, as other programs on a practice's
// machine may.
class busy_machine {
public:
    busy_machine() {
        const unsigned threads = 2 * std::max(std::thread::hardware_concurrency(), 1u);
        for (unsigned started = 0; started < threads; ++started) {
            spinning_.emplace_back([this] {
                while (!stopping_.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~busy_machine() {
        stopping_.store(true, std::memory_order_relaxed);
        for (auto& thread : spinning_) {
            thread.join();
        }
    }
    busy_machine(const busy_machine&) = delete;
    busy_machine& operator=(const busy_machine&) = delete;

private:
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> spinning_;
};

// Two text bombs beside two organizers, read on one thread and on two while
// the machine is busy: each bomb needs more memory than its budget sooner
// than its page runs out of processor time, whatever the load, so the
// outcome, the report and the list are the same.
TEST_F(damaged_organizers, budget_verdicts_are_the_same_whatever_the_jobs_on_a_busy_machine) {
    temporary_directory folder;
    for (const auto& organizer : {smith, brown}) {
        std::filesystem::copy_file(originals.path() / (organizer + ".pdf"),
                                   folder.path() / (organizer + ".pdf"));
    }
    const std::vector<std::string> bombs = {"2024 X806 Bomb.pdf", "2024 X807 Bomb.pdf"};
    for (const auto& bomb : bombs) {
        fixtures::write_text_bomb_pdf(folder.path() / bomb, 20'000'000);
    }
    struct outcome {
        int exit_status;
        std::string shown;
        std::string report;
        std::string list;
    };
    const auto report = elsewhere.path() / "report.csv";
    const auto run_with_jobs = [&](const std::string& jobs) {
        const program_result result =
            run(folder, "csv",
                {"--keep-going", "--quiet", "--jobs", jobs, "--max-document-memory", "64MiB",
                 "--max-page-seconds", "3", "--report", report.string()});
        return outcome{result.exit_status, result.standard_output, read_file(report),
                       read_file(folder.path() / "Document Request List.csv")};
    };
    const busy_machine busy;
    const outcome alone = run_with_jobs("1");
    const outcome helped = run_with_jobs("2");
    EXPECT_EQ(helped.exit_status, alone.exit_status);
    EXPECT_EQ(helped.shown, alone.shown);
    EXPECT_EQ(helped.report, alone.report);
    EXPECT_EQ(helped.list, alone.list);
    for (const auto& bomb : bombs) {
        EXPECT_NE(alone.shown.find("\nError: " + folder.shown(bomb) +
                                   ": needs more than 64 MiB to read\n"),
                  std::string::npos)
            << alone.shown;
    }
}

// Without --keep-going the first file that cannot be read ends the run; a
// file being read ahead meanwhile, which would take for ever (drawing its
// page, or reading its form fields), is given up. Were it not, this run
// would never end.
TEST_F(damaged_organizers, a_failure_that_ends_the_run_stops_the_reading_ahead) {
    struct endless_case {
        const char* step;
        void (*write)(const std::filesystem::path&);
    };
    const endless_case cases[] = {
        {"drawing a page",
         [](const std::filesystem::path& path) { fixtures::write_form_nest_pdf(path, 30, 10); }},
        {"reading the form fields",
         [](const std::filesystem::path& path) {
             fixtures::write_shared_widgets_form_pdf(path, 100'000, 100'000);
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.step);
        temporary_directory folder;
        for (const char* name : {"2024 X1 First.pdf", "2024 X2 Second.pdf"}) {
            std::ofstream created(folder.path() / name);
        }
        // The folder's own order decides which is read first: that one stays
        // empty, and fails; the other takes for ever.
        std::vector<std::filesystem::path> in_order;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            in_order.push_back(entry.path());
        }
        ASSERT_EQ(in_order.size(), 2u);
        row.write(in_order[1]);
        const program_result result =
            run(folder, "csv",
                {"--jobs", "2", "--max-page-seconds", "86400", "--max-document-seconds", "86400"});
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_output,
                  "Error: " + shown_path(in_order[0]) +
                      ": cannot be opened as a PDF: empty file, not a PDF\n\n2 organizers: 1 "
                      "failed, 1 not read\n");
    }
}

// Organizers whose links, or whose page's resources, nest 100,000 levels
// deep, which MuPDF would walk recursively as it loads the page: the run,
// the fit and inspect go on; a page whose resources nest too deep is named,
// and the others are exported.
TEST_F(damaged_organizers, what_nests_too_deep_for_mupdf_is_named_and_the_run_goes_on) {
    temporary_directory folder;
    std::filesystem::copy_file(originals.path() / (smith + ".pdf"),
                               folder.path() / (smith + ".pdf"));
    const std::string linked = "2024 X803 Linked.pdf";
    fixtures::write_deep_destination_pdf(folder.path() / linked, 100'000);
    const std::vector<std::string> too_deep = {"2024 X804 Named.pdf", "2024 X805 Drawn.pdf"};
    fixtures::write_deep_resources_pdf(folder.path() / too_deep[0], 100'000, false);
    fixtures::write_deep_resources_pdf(folder.path() / too_deep[1], 100'000, true);
    const std::string problem =
        ": page 1 could not be read: its resources nest deeper than 256 levels";

    const program_result result = run(folder, "csv", {"--keep-going"});
    EXPECT_EQ(result.exit_status, 1) << result.standard_output << result.standard_error;
    for (const auto& name : too_deep) {
        EXPECT_NE(result.standard_output.find("\nWarning: " + folder.shown(name) + problem + "\n"),
                  std::string::npos)
            << result.standard_output;
    }
    EXPECT_EQ(result.standard_output.find(linked), std::string::npos) << result.standard_output;
    const documents_by_file read = documents_in(folder.path() / "Document Request List.csv");
    EXPECT_EQ(read.count(smith), 1u);

    const program_result fit =
        run_program(program_directory() / "sorvanta-cli",
                    {"fit", "--software", "cch-axcess", "--folder", folder.location(), "--quiet"},
                    elsewhere.path());
    EXPECT_EQ(fit.exit_status, 1) << fit.standard_output << fit.standard_error;
    for (const auto& name : too_deep) {
        EXPECT_NE(fit.standard_output.find(folder.shown(name) + problem), std::string::npos)
            << fit.standard_output;
    }

    const auto inspect = [&](const std::string& name) {
        return run_program(program_directory() / "sorvanta-cli",
                           {"inspect", folder.location() + name}, elsewhere.path());
    };
    const program_result inspected_link = inspect(linked);
    EXPECT_EQ(inspected_link.exit_status, 0) << inspected_link.standard_error;
    EXPECT_NE(inspected_link.standard_output.find("\"Linked page\""), std::string::npos)
        << inspected_link.standard_output;
    for (const auto& name : too_deep) {
        SCOPED_TRACE(name);
        const program_result inspected = inspect(name);
        EXPECT_EQ(inspected.exit_status, 0) << inspected.standard_error;
        EXPECT_NE(inspected.standard_output.find("\npage 1  size "), std::string::npos)
            << inspected.standard_output;
        EXPECT_NE(inspected.standard_error.find(folder.shown(name) + problem), std::string::npos)
            << inspected.standard_error;
    }
}

// A file name can hold a line feed or a terminal escape: what the run
// prints shows them as escapes.
TEST_F(damaged_organizers, control_characters_in_file_names_are_shown_not_obeyed) {
    if (!testing::file_names_are_byte_strings()) {
        GTEST_SKIP() << "file names hold no control characters here";
    }
    temporary_directory folder;
    const std::string name = "2024 X318 \x1b[2J\nSmith";
    std::filesystem::copy_file(originals.path() / (smith + ".pdf"),
                               folder.path() / (name + ".pdf"));
    const program_result result = run(folder, "csv");
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    const std::string printed = result.standard_output + result.standard_error;
    EXPECT_EQ(printed.find('\x1b'), std::string::npos) << printed;
    EXPECT_NE(printed.find("Processing 1 of 1: 2024 X318 \\x1b[2J\\x0aSmith.pdf\n"),
              std::string::npos)
        << printed;
    // The list holds the name as a spreadsheet can: without the escape
    // character, which no spreadsheet cell holds.
    EXPECT_EQ(
        documents_in(folder.path() / "Document Request List.csv").count("2024 X318 [2J\nSmith"),
        1u);
}

// In the per-client layout, an organizer whose name cannot name a file (a
// line feed in it, or so long that its client file's name is too long)
// fails alone: its client file is named and not written, the others are,
// and the run ends with status 1. The names are shown as escapes, also the
// invisible characters that turn text around.
TEST_F(damaged_organizers, an_odd_organizer_name_fails_only_its_client_file) {
    temporary_directory folder;
    std::filesystem::copy_file(originals.path() / (smith + ".pdf"),
                               folder.path() / (smith + ".pdf"));
    const std::string long_name = brown + std::string(245 - brown.size(), 'x');
    std::filesystem::copy_file(originals.path() / (brown + ".pdf"),
                               folder.path() / (long_name + ".pdf"));
    const std::string odd_name =
        "2024 X422 \x1b[31m\nBrown\xE2\x80\xAE"
        "fdp";
    std::error_code unnamed;
    std::filesystem::copy_file(originals.path() / (brown + ".pdf"),
                               folder.path() / (odd_name + ".pdf"), unnamed);
    std::vector<std::string> refused = {long_name};
    if (!unnamed) {
        refused.push_back(odd_name);
    }
    const auto report = elsewhere.path() / "report.csv";
    const program_result result =
        run(folder, "csv", {"--layout", "client", "--report", report.string()});
    EXPECT_EQ(result.exit_status, 1);
    const std::vector<std::string> printed = lines_of(result.standard_output);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.front(), "Data exported to " + printable(shown_path(folder.location())));
    EXPECT_TRUE(
        std::filesystem::exists(folder.path() / ("Document Request List " + smith + ".csv")));
    std::map<std::string, std::string> outcomes;
    for (const auto& record : read_csv(report)) {
        outcomes[record.at(0)] = record.at(1);
    }
    EXPECT_EQ(outcomes.at(smith + ".pdf"), "exported");
    // The report's CSV, as the list's, holds no control character that a
    // spreadsheet refuses (the escape goes; the line feed stays).
    const auto as_csv_holds = [](std::string text) {
        std::erase_if(text, [](char c) { return c == '\x1b'; });
        return text;
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(printable(name));
        EXPECT_EQ(outcomes.at(as_csv_holds(name) + ".pdf"), "not exported");
        const std::string error_start =
            "Error: " +
            printable(shown_path(folder.location() + "Document Request List " + name + ".csv")) +
            ": ";
        const std::string error_end = "; it is the file of the organizer \"" + printable(name) +
                                      "\", whose list is not written";
        EXPECT_EQ(std::count_if(printed.begin(), printed.end(),
                                [&](const std::string& line) {
                                    return line.starts_with(error_start) &&
                                           line.ends_with(error_end);
                                }),
                  1)
            << result.standard_output;
    }
    const std::string shown = result.standard_output + result.standard_error;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\xE2\x80\xAE"), std::string::npos) << shown;
    EXPECT_TRUE(has_line(result.standard_output,
                         std::to_string(1 + refused.size()) + " organizers: 1 exported, " +
                             std::to_string(refused.size()) + " not exported"))
        << result.standard_output;
}

// A client file held open stops the per-client layout there: the report
// tells the organizers whose files were written from those whose were not.
TEST_F(damaged_organizers, a_client_file_held_open_leaves_the_others_reported_as_written) {
    temporary_directory folder;
    for (const auto& organizer : {smith, brown}) {
        std::filesystem::copy_file(originals.path() / (organizer + ".pdf"),
                                   folder.path() / (organizer + ".pdf"));
    }
    const std::string brown_list = "Document Request List " + brown + ".csv";
    folder.write_file(brown_list, "open in a spreadsheet program");
    folder.write_file("~$" + brown_list, "the program's lock");
    const auto report = folder.path() / "report.csv";
    const program_result result =
        run(folder, "csv", {"--layout", "client", "--report", report.string()});
    EXPECT_EQ(result.exit_status, 1);
    std::map<std::string, std::string> outcomes;
    for (const auto& record : read_csv(report)) {
        outcomes[record.at(0)] = record.at(1);
    }
    EXPECT_EQ(outcomes.at(smith + ".pdf"), "exported");
    EXPECT_EQ(outcomes.at(brown + ".pdf"), "not exported");
    EXPECT_TRUE(
        std::filesystem::exists(folder.path() / ("Document Request List " + smith + ".csv")));
}

// Every organizer of a folder is accounted for: an exported one, one of a
// later year, one without a year, one that is no PDF and one whose page
// tree has lost an entry. The damaged one is exported as far as it goes, and
// named in a warning line, in the report and in the exit status.
TEST_F(damaged_organizers, every_organizer_is_accounted_for_in_the_outcome_and_the_report) {
    temporary_directory folder;
    const auto mapping = load_mapping_file_at(program_directory() / "mappings" / "lacerte.json");
    auto organizers = samples::lacerte_samples();
    std::erase_if(organizers, [](const auto& organizer) {
        return organizer.file_name != "Garcia-507-Org.pdf" &&
               organizer.file_name != "Lee-610-Org.pdf" &&
               organizer.file_name != "Brown-422-Org.pdf" &&
               organizer.file_name != "Smith-318-Org.pdf";
    });
    ASSERT_EQ(organizers.size(), 4u);
    samples::write_lacerte_samples(mapping, organizers, folder.path());
    const auto smith_file = folder.path() / "Smith-318-Org.pdf";
    folder.write_file("Smith-318-Org.pdf", with_third_page_missing(read_file(smith_file)));
    folder.write_file("Broken-700-Org.pdf", "Client notes, not a PDF.\n");

    const std::string problem =
        "page 3 could not be read: its entry in the page tree is no page (a missing or broken "
        "object)";
    for (const std::string format : {"csv", "json"}) {
        SCOPED_TRACE(format);
        const auto report = elsewhere.path() / ("report." + format);
        const program_result result = run_program(
            program_directory() / "sorvanta-cli",
            {"run", "--software", "lacerte", "--folder", folder.location(), "--file-type", "csv",
             "--no-timestamp", "--keep-going", "--quiet", "--report", report.string()},
            elsewhere.path());
        EXPECT_EQ(result.exit_status, 1);
        const std::string& shown = result.standard_output;
        EXPECT_TRUE(shown.starts_with(
            "Data exported to " + folder.shown("Document Request List.csv") +
            "\n\nError: " + folder.shown("Broken-700-Org.pdf") + ": cannot be opened as a PDF: "))
            << shown;
        EXPECT_NE(shown.find("\nWarning: " + folder.shown("Smith-318-Org.pdf") + ": " + problem +
                             "\n\n5 organizers: 2 exported, 1 skipped (later year), 1 skipped (no "
                             "year), 1 failed, 1 damaged\n"),
                  std::string::npos)
            << shown;
        const std::string written = read_file(report);
        if (format == "csv") {
            std::map<std::string, std::vector<std::string>> records;
            for (const auto& record : read_csv(report)) {
                records[record.at(0)] = record;
            }
            EXPECT_EQ(records.at("Smith-318-Org.pdf").at(1), "exported");
            EXPECT_EQ(records.at("Smith-318-Org.pdf").back(), problem);
            EXPECT_EQ(records.at("Garcia-507-Org.pdf").back(), "");
            EXPECT_EQ(records.at("Brown-422-Org.pdf").at(1), "skipped: no year");
        } else {
            EXPECT_NE(written.find("\"problem\": \"" + problem + "\""), std::string::npos)
                << written;
        }
    }
    // Smith's other pages are still read: its K-1s reach the list.
    const documents_by_file read = documents_in(folder.path() / "Document Request List.csv");
    ASSERT_EQ(read.count("Smith-318-Org"), 1u);
    EXPECT_GT(read.at("Smith-318-Org").size(), 5u);
}

// A file name that is not UTF-8 (Latin-1, as old systems write them) and a
// PDF whose text maps to U+FFFF: the workbook still opens, and what the run
// shows is valid UTF-8. (On Linux the name keeps its Latin-1 bytes and is
// shown repaired; Windows takes it in its code page, as Unicode.)
TEST_F(damaged_organizers, odd_names_and_texts_still_give_a_workbook_that_opens) {
    temporary_directory folder;
    const std::filesystem::path latin1_file =
        folder.path() / std::string("2024 X422 M\xFCller.pdf");
    std::filesystem::copy_file(originals.path() / (brown + ".pdf"), latin1_file);
    const std::string shown_name = valid_utf8(utf8_from_path(latin1_file.stem()));
    fixtures::fixture_document mapped;
    const mapping_document mapping = cch_mapping();
    for (const auto& page : sample_named(smith).pages) {
        mapped.pages.push_back(samples::build_cch_page(mapping, page));
    }
    std::size_t remapped_lines = 0;
    for (auto& item : mapped.pages.front().content) {
        if (auto* block = std::get_if<fixtures::fixture_block>(&item)) {
            for (auto& line : block->lines) {
                if (line.runs.front().text == "John A") {
                    line.runs.front().extracted_as = U"Jo\uFFFFn A";
                    ++remapped_lines;
                }
            }
        }
    }
    ASSERT_GT(remapped_lines, 0u);
    fixtures::write_fixture_pdf(mapped, folder.path() / "2024 X318 Mapped.pdf");

    const program_result result = run(folder, "xlsx");
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    // The progress messages, on standard error, and the outcome.
    const std::vector<std::string> lines =
        split(result.standard_error + result.standard_output, "\n");
    // In the folder's own order, so either count.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&shown_name](const std::string& line) {
                                return line.starts_with("Processing ") &&
                                       line.ends_with(" of 2: " + shown_name + ".pdf");
                            }),
              1)
        << result.standard_output;
    for (const auto& line : lines) {
        if (line.starts_with("Processing ") || line.starts_with("Data exported")) {
            EXPECT_EQ(valid_utf8(line), line);
        }
    }

    const auto workbook = folder.path() / "Document Request List.xlsx";
    EXPECT_EQ(part_that_will_not_open(workbook), "");
    const auto sheet = inspect_xlsx(workbook).at(0);
    std::set<std::string> file_names;
    std::set<std::string> first_names;
    for (const auto& [name, cell] : sheet.cells) {
        if (name.starts_with("B") && name != "B1") {
            file_names.insert(cell.value);
        }
        if (name.starts_with("C") && name != "C1") {
            first_names.insert(cell.value);
        }
    }
    EXPECT_EQ(file_names, (std::set<std::string>{shown_name, "2024 X318 Mapped"}));
    EXPECT_EQ(first_names.count("Jo\xEF\xBF\xBFn A"), 1u);
}

}  // namespace
}  // namespace sorvanta::testing
