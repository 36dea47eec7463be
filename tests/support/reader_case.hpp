// What every reader's tests share: a case folder whose "mappings" folder the
// readers are pointed at, recorded page progress, and the comparison of a
// table with expected rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "organizer_foundations/mapping_file.hpp"
#include "organizer_foundations/program_location.hpp"
#include "organizer_foundations/reader_contract.hpp"
#include "organizer_foundations/table.hpp"
#include "support/captured_log.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta::testing {

// Records page progress instead of showing it.
class recorded_progress : public progress_display {
public:
    void show_status_text(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// A folder for one case: the mapping file in its "mappings" folder, which the
// readers load from while the case lives, and the organizers beside it.
class mapping_case_folder {
public:
    mapping_case_folder(const std::string& mapping_file_name, const mapping_document& mapping)
        : mapping_file_name_(mapping_file_name) {
        std::filesystem::create_directories(mapping_folder());
        write_mapping(mapping.dump(2));
        set_mapping_directory(mapping_folder());
    }
    ~mapping_case_folder() { set_mapping_directory(program_directory() / "mappings"); }
    mapping_case_folder(const mapping_case_folder&) = delete;
    mapping_case_folder& operator=(const mapping_case_folder&) = delete;

    std::filesystem::path mapping_folder() const { return folder_.path() / "mappings"; }
    std::filesystem::path mapping_path() const { return mapping_folder() / mapping_file_name_; }
    // The organizer folder as the run passes it, ending in "/".
    std::string organizer_location() const { return folder_.location(); }
    const std::filesystem::path& path() const { return folder_.path(); }

    // Replaces the mapping file's text, for malformed mappings.
    void write_mapping(const std::string& text) const {
        std::ofstream out(mapping_path(), std::ios::binary);
        out << text;
    }

private:
    temporary_directory folder_;
    std::string mapping_file_name_;
};

// Compares a table with the expected rows cell by cell and reports the first
// difference by row and column.
inline void expect_rows(const table& actual, const std::vector<std::vector<cell>>& expected) {
    ASSERT_EQ(actual.row_count(), expected.size()) << actual.to_text();
    for (std::size_t row = 0; row < expected.size(); ++row) {
        ASSERT_EQ(actual.row(row).size(), expected[row].size()) << "row " << row;
        for (std::size_t column = 0; column < expected[row].size(); ++column) {
            if (!(actual.row(row)[column] == expected[row][column])) {
                ADD_FAILURE() << "row " << row << ", column \"" << actual.columns()[column]
                              << "\" differs\n"
                              << actual.to_text();
                return;
            }
        }
    }
}

// An absent cell, for expected rows.
inline const cell absent{};

// A section labelled by "form_label" with its fields; optional sections get
// an order.
inline mapping_document mapped_section(const std::string& form_label, bool required,
                                       std::vector<mapping_document> fields) {
    mapping_document section = {{"form_label", form_label}, {"required", required}};
    if (!required) {
        section["order"] = 1;
    }
    section["fields"] = mapping_document::array();
    for (auto& field : fields) {
        section["fields"].push_back(std::move(field));
    }
    return section;
}

// Expects the lines "{logger_name} - INFO - {message}" among the captured
// ones, in this order; other lines may come between them.
inline void expect_info_lines_in_order(const captured_log& log, const std::string& logger_name,
                                       const std::vector<std::string>& messages) {
    std::size_t next = 0;
    for (const auto& line : log.lines()) {
        if (next < messages.size() && line == logger_name + " - INFO - " + messages[next]) {
            ++next;
        }
    }
    EXPECT_EQ(next, messages.size())
        << "missing or out of order: " << messages[std::min(next, messages.size() - 1)];
}

// What a reader's print_all_data_in_self writes: nothing above debug level;
// at debug level, lines of the reader's logger only, whose messages are
// returned in order.
template <class reader_type>
std::vector<std::string> debug_dump_messages(const reader_type& reader,
                                             const std::string& logger_name) {
    {
        captured_log quiet(logging::level::info);
        reader.print_all_data_in_self();
        EXPECT_TRUE(quiet.lines().empty());
    }
    captured_log log(logging::level::debug);
    reader.print_all_data_in_self();
    const std::string prefix = logger_name + " - DEBUG - ";
    std::vector<std::string> messages;
    for (const auto& line : log.lines()) {
        EXPECT_TRUE(line.starts_with(prefix)) << line;
        messages.push_back(line.substr(std::min(prefix.size(), line.size())));
    }
    return messages;
}

// The messages of a debug dump that name an entry table, in order.
inline std::vector<std::string> dumped_table_names(const std::vector<std::string>& messages) {
    std::vector<std::string> names;
    for (const auto& message : messages) {
        if (message.starts_with("dataframe_")) {
            names.push_back(message);
        }
    }
    return names;
}

}  // namespace sorvanta::testing
