#include "export_dispatch.hpp"

#include <string_view>

namespace sorvanta {
namespace {

constexpr std::string_view forbidden_file_name_characters = "<>:\"/\\|?*";

bool writer_refused(const std::optional<std::string>& writer_result) {
    return writer_result.has_value() && *writer_result == file_open_message;
}

export_outcome refused_outcome() {
    return {std::string(file_open_message), tone::error};
}

// One table for the whole list: "One line per entry" and "One line per organizer".
export_outcome write_whole_list(const document_list& documents, const run_options& options,
                                const std::string& base_path) {
    const auto writer_result = documents.organizer_data_to_excel(
        base_path, table(), false, options.file_type, options.extra_sheets, options.bold_labels);
    if (writer_refused(writer_result)) {
        return refused_outcome();
    }
    return {"Data exported to " + base_path, tone::strong};
}

export_outcome write_file_per_client(const document_list& documents, const run_options& options,
                                     const std::string& prefix, const std::string& timestamp) {
    for (const auto& [file_name, client_rows] :
         documents.create_dictionary_of_dataframes("File Name")) {
        const std::string base_path =
            options.organizer_location + "/" + prefix + " " + file_name + timestamp;
        const auto writer_result =
            documents.organizer_data_to_excel(base_path, client_rows, false, options.file_type,
                                              options.extra_sheets, options.bold_labels);
        if (writer_refused(writer_result)) {
            return refused_outcome();
        }
    }
    return {"Data exported to " + options.organizer_location, tone::strong};
}

}  // namespace

std::string file_name_prefix(const std::string& document_file_name_override) {
    if (document_file_name_override.empty()) {
        return default_file_name_prefix;
    }
    std::string prefix = document_file_name_override;
    for (char& character : prefix) {
        if (forbidden_file_name_characters.find(character) != std::string_view::npos) {
            character = '_';
        }
    }
    return prefix;
}

std::string file_name_timestamp(bool include_timestamp, std::chrono::system_clock::time_point now) {
    if (!include_timestamp) {
        return "";
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    return " " + std::to_string(seconds);
}

export_outcome export_data(document_list& documents, const run_options& options) {
    const std::string prefix = file_name_prefix(options.document_file_name_override);
    const std::string timestamp =
        file_name_timestamp(options.include_timestamp, std::chrono::system_clock::now());

    if (options.output_format == output_format_option::separate_files_per_client) {
        return write_file_per_client(documents, options, prefix, timestamp);
    }
    if (options.output_format == output_format_option::one_line_per_organizer) {
        documents.sort_by_documents_character_length();
    }
    return write_whole_list(documents, options,
                            options.organizer_location + "/" + prefix + timestamp);
}

}  // namespace sorvanta
