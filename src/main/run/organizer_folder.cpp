/*
 * Lists a folder's PDF entries and makes the folder the working directory, turning each file
 * system error code into an input_error that names the folder and carries the system's message.
 */
#include "run/organizer_folder.hpp"

#include <system_error>

#include "base/file_error.hpp"
#include "base/text_utilities.hpp"

namespace sorvanta {

std::vector<std::string> list_pdf_files(const std::string& organizer_location) {
    const auto cannot_list = [&](const std::error_code& error) {
        return input_error(organizer_location, "cannot list the folder: " + error.message());
    };
    std::error_code error;
    std::filesystem::directory_iterator entry(path_from_utf8(organizer_location), error);
    if (error) {
        throw cannot_list(error);
    }
    std::vector<std::string> pdf_files;
    // Advancing with increment(error) rather than ++ reports a failure through error instead of
    // throwing; whether or not a failed step leaves the iterator at its end, the check at the
    // loop's top or the one after it catches it.
    for (; entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (error) {
            throw cannot_list(error);
        }
        std::string name = utf8_from_path(entry->path().filename());
        // Only the test is lower-cased: "Report.PDF" passes and is listed as "Report.PDF".
        if (to_ascii_lower(name).ends_with(".pdf")) {
            pdf_files.push_back(std::move(name));
        }
    }
    if (error) {
        throw cannot_list(error);
    }
    return pdf_files;
}

void make_current_folder(const std::string& organizer_location) {
    std::error_code error;
    std::filesystem::current_path(path_from_utf8(organizer_location), error);
    if (error) {
        throw input_error(organizer_location,
                          "cannot be made the current folder: " + error.message());
    }
}

}  // namespace sorvanta
