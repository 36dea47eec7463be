// What every reader's tests share: a case folder whose "mappings" folder the
// readers are pointed at, recorded page progress, and the comparison of a
// table with expected rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/program_location.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"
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
// readers load from, as from a practice's folder, while the case lives, and
// the organizers beside it.
class mapping_case_folder {
public:
    mapping_case_folder(const std::string& mapping_file_name, const mapping_document& mapping)
        : mapping_file_name_(mapping_file_name) {
        std::filesystem::create_directories(mapping_folder());
        write_mapping(mapping.dump(2));
        choose_practice_mapping_directory(mapping_folder());
    }
    ~mapping_case_folder() { choose_practice_mapping_directory(std::nullopt); }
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

// {"field_name": name, "Label": {...}} with an optional "field_type".
inline mapping_document mapped_field(const std::string& name, double x, double y,
                                     const std::string& origin = "top_left",
                                     const std::optional<std::string>& field_type = std::nullopt) {
    mapping_document field = {{"field_name", name}};
    if (field_type) {
        field["field_type"] = *field_type;
    }
    field["Label"] = {{"origin_coordinate", origin}, {"bbox_x", x}, {"bbox_y", y}};
    return field;
}

// A section whose label_key ("form_label", or "form_id" for Lacerte) holds
// the form id; optional sections get an order.
inline mapping_document section_with_label(const std::string& label_key, const std::string& form_id,
                                           bool required, std::vector<mapping_document> fields) {
    mapping_document section = {{label_key, form_id}, {"required", required}};
    if (!required) {
        section["order"] = 1;
    }
    section["fields"] = mapping_document::array();
    for (auto& field : fields) {
        section["fields"].push_back(std::move(field));
    }
    return section;
}

// A section labelled form_label (CCH, Drake, UltraTax) with these fields.
inline mapping_document mapped_section(const std::string& form_label, bool required,
                                       std::vector<mapping_document> fields) {
    return section_with_label("form_label", form_label, required, std::move(fields));
}

// An absent cell, for expected rows.
inline const cell absent{};

// A document as the export shows it with labels and with labels suppressed.
using labelled_and_suppressed = std::pair<std::string, std::string>;

// The export rows expected of an organizer: its first eight columns in each
// row, and its documents one per row or, single_row, joined by line feeds in
// one row.
inline std::vector<std::vector<cell>> expected_export_rows(
    const std::vector<cell>& identity, const std::vector<labelled_and_suppressed>& documents,
    bool single_row, bool suppress) {
    std::vector<std::string> texts;
    for (const auto& [labelled, suppressed] : documents) {
        texts.push_back(suppress ? suppressed : labelled);
    }
    std::vector<std::vector<cell>> rows;
    const auto add = [&](const std::string& documents_text) {
        rows.push_back(identity);
        rows.back().push_back(documents_text);
    };
    if (single_row) {
        std::string joined;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            joined += (i == 0 ? "" : "\n") + texts[i];
        }
        add(joined);
    } else {
        for (const auto& text : texts) {
            add(text);
        }
    }
    return rows;
}

// Calls print_all_data_in_self at info level, where it must write nothing,
// and at debug level, and checks the lines it writes there: each from
// logger_name at debug level; a heading, a rule of 45 plus signs, the value
// lines ("year = 2024") in order, the entry tables under their names (the
// lines starting with "dataframe_") in order, and the rule again. Returns the
// messages without the logger's prefix.
template <class Print>
std::vector<std::string> expect_debug_dump(Print print_all_data_in_self,
                                           const std::string& logger_name,
                                           const std::vector<std::string>& value_lines,
                                           const std::vector<std::string>& table_names) {
    std::vector<std::string> log_lines;
    {
        captured_log quiet(logging::level::info);
        print_all_data_in_self();
        EXPECT_TRUE(quiet.lines().empty());
    }
    {
        captured_log log(logging::level::debug);
        print_all_data_in_self();
        log_lines = log.lines();
    }
    const std::string prefix = logger_name + " - DEBUG - ";
    std::vector<std::string> messages;
    std::vector<std::string> names_found;
    for (const auto& line : log_lines) {
        EXPECT_TRUE(line.starts_with(prefix)) << line;
        messages.push_back(line.substr(std::min(prefix.size(), line.size())));
        if (messages.back().starts_with("dataframe_")) {
            names_found.push_back(messages.back());
        }
    }
    const std::string rule(45, '+');
    EXPECT_GE(messages.size(), value_lines.size() + 3);
    if (messages.size() >= value_lines.size() + 3) {
        EXPECT_EQ(messages[1], rule);
        EXPECT_EQ(std::vector<std::string>(
                      messages.begin() + 2,
                      messages.begin() + 2 + static_cast<std::ptrdiff_t>(value_lines.size())),
                  value_lines);
        EXPECT_EQ(messages.back(), rule);
    }
    EXPECT_EQ(names_found, table_names);
    return messages;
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

}  // namespace sorvanta::testing
