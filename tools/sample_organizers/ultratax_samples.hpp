// Realistic fillable UltraTax organizers for trying Sorvanta out and for
// end-to-end tests: a married couple with W-2s, 1099s, a broker, a business
// over two pages, a rental, K-1s, both summaries and deductions; a single
// farmer without spouse or e-mail; an organizer of a later year that a run
// skips; and a scanned organizer without form fields, which cannot be read.
#pragma once

#include <vector>

#include "ultratax_pages.hpp"

namespace sorvanta::samples {

std::vector<ultratax_sample> ultratax_samples();

}  // namespace sorvanta::samples
