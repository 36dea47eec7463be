// What the output file tests share: a folder's entries, a small list and
// the check of a refused write.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "document_list/document_list.hpp"
#include "document_list/output_error.hpp"
#include "document_list/replaced_file.hpp"

namespace sorvanta::testing {

inline std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(utf8_from_path(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline document_list list_with(const std::string& documents) {
    document_list list;
    table rows({"File Name", "Documents"});
    rows.append_row({"Smith_2024", documents});
    list.add_row(rows);
    return list;
}

// Writing a list to base as type fails with the target and the cause named.
inline void expect_refused(const std::string& base, const std::string& type,
                           const std::string& cause) {
    try {
        list_with("W-2: ACME").organizer_data_to_excel(base, table(), false, type, "", false);
        ADD_FAILURE() << "written";
    } catch (const output_error& error) {
        // The file is named as a terminal can show it.
        EXPECT_EQ(std::string(error.what()),
                  printable(shown_path(base + "." + type)) + ": " + cause);
    }
}

// What a run that was killed while writing leaves in folder: a copy of a
// live writer's private folder under name, its marker changed ten minutes
// ago and held by no one.
inline std::filesystem::path abandoned_private_folder(const std::filesystem::path& folder,
                                                      const std::string& name) {
    const auto copy = folder / path_from_utf8(name);
    {
        const replaced_file writer(folder / "Left behind.xlsx");
        std::filesystem::copy(writer.temporary_path().parent_path(), copy);
    }
    std::filesystem::last_write_time(
        copy / "sorvanta-writing",
        std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10));
    return copy;
}

}  // namespace sorvanta::testing
