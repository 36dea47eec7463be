// The false alarms of text that no field reads, measured: over every
// reader's sample organizers and benchmark corpus, read with the shipped
// mapping files, neither a run nor a fit finds any; with a field moved half
// a row, a run's warnings name that field.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/program_location.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "support/csv_file.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta::testing {
namespace {

// The phrase every check below looks for: in a run's printed lines, in the report's last column
// and in a fit's output. The moved-field test also requires it inside the full warning wording.
constexpr const char* unread_text = "no field reads";

// A folder of organizers and the software that printed them.
struct organizer_folder {
    // Relative to the directory SetUpTestSuite fills; software is what the command line gets as
    // --software.
    std::string folder;  // below the suite's folder
    std::string software;
};

// Lets googletest print a parameter in its messages by its folder alone instead of as raw bytes.
void PrintTo(const organizer_folder& tested, std::ostream* out) {
    *out << tested.folder;
}

// The derived suite below inherits SetUpTestSuite, so the static written_ is filled once for each
// suite. TearDownTestSuite resets it to null before the next suite fills it again.
class shipped_mappings : public ::testing::TestWithParam<organizer_folder> {
protected:
    // The samples and a small benchmark corpus of every reader, once.
    static void SetUpTestSuite() {
        // A static pointer, because static suite setup has no fixture object; each test instead
        // gets its own configuration and elsewhere folders.
        written_ = new temporary_directory;
        const program_result samples =
            run_program(program_directory() / "make_sample_organizers",
                        {(written_->path() / "samples").string()}, written_->path());
        // A failed generator stops setup here and shows its standard error, instead of letting the
        // tests run against missing folders.
        ASSERT_EQ(samples.exit_status, 0) << samples.standard_error;
        const program_result corpus =
            run_program(program_directory() / "make_benchmark_corpus",
                        {(written_->path() / "bench").string(), "12", "8"}, written_->path());
        ASSERT_EQ(corpus.exit_status, 0) << corpus.standard_error;
    }
    static void TearDownTestSuite() {
        delete written_;
        written_ = nullptr;
    }

    // Adds the parameter's software and folder and --quiet to the given arguments, plus --mappings
    // when a folder is given. The program runs with elsewhere as its working directory, so a
    // relative report name lands there. The user settings variable points at this test's own
    // configuration folder.
    program_result sorvanta_cli(std::vector<std::string> arguments,
                                const std::filesystem::path& mappings = {}) const {
        const organizer_folder& tested = GetParam();
        arguments.insert(arguments.end(), {"--software", tested.software, "--folder",
                                           (written_->path() / tested.folder).string(), "--quiet"});
        if (!mappings.empty()) {
            arguments.insert(arguments.end(), {"--mappings", mappings.string()});
        }
        return run_program(program_directory() / "sorvanta-cli", arguments, elsewhere.path(),
                           standard_error_kind::file,
                           {{user_settings_variable(), configuration.path().string()}});
    }

