// The reader's own logger, named after its module.
#pragma once

#include "organizer_foundations/logging.hpp"

namespace sorvanta::ultratax {

inline const logging::logger module_logger("resources.ultratax_organizer");

}  // namespace sorvanta::ultratax
