/*
 * Copies a reader's shipped mapping file into the practice's mapping folder so that the practice
 * can edit its own copy. The steps run in order: find the practice folder, refuse if the
 * practice's own file is already in use, read the shipped content, create the folder, then write
 * the copy as a new file.
 */
#include "run/mapping_copy.hpp"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "base/file_error.hpp"
#include "base/platform.hpp"
#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "document_list/output_error.hpp"
#include "document_list/replaced_file.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"

namespace sorvanta {
namespace {

// Reads the whole file in binary mode, so its bytes, line endings included, are copied unchanged.
std::string shipped_content(const std::filesystem::path& shipped_file) {
    std::ifstream in(shipped_file, std::ios::binary);
    if (!in) {
        throw input_error(shown_path(shipped_file), "the shipped mapping file cannot be read");
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::filesystem::path copy_shipped_mapping_file(std::string_view file_name) {
    const auto practice_directory = practice_mapping_directory();
    if (!practice_directory) {
        throw input_error(std::string(file_name),
                          "there is no folder for the practice's mapping files: " +
                              std::string(platform::missing_settings_folder_reason()));
    }
    const std::filesystem::path copy = *practice_directory / path_from_utf8(file_name);
    const mapping_file_location in_use = mapping_file_in_use(file_name);
    // Any origin other than the practice's is read below as the shipped content.
    if (in_use.origin == mapping_origin::practice) {
        throw input_error(shown_path(copy),
                          "the practice's mapping file is already there; edit it, or move it "
                          "away to copy the shipped one again");
    }
    // The content is read before any folder is created, so an unreadable shipped file leaves
    // nothing behind.
    const std::string content = shipped_content(in_use.path);
    std::error_code error;
    std::filesystem::create_directories(*practice_directory, error);
    if (error) {
        throw output_error(shown_path(*practice_directory),
                           "the folder cannot be created: " + error.message());
    }
    // A copy made meanwhile (by another run of --copy, or by hand) is never
    // replaced.
    replaced_file written(copy);
    written.write(content);
    written.commit_as_new();
    return copy;
}

}  // namespace sorvanta
