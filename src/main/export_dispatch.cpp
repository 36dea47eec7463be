#include "export_dispatch.hpp"

#include <string_view>

#include "document_list/output_error.hpp"
#include "document_list/replaced_file.hpp"
#include "document_list/xlsx_writer.hpp"
#include "organizer_foundations/logging.hpp"
#include "organizer_foundations/text_utilities.hpp"
#include "organizer_foundations/utf8_path.hpp"

namespace sorvanta {
namespace {

constexpr std::string_view forbidden_file_name_characters = "<>:\"/\\|?*";

bool writer_refused(const std::optional<std::string>& writer_result) {
    return writer_result.has_value() && *writer_result == file_open_message;
}

// The "File Name" values of the rows.
std::set<std::string> file_names_of(const table& rows) {
    std::set<std::string> names;
    if (const auto column = rows.find_column("File Name")) {
        for (const auto& row : rows.rows()) {
            names.insert(row[*column].text_form());
        }
    }
    return names;
}

export_outcome refused_outcome(std::set<std::string> unwritten_file_names) {
    return {std::string(file_open_message), tone::error, std::move(unwritten_file_names), {}};
}

// One table for the whole list: "One line per entry" and "One line per organizer".
export_outcome write_whole_list(const document_list& documents, const run_options& options,
                                const std::string& base_path) {
    const auto writer_result = documents.organizer_data_to_excel(
        base_path, table(), false, options.file_type, options.extra_sheets, options.bold_labels);
    if (writer_refused(writer_result)) {
        return refused_outcome(file_names_of(documents.documents()));
    }
    const std::string written = output_file_name(base_path, options.file_type);
    return {"Data exported to " + printable(shown_path(written)), tone::strong, {}, written};
}

// Every client file's name is checked before the first is written, so that
// a name the file system refuses never leaves part of the set on disk.
void check_client_file_names(const std::vector<std::pair<std::string, table>>& clients,
                             const run_options& options, const std::string& prefix,
                             const std::string& timestamp) {
    for (const auto& [file_name, client_rows] : clients) {
        const std::string target = output_file_name(
            options.organizer_location + prefix + " " + file_name + timestamp, options.file_type);
        if (const auto problem = file_name_problem(path_from_utf8(target))) {
            throw output_error(target, *problem + "; it is the file of the organizer \"" +
                                           file_name + "\", and no client file was written");
        }
    }
}

export_outcome write_file_per_client(const document_list& documents, const run_options& options,
                                     const std::string& prefix, const std::string& timestamp) {
    const auto clients = documents.create_dictionary_of_dataframes("File Name");
    check_client_file_names(clients, options, prefix, timestamp);
    for (auto client = clients.begin(); client != clients.end(); ++client) {
        const auto& [file_name, client_rows] = *client;
        const std::string base_path =
            options.organizer_location + prefix + " " + file_name + timestamp;
        const auto writer_result =
            documents.organizer_data_to_excel(base_path, client_rows, false, options.file_type,
                                              options.extra_sheets, options.bold_labels);
        if (writer_refused(writer_result)) {
            // The clients written before it keep their files.
            std::set<std::string> unwritten;
            for (auto later = client; later != clients.end(); ++later) {
                unwritten.insert(later->first);
            }
            return refused_outcome(std::move(unwritten));
        }
    }
    return {"Data exported to " + printable(shown_path(options.organizer_location)),
            tone::strong,
            {},
            options.organizer_location};
}

// One line per organizer in a workbook: a documents cell beyond Excel's
// limit (a 2,000-page organizer) is cut at its last whole line that fits,
// with a warning naming the organizer, instead of failing the whole run.
void fit_documents_to_excel_cells(document_list& documents) {
    for (const auto& cut : documents.cut_documents_to_fit(excel_max_cell_characters)) {
        logging::root().warning(
            printable(cut.file_name) + ": its " + with_thousands_separators(cut.documents) +
            " documents take " + with_thousands_separators(cut.characters) +
            " characters, more than an Excel cell holds (" +
            with_thousands_separators(excel_max_cell_characters) + "); its cell lists the first " +
            with_thousands_separators(cut.kept) + " and says how many more there are");
    }
}

// Any other text beyond Excel's limit (a name of 40,000 characters in a
// hostile organizer) is cut at the limit, with a warning naming the
// organizer and the column: one cell must not cost the whole list.
void fit_texts_to_excel_cells(document_list& documents) {
    for (const auto& cut : documents.cut_texts_to_fit(excel_max_cell_characters)) {
        logging::root().warning(printable(cut.file_name) + ": its \"" + cut.column +
                                "\" text has " + with_thousands_separators(cut.characters) +
                                " characters, more than an Excel cell holds (" +
                                with_thousands_separators(excel_max_cell_characters) +
                                "); the cell ends with \"\u2026\" where it is cut");
    }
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

    const bool workbook = options.file_type != "csv";
    if (workbook && options.output_format == output_format_option::one_line_per_organizer) {
        fit_documents_to_excel_cells(documents);
    }
    if (workbook) {
        fit_texts_to_excel_cells(documents);
    }
    if (options.output_format == output_format_option::separate_files_per_client) {
        return write_file_per_client(documents, options, prefix, timestamp);
    }
    if (options.output_format == output_format_option::one_line_per_organizer) {
        documents.sort_by_documents_character_length();
    }
    return write_whole_list(documents, options, options.organizer_location + prefix + timestamp);
}

}  // namespace sorvanta
