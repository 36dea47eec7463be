// Realistic fillable Drake organizers for trying Sorvanta out and for
// end-to-end tests, laid out by drake.json: married and single clients, a
// client without a spouse, continuation pages printed with "C_" in place of
// "S_", a cover page without a form label, file names of six and more "_"
// pieces, and an organizer of a later year that a run skips.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "drake_pages.hpp"

namespace sorvanta::samples {

struct drake_sample_organizer {
    std::string file_name;
    std::vector<drake_page> pages;
};

std::vector<drake_sample_organizer> drake_samples();

// Writes each organizer into the folder (created when missing). Throws what
// build_drake_organizer and the fixture writer throw.
void write_drake_sample_organizers(const mapping_document& mapping,
                                   const std::vector<drake_sample_organizer>& organizers,
                                   const std::filesystem::path& folder);

}  // namespace sorvanta::samples
