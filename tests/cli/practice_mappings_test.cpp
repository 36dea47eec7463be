// A practice's own mapping files, through sorvanta-cli as a practice meets
// them: the file in its configuration folder is read instead of the shipped
// one, --mappings names another folder, `mapping` says which file a run reads
// and --copy makes the practice's copy without ever overwriting one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/platform.hpp"
#include "base/program_location.hpp"
#include "cch_samples.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "support/csv_file.hpp"
#include "support/special_files.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta::testing {
namespace {

// The program's folder holds the shipped mapping files in "mappings". Tests compare the paths the
// program prints with this exact path, so it has to be built the same way the program builds it.
std::filesystem::path shipped_file(const std::string& file_name) {
    return program_directory() / "mappings" / file_name;
}

// Missing parent folders are made first, so a practice folder that does not exist yet can be
// written into. Binary mode keeps the text byte for byte, so read_file later returns exactly what
// was written.
void write_text(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// The shipped cch.json as a practice might fit it: without its section of
// interest pages (form 5A), so that a run lists no 1099-INT, and with its
// optional brokerage section renamed, which the checklist shows.
std::string fitted_cch_mapping() {
    // The samples are always built from the shipped cch.json. That lets a fitted copy differ from
    // it only in what the loop below drops or renames.
    const mapping_document shipped = load_mapping_file_at(shipped_file("cch.json"));
    mapping_document fitted = mapping_document::object();
    // A new object is filled section by section. "Interest Income" is left out, and "Brokerage
    // Statements" keeps its content under a new key, so its form label still shows beside the new
    // name.
    for (const auto& [section_key, section] : shipped.items()) {
        if (section_key == "Interest Income") {
            continue;
        }
        fitted[section_key == "Brokerage Statements" ? "Brokerage Statements (fitted)"
                                                     : section_key] = section;
    }
    return fitted.dump(2);
}

// A user whose configuration folder is a temporary one, and the CCH Axcess
// samples (one of them with an interest page, "1099-INT: Ally Bank").
class practice_mappings : public ::testing::Test {
protected:
    // The sample organizers are written from the shipped cch.json before any test puts a practice
    // file in place. So when the output changes between runs, that comes from the mapping file a
    // run reads, not from the samples.
    void SetUp() override {
        samples::write_sample_organizers(load_mapping_file_at(shipped_file("cch.json")),
                                         samples::cch_axcess_samples(), folder.path());
    }

    // Every call runs with elsewhere as its working directory. Relative paths such as report.json
    // and "--mappings firm" therefore land there and not in the samples folder. Standard error
    // goes through a file.
    program_result cli(const std::vector<std::string>& arguments,
                       const environment_changes& environment) const {
        return run_program(program_directory() / "sorvanta-cli", arguments, elsewhere.path(),
                           standard_error_kind::file, environment);
    }
    program_result cli(const std::vector<std::string>& arguments) const {
        // Pointing the platform's settings variable at the temporary configuration folder keeps
        // the tests from reading or writing the user's own settings.
        return cli(arguments, {{user_settings_variable(), configuration.path().string()}});
    }

    // A CSV run over the samples, with a JSON report and the log on
    // standard error.
    program_result run(std::vector<std::string> flags = {}) const {
        // --loglevel info is needed for the "Mapping file:" line that tests look for on standard
        // error. The report is written relative to elsewhere, which is where report() reads it.
        std::vector<std::string> arguments = {
            "run",     "--software",  "cch-axcess", "--folder",       folder.location(),
            "--quiet", "--file-type", "csv",        "--no-timestamp", "--loglevel",
            "info",    "--report",    "report.json"};
        // Extra flags go after the fixed ones, so a test can add --mappings or --items to the same
        // run.
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        return cli(arguments);
    }
    std::string written_list() const {
        // The run writes its list into the samples folder, beside the organizers it read.
        return read_file(folder.path() / "Document Request List.csv");
    }
    nlohmann::json report() const {
        return nlohmann::json::parse(read_file(elsewhere.path() / "report.json"));
    }

    std::filesystem::path practice_folder() const {
        // This is where the program looks for the practice's files when the settings variable
        // names the configuration folder. It is the configuration root, then the platform's
        // settings folder name, then "mappings".
        return configuration.path() / platform::settings_folder_name() / "mappings";
    }

    temporary_directory configuration;
    temporary_directory folder;
    // elsewhere serves as the working directory of every call, and it also holds the report and
    // the folder that --mappings names.
    temporary_directory elsewhere;
};

TEST_F(practice_mappings, without_files_of_its_own_a_run_reads_the_shipped_ones) {
    // Both CCH products read the same cch.json, so each pair ties a --software value to the file
    // its run reads.
    const std::pair<std::string, std::string> cases[] = {
        {"cch-axcess", "cch.json"},  {"cch-prosystem", "cch.json"}, {"drake", "drake.json"},
        {"lacerte", "lacerte.json"}, {"ultratax", "ultratax.json"},
    };
    for (const auto& [software, file_name] : cases) {
        SCOPED_TRACE(software);
        const program_result result = cli({"mapping", "--software", software});
        EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        // With no practice file, `mapping` prints two lines. The first is the shipped path, and
        // the second is the reason, naming the practice's folder the program looked in and the
        // file it did not find there.
        EXPECT_EQ(lines_of(result.standard_output),
                  (std::vector<std::string>{
                      shipped_file(file_name).string(),
                      "the shipped one: the practice's folder " + practice_folder().string() +
                          " has no " + file_name + " (--copy puts a copy there to edit)"}));
    }
    // GoSystem has no mapping file. Plain `mapping` still ends with status 0 for it, while --copy
    // for it fails further down.
    const program_result gosystem = cli({"mapping", "--software", "gosystem"});
    EXPECT_EQ(gosystem.exit_status, 0);
    EXPECT_EQ(gosystem.standard_output, "GoSystem Tax RS (In Development) reads no mapping file\n");
}

TEST_F(practice_mappings, the_practice_file_is_read_instead_of_the_shipped_one) {
    // The first run, with no practice file, sets the baseline: the interest page is listed and the
    // log says the shipped file was read.
    const program_result shipped_run = run();
    ASSERT_EQ(shipped_run.exit_status, 0) << shipped_run.standard_error;
    EXPECT_NE(written_list().find("1099-INT: Ally Bank"), std::string::npos) << written_list();
    EXPECT_NE(
        shipped_run.standard_error.find("root - INFO - Mapping file: " +
                                        shipped_file("cch.json").string() + " (the shipped one)\n"),
        std::string::npos)
        << shipped_run.standard_error;

    const std::filesystem::path practice_file = practice_folder() / "cch.json";
    // The fitted copy is put where the program looks. The next run must drop 1099-INT but still
    // list other pages, such as the mortgage statement, which shows the file was read and not just
    // rejected.
    write_text(practice_file, fitted_cch_mapping());
    const program_result practice_run = run();
    ASSERT_EQ(practice_run.exit_status, 0) << practice_run.standard_error;
    EXPECT_EQ(written_list().find("1099-INT"), std::string::npos) << written_list();
    EXPECT_NE(written_list().find("Wells Fargo Home Mortgage"), std::string::npos);
    EXPECT_NE(practice_run.standard_error.find(
                  "root - INFO - Mapping file: " + practice_file.string() + " (the practice's)\n"),
              std::string::npos)
        << practice_run.standard_error;
    // Each record in the JSON report carries the path of the mapping file its run read. Every one
    // of them has to be the practice file.
    for (const auto& record : report()) {
        EXPECT_EQ(record.at("mapping_file"), practice_file.string());
    }

    const program_result items = cli({"items", "--software", "cch-axcess"});
    // `items` reads the same practice file, so the renamed section shows with its unchanged form
    // label 5EA.
    EXPECT_TRUE(has_line(items.standard_output, "Brokerage Statements (fitted) | 5EA"))
        << items.standard_output;
    const program_result shown = cli({"mapping", "--software", "cch-axcess"});
    EXPECT_EQ(lines_of(shown.standard_output),
              (std::vector<std::string>{practice_file.string(),
                                        "the practice's, read instead of the shipped " +
                                            shipped_file("cch.json").string()}));
}

TEST_F(practice_mappings, the_configuration_folder_follows_the_xdg_rules) {
    // The test is skipped unless the platform's settings variable is XDG_CONFIG_HOME.
    if (std::string(user_settings_variable()) != "XDG_CONFIG_HOME") {
        GTEST_SKIP() << "the XDG rules are Linux's";
    }
    temporary_directory home;
    // When no usable XDG_CONFIG_HOME is set, the folder is expected under HOME's .config.
    const std::filesystem::path home_folder = home.path() / ".config" / "sorvanta" / "mappings";
    const struct {
        const char* name;
        environment_changes environment;
        std::filesystem::path expected_folder;
    } cases[] = {
        {"XDG_CONFIG_HOME",
         {{"XDG_CONFIG_HOME", configuration.path().string()}},
         practice_folder()},
        {"HOME without XDG_CONFIG_HOME",
         {{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", home.path().string()}},
         home_folder},
        {"a relative XDG_CONFIG_HOME is ignored",
         {{"XDG_CONFIG_HOME", "relative"}, {"HOME", home.path().string()}},
         home_folder},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // --copy is used because it writes the file. The folder the program chose can then be
        // checked on disk, and it is also the first line printed.
        const program_result result =
            cli({"mapping", "--software", "drake", "--copy"}, row.environment);
        EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        EXPECT_EQ(lines_of(result.standard_output).at(0),
                  (row.expected_folder / "drake.json").string());
        EXPECT_TRUE(std::filesystem::exists(row.expected_folder / "drake.json"));
        // The file is removed after each row. The last two rows share home_folder, and --copy
        // refuses to overwrite a practice file, so without this the third row would end with
        // status 1.
        std::filesystem::remove(row.expected_folder / "drake.json");
    }
}

// A relative XDG_CONFIG_HOME is passed over with a word, by every command
// that looks for the practice's files, so that a practice is not left
// wondering why its files are not read.
TEST_F(practice_mappings, a_relative_xdg_config_home_is_ignored_with_a_warning) {
    if (std::string(user_settings_variable()) != "XDG_CONFIG_HOME") {
        GTEST_SKIP() << "the XDG rules are Linux's";
    }
    temporary_directory home;
    // The relative value carries an escape character. The expected warning shows it written out as
    // the text \x1b rather than as the raw byte.
    const environment_changes environment = {{"XDG_CONFIG_HOME", "conf\x1b[2J"},
                                             {"HOME", home.path().string()}};
    const std::string warning =
        "root - WARNING - XDG_CONFIG_HOME is \"conf\\x1b[2J\", a relative path: it is ignored, "
        "as the XDG base directory rules say";
    // Each of these commands looks for the practice's files, so each has to warn.
    const std::vector<std::string> commands[] = {
        {"mapping", "--software", "drake"},
        {"items", "--software", "drake"},
        {"run", "--software", "cch-axcess", "--folder", folder.location(), "--quiet", "--file-type",
         "csv"},
    };
    for (const auto& arguments : commands) {
        SCOPED_TRACE(arguments.front());
        const program_result result = cli(arguments, environment);
        EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        const std::vector<std::string> lines = lines_of(result.standard_error);
        // Exactly one matching line: the warning is given once per command, not each time the
        // folder is looked up.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), warning), 1) << result.standard_error;
    }
    const program_result absolute = cli({"mapping", "--software", "drake"});
    // The fixture's absolute configuration path draws no warning, so standard error is empty.
    EXPECT_EQ(absolute.standard_error, "");
}

// An entry under a mapping file's name that a run cannot read is named with
// its cause, by `mapping` too, which then ends with status 1.
TEST_F(practice_mappings, mapping_names_why_a_run_cannot_read_the_practice_file) {
    const std::filesystem::path entry = practice_folder() / "drake.json";
    // gone.json is never created, so a link to it dangles.
    const std::filesystem::path gone = practice_folder() / "gone.json";
    const struct {
        const char* name;
        // make returns false where the platform or the test user cannot make that kind of entry.
        // That row is then skipped instead of failing.
        std::function<bool()> make;
        std::string problem;  // the start of the problem
    } cases[] = {
        {"a folder", [&] { return std::filesystem::create_directories(entry); },
         "the mapping file is a folder, not a file"},
        {"a FIFO", [&] { return make_fifo(entry); },
         "the mapping file is a FIFO (a named pipe), not a file"},
        {"a device", [&] { return make_device_link(entry); },
         "the mapping file is a link to /dev/null, which is a device, not a file"},
        {"a loop", [&] { return make_symbolic_link(entry, entry); },
         "the mapping file is a link that leads to itself ("},
        {"a dangling link", [&] { return make_symbolic_link(gone, entry); },
         "the mapping file is a link to " + gone.string() + ", which does not exist"},
        {"unreadable", [&] { return make_unreadable_file(entry); },
         "the mapping file cannot be read: "},
        {"not JSON",
         [&] {
             write_text(entry, "{\"Wages\": ");
             return true;
         },
         "not valid JSON: "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty practice folder, so nothing made by the row before is
        // still in place.
        std::filesystem::remove_all(practice_folder());
        std::filesystem::create_directories(practice_folder());
        if (!row.make()) {
            continue;
        }
        // An entry under the file's name is taken as the practice's file whatever it is. So
        // `mapping` still names it as read instead of the shipped one, then reports why it cannot
        // be read and ends with status 1.
        const program_result shown = cli({"mapping", "--software", "drake"});
        EXPECT_EQ(shown.exit_status, 1);
        EXPECT_EQ(lines_of(shown.standard_output),
                  (std::vector<std::string>{entry.string(),
                                            "the practice's, read instead of the shipped " +
                                                shipped_file("drake.json").string()}));
        // Only the start of each problem is fixed; the loop row's message, for instance, goes on
        // after "(".
        EXPECT_TRUE(shown.standard_error.starts_with("sorvanta-cli: " + entry.string() + ": " +
                                                     row.problem))
            << shown.standard_error;
        const program_result run = cli({"run", "--software", "drake", "--folder", folder.location(),
                                        "--quiet", "--file-type", "csv"});
        EXPECT_EQ(run.exit_status, 1);
        // The run may report the problem on either stream, so both are searched.
        const std::string told = run.standard_output + run.standard_error;
        EXPECT_NE(told.find(entry.string() + ": " + row.problem), std::string::npos) << told;
    }
    std::filesystem::remove_all(practice_folder());
    // Once the entry is gone, `mapping` succeeds again, which shows the failures came from the
    // entry alone.
    EXPECT_EQ(cli({"mapping", "--software", "drake"}).exit_status, 0);
}

TEST_F(practice_mappings, without_a_settings_folder_the_shipped_file_is_read) {
    // With the settings variable unset and HOME empty, no settings folder can be found. The reason
    // printed is the platform's own text.
    const program_result homeless = cli({"mapping", "--software", "drake"},
                                        {{user_settings_variable(), std::nullopt}, {"HOME", ""}});
    EXPECT_EQ(homeless.exit_status, 0);
    EXPECT_EQ(
        lines_of(homeless.standard_output),
        (std::vector<std::string>{shipped_file("drake.json").string(),
                                  "the shipped one: there is no practice's folder: " +
                                      std::string(platform::missing_settings_folder_reason()) +
                                      " (--copy puts a copy there to edit)"}));
}

TEST_F(practice_mappings, copy_makes_the_practice_file_and_never_overwrites_one) {
    // --copy makes the practice folder as well as the file.
    const program_result copied = cli({"mapping", "--software", "lacerte", "--copy"});
    const std::filesystem::path practice_file = practice_folder() / "lacerte.json";
    ASSERT_EQ(copied.exit_status, 0) << copied.standard_error;
    EXPECT_EQ(lines_of(copied.standard_output),
              (std::vector<std::string>{practice_file.string(),
                                        "the practice's, copied from the shipped " +
                                            shipped_file("lacerte.json").string() +
                                            ", ready to edit; runs read it from now on"}));
    EXPECT_EQ(read_file(practice_file), read_file(shipped_file("lacerte.json")));
    // Written through a temporary file beside it, which is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(practice_folder()),
                            std::filesystem::directory_iterator()),
              1);

    const std::string fitted = fitted_cch_mapping();
    // The copy is replaced with different content. If a second --copy overwrote it, the content
    // check at the end would fail.
    write_text(practice_file, fitted);
    const program_result again = cli({"mapping", "--software", "lacerte", "--copy"});
    // The refusal ends with status 1, prints nothing on standard output and leaves the file as it
    // was.
    EXPECT_EQ(again.exit_status, 1);
    EXPECT_EQ(again.standard_output, "");
    EXPECT_EQ(again.standard_error, "sorvanta-cli: " + practice_file.string() +
                                        ": the practice's mapping file is already there; edit "
                                        "it, or move it away to copy the shipped one again\n");
    EXPECT_EQ(read_file(practice_file), fitted);

    // Unlike plain `mapping`, --copy fails for software that reads no mapping file.
    const program_result gosystem = cli({"mapping", "--software", "gosystem", "--copy"});
    EXPECT_EQ(gosystem.exit_status, 1);
    EXPECT_NE(gosystem.standard_error.find("reads no mapping file"), std::string::npos);
}

TEST_F(practice_mappings, mappings_names_another_folder_and_falls_back_to_the_shipped_files) {
    // The user's own folder has a cch.json too: --mappings wins over it.
    write_text(practice_folder() / "cch.json", read_file(shipped_file("cch.json")));
    write_text(elsewhere.path() / "firm" / "cch.json", fitted_cch_mapping());
    const std::filesystem::path firm_file = elsewhere.path() / "firm" / "cch.json";

    // Relative to the working directory, which the run leaves for the folder.
    const program_result firm_run = run({"--mappings", "firm"});
    ASSERT_EQ(firm_run.exit_status, 0) << firm_run.standard_error;
    EXPECT_EQ(written_list().find("1099-INT"), std::string::npos) << written_list();
    for (const auto& record : report()) {
        EXPECT_EQ(record.at("mapping_file"), firm_file.string());
    }

    const program_result items = cli({"items", "--software", "cch-axcess", "--mappings", "firm"});
    EXPECT_EQ(items.exit_status, 0) << items.standard_error;
    EXPECT_TRUE(has_line(items.standard_output, "Brokerage Statements (fitted) | 5EA"))
        << items.standard_output;

    const program_result shown = cli({"mapping", "--software", "cch-axcess", "--mappings", "firm"});
    EXPECT_EQ(lines_of(shown.standard_output).at(0), firm_file.string());
    // firm has no drake.json, so the shipped one is read. The reason names the --mappings folder,
    // not the user's.
    const program_result fallback = cli({"mapping", "--software", "drake", "--mappings", "firm"});
    EXPECT_EQ(lines_of(fallback.standard_output),
              (std::vector<std::string>{
                  shipped_file("drake.json").string(),
                  "the shipped one: the practice's folder " + (elsewhere.path() / "firm").string() +
                      " has no drake.json (--copy puts a copy there to edit)"}));
}

TEST_F(practice_mappings, a_broken_practice_file_is_reported_with_its_path) {
    // Each row puts one broken cch.json where the program looks, replacing the row before.
    const std::filesystem::path practice_file = practice_folder() / "cch.json";
    const struct {
        const char* name;
        std::string content;
        std::string problem;
    } cases[] = {
        {"not JSON", "{\"Wages\": {\"required\": tru}", "not valid JSON: parse error"},
        {"a section without \"required\"", R"({"Wages": {"form_label": "3A"}})",
         "Required value for key 'Wages' does not exist in the mapping"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        write_text(practice_file, row.content);
        const std::string named = practice_file.string() + ": " + row.problem;
        // `items` fails with the problem prefixed by the file's path.
        const program_result items = cli({"items", "--software", "cch-axcess"});
        EXPECT_EQ(items.exit_status, 1);
        EXPECT_NE(items.standard_error.find(named), std::string::npos) << items.standard_error;
        // Without the checklist, the readers themselves meet the file.
        const program_result item_run = run({"--items", "none"});
        EXPECT_EQ(item_run.exit_status, 1);
        EXPECT_NE(item_run.standard_output.find(named), std::string::npos)
            << item_run.standard_output;
        // No list is written when the mapping file cannot be read.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Document Request List.csv"));
    }
}

}  // namespace
}  // namespace sorvanta::testing
