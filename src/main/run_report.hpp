// The run report: what became of each PDF of the folder in one processing
// run, in run order. It answers what a practice asks after every run: which
// organizers did not make it into the list, and why.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "organizer_foundations/pdf_document.hpp"

namespace sorvanta {

namespace organizer_outcome {
// Its rows are in the document list that was written.
inline constexpr const char* exported = "exported";
// Read and of the tax year, but nothing to request (in the layouts that
// give no row for such an organizer).
inline constexpr const char* no_documents = "no documents";
inline constexpr const char* skipped_later_year = "skipped: later year";
inline constexpr const char* skipped_no_year = "skipped: no year";
inline constexpr const char* failed = "failed";
// Read, but the run wrote no list: another file failed, or the output file
// could not be written.
inline constexpr const char* not_exported = "not exported";
// The run ended before it came to the file.
inline constexpr const char* not_read = "not read";
}  // namespace organizer_outcome

struct organizer_record {
    std::string file_name;  // as listed in the folder
    std::string outcome = organizer_outcome::not_read;
    std::optional<std::string> year;
    std::optional<std::string> client_number;
    std::optional<int> pages;
    std::optional<int> recognised_pages;
    std::optional<std::size_t> documents;
    std::string error;  // why it failed or was not exported
    // The mapping file the run read, the same in every record; empty when
    // the software reads none.
    std::string mapping_file;
    // What was wrong with the file of an organizer that could be read
    // ("repaired: some pages may be missing", "page 2 could not be read:
    // ..."); empty for a sound one. A record with a problem is damaged.
    std::string problem;
    // An exported organizer whose rows name no taxpayer e-mail, which a mail
    // merge needs; the window points it out (the report files leave it out).
    bool without_taxpayer_email = false;

    bool damaged() const { return !problem.empty(); }
};

// The problem of a damaged file as a record states it; empty for no damage.
// A file with many unreadable pages names the first few and counts the
// rest.
std::string damage_problem(const document_damage& damage);

// The run in one line, counting each outcome that occurred, and the damaged
// files among them: "150 organizers: 134 exported, 16 skipped (later year),
// 1 damaged".
std::string run_summary(const std::vector<organizer_record>& records);

class run_report {
public:
    // One record per PDF file, in run order, each "not read" until the run
    // comes to it.
    explicit run_report(const std::vector<std::string>& pdf_files);

    organizer_record& record(std::size_t index) { return records_.at(index); }
    const std::vector<organizer_record>& records() const { return records_; }

    // After a run that wrote no list, or whose list could not be written:
    // every exported organizer becomes "not exported", with the reason.
    void mark_not_exported(const std::string& reason);
    // After an export that wrote some files and not others: the exported
    // organizers whose file names without extension are among
    // unwritten_file_names become "not exported", with the reason.
    void mark_not_exported(const std::string& reason,
                           const std::set<std::string>& unwritten_file_names);

    // Names the mapping file of the run in every record.
    void name_mapping_file(const std::string& mapping_file);

private:
    std::vector<organizer_record> records_;
};

// Writes the records to file as CSV (".csv": a header line, then a line per
// organizer) or JSON (".json": an array of objects), by the file's
// extension in any letter case; completely or not at all. Absent values are
// empty fields in CSV and null in JSON. Throws input_error for another
// extension and output_error when the file cannot be written.
void write_run_report(const std::filesystem::path& file,
                      const std::vector<organizer_record>& records);

}  // namespace sorvanta
