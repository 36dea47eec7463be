// The reader's own logger: every line the Lacerte reader writes goes through
// the logger named after its module, "resources.lacerte_organizer".
#pragma once

#include "organizer_foundations/logging.hpp"

namespace sorvanta::lacerte {

const logging::logger& module_logger();

}  // namespace sorvanta::lacerte
