// Errors a practice can act on name the file first, then the problem, so the
// window, the command line and the tests show the same sentence:
// "mappings/cch.json: section "Wages" has no "required"". The file is named
// as the platform shows paths (see shown_path), and the sentence is
// printable text (see printable): a name, or a library's message quoting a
// file's content, may hold a line feed or ESC.
#pragma once

#include <stdexcept>
#include <string>

#include "base/text_utilities.hpp"

namespace sorvanta {

class file_error : public std::runtime_error {
public:
    file_error(std::string file, std::string problem)
        : std::runtime_error(printable(shown_path(file)) + ": " + printable(problem)),
          file_(std::move(file)),
          problem_(std::move(problem)) {}

    const std::string& file() const { return file_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    std::string problem_;
};

// Input that can be put right: a mapping file, an organizer PDF, a workbook.
class input_error : public file_error {
public:
    using file_error::file_error;
};

// A mapping file, or the checklist read from one, that a reader cannot steer
// by: every organizer read with it would fail the same way.
class mapping_error : public input_error {
public:
    using input_error::input_error;
};

}  // namespace sorvanta
