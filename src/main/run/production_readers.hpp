// The organizer readers of a real run, one per reader family.
#pragma once

#include <optional>
#include <string>

#include "cch_organizer/cch_organizer.hpp"
#include "drake_organizer/drake_organizer.hpp"
#include "lacerte_organizer/lacerte_organizer.hpp"
#include "run/organizer_software.hpp"
#include "ultratax_organizer/ultratax_organizer.hpp"

namespace sorvanta {

struct production_readers {
    using drake = DrakeOrganizer;
    using cch = cch_organizer;
    using lacerte = lacerte_organizer;
    using ultratax = ultratax_organizer;

    // The other software whose organizer the reader's document looks like
    // (see other_software_of).
    template <class Reader>
    static std::optional<std::string> other_software(const Reader& organizer,
                                                     const std::string& chosen,
                                                     const std::string& pdf_file) {
        return other_software_of(organizer.document(), chosen, pdf_file);
    }

    // The same for a file whose reader could not be constructed.
    static std::optional<std::string> other_software_of_unread_file(const std::string& pdf_path,
                                                                    const std::string& chosen,
                                                                    const std::string& pdf_file,
                                                                    const reading_limits& limits) {
        return other_software_of_file(pdf_path, chosen, pdf_file, limits);
    }
};

}  // namespace sorvanta
