// Folders and files as practices name them, through the built sorvanta-cli:
// names in any script, paths beyond Windows' classic 260 characters, and a
// list that another program holds open.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/program_location.hpp"
#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "support/csv_file.hpp"
#include "support/special_files.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"
#include "ultratax_samples.hpp"

namespace sorvanta::testing {
namespace {

// UltraTax organizers, whose file names carry nothing a run reads, under
// the names a practice gives them.
class file_names : public ::testing::Test {
protected:
    // SetUp builds the UltraTax samples from the ultratax.json mapping beside the program into
    // samples_folder. copy_samples then copies "Smith 2023.pdf" and "Garcia 2023.pdf" from there,
    // so write_ultratax_samples must write samples under those two names.
    void SetUp() override {
        samples::write_ultratax_samples(
            load_mapping_file_at(program_directory() / "mappings" / "ultratax.json"),
            samples::ultratax_samples(), samples_folder.path());
    }

    // Copies the Smith and Garcia samples into folder (a UTF-8 path) under
    // the given names.
    void copy_samples(const std::filesystem::path& folder, const std::string& smith_name,
                      const std::string& garcia_name) const {
        // create_directories also makes every missing parent, which the long-path test needs
        // because its folder is many levels deep. copy_file with default options reports an error
        // when the target already exists, so each name may be copied in only once.
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(samples_folder.path() / "Smith 2023.pdf",
                                   folder / path_from_utf8(smith_name));
        std::filesystem::copy_file(samples_folder.path() / "Garcia 2023.pdf",
                                   folder / path_from_utf8(garcia_name));
    }

    // flags go after the fixed arguments. The program runs with elsewhere as its working
    // directory, so a relative --report such as report.json lands there and not among the
    // organizers.
    program_result run(const std::filesystem::path& folder,
                       std::vector<std::string> flags = {}) const {
        std::vector<std::string> arguments = {"run",      "--software",           "ultratax",
                                              "--folder", utf8_from_path(folder), "--file-type",
                                              "csv",      "--no-timestamp"};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        return run_program(program_directory() / "sorvanta-cli", arguments, elsewhere.path());
    }

    // samples_folder holds the built samples. elsewhere is the working directory, kept apart from
    // the organizer folder so the directory listing in the held-open test sees only what the run
    // wrote beside the organizers.
    temporary_directory samples_folder;
    temporary_directory elsewhere;
};

// The "File Name" column of a one-line-per-entry list, one per organizer.
std::vector<std::string> listed_file_names(const std::filesystem::path& list) {
    std::vector<std::string> names;
    // records.at(0) throws on an empty file. Without a "File Name" header, column equals the
    // header's size and at() throws on the first data row.
    const auto records = read_csv(list);
    const auto& header = records.at(0);
    const auto column = std::find(header.begin(), header.end(), "File Name") - header.begin();
    for (std::size_t row = 1; row < records.size(); ++row) {
        const std::string& name = records[row].at(static_cast<std::size_t>(column));
        // Each organizer gives one row per entry, so names are kept once each and then sorted. For
        // example, rows Smith, Smith, Garcia give {Garcia, Smith}.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(file_names, names_in_any_script_are_read_and_named_as_they_are) {
    temporary_directory root;
    // These names are written as escaped UTF-8 bytes, and path_from_utf8 turns them into native
    // paths.
    const std::string folder_name = "Organizers \xE2\x80\x93 M\xC3\xBCller 2024";
    // A \x escape takes in every hex digit that follows it, and 'e' is one, so the literal is
    // split before "ez" to end the escape.
    const std::string jose =
        "Jos\xC3\xA9 N\xC3\xBA\xC3\xB1"
        "ez 2024";
    const std::string chan = "\xE9\x99\xB3\xE5\xA4\xA7\xE6\x96\x87 2024";
    const std::filesystem::path folder = root.path() / path_from_utf8(folder_name);
    copy_samples(folder, jose + ".pdf", chan + ".pdf");

    const program_result result = run(folder, {"--report", "report.json"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    const std::filesystem::path list = folder / "Document Request List.csv";
    EXPECT_TRUE(result.standard_output.starts_with("Data exported to " + shown_path(list) +
                                                   "\n\n2 organizers: 2 exported\n"))
        << result.standard_output;
    // Either position is accepted, so the test does not depend on the order in which the two files
    // are processed.
    EXPECT_TRUE(has_line(result.standard_error, "Processing 1 of 2: " + jose + ".pdf") ||
                has_line(result.standard_error, "Processing 2 of 2: " + jose + ".pdf"))
        << result.standard_error;

    const auto report = nlohmann::json::parse(read_file(elsewhere.path() / "report.json"));
    std::vector<std::string> reported;
    for (const auto& record : report) {
        reported.push_back(record.at("file_name").get<std::string>());
    }
    std::sort(reported.begin(), reported.end());
    // std::string compares bytes as unsigned char, so the name beginning with 'J' sorts before the
    // one whose first byte is above 0x7F. The report keeps ".pdf"; the list (next line) drops it.
    EXPECT_EQ(reported, (std::vector<std::string>{jose + ".pdf", chan + ".pdf"}));
    EXPECT_EQ(listed_file_names(list), (std::vector<std::string>{jose, chan}));
}

// Nested folders of practice names easily pass 260 characters: such an
// organizer is read like any other.
TEST_F(file_names, an_organizer_beyond_260_characters_is_read) {
    temporary_directory root;
    std::filesystem::path folder = root.path();
    // Each step adds 29 characters: a separator and the 28-character name. native() counts UTF-16
    // units on Windows and bytes elsewhere.
    while (folder.native().size() < 280) {
        folder /= "Clients of the practice 2024";
    }
    copy_samples(folder, "Smith and Smith, joint return of the tax year 2024.pdf", "Garcia.pdf");
    // This confirms the premise before running: the copied file's path must be past 260.
    ASSERT_GT((folder / "Smith and Smith, joint return of the tax year 2024.pdf").native().size(),
              260u);

    const program_result result = run(folder, {"--layout", "organizer"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    EXPECT_EQ(
        listed_file_names(folder / "Document Request List.csv"),
        (std::vector<std::string>{"Garcia", "Smith and Smith, joint return of the tax year 2024"}));
}

// A list that a spreadsheet program holds open is left as it is, and
// nothing else is written beside it.
TEST_F(file_names, a_list_held_open_by_another_program_is_left_alone) {
    temporary_directory folder;
    copy_samples(folder.path(), "Smith.pdf", "Garcia.pdf");
    const auto list = folder.write_file("Document Request List.csv", "the older list");
    const exclusively_held_file held(list);
    // Where no file can be held against writers, the test is skipped rather than failed.
    if (!held.available()) {
        GTEST_SKIP() << "no program keeps others from writing a file on this system";
    }
    const program_result result = run(folder.path());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(result.standard_output.starts_with(
        "Error: File is open. Please close the file and try again.\n"))
        << result.standard_output;
    // Listing the folder shows that the refused run left no other file beside the list, such as a
    // second or renamed list.
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        entries.push_back(utf8_from_path(entry.path().filename()));
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries,
              (std::vector<std::string>{"Document Request List.csv", "Garcia.pdf", "Smith.pdf"}));
}

}  // namespace
}  // namespace sorvanta::testing
