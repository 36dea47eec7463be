/*
 * The choice lists are built once, on the first call, as function-local statics and returned by
 * reference. Their order is the order the window shows them in.
 */
#include "run/run_options.hpp"

namespace sorvanta {

const std::vector<std::string>& tax_software_options() {
    static const std::vector<std::string> options = {
        tax_software_option::cch_axcess, tax_software_option::cch_prosystem,
        tax_software_option::drake,      tax_software_option::lacerte,
        tax_software_option::ultratax,   tax_software_option::gosystem};
    return options;
}

const std::vector<std::string>& output_format_options() {
    static const std::vector<std::string> options = {
        output_format_option::one_line_per_entry, output_format_option::one_line_per_organizer,
        output_format_option::separate_files_per_client};
    return options;
}

}  // namespace sorvanta
