// What the end-to-end tests of every reader compare: the rows a document
// request list is expected to hold for each organizer, written out by hand,
// against the rows read back from the written CSV or xlsx file.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "support/xlsx_inspection.hpp"

namespace sorvanta::testing {

struct expected_document {
    std::string labelled;
    std::string suppressed;
};

struct expected_organizer {
    std::vector<std::string> identity;  // the first eight columns, absent as empty
    std::vector<expected_document> documents;
};

using expected_run = std::map<std::string, expected_organizer>;  // by "File Name"

using rows = std::vector<std::vector<std::string>>;

// The nine export columns with the given first one ("Client Number", or
// "Client Counter" in a Drake run).
inline std::vector<std::string> export_header(const std::string& first_column) {
    return {first_column,         "File Name",      "Taxpayer First Name",
            "Taxpayer Last Name", "Taxpayer Email", "Spouse First Name",
            "Spouse Last Name",   "Spouse Email",   "Documents"};
}

inline std::vector<std::string> document_texts(const expected_organizer& organizer,
                                               bool suppressed) {
    std::vector<std::string> texts;
    for (const auto& document : organizer.documents) {
        texts.push_back(suppressed ? document.suppressed : document.labelled);
    }
    return texts;
}

inline std::string joined_by_line_feeds(const std::vector<std::string>& texts) {
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        joined += (i == 0 ? "" : "\n") + texts[i];
    }
    return joined;
}

// The rows of one organizer: one per document, or one holding them all.
inline rows organizer_rows(const expected_organizer& organizer, bool single_row, bool suppressed) {
    rows result;
    const auto add = [&](const std::string& documents) {
        result.push_back(organizer.identity);
        result.back().push_back(documents);
    };
    if (single_row) {
        add(joined_by_line_feeds(document_texts(organizer, suppressed)));
    } else {
        for (const auto& text : document_texts(organizer, suppressed)) {
            add(text);
        }
    }
    return result;
}

// Splits the data rows into the runs of each "File Name", in the order the
// folder listed the organizers; a name may not come back later.
inline std::map<std::string, rows> rows_by_file_name(const rows& data,
                                                     std::size_t file_name_column) {
    std::map<std::string, rows> groups;
    std::string current;
    for (const auto& row : data) {
        const std::string& name = row.at(file_name_column);
        if (name != current) {
            EXPECT_EQ(groups.count(name), 0u) << name << " comes in two runs";
            current = name;
        }
        groups[name].push_back(row);
    }
    return groups;
}

inline void expect_same_rows(const rows& actual, const rows& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        ASSERT_EQ(actual[row].size(), expected[row].size()) << "row " << row;
        for (std::size_t column = 0; column < expected[row].size(); ++column) {
            ASSERT_EQ(actual[row][column], expected[row][column])
                << "row " << row << ", column " << column;
        }
    }
}

// The written table, one line per entry, compared organizer by organizer.
inline void expect_entry_rows(const rows& table_rows, const expected_run& expected, bool suppressed,
                              const std::vector<std::string>& header) {
    ASSERT_FALSE(table_rows.empty());
    EXPECT_EQ(table_rows.front(), header);
    const rows data(table_rows.begin() + 1, table_rows.end());
    const auto groups = rows_by_file_name(data, 1);
    ASSERT_EQ(groups.size(), expected.size());
    for (const auto& [file_name, organizer] : expected) {
        SCOPED_TRACE(file_name);
        ASSERT_EQ(groups.count(file_name), 1u);
        expect_same_rows(groups.at(file_name), organizer_rows(organizer, false, suppressed));
    }
}

// One row per organizer, longest documents first, with the "length" column.
inline void expect_organizer_rows(const rows& table_rows, const expected_run& expected,
                                  bool suppressed, const std::vector<std::string>& header) {
    ASSERT_FALSE(table_rows.empty());
    std::vector<std::string> header_with_length = header;
    header_with_length.push_back("length");
    EXPECT_EQ(table_rows.front(), header_with_length);
    ASSERT_EQ(table_rows.size(), expected.size() + 1);
    for (std::size_t i = 1; i < table_rows.size(); ++i) {
        std::vector<std::string> row = table_rows[i];
        row.pop_back();  // "length"
        SCOPED_TRACE(row.at(1));
        ASSERT_EQ(expected.count(row.at(1)), 1u);
        expect_same_rows({row}, organizer_rows(expected.at(row.at(1)), true, suppressed));
    }
}

// A sheet as rows of texts, an empty cell as the empty text.
inline rows sheet_rows(const inspected_sheet& sheet) {
    rows result;
    for (const auto& [name, value] : sheet.cells) {
        std::size_t letters = 0;
        while (letters < name.size() && std::isalpha(static_cast<unsigned char>(name[letters]))) {
            ++letters;
        }
        std::size_t column = 0;
        for (std::size_t i = 0; i < letters; ++i) {
            column = column * 26 + static_cast<std::size_t>(name[i] - 'A' + 1);
        }
        const std::size_t row = std::stoul(name.substr(letters));
        if (result.size() < row) {
            result.resize(row);
        }
        if (result[row - 1].size() < column) {
            result[row - 1].resize(column);
        }
        result[row - 1][column - 1] = value.value;
    }
    const std::size_t width = result.empty() ? 0 : result.front().size();
    for (auto& row : result) {
        row.resize(width);
    }
    return result;
}

// A sheet written with bold labels: the "Documents" cell (column I) that
// begins with documents_start is rich text in which only the text before
// its first colon, the first document's label, is bold.
inline void expect_only_first_label_bold(const inspected_sheet& sheet,
                                         const std::string& documents_start,
                                         const std::string& label) {
    bool found = false;
    for (const auto& [name, value] : sheet.cells) {
        if (name.front() == 'I' && value.value.starts_with(documents_start)) {
            found = true;
            ASSERT_EQ(value.runs.size(), 3u);
            EXPECT_EQ(value.runs[0], (inspected_run{label, true}));
            EXPECT_EQ(value.runs[1], (inspected_run{":", false}));
            EXPECT_FALSE(value.runs[2].bold);
        }
    }
    EXPECT_TRUE(found) << "no cell begins with " << documents_start;
}

}  // namespace sorvanta::testing
