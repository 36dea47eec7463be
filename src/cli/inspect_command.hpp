// `sorvanta-cli inspect FILE.pdf [--page N]`: shows what the readers see of
// an organizer, so a practice can fit a mapping file to its own organizers.
// One line per item, each starting with what it describes, easy to grep:
//
//   file "/x/Smith.pdf"  pages 2  form fields 1
//   page 1  size (612.00, 792.00)
//   page 1  block 0 line 0  top_left (36.00, 61.00)  bottom_right (58.24, 74.74)  "2024"
//   page 1  block 1 image  top_left (10.00, 10.00)  bottom_right (20.00, 20.00)
//   form field "topmostSubform.Name"  value "Jane"  default_value (none)
//
// Coordinates are points, origin at the page's top-left corner, y growing
// downward: the numbers a mapping file's positions use. Pages count from 1.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>
#include <string>

namespace sorvanta::cli {

// Writes every page's text lines (only page `page_number` when given) and
// every form field to `out`. Returns 0 on success; 1 when the PDF cannot be
// read and 2 when the page does not exist, with the reason on `err`. Never
// throws for bad input.
int run_inspect_command(const std::string& pdf_path, std::optional<int> page_number,
                        std::ostream& out, std::ostream& err);

class inspect_command {
public:
    // Adds the "inspect" command to app, which must outlive this.
    explicit inspect_command(CLI::App& app);

    bool chosen() const { return command_->parsed(); }
    // Runs run_inspect_command on standard output and standard error.
    int execute() const;

private:
    CLI::App* command_;
    std::string pdf_path_;
    std::optional<int> page_number_;
};

}  // namespace sorvanta::cli
