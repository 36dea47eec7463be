/*
 * Attaches logging handlers at start-up and whenever the support-log switch changes. Console
 * handlers write to standard error, and the support log writes to a file in the current directory.
 */
#include "run/log_setup.hpp"

#include <filesystem>
#include <memory>

#include "base/program_version.hpp"
#include "run/run_options.hpp"

namespace sorvanta {

void configure_console_logging(logging::level root_level, console_forms forms) {
    logging::set_root_level(root_level);
    logging::add_handler(std::make_shared<logging::standard_error_handler>(
        root_level, logging::line_form::short_form));
    // The short handler is always attached first, so in the two-form setting each record appears
    // in its short form and then in its long form.
    if (forms == console_forms::short_then_long) {
        logging::add_handler(std::make_shared<logging::standard_error_handler>(
            root_level, logging::line_form::long_form));
    }
}

void handler_configure_logger(bool support_log_ticked, long long startup_timestamp) {
    if (!support_log_ticked) {
        // This drops the console handlers too, so unticking silences all output until handlers are
        // added again.
        logging::remove_all_handlers();
        return;
    }
    // The absolute path, so that a failure names the folder as well.
    const auto log_path = std::filesystem::absolute("organizer.log");
    logging::add_handler(std::make_shared<logging::file_handler>(log_path, logging::level::debug,
                                                                 logging::line_form::long_form));
    logging::root().info(std::string("Logging Started Sorvanta v.") + program_version);
    logging::root().debug(std::string("Year: ") + tax_year);
    logging::root().info("Timestamp: " + std::to_string(startup_timestamp));
}

}  // namespace sorvanta
