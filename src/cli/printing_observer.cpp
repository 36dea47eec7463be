#include "printing_observer.hpp"

#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace sorvanta::cli {

printing_observer::printing_observer(bool progress_on_terminal)
    : progress_on_terminal_(progress_on_terminal) {}

void printing_observer::show_status_text(const std::string& text) {
    if (!progress_on_terminal_) {
        std::cerr << text << std::endl;
        return;
    }
    // Blanks over the rest of a longer previous line; no terminal escapes.
    std::string line = "\r" + text;
    if (text.size() < progress_line_length_) {
        line.append(progress_line_length_ - text.size(), ' ');
    }
    std::cerr << line << std::flush;
    progress_line_length_ = text.size();
}

void printing_observer::show_current_message(const std::string& message, tone message_tone) {
    clear_progress_line();
    std::cout << message << std::endl;
    last_tone_ = message_tone;
}

void printing_observer::clear_progress_line() {
    if (progress_line_length_ == 0) {
        return;
    }
    std::cerr << "\r" << std::string(progress_line_length_, ' ') << "\r" << std::flush;
    progress_line_length_ = 0;
}

bool standard_error_is_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace sorvanta::cli
