// The reader's own logger, named after its module.
#pragma once

#include "organizer_foundations/logging.hpp"

namespace sorvanta::ultratax {

inline const logging::logger& module_logger() {
    static const logging::logger logger("resources.ultratax_organizer");
    return logger;
}

}  // namespace sorvanta::ultratax
