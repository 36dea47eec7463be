// Where the program's own files are: the mapping files and the images lie
// beside the executable in a build tree, and in the shared data folder of an
// installed program; never relative to the working directory (the folder
// choice changes that to the organizer folder).
#pragma once

#include <filesystem>

namespace sorvanta {

// The directory that holds the running executable.
std::filesystem::path program_directory();

// The directory that holds the program's own "mappings" and "assets": the
// program's directory when they were copied beside it (a build tree), else
// the installed layout's shared data folder, "../share/sorvanta" from it.
std::filesystem::path program_files_directory();

}  // namespace sorvanta
