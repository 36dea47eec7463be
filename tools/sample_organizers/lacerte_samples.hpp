// Realistic Lacerte organizers for trying Sorvanta out and for end-to-end
// tests: married and single clients, every kind of page the reader harvests,
// an organizer whose "1" page prints no year (the run's tax year stands in),
// one of an earlier year, one without a "1" page and one of a later year
// (both skipped by a run), and a file name without "-" (no client number).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lacerte_pages.hpp"

namespace sorvanta::samples {

using lacerte_sample = sample_file<lacerte_page>;

// Files named like "Smith-318-Org.pdf".
std::vector<lacerte_sample> lacerte_samples();

// Writes each organizer into the folder (created when missing), its pages
// laid out by the mapping. Throws what build_lacerte_page and the fixture
// writer throw.
void write_lacerte_samples(const mapping_document& mapping,
                           const std::vector<lacerte_sample>& organizers,
                           const std::filesystem::path& folder);

}  // namespace sorvanta::samples
