// What the end-to-end tests of every reader share: the rows expected of each
// organizer, written by hand, their comparison with the rows of a written
// document request list (CSV, or a sheet of an xlsx workbook), and runs of
// the built sorvanta-cli over a folder of organizers.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "base/program_location.hpp"
#include "support/csv_file.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"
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

// The header of a document list whose first column is first_column ("Client
// Number", or "Client Counter" in a Drake run).
inline std::vector<std::string> export_header(const std::string& first_column) {
    return {first_column,         "File Name",      "Taxpayer First Name",
            "Taxpayer Last Name", "Taxpayer Email", "Spouse First Name",
            "Spouse Last Name",   "Spouse Email",   "Documents"};
}

inline const std::vector<std::string> header = export_header("Client Number");

using rows = std::vector<std::vector<std::string>>;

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
                              const std::vector<std::string>& expected_header = header) {
    ASSERT_FALSE(table_rows.empty());
    EXPECT_EQ(table_rows.front(), expected_header);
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
                                  bool suppressed,
                                  const std::vector<std::string>& expected_header = header) {
    ASSERT_FALSE(table_rows.empty());
    std::vector<std::string> header_with_length = expected_header;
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

// The rows of an organizer's own file in the per-client layout, header
// included: without "File Name", which is in the file's name.
inline rows client_file_rows(const expected_organizer& organizer, bool suppressed = false) {
    rows expected = organizer_rows(organizer, false, suppressed);
    std::vector<std::string> client_header = header;
    client_header.erase(client_header.begin() + 1);
    for (auto& row : expected) {
        row.erase(row.begin() + 1);
    }
    expected.insert(expected.begin(), client_header);
    return expected;
}

// The table of a written CSV file, or of the "Document List" sheet of an
// xlsx file.
inline rows written_table_rows(const std::filesystem::path& file, const std::string& file_type) {
    if (file_type == "csv") {
        return read_csv(file);
    }
    const std::vector<inspected_sheet> sheets = inspect_xlsx(file);
    return sheet_rows(sheet_named(sheets, "Document List"));
}

// With bold labels, the "Documents" cell (column I) that starts with
// first_document shows only the text before the first colon of the cell in
// bold: the first document's label.
inline void expect_only_the_first_label_bold(const inspected_sheet& sheet,
                                             const std::string& first_document,
                                             const std::string& label) {
    bool found = false;
    for (const auto& [name, value] : sheet.cells) {
        if (name.front() == 'I' && value.value.starts_with(first_document + "\n")) {
            found = true;
            ASSERT_EQ(value.runs.size(), 3u);
            EXPECT_EQ(value.runs[0], (inspected_run{label, true}));
            EXPECT_EQ(value.runs[1], (inspected_run{":", false}));
            EXPECT_FALSE(value.runs[2].bold);
        }
    }
    EXPECT_TRUE(found) << first_document;
}

// A folder of organizers and runs of the built sorvanta-cli over it, started
// in another folder.
class cli_run_folder {
public:
    // `run --software {software} --folder {folder} --layout {layout}
    // --file-type {file_type} --no-timestamp {flags}`; expects the exit
    // status (success unless told otherwise).
    program_result run(const std::string& software, const std::string& layout,
                       const std::string& file_type, std::vector<std::string> flags = {},
                       int expected_exit_status = 0) const {
        std::vector<std::string> arguments = {
            "run",      "--software", software,      "--folder", folder.location(),
            "--layout", layout,       "--file-type", file_type,  "--no-timestamp"};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        program_result result =
            run_program(program_directory() / "sorvanta-cli", arguments, elsewhere.path());
        EXPECT_EQ(result.exit_status, expected_exit_status)
            << result.standard_output << result.standard_error;
        return result;
    }

    std::filesystem::path output(const std::string& name) const { return folder.path() / name; }

    // Runs the one-line-per-entry layout and compares the written table
    // with the expected organizers, organizer by organizer.
    void expect_one_line_per_entry(const std::string& software, const expected_run& expected,
                                   const std::string& file_type, bool suppressed) const {
        std::vector<std::string> flags;
        if (suppressed) {
            flags.push_back("--suppress-labels");
        }
        const auto result = run(software, "entry", file_type, flags);
        EXPECT_NE(result.standard_output.find("Data exported to " +
                                              folder.shown("Document Request List." + file_type)),
                  std::string::npos)
            << result.standard_output;
        expect_entry_rows(
            written_table_rows(output("Document Request List." + file_type), file_type), expected,
            suppressed);
    }

    // Runs the per-client layout with bold labels, as CSV and as xlsx, and
    // compares the file of each expected organizer, named after it; the
    // skipped organizers get no file.
    void expect_a_file_per_client(const std::string& software, const expected_run& expected,
                                  const std::vector<std::string>& skipped) const {
        for (const std::string file_type : {"csv", "xlsx"}) {
            SCOPED_TRACE(file_type);
            const auto result = run(software, "client", file_type, {"--bold-labels"});
            EXPECT_NE(result.standard_output.find("Data exported to " + folder.shown("")),
                      std::string::npos);
            const auto client_file = [&](const std::string& file_name) {
                return output("Document Request List " + file_name + "." + file_type);
            };
            for (const auto& [file_name, organizer] : expected) {
                SCOPED_TRACE(file_name);
                expect_same_rows(written_table_rows(client_file(file_name), file_type),
                                 client_file_rows(organizer));
            }
            for (const std::string& file_name : skipped) {
                EXPECT_FALSE(std::filesystem::exists(client_file(file_name))) << file_name;
            }
        }
    }

    temporary_directory folder;
    temporary_directory elsewhere;
};

}  // namespace sorvanta::testing
