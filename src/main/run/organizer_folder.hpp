// The organizer folder as a run sees it: the PDF files it lists and the
// conversions between the UTF-8 texts the run keeps and file system paths.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8_path.hpp"

namespace sorvanta {

// The names (no folder) of the entries of organizer_location whose lower-cased
// names end in ".pdf", in the order the file system lists them: no sorting and
// no descent into subfolders. Made afresh on every call. Throws input_error
// naming the folder when it cannot be listed.
std::vector<std::string> list_pdf_files(const std::string& organizer_location);

// Makes the organizer folder the current directory, where the support log
// is written. Throws input_error naming the folder and the system's reason
// when it cannot be.
void make_current_folder(const std::string& organizer_location);

}  // namespace sorvanta
