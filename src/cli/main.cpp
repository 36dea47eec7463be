// sorvanta-cli: the headless front end. Each command lives in its own file;
// this only registers them and dispatches to the one chosen.
#include <CLI/CLI.hpp>
#include <chrono>
#include <string>
#include <vector>

#include "base/platform.hpp"
#include "base/program_version.hpp"
#include "cli/cli_choices.hpp"
#include "cli/fit_command.hpp"
#include "cli/inspect_command.hpp"
#include "cli/items_command.hpp"
#include "cli/mapping_command.hpp"
#include "cli/run_command.hpp"
#include "run/run_options.hpp"

int main(int argc, char** argv) {
    sorvanta::platform::prepare_console();
    // The UTF-8 strings own the texts, and argument_texts only points into them, so arguments must
    // stay alive until parsing is done.
    const std::vector<std::string> arguments = sorvanta::platform::utf8_arguments(argc, argv);
    std::vector<const char*> argument_texts;
    for (const std::string& argument : arguments) {
        argument_texts.push_back(argument.c_str());
    }
    // Seconds since the epoch, taken once at startup and given to the run command.
    const long long startup_timestamp = std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count();
    CLI::App app("Veltrino Sorvanta on the command line", "sorvanta-cli");
    app.set_version_flag("--version", "sorvanta-cli " + std::string(sorvanta::program_version));
    // Exactly one command is required, so a parse that succeeds has chosen one.
    app.require_subcommand(1);
    app.footer(sorvanta::cli::help_footer({sorvanta::cli::run_example}));
    // CLI11 holds references into these objects' members, so they live in main until the chosen
    // command has run.
    sorvanta::cli::run_command run(app, startup_timestamp);
    sorvanta::cli::items_command items(app);
    sorvanta::cli::inspect_command inspect(app);
    sorvanta::cli::mapping_command mapping(app);
    sorvanta::cli::fit_command fit(app);
    try {
        app.parse(static_cast<int>(argument_texts.size()), argument_texts.data());
    } catch (const CLI::ParseError& error) {
        // Help, the version and every usage error end here.
        return sorvanta::cli::report_parse_error(app, error);
    }
    if (run.chosen()) {
        return run.execute();
    }
    if (inspect.chosen()) {
        return inspect.execute();
    }
    if (mapping.chosen()) {
        return mapping.execute();
    }
    if (fit.chosen()) {
        return fit.execute();
    }
    // items is the only command left: the parse guarantees that one command was chosen, so when
    // none of the others was, it is items.
    return items.execute();
}
