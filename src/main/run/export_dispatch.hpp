// Export dispatch: the last stage of a run that collected rows. Names the
// output file or files from the run's options, prepares the document list for
// the chosen layout and calls the writer once, or once per client.
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document_list/document_list.hpp"
#include "run/run_observer.hpp"
#include "run/run_options.hpp"

namespace sorvanta {

// The message a run shows for an export, with its tone.
struct export_outcome {
    std::string message;
    tone message_tone = tone::normal;
    // The "File Name" values whose rows are in no file written, when a file
    // was held open: all of them for one list, the refused client's and the
    // later ones in the per-client layout. Empty after a complete export.
    std::set<std::string> unwritten_file_names;
    // After a complete export, the file written, or the folder of the
    // per-client files.
    std::string written;
    // In the per-client layout, the clients ("File Name" values) whose file
    // cannot be written under its name, each with the cause naming the file
    // and the organizer; the other clients' files are written.
    std::vector<std::pair<std::string, std::string>> refused_clients;

    bool operator==(const export_outcome&) const = default;
};

inline constexpr const char* default_file_name_prefix = "Document Request List";

// The override with each of < > : " / \ | ? * replaced by "_", nothing else
// changed (blanks stay); "Document Request List" when the override is empty.
std::string file_name_prefix(const std::string& document_file_name_override);

// Why the override cannot be used as the prefix, or nullopt when it can: one
// made only of dots would name hidden files (". 1797472897.xlsx",
// "...csv"). Told before a run reads anything.
std::optional<std::string> file_name_prefix_problem(const std::string& document_file_name_override);

// " {whole seconds since the Unix epoch}" when included, else the empty text.
std::string file_name_timestamp(bool include_timestamp, std::chrono::system_clock::time_point now);

// Writes the document list in options.output_format, options.file_type, into
// options.organizer_location (which ends in "/"). The timestamp is taken
// once for the whole export, so every client file of one export carries the
// same one.
//
// Returns "Data exported to {file}" (the file as the user finds it, with its
// extension; the folder for the per-client layout) in strong tone, or the
// writer's file-open text in error tone; in the per-client layout no client
// file after a refused one is written. A client whose file's name cannot be
// used (a line feed in it, or too long for the file system) is left out,
// with the cause in refused_clients, and the others are written. Sorts the
// list for "One line per organizer". In a workbook, a text beyond Excel's
// 32,767 characters a cell is cut, so that the list is always written: a
// documents cell of one line per organizer after its last whole line that
// fits, ending with "... and {n} more documents", any other text at the
// limit, ending with "…"; a warning names the organizer and the column.
// Throws what the writer throws, and, before writing anything, an error
// naming the file and the organizer when no client's file name can be used.
export_outcome export_data(document_list& documents, const run_options& options);

}  // namespace sorvanta