    temporary_directory configuration;
    temporary_directory elsewhere;
    static temporary_directory* written_;
};

temporary_directory* shipped_mappings::written_ = nullptr;

// --keep-going lets the run go on past any organizer that fails, so every file of the folder is
// read.
TEST_P(shipped_mappings, give_no_alarm_in_a_run_or_a_fit) {
    const program_result ran = sorvanta_cli(
        {"run", "--keep-going", "--no-timestamp", "--file-type", "csv", "--report", "report.csv"});
    EXPECT_EQ(ran.standard_output.find(unread_text), std::string::npos) << ran.standard_output;
    // Only the report's last column is searched; the first column is printed to say which record
    // failed.
    for (const auto& record : read_csv(elsewhere.path() / "report.csv")) {
        EXPECT_EQ(record.back().find(unread_text), std::string::npos) << record.front();
    }
    // The fit's closing line must say no field looks moved, so the check cannot pass merely
    // because the fit printed nothing.
    const program_result fitted = sorvanta_cli({"fit"});
    EXPECT_EQ(fitted.standard_output.find(unread_text), std::string::npos)
        << fitted.standard_output;
    EXPECT_TRUE(lines_of(fitted.standard_output).back().starts_with("No field looks moved; "))
        << fitted.standard_output;
}

// Nine folders, five of samples and four of the benchmark corpus. No --mappings is passed, so each
// is read with the mappings the program finds by itself.
INSTANTIATE_TEST_SUITE_P(samples_and_benchmark_corpus, shipped_mappings,
                         ::testing::Values(organizer_folder{"samples/cch-axcess", "cch-axcess"},
                                           organizer_folder{"samples/cch-prosystem",
                                                            "cch-prosystem"},
                                           organizer_folder{"samples/drake", "drake"},
                                           organizer_folder{"samples/lacerte", "lacerte"},
                                           organizer_folder{"samples/ultratax", "ultratax"},
                                           organizer_folder{"bench/cch-axcess", "cch-axcess"},
                                           organizer_folder{"bench/drake", "drake"},
                                           organizer_folder{"bench/lacerte", "lacerte"},
                                           organizer_folder{"bench/ultratax", "ultratax"}),
                         [](const ::testing::TestParamInfo<organizer_folder>& info) {
                             // googletest names allow only letters, digits and underscores, so
                             // "samples/x-y" becomes "samples_x_y". The folder is used rather than
                             // the software because two entries share each software.
                             std::string name = info.param.folder;
                             std::replace(name.begin(), name.end(), '/', '_');
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The practice's copy of a shipped mapping with a field of the wages page
// moved down by half a row.
class a_field_moved_half_a_row : public shipped_mappings {};

// Only two readers have a case; the suite below is instantiated for exactly those two.
TEST_P(a_field_moved_half_a_row, is_named_by_the_run_s_warnings) {
    const struct {
        const char* software;
        const char* mapping_file;
        const char* section;
        std::size_t field;
        double half_row;
        const char* named;
    } cases[] = {
        {"cch-axcess", "cch.json", "Wages, Salaries and Tips", 2, 12, "near W2 (row 1)"},
        {"lacerte", "lacerte.json", "Wages, Pensions and Gambling Winnings", 2, 9,
         "near W-2 (row 1)"},
    };
    // row.software is a C string and GetParam().software a std::string, so == compares the text
    // rather than pointers.
    const auto tested = std::find_if(std::begin(cases), std::end(cases), [](const auto& row) {
        return row.software == GetParam().software;
    });
    // A parameter without a case stops here rather than dereferencing the end iterator.
    ASSERT_NE(tested, std::end(cases));
    mapping_document practice =
        load_mapping_file_at(program_directory() / "mappings" / tested->mapping_file);
    // Fields are counted from 1 in the table and from 0 in the file, so field 2 is index 1. Each
    // at() throws if the section, its "fields" list or the label is missing.
    mapping_document& label =
        practice.at(tested->section).at("fields").at(tested->field - 1).at("Label");
    // Moves only the label's box, by half_row; a bbox_y of 100 becomes 112 in the first case.
    label["bbox_y"] = label["bbox_y"].get<double>() + tested->half_row;
    // The edited copy keeps the shipped file's name and goes into a folder of its own, which
    // --mappings then points at.
    const std::filesystem::path mappings = elsewhere.path() / "practice";
    std::filesystem::create_directories(mappings);
    // Writes two-space indented JSON. The temporary stream is flushed and closed at the end of
    // this statement, before the run.
    std::ofstream(mappings / tested->mapping_file) << practice.dump(2);

    const program_result ran =
        sorvanta_cli({"run", "--keep-going", "--no-timestamp", "--file-type", "csv"}, mappings);
    EXPECT_EQ(ran.exit_status, 1);
    std::size_t warnings = 0;
    for (const std::string& line : lines_of(ran.standard_output)) {
        // Other lines are skipped. Each warning with the phrase must carry the section in brackets
        // and the case's field wording, e.g. "(Wages, Salaries and Tips): text that no field
        // reads, near W2 (row 1): ".
        if (!line.starts_with("Warning: ") || line.find(unread_text) == std::string::npos) {
            continue;
        }
        ++warnings;
        EXPECT_NE(line.find("(" + std::string(tested->section) + "): text that no field reads, " +
                            tested->named + ": "),
                  std::string::npos)
            << line;
    }
    // At least one matching warning must appear, so the loop cannot pass because it found nothing.
    EXPECT_GT(warnings, 0u) << ran.standard_output;
}

INSTANTIATE_TEST_SUITE_P(samples, a_field_moved_half_a_row,
                         ::testing::Values(organizer_folder{"samples/cch-axcess", "cch-axcess"},
                                           organizer_folder{"samples/lacerte", "lacerte"}),
                         [](const ::testing::TestParamInfo<organizer_folder>& info) {
                             // Software alone gives the name here, since each appears once:
                             // "cch-axcess" becomes "cch_axcess".
                             std::string name = info.param.software;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace sorvanta::testing
