// Collects what is written to std::cerr while it lives.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace sorvanta::testing {

class captured_standard_error {
public:
    // text_ is declared before previous_, so its buffer exists when std::cerr is pointed at it
    // here.
    captured_standard_error() : previous_(std::cerr.rdbuf(text_.rdbuf())) {}
    // Restoring the old buffer before text_ is destroyed keeps std::cerr from using a freed
    // buffer.
    ~captured_standard_error() { std::cerr.rdbuf(previous_); }
    captured_standard_error(const captured_standard_error&) = delete;
    captured_standard_error& operator=(const captured_standard_error&) = delete;

    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* previous_;
};

}  // namespace sorvanta::testing
