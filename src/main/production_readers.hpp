// The organizer readers of a real run, one per reader family.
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
