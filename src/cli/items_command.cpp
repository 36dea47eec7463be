/*
 * Registers the items command. On execute, it prints the list value of each request item in the
 * chosen software's checklist, one per line, taking the mapping file from the folder chosen with
 * --mappings.
 */
#include "cli/items_command.hpp"

#include <exception>
#include <iostream>

#include "base/text_utilities.hpp"
#include "cli/cli_choices.hpp"
#include "run/checklist.hpp"
#include "run/log_setup.hpp"

namespace sorvanta::cli {

items_command::items_command(CLI::App& app)
    : command_(app.add_subcommand("items", "Print the request-item checklist of a tax software")) {
    command_->footer(help_footer({"items --software ultratax"}));
    command_
        ->add_option("--software", software_,
                     "Tax software: cch-axcess, cch-prosystem, drake, lacerte, ultratax, "
                     "gosystem (or the window's option text)")
        ->required()
        ->transform(software_choice());
    add_mappings_option(*command_, mappings_);
}

int items_command::execute() const {
    // Warnings (a settings variable passed over) on standard error.
    configure_console_logging(logging::level::warning, console_forms::short_only);
    try {
        choose_mappings_folder(mappings_);
        // The checklist is built after choose_mappings_folder, so the items come from that
        // folder's mapping file. nullopt means GoSystem.
        const auto items = checklist_for_software(software_);
        if (!items) {
            std::cout << "GoSystem Tax RS organizers are not read yet: there are no items to "
                         "request."
                      << std::endl;
            return 1;
        }
        for (const auto& item : *items) {
            // Each value passes through printable, like the other commands' output.
            std::cout << printable(item.list_value) << '\n';
        }
        std::cout << std::flush;
        return 0;
    } catch (const std::exception& failure) {
        // Any failure, such as a mapping file that cannot be read, gives status 1 with the program
        // name in front of the reason.
        std::cerr << command_->get_parent()->get_name() << ": " << printable(failure.what())
                  << std::endl;
        return 1;
    }
}

}  // namespace sorvanta::cli
