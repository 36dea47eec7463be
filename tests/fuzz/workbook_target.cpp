#include <unistd.h>

#include <filesystem>

#include "document_list/document_list.hpp"
#include "document_list/output_error.hpp"
#include "fuzz_input_file.hpp"
#include "fuzz_targets.hpp"
#include "organizer_foundations/input_error.hpp"

namespace sorvanta::fuzzing {
namespace {

// Where the document list is written: made once for the whole run, removed
// when the program ends.
class output_folder {
public:
    output_folder()
        : path_(std::filesystem::temp_directory_path() /
                ("sorvanta-fuzz-output-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~output_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    output_folder(const output_folder&) = delete;
    output_folder& operator=(const output_folder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

void read_as_workbook(const std::uint8_t* data, std::size_t size) {
    static fuzz_input_file file(".xlsx");
    static const output_folder folder;
    const std::string& path = file.hold(data, size);
    document_list list;
    table rows({"File Name", "Documents"});
    rows.append_row({"Smith", "W-2: Acme"});
    list.add_row(rows);
    try {
        list.organizer_data_to_excel((folder.path() / "List").string(), table(), false, "xlsx",
                                     path, true);
    } catch (const input_error&) {
        // A workbook that cannot be read, named with its cause.
    } catch (const output_error&) {
        // What Excel cannot hold (a sheet name it refuses, a formula too
        // long), named with the sheet and the cell.
    }
}

}  // namespace sorvanta::fuzzing
