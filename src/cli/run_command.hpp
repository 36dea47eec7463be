// sorvanta-cli run: one processing run over a folder, headless, with the
// window's defaults (timestamp on, every checklist item ticked).
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "organizer_foundations/pdf/pdf_document.hpp"

namespace sorvanta::cli {

class run_command {
public:
    // Adds the "run" command and its options to app, which must outlive this.
    run_command(CLI::App& app, long long startup_timestamp);

    bool chosen() const { return command_->parsed(); }

    // Runs after a successful parse. Exit status: 0 for a success tone or
    // when nothing was done (GoSystem), 1 for an error tone or a failed run,
    // 2 for an --item that is no item of the software's checklist (the
    // valid ones are listed on standard error).
    int execute() const;

private:
    CLI::App* command_;
    long long startup_timestamp_;
    std::string software_;
    std::string folder_;
    std::string layout_;
    std::string file_type_ = "xlsx";
    std::string items_ = "all";
    std::vector<std::string> chosen_items_;
    std::string mappings_;
    std::string prefix_;
    bool no_timestamp_ = false;
    bool suppress_labels_ = false;
    bool bold_labels_ = false;
    std::string extra_sheets_;
    std::string log_level_ = "warning";
    bool support_log_ = false;
    bool quiet_ = false;
    bool trace_ = false;
    bool keep_going_ = false;
    std::string report_;
    int jobs_ = 0;
    reading_limits reading_;
};

}  // namespace sorvanta::cli
