// make_sample_organizers OUTPUT_FOLDER: writes sample CCH organizers laid out
// by the cch.json beside this program into OUTPUT_FOLDER/cch-axcess and
// OUTPUT_FOLDER/cch-prosystem, and sample Drake organizers laid out by
// drake.json into OUTPUT_FOLDER/drake, for a demonstration run of
// sorvanta-cli.
#include <exception>
#include <filesystem>
#include <iostream>

#include "cch_samples.hpp"
#include "drake_samples.hpp"
#include "organizer_foundations/mapping_file.hpp"
#include "organizer_foundations/text_utilities.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sample_organizers OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path output_folder(argv[1]);
        const sorvanta::mapping_document mapping = sorvanta::load_mapping_file("cch.json");
        const auto write = [&](const auto& organizers, const char* folder_name) {
            const std::filesystem::path folder = output_folder / folder_name;
            sorvanta::samples::write_sample_organizers(mapping, organizers, folder);
            std::cout << "Wrote " << organizers.size() << " sample organizers into "
                      << sorvanta::path_as_utf8(folder) << "\n";
        };
        write(sorvanta::samples::cch_axcess_samples(), "cch-axcess");
        write(sorvanta::samples::cch_prosystem_samples(), "cch-prosystem");
        const std::filesystem::path drake_folder = output_folder / "drake";
        const auto drake_organizers = sorvanta::samples::drake_samples();
        sorvanta::samples::write_drake_sample_organizers(sorvanta::load_mapping_file("drake.json"),
                                                         drake_organizers, drake_folder);
        std::cout << "Wrote " << drake_organizers.size() << " sample organizers into "
                  << sorvanta::path_as_utf8(drake_folder) << "\n";
    } catch (const std::exception& failure) {
        std::cerr << "make_sample_organizers: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
