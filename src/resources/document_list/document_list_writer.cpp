// organizer_data_to_excel: the open test, the choice of table and the file
// written as a whole.
#include <filesystem>
#include <fstream>

#include "csv_writer.hpp"
#include "document_list.hpp"
#include "organizer_foundations/utf8_path.hpp"
#include "output_workbook.hpp"
#include "replaced_file.hpp"
#include "workbook_reader.hpp"

namespace sorvanta {
namespace {

// An existing target that cannot be opened for appending is held open by
// another program (Excel holds its files so); a missing target passes.
bool is_held_open(const std::filesystem::path& target) {
    std::error_code ignored;
    if (!std::filesystem::exists(target, ignored)) {
        return false;
    }
    std::ofstream probe(target, std::ios::app | std::ios::binary);
    return !probe.is_open();
}

}  // namespace

std::optional<std::string> document_list::organizer_data_to_excel(
    const std::string& file_path, const table& override_table, bool index,
    const std::string& file_type, const std::string& extra_sheets, bool bold_labels) const {
    const bool csv = file_type == "csv";
    const std::string target_name = file_path + (csv ? ".csv" : ".xlsx");
    const std::filesystem::path target = path_from_utf8(target_name);
    if (is_held_open(target)) {
        return std::string(file_open_message);
    }
    const bool has_override = override_table.row_count() > 0 && override_table.column_count() > 0;
    const table& rows = has_override ? override_table : documents_;
    if (csv) {
        write_csv_file(target, rows, index);
        return std::nullopt;
    }
    // Read before anything is written: an unreadable workbook leaves no trace.
    const auto sheets =
        extra_sheets.empty() ? std::vector<workbook_sheet>() : read_workbook(extra_sheets);
    replaced_file output(target);
    write_document_list_workbook(output.temporary_path(), target_name, rows, index, sheets,
                                 bold_labels);
    output.commit();
    return std::nullopt;
}

}  // namespace sorvanta
