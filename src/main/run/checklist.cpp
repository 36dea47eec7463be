/*
 * Maps a tax software choice text to the reader class that serves it, returning that reader's
 * request checklist or its mapping file name. Both functions test the same choices in the same
 * order, so a choice added to one must be added to the other. Both CCH choices go to the one CCH
 * reader, GoSystem yields nullopt, and any other text throws.
 */
#include "run/checklist.hpp"

#include <stdexcept>
#include <string>

#include "cch_organizer/cch_organizer.hpp"
#include "drake_organizer/drake_organizer.hpp"
#include "lacerte_organizer/lacerte_organizer.hpp"
#include "run/run_options.hpp"
#include "ultratax_organizer/ultratax_organizer.hpp"

namespace sorvanta {
namespace {

// Marked noreturn so that callers can end after this call without a return statement.
[[noreturn]] void refuse_software(std::string_view tax_software) {
    throw std::invalid_argument("\"" + std::string(tax_software) +
                                "\" is not a tax software choice");
}

}  // namespace

std::optional<std::vector<request_item>> checklist_for_software(std::string_view tax_software) {
    if (tax_software == tax_software_option::cch_axcess ||
        tax_software == tax_software_option::cch_prosystem) {
        return cch_organizer::extract_keys_mappings_list();
    }
    if (tax_software == tax_software_option::drake) {
        return DrakeOrganizer::extract_keys_mappings_list();
    }
    if (tax_software == tax_software_option::lacerte) {
        return lacerte_organizer::extract_keys_mappings_list();
    }
    if (tax_software == tax_software_option::ultratax) {
        return ultratax_organizer::extract_keys_mappings_list();
    }
    // Returns nullopt rather than an empty list, so a caller can tell GoSystem, which has no
    // reader here, from a checklist with no items.
    if (tax_software == tax_software_option::gosystem) {
        return std::nullopt;
    }
    refuse_software(tax_software);
}

std::optional<std::string> mapping_file_name_for_software(std::string_view tax_software) {
    if (tax_software == tax_software_option::cch_axcess ||
        tax_software == tax_software_option::cch_prosystem) {
        return cch_organizer::mapping_file_name;
    }
    if (tax_software == tax_software_option::drake) {
        return DrakeOrganizer::mapping_file_name;
    }
    if (tax_software == tax_software_option::lacerte) {
        return lacerte_organizer::mapping_file_name;
    }
    if (tax_software == tax_software_option::ultratax) {
        return ultratax_organizer::mapping_file_name;
    }
    if (tax_software == tax_software_option::gosystem) {
        return std::nullopt;
    }
    refuse_software(tax_software);
}

}  // namespace sorvanta
