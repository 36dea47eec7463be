// Reads back a CSV file the writer made, for comparing cell by cell. Handles
// quoted fields with commas, doubled quotes and line feeds.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temporary_directory.hpp"

namespace sorvanta::testing {

inline std::vector<std::vector<std::string>> read_csv(const std::filesystem::path& file) {
    const std::string text = read_file(file);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char character = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote gives one literal quote ("a""b" reads as a"b), and a
            // lone quote ends the quoting.
            if (character == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (character == '"') {
                quoted = false;
            } else {
                field += character;
            }
        } else if (character == '"') {
            // A quote starts quoting wherever it appears in a field, not only at its start.
            quoted = true;
        } else if (character == ',') {
            record.push_back(field);
            field.clear();
        } else if (character == '\r') {
            // Carriage returns outside quotes are dropped, so CRLF line ends read like LF; inside
            // quotes they stay in the field.
            continue;
        } else if (character == '\n') {
            // An unquoted line feed ends both the field and the record.
            record.push_back(field);
            field.clear();
            records.push_back(record);
            record.clear();
        } else {
            field += character;
        }
    }
    // Keeps a last record that has no trailing line feed; a file ending in "\n" adds no empty
    // record.
    if (!field.empty() || !record.empty()) {
        record.push_back(field);
        records.push_back(record);
    }
    return records;
}

// The names of a folder's entries, sorted.
inline std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted because directory_iterator yields entries in no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace sorvanta::testing
