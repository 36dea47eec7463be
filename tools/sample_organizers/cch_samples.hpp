// Realistic CCH organizers for trying Sorvanta out and for end-to-end tests:
// an Axcess folder and a ProSystem folder, each with married and single
// clients, an organizer without a "3" page (so the file name supplies the
// client number and year) and one of a later year that a run skips.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cch_pages.hpp"

namespace sorvanta::samples {

using sample_organizer = sample_file<cch_page>;

// Files named like "2024 X318 Smith.pdf".
std::vector<sample_organizer> cch_axcess_samples();
// Files named like "24I_318_Smith.pdf".
std::vector<sample_organizer> cch_prosystem_samples();

// Writes each organizer into the folder (created when missing), its pages
// laid out by the mapping. Throws what build_cch_page and the fixture
// writer throw.
void write_sample_organizers(const mapping_document& mapping,
                             const std::vector<sample_organizer>& organizers,
                             const std::filesystem::path& folder);

}  // namespace sorvanta::samples
