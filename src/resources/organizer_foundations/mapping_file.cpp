/*
 * Loads a JSON mapping file and turns each failure into an input_error that names the file. The
 * file comes either from the place mapping_file_in_use picks or from a given path. Loading checks
 * for a regular file, reads it whole, parses it and requires a top-level object. A parse failure
 * carries the JSON library's message with its bracketed prefix cut off. is_truthy and
 * required_text_member read values out of a loaded document.
 */
#include "mapping_file.hpp"

#include <fstream>
#include <iterator>

#include "input_error.hpp"
#include "mapping_location.hpp"
#include "text_utilities.hpp"

namespace sorvanta {
namespace {

// nlohmann prefixes its messages with "[json.exception.parse_error.101] ";
// a practice needs only the reason and the place.
std::string parser_reason(const nlohmann::json::exception& error) {
    const std::string message = error.what();
    const std::size_t bracket_end = message.find("] ");
    // A message that lacks either the leading "[" or a "] " is returned whole; the + 2 skips the
    // bracket and the space after it.
    if (starts_with(message, "[") && bracket_end != std::string::npos) {
        return message.substr(bracket_end + 2);
    }
    return message;
}

}  // namespace

mapping_document load_mapping_file(std::string_view file_name) {
    return load_mapping_file_at(mapping_file_in_use(file_name).path);
}

mapping_document load_mapping_file_at(const std::filesystem::path& path) {
    const std::string shown_name = path.generic_string();
    std::error_code error;
    // The error_code overload does not throw, so a directory, a missing path or a status that
    // cannot be read all give the same "does not exist" error.
    if (!std::filesystem::is_regular_file(path, error)) {
        throw input_error(shown_name, "the mapping file does not exist");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw input_error(shown_name, "the mapping file cannot be read");
    }
    // Read whole first: parsing from memory is several times faster than
    // from the stream, and every organizer of a run loads the mapping.
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Declared outside the try so the parsed value outlives it; only the library's exceptions are
    // converted, others pass through.
    mapping_document document;
    try {
        document = mapping_document::parse(content);
    } catch (const nlohmann::json::exception& parse_failure) {
        throw input_error(shown_name, "not valid JSON: " + parser_reason(parse_failure));
    }
    // A file that parses as an array, a number or a text is still rejected here.
    if (!document.is_object()) {
        throw input_error(shown_name, "the mapping file must hold one JSON object of sections");
    }
    return document;
}

// Null, false, 0, 0.0, "" and an empty array or object are false; every other value is true.
bool is_truthy(const mapping_document& value) {
    if (value.is_null()) {
        return false;
    }
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number_integer() || value.is_number_unsigned()) {
        return value.get<long long>() != 0;
    }
    if (value.is_number_float()) {
        return value.get<double>() != 0.0;
    }
    if (value.is_string()) {
        return !value.get_ref<const std::string&>().empty();
    }
    return !value.empty();  // arrays and objects
}

std::string required_text_member(const mapping_document& object, std::string_view key,
                                 std::string_view where) {
    const std::string key_text(key);
    // A value that is not an object is reported exactly as if the key were missing.
    if (!object.is_object() || !object.contains(key_text)) {
        throw input_error(std::string(where), "has no \"" + key_text + "\"");
    }
    const auto& value = object.at(key_text);
    if (!value.is_string()) {
        throw input_error(std::string(where), "\"" + key_text + "\" is not a text");
    }
    return value.get<std::string>();
}

}  // namespace sorvanta
