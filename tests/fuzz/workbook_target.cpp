#include <stdexcept>
#include <string_view>

#include "base/file_error.hpp"
#include "base/text_utilities.hpp"
#include "document_list/document_list.hpp"
#include "document_list/output_error.hpp"
#include "fuzz_input_file.hpp"
#include "fuzz_targets.hpp"
#include "support/temporary_directory.hpp"
#include "support/xlsx_inspection.hpp"

namespace sorvanta::fuzzing {
namespace {

constexpr std::string_view part_separator = "\n--part--\n";

std::vector<std::pair<std::string, std::string>> parts_of(std::string_view input) {
    std::vector<std::pair<std::string, std::string>> parts;
    for (const std::string& piece : split(input, part_separator)) {
        const std::size_t line_end = piece.find('\n');
        if (line_end == std::string::npos) {
            parts.emplace_back(piece, "");
        } else {
            parts.emplace_back(piece.substr(0, line_end), piece.substr(line_end + 1));
        }
    }
    return parts;
}

}  // namespace

std::string as_parts_input(const std::vector<std::pair<std::string, std::string>>& parts) {
    std::string input;
    for (const auto& [name, content] : parts) {
        input += (input.empty() ? "" : std::string(part_separator)) + name + "\n" + content;
    }
    return input;
}

void read_as_workbook(const std::uint8_t* data, std::size_t size) {
    static fuzz_input_file file(".xlsx");
    // Where the parts are packed and the document list written; removed
    // when the program ends.
    static const testing::temporary_directory folder;
    std::string path;
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        path = file.hold(data, size);
    } else {
        path = (folder.path() / "parts.xlsx").string();
        try {
            testing::write_zip(path, parts_of({reinterpret_cast<const char*>(data), size}));
        } catch (const std::runtime_error&) {
            return;  // names no archive can hold (empty, or twice): no workbook to read
        }
    }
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
