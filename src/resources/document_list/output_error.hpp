// The failure of writing an output file: a folder that cannot be written, a
// rename that is refused, or a value beyond Excel's limits. Like input_error,
// the message names the file first, then the problem, so the window, the
// command line and the tests show the same sentence.
#pragma once

#include <stdexcept>
#include <string>

namespace sorvanta {

class output_error : public std::runtime_error {
  public:
    output_error(std::string file, std::string problem)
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
