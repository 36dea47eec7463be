// The Debian package as apt would install it: extracted into a root of its
// own, its sorvanta-cli runs the sample organizers with the mapping files it
// carries, and writes the lists that the build tree's program writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/program_location.hpp"
#include "base/program_version.hpp"
#include "run/run_options.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta::testing {
namespace {

// The packages scripts/package put in the build tree's package folder:
// sorvanta_{version}_{architecture}.deb, of any version.
std::vector<std::filesystem::path> built_packages() {
    std::vector<std::filesystem::path> packages;
    // The error_code overload makes a missing package folder give an empty list instead of
    // throwing, so the suite then skips rather than fails.
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(SORVANTA_PACKAGE_DIRECTORY, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("sorvanta_") && name.ends_with(".deb")) {
            packages.push_back(entry.path());
        }
    }
    return packages;
}

// The package of this build's version. A package of another version beside
// it means the package and the programs disagree on their version: a fault,
// not a reason to skip.
std::optional<std::filesystem::path> built_package() {
    // The trailing "_" keeps version 1.2 from matching a package of version 1.20.
    const std::string prefix = std::string("sorvanta_") + program_version + "_";
    const auto packages = built_packages();
    for (const auto& package : packages) {
        if (package.filename().string().starts_with(prefix)) {
            return package;
        }
    }
    // Reached only when no package matched; an empty folder reports nothing here and returns
    // nullopt, which makes every test skip.
    for (const auto& package : packages) {
        ADD_FAILURE() << package << " is not of this build's version " << program_version;
    }
    return std::nullopt;
}

// The package extracted once, and the sample organizers of every reader.
class extracted_package : public ::testing::Test {
protected:
    // Runs once for the whole suite; with no package, root_ stays null and SetUp skips each test.
    static void SetUpTestSuite() {
        const auto package = built_package();
        if (!package) {
            return;
        }
        root_ = new temporary_directory;
        // dpkg-deb -x only unpacks the package's files under root_, without running its scripts or
        // registering it.
        const program_result extracted = run_program(
            "/usr/bin/dpkg-deb", {"-x", package->string(), root_->path().string()}, root_->path());
        ASSERT_EQ(extracted.exit_status, 0) << extracted.standard_error;
        samples_ = new temporary_directory;
        // The build tree's sample program writes one folder per software into samples_, which each
        // run copies from below.
        const program_result written = run_program(program_directory() / "make_sample_organizers",
                                                   {samples_->location()}, samples_->path());
        ASSERT_EQ(written.exit_status, 0) << written.standard_error;
    }
    // The pointers are reset to null so a repeated run of the suite starts from the same state.
    static void TearDownTestSuite() {
        delete root_;
        delete samples_;
        root_ = nullptr;
        samples_ = nullptr;
    }

    void SetUp() override {
        if (root_ == nullptr) {
            GTEST_SKIP() << "No package in " << SORVANTA_PACKAGE_DIRECTORY
                         << ": scripts/package builds it";
        }
    }

    // Package paths are taken under usr, e.g. "bin/sorvanta" becomes <root>/usr/bin/sorvanta.
    static std::filesystem::path installed(const std::string& relative_path) {
        return root_->path() / "usr" / relative_path;
    }

    // A program with a user who has no mapping files of their own.
    program_result run(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments) const {
        // The working directory is elsewhere, which is where a run's report lands, and standard
        // error goes to a file.
        return run_program(program, arguments, elsewhere.path(), standard_error_kind::file,
                           {{"XDG_CONFIG_HOME", configuration.path().string()}});
    }

    // Static because SetUpTestSuite is static and runs before any test object exists; every test
    // of the suite shares them.
    static temporary_directory* root_;
    static temporary_directory* samples_;
    // Fresh for each test, so no test sees another's configuration or reports.
    temporary_directory configuration;
    temporary_directory elsewhere;
};

temporary_directory* extracted_package::root_ = nullptr;
temporary_directory* extracted_package::samples_ = nullptr;

