/*
 * Parses and checks the three reading-limit options. memory_size_from_argument and
 * seconds_from_argument turn an argument into bytes or milliseconds, or nullopt when it is
 * malformed or out of range. converted wraps either of them as a CLI11 transform that replaces the
 * argument with its canonical text, a plain count of bytes or milliseconds. Each option's callback
 * then receives that count as a number and stores it in the caller's reading_limits. A refused
 * argument gets an error naming the accepted form, so a callback runs only on values within the
 * limits.
 */
#include "cli/reading_limit_options.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "base/text_utilities.hpp"

namespace sorvanta::cli {
namespace {

// 1 MiB, 1048576 bytes.
constexpr std::size_t smallest_document_memory = std::size_t{1} << 20;
// Far beyond any organizer, and within what the counting of memory holds.
constexpr std::size_t largest_document_memory = std::size_t{1} << 40;
// Page times are kept in milliseconds.
constexpr double shortest_page_seconds = 0.001;
// One day, 86400 seconds.
constexpr double longest_page_seconds = 24 * 60 * 60;

// Whether seconds is a whole number of milliseconds (0.25, not 0.0001).
bool is_whole_milliseconds(double seconds) {
    const double milliseconds = seconds * 1000;
    // The tolerance scales with the value and absorbs floating-point error in the product: 2.5
    // gives 2500 and passes, while 0.0001 gives 0.1, which is 0.1 away from 0 and fails.
    return std::abs(milliseconds - std::round(milliseconds)) <= 1e-6 * milliseconds;
}

std::optional<double> leading_number(std::string_view text, std::string_view& rest) {
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars also parses "inf" and "nan"; isfinite refuses them, so no limit can be infinite.
    if (error != std::errc() || !std::isfinite(number)) {
        return std::nullopt;
    }
    // rest is a view into the caller's text, here the trimmed string, which must stay alive while
    // rest is used.
    rest = text.substr(static_cast<std::size_t>(end - text.data()));
    return number;
}

// The factor of a unit: "", "b", "k", "kb", "kib", "m", ... in lower case.
std::optional<double> unit_factor(std::string_view unit) {
    // Strips the byte suffix first: "kib" and "kb" both become "k", and "b" becomes "", that is,
    // plain bytes.
    if (unit.ends_with("ib")) {
        unit.remove_suffix(2);
    } else if (unit.ends_with("b")) {
        unit.remove_suffix(1);
    }
    if (unit.empty()) {
        return 1.0;
    }
    if (unit == "k") {
        return 1024.0;
    }
    if (unit == "m") {
        return 1024.0 * 1024;
    }
    if (unit == "g") {
        return 1024.0 * 1024 * 1024;
    }
    return std::nullopt;
}

CLI::Validator converted(std::string description,
                         std::optional<std::string> (*convert)(std::string_view)) {
    // A CLI11 validator returns an empty string to accept and an error message to refuse. Writing
    // into value replaces the argument the option's callback will convert. The empty second
    // argument adds nothing to the option's type name.
    return CLI::Validator(
        [convert, description](std::string& value) -> std::string {
            if (const auto canonical = convert(value)) {
                value = *canonical;
                return "";
            }
            return "\"" + value + "\" is not " + description;
        },
        "");
}

std::optional<std::string> memory_in_bytes(std::string_view argument) {
    const auto bytes = memory_size_from_argument(argument);
    // The canonical text is the plain decimal byte count, which the option's std::size_t
    // conversion reads back.
    return bytes ? std::optional<std::string>(std::to_string(*bytes)) : std::nullopt;
}

std::optional<std::string> time_in_milliseconds(std::string_view argument) {
    const auto time = seconds_from_argument(argument);
    return time ? std::optional<std::string>(std::to_string(time->count())) : std::nullopt;
}

}  // namespace

std::optional<std::size_t> memory_size_from_argument(std::string_view argument) {
    const std::string trimmed = trim_white_space(argument);
    std::string_view unit;
    const auto number = leading_number(trimmed, unit);
    // A unit that is neither empty nor a known one gives no factor, so "512XB" is refused even
    // though its number parses.
    const auto factor = unit_factor(to_ascii_lower(trim_white_space(unit)));
    // Zero and negative sizes are refused here, before the range check.
    if (!number || !factor || *number <= 0) {
        return std::nullopt;
    }
    // "1.5G" gives 1.5 × 1073741824 = 1610612736 bytes. "700KiB" gives 716800, which is below
    // 1048576 and is refused on the next line.
    const double bytes = *number * *factor;
    if (bytes < static_cast<double>(smallest_document_memory) ||
        bytes > static_cast<double>(largest_document_memory)) {
        return std::nullopt;
    }
    // Any fractional byte is truncated by the cast.
    return static_cast<std::size_t>(bytes);
}

std::optional<std::chrono::milliseconds> seconds_from_argument(std::string_view argument) {
    std::string_view rest;
    const std::string trimmed = trim_white_space(argument);
    const auto seconds = leading_number(trimmed, rest);
    // rest must be empty, so a unit such as "20s" is refused; the seconds option takes only a bare
    // number.
    if (!seconds || !rest.empty() || *seconds < shortest_page_seconds ||
        *seconds > longest_page_seconds || !is_whole_milliseconds(*seconds)) {
        return std::nullopt;
    }
    // llround fixes the count that was checked: 2.5 becomes 2500 ms.
    return std::chrono::milliseconds(std::llround(*seconds * 1000));
}

void add_reading_limit_options(CLI::App& command, reading_limits& limits) {
    // The transform runs before the callback, so each callback receives the canonical count as its
    // numeric argument. limits is captured by reference, which is why it must outlive the parse.
    command
        .add_option_function<std::size_t>(
            "--max-document-memory",
            [&limits](std::size_t bytes) { limits.document_memory = bytes; },
            "Memory one organizer may take to read, from 1MiB to 1024GiB, such as 512MiB (the "
            "default) or 1GiB; an organizer that needs more fails, naming the limit")
        ->type_name("SIZE")
        ->transform(converted("a memory size from 1 MiB to 1024 GiB, such as 512MiB or 1GiB",
                              memory_in_bytes));
    command
        .add_option_function<long long>(
            "--max-page-seconds",
            [&limits](long long milliseconds) {
                // The canonical text is already in milliseconds, so no scaling happens here.
                limits.page_time = std::chrono::milliseconds(milliseconds);
            },
            "Seconds of processor time one page may take to read, from 0.001 to 86400 (default "
            "20); a page that takes longer is read without text, and its organizer is named as "
            "damaged")
        ->type_name("SECONDS")
        ->transform(converted(
            "a number of seconds from 0.001 to 86400, to the thousandth (such as 20 or 2.5)",
            time_in_milliseconds));
    command
        .add_option_function<long long>(
            "--max-document-seconds",
            [&limits](long long milliseconds) {
                limits.document_time = std::chrono::milliseconds(milliseconds);
            },
            "Seconds of processor time one organizer may take to read, its form fields and "
            "every page, from 0.001 to 86400 (default 300); an organizer that takes longer "
            "fails, naming the limit")
        ->type_name("SECONDS")
        ->transform(converted(
            "a number of seconds from 0.001 to 86400, to the thousandth (such as 20 or 2.5)",
            time_in_milliseconds));
}

}  // namespace sorvanta::cli
