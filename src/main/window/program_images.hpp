// The logo and the window icon, found among the program's own files (beside
// it in a build tree, in share/sorvanta when installed; never in the working
// directory, which the folder choice changes).
#pragma once

#include <QPixmap>
#include <filesystem>

namespace sorvanta {

std::filesystem::path logo_image_path();  // assets/VTO-Logo-V2-transparency.png
std::filesystem::path icon_image_path();  // assets/VTO-windows-icon-16x16.ico

// Throws std::runtime_error naming the file when it is missing or no image.
QPixmap load_program_image(const std::filesystem::path& path);

}  // namespace sorvanta
