/*
 * Logs every current-organizer message at info level, then shows it with its tone.
 */
#include "run_observer.hpp"

#include "organizer_foundations/logging.hpp"

namespace sorvanta {

void run_observer::update_current_message(const std::string& message, tone message_tone) {
    logging::root().info("Current Organizer Message: " + message);
    show_current_message(message, message_tone);
}

}  // namespace sorvanta