TEST_F(extracted_package, lays_out_the_programs_and_their_files) {
    const char* const laid_out[] = {
        "bin/sorvanta",
        "bin/sorvanta-cli",
        "share/sorvanta/mappings/cch.json",
        "share/sorvanta/mappings/drake.json",
        "share/sorvanta/mappings/lacerte.json",
        "share/sorvanta/mappings/ultratax.json",
        "share/sorvanta/assets/VTO-Logo-V2-transparency.png",
        "share/sorvanta/assets/VTO-windows-icon-16x16.ico",
        "share/applications/sorvanta.desktop",
        "share/icons/hicolor/16x16/apps/sorvanta.png",
        "share/icons/hicolor/48x48/apps/sorvanta.png",
        "share/icons/hicolor/256x256/apps/sorvanta.png",
        "share/man/man1/sorvanta.1.gz",
        "share/man/man1/sorvanta-cli.1.gz",
        "share/doc/sorvanta/copyright",
        "share/doc/sorvanta/changelog.gz",
    };
    for (const char* relative_path : laid_out) {
        EXPECT_TRUE(std::filesystem::is_regular_file(installed(relative_path))) << relative_path;
    }
    const std::string desktop_entry = read_file(installed("share/applications/sorvanta.desktop"));
    // The surrounding newlines make each key match only as a whole line, not as part of a longer
    // value.
    EXPECT_NE(desktop_entry.find("\nExec=sorvanta\n"), std::string::npos) << desktop_entry;
    EXPECT_NE(desktop_entry.find("\nIcon=sorvanta\n"), std::string::npos) << desktop_entry;
    EXPECT_NE(desktop_entry.find("\nCategories=Office;\n"), std::string::npos) << desktop_entry;
    // Nothing beside the programs: they find their files in share/sorvanta.
    EXPECT_FALSE(std::filesystem::exists(installed("bin/mappings")));
}

TEST_F(extracted_package, its_programs_start) {
    const program_result help = run(installed("bin/sorvanta"), {"--help"});
    EXPECT_EQ(help.exit_status, 0) << help.standard_error;
    EXPECT_NE(help.standard_output.find("Veltrino Sorvanta"), std::string::npos);
    const program_result version = run(installed("bin/sorvanta-cli"), {"--version"});
    // The version line must match exactly, newline included.
    EXPECT_EQ(version.standard_output, std::string("sorvanta-cli ") + program_version + "\n");
}

TEST_F(extracted_package, runs_the_samples_with_its_own_mapping_files) {
    const std::pair<std::string, std::string> cases[] = {
        {"cch-axcess", "cch.json"},  {"cch-prosystem", "cch.json"}, {"drake", "drake.json"},
        {"lacerte", "lacerte.json"}, {"ultratax", "ultratax.json"},
    };
    for (const auto& [software, file_name] : cases) {
        SCOPED_TRACE(software);
        const std::filesystem::path packaged_mapping =
            installed("share/sorvanta/mappings/" + file_name);
        const program_result shown =
            run(installed("bin/sorvanta-cli"), {"mapping", "--software", software});
        EXPECT_EQ(shown.exit_status, 0) << shown.standard_error;
        // The first line of the output must be the packaged mapping's path, followed by "the
        // shipped one: ".
        EXPECT_TRUE(
            shown.standard_output.starts_with(packaged_mapping.string() + "\nthe shipped one: "))
            << shown.standard_output;

        // The same folder through the packaged program and the build tree's.
        temporary_directory folder;
        std::filesystem::copy(samples_->path() / software, folder.path());
        // Distinct prefixes keep the two runs from overwriting each other's list and report in the
        // shared folder; --no-timestamp keeps the file names fixed.
        const auto arguments = [&](const std::string& name) {
            return std::vector<std::string>{
                "run",         "--software", software,         "--folder",    folder.location(),
                "--file-type", "csv",        "--no-timestamp", "--quiet",     "--keep-going",
                "--prefix",    name,         "--report",       name + ".json"};
        };
        const program_result packaged_run =
            run(installed("bin/sorvanta-cli"), arguments("Packaged"));
        const program_result built_run =
            run(program_directory() / "sorvanta-cli", arguments("Built"));
        // Only equality is required, not a zero status, so both programs must succeed or fail
        // alike on the samples.
        EXPECT_EQ(packaged_run.exit_status, built_run.exit_status) << packaged_run.standard_output;
        const std::string packaged_list = read_file(folder.path() / "Packaged.csv");
        // Without this check, two empty lists would pass the comparison below.
        EXPECT_NE(packaged_list, "");
        EXPECT_EQ(packaged_list, read_file(folder.path() / "Built.csv"));

        // The report is read from elsewhere, the run's working directory, while the list lands in
        // the copied folder.
        const auto report = nlohmann::json::parse(read_file(elsewhere.path() / "Packaged.json"));
        // Asserting a non-empty report makes the loop check at least one record.
        ASSERT_FALSE(report.empty());
        for (const auto& record : report) {
            EXPECT_EQ(record.at("mapping_file"), packaged_mapping.string());
        }
    }
}

}  // namespace
}  // namespace sorvanta::testing
