// make_sample_organizers OUTPUT_FOLDER: writes sample CCH organizers laid out
// by the cch.json beside this program into OUTPUT_FOLDER/cch-axcess and
// OUTPUT_FOLDER/cch-prosystem, and sample Drake, Lacerte and UltraTax
// organizers laid out by drake.json, lacerte.json and ultratax.json into
// OUTPUT_FOLDER/drake, OUTPUT_FOLDER/lacerte and OUTPUT_FOLDER/ultratax, for
// a demonstration run of sorvanta-cli.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "base/text_utilities.hpp"
#include "cch_samples.hpp"
#include "drake_samples.hpp"
#include "lacerte_samples.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"
#include "ultratax_samples.hpp"

namespace {

constexpr const char* usage =
    "usage: make_sample_organizers OUTPUT_FOLDER\n"
    "Writes sample organizers of every tax software into OUTPUT_FOLDER/cch-axcess,\n"
    "cch-prosystem, drake, lacerte and ultratax.\n";

}  // namespace

int main(int argc, char** argv) {
    const std::string argument = argc == 2 ? argv[1] : "";
    if (argument == "-h" || argument == "--help") {
        std::cout << usage;
        return 0;
    }
    // An option is never taken for a folder name.
    if (argc != 2 || argument.starts_with("-")) {
        std::cerr << usage;
        return 2;
    }
    try {
        const std::filesystem::path output_folder(argv[1]);
        // Each set is laid out by its own shipped mapping file, as the readers
        // read it where the practice has no file of its own.
        const auto write = [&](const char* mapping_file, const auto& organizers,
                               const char* folder_name, const auto& write_organizers) {
            const std::filesystem::path folder = output_folder / folder_name;
            write_organizers(sorvanta::load_mapping_file_at(sorvanta::shipped_mapping_directory() /
                                                            mapping_file),
                             organizers, folder);
            std::cout << "Wrote " << organizers.size() << " sample organizers into "
                      << sorvanta::shown_path(folder) << "\n";
        };
        namespace samples = sorvanta::samples;
        const auto write_cch = [](const auto&... arguments) {
            samples::write_sample_organizers(arguments...);
        };
        write("cch.json", samples::cch_axcess_samples(), "cch-axcess", write_cch);
        write("cch.json", samples::cch_prosystem_samples(), "cch-prosystem", write_cch);
        write("drake.json", samples::drake_samples(), "drake", [](const auto&... arguments) {
            samples::write_drake_sample_organizers(arguments...);
        });
        write("lacerte.json", samples::lacerte_samples(), "lacerte",
              [](const auto&... arguments) { samples::write_lacerte_samples(arguments...); });
        write("ultratax.json", samples::ultratax_samples(), "ultratax",
              [](const auto&... arguments) { samples::write_ultratax_samples(arguments...); });
    } catch (const std::exception& failure) {
        std::cerr << "make_sample_organizers: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
