#include "window/startup.hpp"

#include <QApplication>
#include <chrono>
#include <iostream>

#include "log_setup.hpp"
#include "organizer_foundations/text_utilities.hpp"
#include "run_options.hpp"
#include "window/app.hpp"

namespace sorvanta {
namespace {

constexpr const char* usage_line = "usage: sorvanta [-h] [-log LOGLEVEL]";

int usage_error(std::ostream& err, const std::string& problem) {
    err << usage_line << "\n"
        << "sorvanta: error: " << problem << "\n";
    return 2;
}

void print_help(std::ostream& out) {
    out << usage_line << "\n\n"
        << "Veltrino Sorvanta\n\n"
        << "options:\n"
        << "  -h, --help            show this help message and exit\n"
        << "  -log LOGLEVEL, --loglevel LOGLEVEL\n"
        << "                        Provide logging level. Example --loglevel debug, "
           "default=info\n";
}

// The value of "-log X", "-log=X", "--loglevel X" or "--loglevel=X" at index i,
// advancing i past it; nullopt when the argument is no level option.
std::optional<std::string> level_option_value(const std::vector<std::string>& arguments,
                                              std::size_t& i, bool& missing_value) {
    for (const std::string name : {"-log", "--loglevel"}) {
        if (arguments[i] == name) {
            if (i + 1 >= arguments.size()) {
                missing_value = true;
                return std::nullopt;
            }
            return arguments[++i];
        }
        if (starts_with(arguments[i], name + "=")) {
            return arguments[i].substr(name.size() + 1);
        }
    }
    return std::nullopt;
}

}  // namespace

startup_choice parse_startup_arguments(const std::vector<std::string>& arguments, std::ostream& out,
                                       std::ostream& err) {
    std::string level_text = "info";
    std::vector<std::string> unrecognised;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "-h" || arguments[i] == "--help") {
            print_help(out);
            return {std::nullopt, 0};
        }
        bool missing_value = false;
        const auto value = level_option_value(arguments, i, missing_value);
        if (missing_value) {
            return {std::nullopt,
                    usage_error(err, "argument -log/--loglevel: expected one argument")};
        }
        if (value) {
            level_text = *value;
        } else {
            unrecognised.push_back(arguments[i]);
        }
    }
    if (!unrecognised.empty()) {
        std::string listed;
        for (const auto& argument : unrecognised) {
            listed += (listed.empty() ? "" : " ") + argument;
        }
        return {std::nullopt, usage_error(err, "unrecognized arguments: " + listed)};
    }
    const auto level = logging::parse_level(level_text);
    if (!level) {
        return {std::nullopt,
                usage_error(err, "unknown log level '" + level_text +
                                     "' (use debug, info, warning, error or critical)")};
    }
    return {level, 0};
}

int run_desktop_program(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const startup_choice choice = parse_startup_arguments(arguments, std::cout, std::cerr);
    if (!choice.level) {
        return choice.exit_status;
    }
    const long long startup_timestamp = std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count();
    configure_console_logging(*choice.level);

    QApplication application(argc, argv);
    try {
        App window(tax_year, startup_timestamp);
        window.show();
        return application.exec();
    } catch (const std::exception& failure) {
        std::cerr << "sorvanta: " << failure.what() << std::endl;
        return 1;
    }
}

}  // namespace sorvanta
