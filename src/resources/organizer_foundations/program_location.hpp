// Where the program's own files are: the mapping files and the images lie
// beside the executable, never relative to the working directory (the folder
// choice changes that to the organizer folder).
#pragma once

#include <filesystem>

namespace sorvanta {

// The directory that holds the running executable.
std::filesystem::path program_directory();

}  // namespace sorvanta
