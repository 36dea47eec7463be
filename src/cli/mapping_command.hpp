// sorvanta-cli mapping: which mapping file a run of a tax software reads, the
// practice's or the shipped one, and, with --copy, the practice's own copy of
// the shipped file to fit to its organizers.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace sorvanta::cli {

class mapping_command {
public:
    // Adds the "mapping" command to app, which must outlive this.
    explicit mapping_command(CLI::App& app);

    bool chosen() const { return command_->parsed(); }

    // Prints the mapping file's path on a line of its own, then whose it is.
    // With --copy, copies the shipped file into the practice's folder and
    // prints the copy's path, then where it came from. Exit status 0, or 1
    // (the reason on standard error) when the folder already has the file,
    // the copy cannot be made, or the software reads no mapping file.
    int execute() const;

private:
    int show(const std::string& file_name) const;
    int copy(const std::string& file_name) const;

    CLI::App* command_;
    std::string software_;
    std::string mappings_;
    bool copy_ = false;
};

}  // namespace sorvanta::cli
