// The one error type for input a practice can put right: a mapping file, an
// organizer PDF, a workbook. The message names the file first, then the
// problem, so the window, the command line and the tests show the same
// sentence: "mappings/cch.json: section "Wages" has no "required"".
#pragma once

#include <stdexcept>
#include <string>

namespace sorvanta {

class input_error : public std::runtime_error {
public:
    input_error(std::string file, std::string problem)
        : std::runtime_error(file + ": " + problem),
          file_(std::move(file)),
          problem_(std::move(problem)) {}

    const std::string& file() const { return file_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    std::string problem_;
};

}  // namespace sorvanta
