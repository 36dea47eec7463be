/*
 * Chooses the report's form from the file's extension and calls only the matching producer, so
 * rows or JSON text are built just for the form that is written.
 */
#include "report_file.hpp"

#include "document_list/csv_writer.hpp"
#include "document_list/replaced_file.hpp"
#include "organizer_foundations/input_error.hpp"
#include "organizer_foundations/table.hpp"
#include "organizer_foundations/text_utilities.hpp"

namespace sorvanta {

void write_report_file(const std::filesystem::path& file, std::string_view report_name,
                       const std::function<table()>& make_rows,
                       const std::function<std::string()>& make_json) {
    // Lowering the extension lets "REPORT.CSV" and "report.Json" match; a file with no extension
    // falls to the error branch.
    const std::string extension = to_ascii_lower(shown_path(file.extension()));
    if (extension == ".csv") {
        write_csv_file(file, make_rows(), false);
    } else if (extension == ".json") {
        replaced_file written(file);
        written.write(make_json());
        written.commit();
    } else {
        throw input_error(shown_path(file),
                          std::string(report_name) + " is written as .csv or .json");
    }
}

}  // namespace sorvanta
