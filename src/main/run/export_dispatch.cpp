#include "run/export_dispatch.hpp"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/logging.hpp"
#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "document_list/output_error.hpp"
#include "document_list/replaced_file.hpp"
#include "document_list/xlsx_writer.hpp"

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
    return {std::string(file_open_message), tone::error, std::move(unwritten_file_names), {}, {}};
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
    return {"Data exported to " + printable(shown_path(written)), tone::strong, {}, written, {}};
}

// A client file that cannot be written under its name.
struct refused_client_file {
    std::string file_name;  // the client's "File Name" value
    std::string target;
    std::string problem;  // naming the organizer
};

// What keeps a client's file from being written under its name (a line
// feed in it, or more than the file system takes), naming the organizer;
// nullopt when nothing does.
std::optional<std::string> client_file_name_problem(const std::string& target,
                                                    const std::string& file_name) {
    const auto problem = file_name_problem(path_from_utf8(target));
    if (!problem) {
        return std::nullopt;
    }
    return *problem + "; it is the file of the organizer \"" + printable(file_name) + "\"";
}

// A client whose file's name cannot be used fails alone: its organizers are
// named and not exported, and the other clients' files are written. A name
// made to fit (cut, or its line feed replaced) could be taken for another
// client's, or be the very name of another client's file, and a practice
// must never send one client another's list. The names are checked before
// the first file is written.
export_outcome write_file_per_client(const document_list& documents, const run_options& options,
                                     const std::string& prefix, const std::string& timestamp) {
    const auto clients = documents.create_dictionary_of_dataframes("File Name");
    std::vector<refused_client_file> refused;
    std::vector<const std::pair<std::string, table>*> written_clients;
    for (const auto& client : clients) {
        const std::string target =
            output_file_name(options.organizer_location + prefix + " " + client.first + timestamp,
                             options.file_type);
        if (auto problem = client_file_name_problem(target, client.first)) {
            refused.push_back({client.first, target, std::move(*problem)});
        } else {
            written_clients.push_back(&client);
        }
    }
    if (written_clients.empty() && !refused.empty()) {
        throw output_error(refused.front().target,
                           refused.front().problem + ", and no client file was written");
    }
    std::vector<std::pair<std::string, std::string>> refused_clients;
    for (const auto& client : refused) {
        refused_clients.emplace_back(
            client.file_name,
            output_error(client.target, client.problem + ", whose list is not written").what());
    }
    for (auto client = written_clients.begin(); client != written_clients.end(); ++client) {
        const auto& [file_name, client_rows] = **client;
        const std::string base_path =
            options.organizer_location + prefix + " " + file_name + timestamp;
        const auto writer_result =
            documents.organizer_data_to_excel(base_path, client_rows, false, options.file_type,
                                              options.extra_sheets, options.bold_labels);
        if (writer_refused(writer_result)) {
            // The clients written before it keep their files.
            std::set<std::string> unwritten;
            for (auto later = client; later != written_clients.end(); ++later) {
                unwritten.insert((*later)->first);
            }
            export_outcome outcome = refused_outcome(std::move(unwritten));
            outcome.refused_clients = std::move(refused_clients);
            return outcome;
        }
    }
    return {"Data exported to " + printable(shown_path(options.organizer_location)),
            tone::strong,
            {},
            options.organizer_location,
            std::move(refused_clients)};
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

// "its "Documents" text has 40,005 characters", or for the texts of several
// rows "its "Taxpayer First Name" texts in 12 rows have up to 40,000
// characters".
std::string cut_texts_told(const document_list::cut_text& cut) {
    if (cut.cells == 1) {
        return "its \"" + cut.column + "\" text has " + with_thousands_separators(cut.characters) +
               " characters";
    }
    return "its \"" + cut.column + "\" texts in " + with_thousands_separators(cut.cells) +
           " rows have up to " + with_thousands_separators(cut.characters) + " characters";
}

// Any other text beyond Excel's limit (a name of 40,000 characters in a
// hostile organizer) is cut at the limit, with a warning naming the
// organizer and the column, once however many of its rows hold the text:
// one cell must not cost the whole list.
void fit_texts_to_excel_cells(document_list& documents) {
    for (const auto& cut : documents.cut_texts_to_fit(excel_max_cell_characters)) {
        logging::root().warning(printable(cut.file_name) + ": " + cut_texts_told(cut) +
                                ", more than an Excel cell holds (" +
                                with_thousands_separators(excel_max_cell_characters) + "); " +
                                (cut.cells == 1 ? "the cell ends" : "each cell ends") +
                                " with \"\u2026\" where it is cut");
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

std::optional<std::string> file_name_prefix_problem(
    const std::string& document_file_name_override) {
    if (document_file_name_override.empty() ||
        document_file_name_override.find_first_not_of('.') != std::string::npos) {
        return std::nullopt;
    }
    return "the file name prefix \"" + document_file_name_override +
           "\" is made only of dots, which would make the list a hidden file; choose a prefix "
           "with a letter or a digit";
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
