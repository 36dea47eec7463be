/*
 * Builds the logo and icon paths under the program's files directory and loads an image from a
 * path, throwing a message naming the file when loading fails.
 */
#include "window/program_images.hpp"

#include <stdexcept>

#include "base/program_location.hpp"

namespace sorvanta {

std::filesystem::path logo_image_path() {
    return program_files_directory() / "assets" / "VTO-Logo-V2-transparency.png";
}

std::filesystem::path icon_image_path() {
    return program_files_directory() / "assets" / "VTO-windows-icon-16x16.ico";
}

QPixmap load_program_image(const std::filesystem::path& path) {
    QPixmap image;
    // load returns false both for a missing file and for one it cannot decode, so one message
    // covers both.
    if (!image.load(QString::fromStdString(path.string()))) {
        throw std::runtime_error("Cannot load the image " + path.string() +
                                 ": the file is missing or is not an image");
    }
    return image;
}

}  // namespace sorvanta
