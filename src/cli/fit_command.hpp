// sorvanta-cli fit: how well the mapping file of a tax software fits a
// folder of organizers. The folder is read as a run reads it and no list is
// written; what is printed tells which forms and fields no longer sit where
// the mapping expects them.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "organizer_foundations/pdf/pdf_document.hpp"

namespace sorvanta::cli {

class fit_command {
public:
    // Adds the "fit" command and its options to app, which must outlive this.
    explicit fit_command(CLI::App& app);

    bool chosen() const { return command_->parsed(); }

    // Runs after a successful parse: prints the fit on standard output and,
    // with --report, writes it to the report file. Exit status 0; 1 when an
    // organizer could not be read or is damaged, no page was recognised, the
    // folder holds no PDF files, the mapping file cannot be read, or the
    // software reads none (GoSystem).
    int execute() const;

private:
    CLI::App* command_;
    std::string software_;
    std::string folder_;
    std::string mappings_;
    std::string report_;
    std::string log_level_ = "warning";
    bool quiet_ = false;
    int jobs_ = 0;
    reading_limits reading_;
};

}  // namespace sorvanta::cli
