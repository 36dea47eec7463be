/*
 * Builds and writes the run report. The constructor makes one "not read" record per PDF, and after
 * the run the two mark_not_exported overloads and name_mapping_file rewrite those records in
 * place. write_run_report picks the format from the file's extension: a table handed to
 * write_csv_file, or an ordered JSON array written through replaced_file. Both formats carry the
 * same nine fields in the same order, and the record's other members are not written.
 */
#include "run_report.hpp"

#include <nlohmann/json.hpp>

#include "document_list/csv_writer.hpp"
#include "document_list/replaced_file.hpp"
#include "organizer_foundations/input_error.hpp"
#include "organizer_foundations/table.hpp"
#include "organizer_foundations/text_utilities.hpp"

namespace sorvanta {
namespace {

// An absent count gives a default cell, which is the empty field the CSV report shows for a
// missing value.
cell number_cell(const std::optional<long long>& number) {
    return number ? cell::whole_number(*number) : cell();
}

// Both overloads widen their value to long long, so one number_cell and one optional_json serve
// both the int fields and the size_t field.
std::optional<long long> as_number(const std::optional<int>& number) {
    return number ? std::optional<long long>(*number) : std::nullopt;
}

std::optional<long long> as_number(const std::optional<std::size_t>& number) {
    return number ? std::optional<long long>(static_cast<long long>(*number)) : std::nullopt;
}

// Fields follow the header order. Optional text goes through cell's optional constructor and
// counts go through number_cell, so every absent value becomes an empty field.
table report_table(const std::vector<organizer_record>& records) {
    table rows({"File Name", "Outcome", "Year", "Client Number", "Pages", "Recognised Pages",
                "Documents", "Error", "Mapping File"});
    for (const organizer_record& record : records) {
        rows.append_row(
            {record.file_name, record.outcome, cell(record.year), cell(record.client_number),
             number_cell(as_number(record.pages)), number_cell(as_number(record.recognised_pages)),
             number_cell(as_number(record.documents)), record.error, record.mapping_file});
    }
    return rows;
}

nlohmann::ordered_json optional_json(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json();
}

nlohmann::ordered_json optional_json(const std::optional<long long>& number) {
    return number ? nlohmann::ordered_json(*number) : nlohmann::ordered_json();
}

// ordered_json keeps keys in insertion order, so each object lists its fields in the CSV column
// order rather than alphabetically.
std::string report_json(const std::vector<organizer_record>& records) {
    nlohmann::ordered_json report = nlohmann::ordered_json::array();
    for (const organizer_record& record : records) {
        report.push_back({{"file_name", record.file_name},
                          {"outcome", record.outcome},
                          {"year", optional_json(record.year)},
                          {"client_number", optional_json(record.client_number)},
                          {"pages", optional_json(as_number(record.pages))},
                          {"recognised_pages", optional_json(as_number(record.recognised_pages))},
                          {"documents", optional_json(as_number(record.documents))},
                          {"error", record.error},
                          {"mapping_file", record.mapping_file}});
    }
    // A file name that is not UTF-8 is written repaired, as everywhere else.
    return report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

// Each record starts with only its file name set and outcome "not read". A run that stops early
// therefore leaves the rest showing "not read", and record(index) reaches them by this same
// position.
run_report::run_report(const std::vector<std::string>& pdf_files) {
    for (const std::string& pdf_file : pdf_files) {
        organizer_record record;
        record.file_name = pdf_file;
        records_.push_back(std::move(record));
    }
}

// Only records still marked "exported" change. Failed, skipped, no-documents and not-read records
// keep their own outcome and error, while a changed record's error is overwritten by the reason.
void run_report::mark_not_exported(const std::string& reason) {
    for (organizer_record& record : records_) {
        if (record.outcome == organizer_outcome::exported) {
            record.outcome = organizer_outcome::not_exported;
            record.error = reason;
        }
    }
}

void run_report::mark_not_exported(const std::string& reason,
                                   const std::set<std::string>& unwritten_file_names) {
    for (organizer_record& record : records_) {
        if (record.outcome == organizer_outcome::exported &&
            unwritten_file_names.contains(without_last_extension(record.file_name))) {
            record.outcome = organizer_outcome::not_exported;
            record.error = reason;
        }
    }
}

// Overwrites mapping_file in every record, even with an empty name, so all records always agree.
void run_report::name_mapping_file(const std::string& mapping_file) {
    for (organizer_record& record : records_) {
        record.mapping_file = mapping_file;
    }
}

void write_run_report(const std::filesystem::path& file,
                      const std::vector<organizer_record>& records) {
    // The extension is lowercased first, so "report.CSV" picks CSV and "report.Json" picks JSON. A
    // path with no extension falls to the error branch.
    const std::string extension = to_ascii_lower(path_as_utf8(file.extension()));
    if (extension == ".csv") {
        write_csv_file(file, report_table(records), false);
    } else if (extension == ".json") {
        // The JSON text goes through replaced_file and takes effect only at commit. An exception
        // from write skips the commit.
        replaced_file written(file);
        written.write(report_json(records));
        written.commit();
    } else {
        // Thrown before anything is written, so an unsupported extension leaves no file behind.
        throw input_error(path_as_utf8(file), "a run report is written as .csv or .json");
    }
}

}  // namespace sorvanta
