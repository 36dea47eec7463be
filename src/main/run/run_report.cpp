/*
 * Turns the per-organizer records of a run into a table for CSV, JSON text, problem texts and a
 * one-line summary. run_report starts with one record per PDF, then has outcomes changed for
 * records that were not exported and the mapping file named on every record. write_run_report
 * picks CSV or JSON by the file's extension through write_report_file.
 */
#include "run/run_report.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/text_utilities.hpp"
#include "organizer_foundations/table.hpp"
#include "run/report_file.hpp"

namespace sorvanta {
namespace {

// An absent number gives an empty cell, not 0.
cell number_cell(const std::optional<long long>& number) {
    return number ? cell::whole_number(*number) : cell();
}

// Both integer kinds are widened to long long, so one number_cell and one optional_json serve
// every count.
std::optional<long long> as_number(const std::optional<int>& number) {
    return number ? std::optional<long long>(*number) : std::nullopt;
}

std::optional<long long> as_number(const std::optional<std::size_t>& number) {
    return number ? std::optional<long long>(static_cast<long long>(*number)) : std::nullopt;
}

// The header names must stay in the order of the row cells appended below, one row per record.
table report_table(const std::vector<organizer_record>& records) {
    table rows({"File Name", "Outcome", "Year", "Client Number", "Pages", "Recognised Pages",
                "Documents", "Error", "Mapping File", "Problem"});
    for (const organizer_record& record : records) {
        rows.append_row({record.file_name, record.outcome, cell(record.year),
                         cell(record.client_number), number_cell(as_number(record.pages)),
                         number_cell(as_number(record.recognised_pages)),
                         number_cell(as_number(record.documents)), record.error,
                         record.mapping_file, record.problem()});
    }
    return rows;
}

// Absent values are written as JSON null rather than as an empty string or 0.
nlohmann::ordered_json optional_json(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json();
}

nlohmann::ordered_json optional_json(const std::optional<long long>& number) {
    return number ? nlohmann::ordered_json(*number) : nlohmann::ordered_json();
}

std::string report_json(const std::vector<organizer_record>& records) {
    nlohmann::ordered_json report = nlohmann::ordered_json::array();
    for (const organizer_record& record : records) {
        // ordered_json keeps the keys in this order, the same as the table's columns.
        report.push_back({{"file_name", record.file_name},
                          {"outcome", record.outcome},
                          {"year", optional_json(record.year)},
                          {"client_number", optional_json(record.client_number)},
                          {"pages", optional_json(as_number(record.pages))},
                          {"recognised_pages", optional_json(as_number(record.recognised_pages))},
                          {"documents", optional_json(as_number(record.documents))},
                          {"error", record.error},
                          {"mapping_file", record.mapping_file},
                          {"problem", record.problem()}});
    }
    // A file name that is not UTF-8 is written repaired, as everywhere else.
    return report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// How the summary line names each outcome, in its order.
struct summary_wording {
    // Compared with organizer_record::outcome.
    std::string_view outcome;
    // The text shown after the count in the summary.
    std::string_view words;
};
// This order is the order of the counts in the summary; an outcome missing from this table is
// never counted.
constexpr summary_wording summary_outcomes[] = {
    {organizer_outcome::exported, "exported"},
    {organizer_outcome::no_documents, "without documents"},
    {organizer_outcome::skipped_later_year, "skipped (later year)"},
    {organizer_outcome::skipped_no_year, "skipped (no year)"},
    {organizer_outcome::failed, "failed"},
    {organizer_outcome::not_exported, "not exported"},
    {organizer_outcome::not_read, "not read"},
};

// Pages a problem names one by one (unreadable ones, or ones with text that
// no field reads); the others are counted.
constexpr std::size_t pages_named = 3;

// Clauses are joined with "; ", and an empty list gives "".
std::string joined_clauses(const std::vector<std::string>& clauses) {
    std::string joined;
    for (const auto& clause : clauses) {
        joined += (joined.empty() ? "" : "; ") + clause;
    }
    return joined;
}

// A page with no unread lines is taken to hold an unread form field, so form_fields must then not
// be empty, because front() is read.
std::string unread_page_clause(const checked_page& page) {
    const std::string place =
        "page " + std::to_string(page.page_number) + " (" + page.section_key + "): ";
    if (page.lines.empty()) {
        return place + "a form field with a value that no field reads (" +
               page.form_fields.front().shown + "): has the form changed? see sorvanta-cli fit";
    }
    // The nearest line is the one with the smallest Euclidean offset: (3, 4) at 5 wins over (6, 0)
    // at 6, and on a tie the first one wins.
    const auto nearest = std::min_element(page.lines.begin(), page.lines.end(),
                                          [](const unread_line& left, const unread_line& right) {
                                              return std::hypot(left.offset_x, left.offset_y) <
                                                     std::hypot(right.offset_x, right.offset_y);
                                          });
    return place + "text that no field reads, near " + field_shown(*nearest) +
           ": has the form moved? see sorvanta-cli fit";
}

}  // namespace

// For a repaired file with 5 unreadable pages, this gives "repaired: some pages may be missing;
// page 2 …; page 4 …; page 7 …; 2 more pages could not be read". Only the first pages_named pages
// get their own clause.
std::string damage_problem(const document_damage& damage) {
    std::vector<std::string> parts;
    if (damage.repaired) {
        parts.emplace_back("repaired: some pages may be missing");
    }
    const auto& pages = damage.unreadable_pages;
    for (std::size_t index = 0; index < pages.size() && index < pages_named; ++index) {
        // MuPDF's message may quote the file's content.
        parts.push_back("page " + std::to_string(pages[index].page_number) + " " +
                        printable(pages[index].cause));
    }
    if (pages.size() > pages_named) {
        parts.push_back(with_thousands_separators(pages.size() - pages_named) +
                        " more pages could not be read");
    }
    return joined_clauses(parts);
}

// This uses the same cap as damage_problem: 5 pages give 3 page clauses plus "2 more pages with
// text that no field reads".
std::vector<std::string> unread_text_clauses(const std::vector<checked_page>& pages) {
    std::vector<std::string> clauses;
    for (std::size_t index = 0; index < pages.size() && index < pages_named; ++index) {
        clauses.push_back(unread_page_clause(pages[index]));
    }
    if (pages.size() > pages_named) {
        clauses.push_back(with_thousands_separators(pages.size() - pages_named) +
                          " more pages with text that no field reads");
    }
    return clauses;
}

// The damage text comes first, when damaged() is true, followed by every unread-text clause in
// order.
std::string organizer_record::warning() const {
    std::vector<std::string> clauses;
    if (damaged()) {
        clauses.push_back(damage);
    }
    clauses.insert(clauses.end(), unread_text.begin(), unread_text.end());
    return joined_clauses(clauses);
}

// The warning comes first; the missing name and e-mail clauses are added only for exported
// records.
std::string organizer_record::problem() const {
    std::vector<std::string> clauses;
    if (const std::string warned = warning(); !warned.empty()) {
        clauses.push_back(warned);
    }
    // Only the list's rows can lack a name or an e-mail.
    if (outcome == organizer_outcome::exported && without_taxpayer_name) {
        clauses.emplace_back("no taxpayer name");
    }
    if (outcome == organizer_outcome::exported && without_taxpayer_email) {
        clauses.emplace_back("no taxpayer e-mail");
    }
    return joined_clauses(clauses);
}

// Zero counts are left out. For 3 records, with 2 exported, 1 failed and 1 damaged, this gives "3
// organizers: 2 exported, 1 failed, 1 damaged". An empty run gives "0 organizers:". The damaged
// and unread-text counts overlap the outcome counts.
std::string run_summary(const std::vector<organizer_record>& records) {
    std::string summary = with_thousands_separators(records.size()) +
                          (records.size() == 1 ? " organizer:" : " organizers:");
    std::string counts;
    const auto add_count = [&counts](std::size_t count, std::string_view words) {
        if (count > 0) {
            counts += (counts.empty() ? " " : ", ") + with_thousands_separators(count) + " " +
                      std::string(words);
        }
    };
    for (const auto& [outcome, words] : summary_outcomes) {
        add_count(std::count_if(records.begin(), records.end(),
                                [outcome](const organizer_record& record) {
                                    return record.outcome == outcome;
                                }),
                  words);
    }
    add_count(std::count_if(records.begin(), records.end(),
                            [](const organizer_record& record) { return record.damaged(); }),
              "damaged");
    add_count(
        std::count_if(records.begin(), records.end(),
                      [](const organizer_record& record) { return record.has_unread_text(); }),
        "with text that no field reads");
    return summary + counts;
}

// Each record starts with only its file name set, in the order of pdf_files.
run_report::run_report(const std::vector<std::string>& pdf_files) {
    for (const std::string& pdf_file : pdf_files) {
        organizer_record record;
        record.file_name = pdf_file;
        records_.push_back(std::move(record));
    }
}

// Only exported records change; every other record keeps its outcome and error.
void run_report::mark_not_exported(const std::string& reason) {
    for (organizer_record& record : records_) {
        if (record.outcome == organizer_outcome::exported) {
            record.outcome = organizer_outcome::not_exported;
            record.error = reason;
        }
    }
}

// Records are matched by file name without its last extension, so "client.pdf" matches "client" in
// unwritten_file_names.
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

// Every record gets the same mapping file.
void run_report::name_mapping_file(const std::string& mapping_file) {
    for (organizer_record& record : records_) {
        record.mapping_file = mapping_file;
    }
}

// "a run report" is the name used in the input_error thrown for an extension other than .csv or
// .json.
void write_run_report(const std::filesystem::path& file,
                      const std::vector<organizer_record>& records) {
    write_report_file(
        file, "a run report", [&] { return report_table(records); },
        [&] { return report_json(records); });
}

}  // namespace sorvanta
