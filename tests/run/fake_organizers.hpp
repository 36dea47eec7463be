// Scripted organizer readers for driving the processing loops without PDFs.
// Each reader offers exactly the members its real counterpart offers to the
// run, records every call it receives, in order, in the shared script, and
// answers with the year, documents and failures scripted for its file.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/text_utilities.hpp"
#include "organizer_foundations/mapping/request_items.hpp"
#include "organizer_foundations/reader_contract.hpp"
#include "organizer_foundations/run_context.hpp"
#include "organizer_foundations/unread_text.hpp"

namespace sorvanta::testing {

struct scripted_organizer {
    std::optional<std::string> year = "2024";
    // Document texts as a reader builds them: "{label}| {source}".
    std::vector<std::string> documents;
    bool fails_to_construct = false;
    bool fails_to_process = false;
};

struct organizer_script {
    // By PDF name; a file not named here is a plain 2024 organizer without
    // documents.
    std::map<std::string, scripted_organizer> organizers;
    // By PDF name, what is wrong with a file that can be read; none when not
    // named here.
    std::map<std::string, document_damage> damage;
    // By PDF name, the pages a mapping recognised; 1 when not named here.
    std::map<std::string, int> recognised_pages;
    // By PDF name, the harvested pages with the text no field read; none
    // when not named here.
    std::map<std::string, std::vector<checked_page>> checked_pages;
    // By PDF name, the tax software option whose organizer the file looks
    // like; the chosen one's when not named here.
    std::map<std::string, std::string> printed_by;
    // "{pdf file}: {call}", in the order the calls arrived.
    std::vector<std::string> calls;
    // What each reader was handed by its run, in the order of construction.
    std::vector<run_context> runs;
};

// The one script of the test program; tests reset it before each run.
inline organizer_script& script() {
    static organizer_script shared;
    return shared;
}

inline std::string joined(const std::vector<std::string>& texts) {
    std::string result;
    for (const auto& text : texts) {
        result += (result.empty() ? "" : ", ") + text;
    }
    return "[" + result + "]";
}

class fake_organizer {
public:
    const std::optional<std::string>& year() const { return scripted_.year; }

