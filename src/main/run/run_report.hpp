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

#include "organizer_foundations/pdf/pdf_document.hpp"
#include "organizer_foundations/unread_text.hpp"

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
    // ..."); empty for a sound one. A record with damage is damaged.
    std::string damage;
    // One clause per harvested page with text that no field reads (see
    // unread_text_clauses); empty when there is none.
    std::vector<std::string> unread_text;
    // An exported organizer whose rows name no taxpayer (neither first nor
    // last name), or no taxpayer e-mail, which a mail merge needs.
    bool without_taxpayer_name = false;
    bool without_taxpayer_email = false;

    bool damaged() const { return !damage.empty(); }
    bool has_unread_text() const { return !unread_text.empty(); }
    // What a "Warning: {file}: {warning}" line says: the damage and the
    // unread text, "; " between clauses; empty when there is neither.
    std::string warning() const;
    // Every reason behind the record's mark, one per clause, "; " between:
    // the damage, the unread text, and for an exported organizer "no
    // taxpayer name" and "no taxpayer e-mail".
    std::string problem() const;
};

// The problem of a damaged file as a record states it; empty for no damage.
// A file with many unreadable pages names the first few and counts the
// rest.
std::string damage_problem(const document_damage& damage);

// The clauses of an organizer's pages with text that no field reads, in
// page order: "page 3 (Wages, Salaries and Tips): text that no field reads,
// near W2 (row 1): has the form moved? see sorvanta-cli fit", or for a form
// field "page 2 (Wages (W-2)): a form field with a value that no field
// reads (section_id 12, field_id 7): has the form changed? see sorvanta-cli
// fit". Many pages: the first few, and a count of the rest.
std::vector<std::string> unread_text_clauses(const std::vector<checked_page>& pages);

// The run in one line, counting each outcome that occurred, and the damaged
// files and those with text that no field reads among them: "150
// organizers: 134 exported, 16 skipped (later year), 1 damaged, 2 with text
// that no field reads".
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
