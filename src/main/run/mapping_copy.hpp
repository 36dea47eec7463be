// A practice's own copy of a shipped mapping file, to fit to its organizers.
#pragma once

#include <filesystem>
#include <string_view>

namespace sorvanta {

// Copies the shipped mapping file file_name ("cch.json") into the practice's
// folder (mapping_location.hpp), creating the folder, and returns the
// copy's path; from then on the readers use the copy. The copy is written
// completely or not at all. Refuses a file that the folder already has, with
// input_error naming it: a practice's fitted mapping is never overwritten.
// Throws input_error when there is no practice folder or the shipped file
// cannot be read, and output_error when the copy cannot be written.
std::filesystem::path copy_shipped_mapping_file(std::string_view file_name);

}  // namespace sorvanta