    void process_document_from_organizer() {
        record("process_document_from_organizer");
        process_pages_with_progress(parent_, without_last_extension(pdf_file_), 1, [](int) {});
        if (scripted_.fails_to_process) {
            throw std::runtime_error(shown_path(pdf_path_) + ": page 1 cannot be read");
        }
    }
    void remove_duplicates() { record("remove_duplicates"); }
    table create_export_dataframe(bool single_row, bool suppress_doc_label) {
        record(std::string("create_export_dataframe(") + (single_row ? "true" : "false") + ", " +
               (suppress_doc_label ? "true" : "false") + ")");
        std::vector<std::string> documents;
        for (const auto& document : scripted_.documents) {
            documents.push_back(apply_label_treatment(document, suppress_doc_label,
                                                      label_style::every_bar_to_colon));
        }
        const std::string name = without_last_extension(pdf_file_);
        // The Drake reader leaves its counter empty for the run to fill in.
        const cell client_number = first_column_ == "Client Counter" ? cell("") : cell("C-" + name);
        const export_identity identity{client_number, name, "Ann", name,
                                       cell(),        "Bo", name,  "bo@example.com"};
        return build_export_rows(identity, documents, single_row, first_column_);
    }
    void print_all_data_in_self() { record("print_all_data_in_self"); }
    // One page, recognised; the documents of the script.
    reading_summary summary() const {
        const auto damage = script().damage.find(pdf_file_);
        const auto recognised = script().recognised_pages.find(pdf_file_);
        return {1, recognised == script().recognised_pages.end() ? 1 : recognised->second,
                scripted_.documents.size(),
                damage == script().damage.end() ? document_damage{} : damage->second};
    }
    const std::vector<checked_page>& checked_pages() const { return checked_pages_; }
    static std::vector<request_item> extract_keys_mappings_list() { return {}; }
    // Named in the run's log and report, never read.
    static constexpr const char* mapping_file_name = "fake.json";

protected:
    fake_organizer(progress_display& parent, std::string pdf_file,
                   const std::string& organizer_file_path, std::string construction,
                   std::string first_column, run_context run)
        : parent_(parent),
          pdf_file_(std::move(pdf_file)),
          pdf_path_(organizer_file_path + pdf_file_),
          first_column_(std::move(first_column)) {
        record(construction);
        script().runs.push_back(run);
        const auto found = script().organizers.find(pdf_file_);
        if (found != script().organizers.end()) {
            scripted_ = found->second;
        }
        const auto checked = script().checked_pages.find(pdf_file_);
        if (checked != script().checked_pages.end()) {
            checked_pages_ = checked->second;
        }
        if (scripted_.fails_to_construct) {
            throw std::runtime_error(shown_path(pdf_path_) + ": not an organizer");
        }
    }
    void record(const std::string& call) { script().calls.push_back(pdf_file_ + ": " + call); }
    std::optional<std::string> scripted_client_number() const {
        return "C-" + without_last_extension(pdf_file_);
    }

private:
    progress_display& parent_;
    std::string pdf_file_;
    std::string pdf_path_;
    std::string first_column_;
    scripted_organizer scripted_;
    std::vector<checked_page> checked_pages_;
};

class fake_drake_organizer : public fake_organizer {
public:
    fake_drake_organizer(progress_display& parent, std::string pdf_file,
                         std::string organizer_file_path,
                         std::vector<std::string> select_pages_from_checkbox_list,
                         run_context run = {})
        : fake_organizer(parent, pdf_file, organizer_file_path,
                         "DrakeOrganizer(" + organizer_file_path + ", " +
                             joined(select_pages_from_checkbox_list) + ")",
                         "Client Counter", run) {}
    void remove_rows_with_empty_values() { record("remove_rows_with_empty_values"); }
};

class fake_cch_organizer : public fake_organizer {
public:
    fake_cch_organizer(progress_display& parent, std::string pdf_file,
                       std::string organizer_file_path, std::string product,
                       std::vector<std::string> select_pages_from_checkbox_list,
                       run_context run = {})
        : fake_organizer(parent, pdf_file, organizer_file_path,
                         "cch_organizer(" + organizer_file_path + ", " + product + ", " +
                             joined(select_pages_from_checkbox_list) + ")",
                         "Client Number", run) {}
    void remove_rows_with_empty_values() { record("remove_rows_with_empty_values"); }
    void remove_schedule_columns() { record("remove_schedule_columns"); }
    std::optional<std::string> client_number() const { return scripted_client_number(); }
};

class fake_lacerte_organizer : public fake_organizer {
public:
    fake_lacerte_organizer(progress_display& parent, std::string pdf_file,
                           std::string organizer_file_path,
                           std::vector<std::string> select_pages_from_checkbox_list,
                           run_context run = {})
        : fake_organizer(parent, pdf_file, organizer_file_path,
                         "lacerte_organizer(" + organizer_file_path + ", " +
                             joined(select_pages_from_checkbox_list) + ")",
                         "Client Number", run) {}
    void remove_rows_with_empty_values(const std::vector<std::string>& values) {
        record("remove_rows_with_empty_values(" + joined(values) + ")");
    }
    void remove_schedule_columns() { record("remove_schedule_columns"); }
    std::optional<std::string> client_number() const { return scripted_client_number(); }
    // The Lacerte reader also takes the tax year, for "[[YEAR]]".
    table create_export_dataframe(bool single_row, const std::string& tax_year,
                                  bool suppress_doc_label) {
        record("tax year " + tax_year);
        return fake_organizer::create_export_dataframe(single_row, suppress_doc_label);
    }
};

class fake_ultratax_organizer : public fake_organizer {
public:
    fake_ultratax_organizer(progress_display& parent, std::string pdf_file,
                            std::string organizer_file_path,
                            std::vector<std::string> select_pages_from_checkbox_list,
                            run_context run = {})
        : fake_organizer(parent, pdf_file, organizer_file_path,
                         "ultratax_organizer(" + organizer_file_path + ", " +
                             joined(select_pages_from_checkbox_list) + ")",
                         "Client Number", run) {}
    void removed_sch_columns() { record("removed_sch_columns"); }
    std::optional<std::string> client_number() const { return scripted_client_number(); }
};

// The software the script says printed the file, when it is not the chosen
// one.
inline std::optional<std::string> scripted_other_software(const std::string& chosen,
                                                          const std::string& pdf_file) {
    const auto printed = script().printed_by.find(pdf_file);
    if (printed == script().printed_by.end() || printed->second == chosen) {
        return std::nullopt;
    }
    return printed->second;
}

struct fake_readers {
    using drake = fake_drake_organizer;
    using cch = fake_cch_organizer;
    using lacerte = fake_lacerte_organizer;
    using ultratax = fake_ultratax_organizer;

    template <class Reader>
    static std::optional<std::string> other_software(const Reader&, const std::string& chosen,
                                                     const std::string& pdf_file) {
        return scripted_other_software(chosen, pdf_file);
    }
    static std::optional<std::string> other_software_of_unread_file(const std::string&,
                                                                    const std::string& chosen,
                                                                    const std::string& pdf_file,
                                                                    const reading_limits&) {
        return scripted_other_software(chosen, pdf_file);
    }
};

}  // namespace sorvanta::testing
