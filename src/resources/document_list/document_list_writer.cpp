// organizer_data_to_excel: the open test, the choice of table and the file
// written as a whole.
#include <filesystem>
#include <system_error>

#include "base/platform.hpp"
#include "base/utf8_path.hpp"
#include "document_list/csv_writer.hpp"
#include "document_list/document_list.hpp"
#include "document_list/output_error.hpp"
#include "document_list/output_workbook.hpp"
#include "document_list/replaced_file.hpp"
#include "document_list/workbook_reader.hpp"

namespace sorvanta {
namespace {

// Whether a spreadsheet program has the file open: while it does, it keeps
// a lock file beside it, LibreOffice ".~lock.{name}#", Microsoft Office
// "~${name}". (On Linux nothing else tells; on Windows the program also
// holds the file itself.)
bool spreadsheet_lock_file_stands(const std::filesystem::path& target) {
    const std::string name = utf8_from_path(target.filename());
    for (const std::string& lock_name : {".~lock." + name + "#", "~$" + name}) {
        std::error_code error;
        if (std::filesystem::exists(target.parent_path() / path_from_utf8(lock_name), error)) {
            return true;
        }
    }
    return false;
}

// The open test. An existing target that a spreadsheet program has open
// gives the file-open text. Anything else that keeps the target from being
// written is an output_error with the cause: a read-only file, a directory
// or a device in its place (which is never opened: a FIFO would block), a
// full disk. A missing target passes.
std::optional<std::string> open_test(const std::filesystem::path& target,
                                     const std::string& target_name) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    if (error || !std::filesystem::exists(status)) {
        return std::nullopt;
    }
    if (spreadsheet_lock_file_stands(target)) {
        return std::string(file_open_message);
    }
    if (std::filesystem::is_directory(status)) {
        throw output_error(target_name, "cannot be written: it is a directory");
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw output_error(target_name, "cannot be written: it is not a regular file");
    }
    const platform::write_probe probe = platform::probe_writing(target);
    const std::string cause = std::generic_category().message(probe.error_number);
    switch (probe.access) {
        case platform::write_access::granted:
            return std::nullopt;
        case platform::write_access::held_by_another_program:
            return std::string(file_open_message);
        case platform::write_access::read_only:
            throw output_error(target_name,
                               "the file is read-only (" + cause +
                                   "): make it writable, or move it away, and run again");
        case platform::write_access::refused:
            break;
    }
    throw output_error(target_name, "cannot be written: " + cause);
}

}  // namespace

std::optional<std::string> document_list::organizer_data_to_excel(
    const std::string& file_path, const table& override_table, bool index,
    const std::string& file_type, const std::string& extra_sheets, bool bold_labels) const {
    const bool csv = file_type == "csv";
    const std::string target_name = output_file_name(file_path, file_type);
    const std::filesystem::path target = path_from_utf8(target_name);
    if (auto refused = open_test(target, target_name)) {
        return refused;
    }
    const bool has_override = override_table.row_count() > 0 && override_table.column_count() > 0;
    const table& rows = has_override ? override_table : documents_;
    if (csv) {
        write_csv_file(target, rows, index);
    } else {
        // Read before anything is written: an unreadable workbook leaves no
        // trace.
        const auto sheets =
            extra_sheets.empty() ? std::vector<workbook_sheet>() : read_workbook(extra_sheets);
        replaced_file output(target);
        write_document_list_workbook(output.temporary_path(), target_name, rows, index, sheets,
                                     bold_labels);
        output.commit();
    }
    // Where a list is written, the private folders of killed runs' writers go.
    remove_abandoned_writes(target.parent_path().empty() ? std::filesystem::path(".")
                                                         : target.parent_path());
    return std::nullopt;
}

}  // namespace sorvanta
