// The command line's options for what reading one organizer may cost.
#pragma once

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

#include "organizer_foundations/pdf/pdf_document.hpp"

namespace sorvanta::cli {

// "512MiB", "512 MiB", "512M", "1GiB", "1.5G", "700KiB" (binary units, any
// letter case, "B" optional), or a number of bytes; nullopt for anything
// else, below 1 MiB, where no organizer could be read, or above 1024 GiB.
std::optional<std::size_t> memory_size_from_argument(std::string_view argument);

// A number of seconds ("20", "0.5") from 0.001 to a day, in whole
// milliseconds; nullopt else (0.0001 is refused, not rounded).
std::optional<std::chrono::milliseconds> seconds_from_argument(std::string_view argument);

// Adds --max-document-memory, --max-page-seconds and --max-document-seconds
// to command, writing into limits, which must outlive the parse.
void add_reading_limit_options(CLI::App& command, reading_limits& limits);

}  // namespace sorvanta::cli
