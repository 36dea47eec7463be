#include "document_list/document_list.hpp"
#include "document_list/output_error.hpp"
#include "fuzz_input_file.hpp"
#include "fuzz_targets.hpp"
#include "organizer_foundations/input_error.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta::fuzzing {

void read_as_workbook(const std::uint8_t* data, std::size_t size) {
    static fuzz_input_file file(".xlsx");
    // Where the document list is written; removed when the program ends.
    static const testing::temporary_directory folder;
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
