// The organizer folder as a run sees it: the PDF files it lists and the
// conversions between the UTF-8 texts the run keeps and file system paths.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sorvanta {

// A path from a UTF-8 text, and back; paths never pass through the local
// 8-bit code page.
std::filesystem::path path_from_utf8(std::string_view text);
std::string utf8_from_path(const std::filesystem::path& path);

// The names (no folder) of the entries of organizer_location whose lower-cased
// names end in ".pdf", in the order the file system lists them: no sorting and
// no descent into subfolders. Made afresh on every call. Throws input_error
// naming the folder when it cannot be listed.
std::vector<std::string> list_pdf_files(const std::string& organizer_location);

}  // namespace sorvanta
