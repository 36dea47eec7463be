/*
 * Picks the list of request items for a tax software choice. CCH and Drake take their readers' own
 * lists, Lacerte and UltraTax load theirs from JSON keyed by different fields, and GoSystem has
 * none.
 */
#include "checklist.hpp"

#include <stdexcept>
#include <string>

#include "cch_organizer/cch_organizer.hpp"
#include "drake_organizer/drake_organizer.hpp"
#include "run_options.hpp"

namespace sorvanta {

std::optional<std::vector<request_item>> checklist_for_software(std::string_view tax_software) {
    if (tax_software == tax_software_option::cch_axcess ||
        tax_software == tax_software_option::cch_prosystem) {
        return cch_organizer::extract_keys_mappings_list();
    }
    if (tax_software == tax_software_option::drake) {
        return DrakeOrganizer::extract_keys_mappings_list();
    }
    if (tax_software == tax_software_option::lacerte) {
        return load_request_items("lacerte.json", "form_id");
    }
    if (tax_software == tax_software_option::ultratax) {
        return load_request_items("ultratax.json", "form_label");
    }
    if (tax_software == tax_software_option::gosystem) {
        return std::nullopt;
    }
    // A name that matches no option throws, whereas GoSystem returns an empty optional.
    throw std::invalid_argument("\"" + std::string(tax_software) +
                                "\" is not a tax software choice");
}

}  // namespace sorvanta
