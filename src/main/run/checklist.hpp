// The request-item checklist and the mapping file of each tax software
// choice.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "organizer_foundations/mapping/request_items.hpp"

namespace sorvanta {

// The checklist of the reader class that serves the choice, built afresh
// from its mapping file; both CCH choices share one. nullopt for "GoSystem
// Tax RS (In Development)", whose choice keeps the previous checklist.
// Throws input_error as the checklist build does, and std::invalid_argument
// for a text that is no tax software choice.
std::optional<std::vector<request_item>> checklist_for_software(std::string_view tax_software);

// The name of the mapping file that the reader of the choice reads
// ("cch.json" for both CCH choices); nullopt for GoSystem, which reads none.
// Throws std::invalid_argument for a text that is no tax software choice.
std::optional<std::string> mapping_file_name_for_software(std::string_view tax_software);

}  // namespace sorvanta
