// sorvanta-cli items: the request-item checklist of a tax software, one
// "KEY | ID" per line in checklist order, as run's --item takes them; built
// from the mapping file a run with the same --mappings reads.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace sorvanta::cli {

class items_command {
public:
    // Adds the "items" command to app, which must outlive this.
    explicit items_command(CLI::App& app);

    bool chosen() const { return command_->parsed(); }

    // Prints the checklist (nothing for GoSystem). Exit status 0, or 1 when
    // the checklist cannot be built (the reason goes to standard error).
    int execute() const;

private:
    CLI::App* command_;
    std::string software_;
    std::string mappings_;
};

}  // namespace sorvanta::cli
