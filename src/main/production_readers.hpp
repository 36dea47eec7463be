// The organizer readers this build runs, one per reader family. void marks a
// family whose reader is not part of the build yet: a run for it says so and
// reads nothing. Plugging a reader in means naming its class here (and
// including its header).
#pragma once

#include "cch_organizer/cch_organizer.hpp"
#include "drake_organizer/drake_organizer.hpp"
#include "lacerte_organizer/lacerte_organizer.hpp"
#include "ultratax_organizer/ultratax_organizer.hpp"

namespace sorvanta {

struct production_readers {
    using drake = DrakeOrganizer;
    using cch = cch_organizer;
    using lacerte = lacerte_organizer;
    using ultratax = ultratax_organizer;
};

}  // namespace sorvanta
