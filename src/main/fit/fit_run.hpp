// Fitting a mapping file to a folder: the organizers are read as a run reads
// them (the same reader constructions, with every request item ticked, the
// same page processing and year test, the same read-ahead and reading
// limits) while a mapping_fit_recorder listens; no list is written. The
// organizers that a run would put in its list are added up; the others are
// named with the reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fit/mapping_fit.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"
#include "run/run_observer.hpp"
#include "run/run_options.hpp"

namespace sorvanta {

// "fitted": its pages are added up; the other outcomes are the run report's
// ("skipped: later year", "skipped: no year", "failed").
inline constexpr const char* fitted_outcome = "fitted";

struct fitted_organizer {
    std::string file_name;  // as listed in the folder
    std::string outcome = fitted_outcome;
    std::optional<std::string> year;
    std::string error;    // why it failed, naming the file
    std::string problem;  // what was wrong with a file that could be read; empty when sound
};

struct mapping_fit_result {
    std::string tax_software;
    std::string organizer_location;  // the folder, ending in "/"
    std::string mapping_path;        // UTF-8, forward slashes
    mapping_origin mapping_file_origin = mapping_origin::shipped;
    mapping_fit_tally tally;
    // Every PDF of the folder, in the order the folder lists them.
    std::vector<fitted_organizer> organizers;
};

// Reads the folder's organizers with the reader of options.tax_software and
// adds up how its mapping file fits them. Uses options' tax software,
// organizer location, tax year, jobs and reading limits; the selection of
// request items is every item of the software's checklist, so that the
// fields of every section are read. Progress goes to observer as a run's
// does ("Processing 3 of 20: Smith.pdf" and the readers' page progress),
// on the calling thread. A file that cannot be read or processed is
// recorded as failed and the others are read. Throws input_error for a
// folder that cannot be listed or a mapping file that cannot be loaded or
// is malformed, and std::invalid_argument for a software that reads no
// mapping file (GoSystem).
mapping_fit_result fit_mapping_to_folder(const run_options& options, run_observer& observer);

// Whether the result needs the user's eye: an organizer failed or is
// damaged, no page of the folder was recognised, a field looks moved or a
// form field's value is read by no field.
bool fit_needs_attention(const mapping_fit_result& result);

}  // namespace sorvanta
