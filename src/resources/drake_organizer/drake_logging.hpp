// The reader's own logger, named after its module.
#pragma once

#include "organizer_foundations/logging.hpp"

namespace sorvanta::drake {

inline const logging::logger& module_logger() {
    static const logging::logger logger("resources.drake_organizer");
    return logger;
}

}  // namespace sorvanta::drake
