// The fuzz targets in the normal build: every seed, and deterministic
// mutations of it (bytes changed, cut off, repeated), must end in the
// system's own errors or a result. A short stand-in for the fuzzing runs of
// scripts/fuzz, so that the targets keep building and the sanitizer build
// runs them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_seeds.hpp"
#include "fuzz_targets.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta::fuzzing {
namespace {

using target = std::function<void(const std::uint8_t*, std::size_t)>;

std::vector<std::string> files_in(const std::filesystem::path& folder) {
    std::vector<std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        contents.push_back(testing::read_file(entry.path()));
    }
    return contents;
}

// The index-th mutation of a seed: one of a few kinds, at a place that moves
// through the file.
std::string mutated(const std::string& seed, std::size_t index) {
    std::string bytes = seed;
    const std::size_t place = (index * 7919 + 13) % bytes.size();
    switch (index % 4) {
        case 0:
            bytes[place] = static_cast<char>(bytes[place] ^ (1 << (index % 8)));
            break;
        case 1:
            bytes.resize(place);
            break;
        case 2:
            bytes.replace(place, 1,
                          std::string(1 + index % 5, static_cast<char>("0\xFF<9/"[index % 5])));
            break;
        default:
            bytes.insert(place, bytes.substr(place, 64));
            break;
    }
    return bytes;
}

void replay(const std::vector<std::string>& seeds, const target& run) {
    constexpr std::size_t mutations_per_seed = 200;
    for (std::size_t seed = 0; seed < seeds.size(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto run_bytes = [&run](const std::string& bytes) {
            run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        };
        run_bytes(seeds[seed]);
        run_bytes("");
        for (std::size_t index = 0; index < mutations_per_seed; ++index) {
            SCOPED_TRACE("mutation " + std::to_string(index));
            run_bytes(mutated(seeds[seed], index));
        }
    }
}

class fuzz_replay : public ::testing::Test {
protected:
    void SetUp() override { write_fuzz_seeds(folder.path() / "pdf", folder.path() / "workbook"); }

    testing::temporary_directory folder;
};

TEST_F(fuzz_replay, pdf_seeds_and_their_mutations) {
    const auto seeds = files_in(folder.path() / "pdf");
    ASSERT_EQ(seeds.size(), 7u);
    replay(seeds, read_as_pdf);
}

TEST_F(fuzz_replay, workbook_seeds_and_their_mutations) {
    const auto seeds = files_in(folder.path() / "workbook");
    ASSERT_EQ(seeds.size(), 3u);
    ::testing::internal::CaptureStdout();  // warnings about empty sheets
    replay(seeds, read_as_workbook);
    ::testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace sorvanta::fuzzing
