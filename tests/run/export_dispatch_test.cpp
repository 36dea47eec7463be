/*
 * Tests export_data and the file-naming helpers it relies on: file_name_prefix,
 * file_name_timestamp and file_name_prefix_problem. The export_dispatch fixture gives each test a
 * temporary folder, builds run_options that point the export at it, and supplies a two-client
 * document_list. Each test runs export_data, then reads back what landed in the folder with
 * read_csv, inspect_xlsx or folder_entries, and compares the returned export_outcome. Tests that
 * loop over cases empty and recreate the folder first, so each case sees only its own files.
 */
#include "run/export_dispatch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>

#include "base/text_utilities.hpp"
#include "document_list/output_error.hpp"
#include "organizer_foundations/reader_contract.hpp"
#include "support/captured_log.hpp"
#include "support/csv_file.hpp"
#include "support/temporary_directory.hpp"
#include "support/xlsx_inspection.hpp"

namespace sorvanta {
namespace {

using testing::folder_entries;
using testing::read_csv;

TEST(file_name_prefix, replaces_the_nine_forbidden_characters_and_nothing_else) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "Document Request List"},
        {"a:b?c", "a_b_c"},
        {" ", " "},
        {"<>:\"/\\|?*", "_________"},
        {"  Clients 2024 (final)  ", "  Clients 2024 (final)  "},
        {"../up", ".._up"},
        {"Müller & Söhne", "Müller & Söhne"},
    };
    for (const auto& [override_text, expected] : cases) {
        SCOPED_TRACE(override_text);
        EXPECT_EQ(file_name_prefix(override_text), expected);
    }
}

// 1714572207999 ms is 1714572207.999 s; the expected text shows the fraction is dropped, not
// rounded up to ...208, and that a single blank leads so the stamp can follow the prefix directly.
TEST(file_name_timestamp, is_a_blank_and_whole_seconds_or_nothing) {
    const auto moment =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(1714572207999));
    EXPECT_EQ(file_name_timestamp(true, moment), " 1714572207");
    EXPECT_EQ(file_name_timestamp(false, moment), "");
}

// Whole seconds since the epoch, truncated the same way as file_name_timestamp, so it can bracket
// the stamp an export picks.
long long seconds_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class export_dispatch : public ::testing::Test {
protected:
    // Points organizer_location at the temporary folder, which is where the written files are
    // looked for; the file type defaults to csv and the timestamp is off, so file names are fixed.
    run_options options(const std::string& output_format, const std::string& file_type = "csv",
                        bool include_timestamp = false) const {
        run_options chosen;
        chosen.organizer_location = folder.location();
        chosen.output_format = output_format;
        chosen.file_type = file_type;
        chosen.include_timestamp = include_timestamp;
        return chosen;
    }

    // Clients B (two documents) and A (one), appended B first.
    static document_list two_clients() {
        document_list documents;
        // The identity's second field is the client name, which the separate-files layout puts
        // into each file name; false gives one row per document, so two_clients holds three rows.
        const auto rows_of = [](const std::string& name, const std::vector<std::string>& texts) {
            const export_identity identity{cell("7"), name, "Ann", name, cell(), "", "", cell()};
            return build_export_rows(identity, texts, false);
        };
        documents.add_row(rows_of("B", {"W-2: Short", "1099-INT: Much longer payer"}));
        documents.add_row(rows_of("A", {"W-2: Middle length"}));
        return documents;
    }

    std::filesystem::path in_folder(const std::string& name) const { return folder.path() / name; }

    testing::temporary_directory folder;
};

struct named_output {
    std::string layout;
    std::string file_type;
};

// For each layout and file type, every file written must read "<stem> <digits>.<type>" and all of
// them must carry the same stamp. The outcome must point at the folder for per-client files, or at
// the single file otherwise.
TEST_F(export_dispatch, names_files_with_one_timestamp_and_reports_them) {
    const named_output cases[] = {
        {output_format_option::one_line_per_entry, "csv"},
        {output_format_option::one_line_per_entry, "xlsx"},
        {output_format_option::one_line_per_organizer, "csv"},
        {output_format_option::one_line_per_organizer, "xlsx"},
        {output_format_option::separate_files_per_client, "csv"},
        {output_format_option::separate_files_per_client, "xlsx"},
    };
    for (const auto& [layout, file_type] : cases) {
        SCOPED_TRACE(layout + " as " + file_type);
        // The folder is emptied for each case, since the regex check below rejects any file left
        // by an earlier case.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        document_list documents = two_clients();

        // Taking seconds before and after the export brackets the stamp even when the export
        // crosses a second boundary.
        const long long before = seconds_now();
        const export_outcome outcome = export_data(documents, options(layout, file_type, true));
        const long long after = seconds_now();

        // Group 1 is the stem and group 2 the digits; the dot is escaped so it matches only a
        // literal dot.
        const std::regex stamped("(.*) (\\d+)\\." + file_type);
        std::vector<std::string> stems;
        std::set<long long> timestamps;
        for (const auto& name : folder_entries(folder.path())) {
            std::smatch match;
            ASSERT_TRUE(std::regex_match(name, match, stamped)) << name;
            stems.push_back(match[1]);
            timestamps.insert(std::stoll(match[2]));
        }
        // A single distinct stamp across both client files shows the time is taken once per
        // export, not once per file.
        ASSERT_EQ(timestamps.size(), 1u);
        const long long timestamp = *timestamps.begin();
        EXPECT_GE(timestamp, before);
        EXPECT_LE(timestamp, after);

        if (layout == output_format_option::separate_files_per_client) {
            EXPECT_EQ(stems, (std::vector<std::string>{"Document Request List A",
                                                       "Document Request List B"}));
            // The outcome fields are the message, its tone, the clients left unwritten, the
            // location shown to the user and the refused clients; per-client exports report the
            // folder, not a file.
            EXPECT_EQ(outcome, (export_outcome{"Data exported to " + folder.shown(""),
                                               tone::strong,
                                               {},
                                               folder.location(),
                                               {}}));
        } else {
            EXPECT_EQ(stems, std::vector<std::string>{"Document Request List"});
            // The file as the user finds it: one separator, and its extension.
            const std::string written = folder.location() + "Document Request List " +
                                        std::to_string(timestamp) + "." + file_type;
            EXPECT_EQ(
                outcome,
                (export_outcome{
                    "Data exported to " + shown_path(written), tone::strong, {}, written, {}}));
        }
    }
}

TEST_F(export_dispatch, layouts_shape_the_written_tables) {
    {
        // One line per entry gives a header equal to export_columns() plus one row per document,
        // in the order the clients were appended: B before A.
        document_list documents = two_clients();
        export_data(documents, options(output_format_option::one_line_per_entry));
        const auto records = read_csv(in_folder("Document Request List.csv"));
        ASSERT_EQ(records.size(), 4u);
        EXPECT_EQ(records[0], export_columns());
        EXPECT_EQ(records[1][1], "B");
        EXPECT_EQ(records[3][1], "A");
    }
    {
        document_list documents = two_clients();
        // One line per organizer still gives three rows from these one-row-per-document inputs,
        // but it adds a trailing length column. As rows 1 and 3 show, the rows are ordered longest
        // document text first (27 characters) and shortest last (10), not by client.
        export_data(documents, options(output_format_option::one_line_per_organizer));
        const auto records = read_csv(in_folder("Document Request List.csv"));
        ASSERT_EQ(records.size(), 4u);
        EXPECT_EQ(records[0].back(), "length");
        EXPECT_EQ(records[1][8], "1099-INT: Much longer payer");
        EXPECT_EQ(records[3][8], "W-2: Short");
    }
    {
        document_list documents = two_clients();
        // Separate files gives one file per client, named after it: A's holds a header and its one
        // row, and B's a header and two rows.
        export_data(documents, options(output_format_option::separate_files_per_client));
        const auto client_a = read_csv(in_folder("Document Request List A.csv"));
        ASSERT_EQ(client_a.size(), 2u);
        // The per-client header has no File Name column, which is why the document text sits one
        // column further left in these files.
        EXPECT_EQ(std::count(client_a[0].begin(), client_a[0].end(), "File Name"), 0);
        EXPECT_EQ(client_a[1].back(), "W-2: Middle length");
        EXPECT_EQ(read_csv(in_folder("Document Request List B.csv")).size(), 3u);
    }
}

// A spreadsheet program keeps a lock file beside the list it has open.
TEST_F(export_dispatch, a_file_held_open_stops_the_export) {
    const std::string refused = std::string(file_open_message);
    // Holding a file open means a file of that name plus a ".~lock.<name>#" file beside it;
    // release removes both so the next block starts from an empty folder.
    const auto hold_open = [this](const std::string& name) {
        folder.write_file(name, "open in a spreadsheet program");
        folder.write_file(".~lock." + name + "#", "the program's lock");
    };
    const auto release = [this](const std::string& name) {
        std::filesystem::remove(in_folder(name));
        std::filesystem::remove(in_folder(".~lock." + name + "#"));
    };
    {
        hold_open("Document Request List.csv");
        document_list documents = two_clients();
        // With a single list file, the refusal fails the whole export. The tone is error, both
        // clients are named as unwritten in name order even though B was appended first, and the
        // folder still holds only the two held files.
        EXPECT_EQ(export_data(documents, options(output_format_option::one_line_per_entry)),
                  (export_outcome{refused, tone::error, {"A", "B"}, {}, {}}));
        EXPECT_EQ(folder_entries(folder.path()),
                  (std::vector<std::string>{".~lock.Document Request List.csv#",
                                            "Document Request List.csv"}));
        release("Document Request List.csv");
    }
    {
        // A is written before B, so B's refusal leaves A's file, and only B
        // is told unwritten.
        hold_open("Document Request List B.csv");
        document_list documents = two_clients();
        EXPECT_EQ(export_data(documents, options(output_format_option::separate_files_per_client)),
                  (export_outcome{refused, tone::error, {"B"}, {}, {}}));
        EXPECT_TRUE(std::filesystem::is_regular_file(in_folder("Document Request List A.csv")));
        release("Document Request List B.csv");
        // A's file from this block is removed too, so the next block's folder check sees only the
        // held files.
        std::filesystem::remove(in_folder("Document Request List A.csv"));
    }
    {
        // A's refusal means no file after it is written.
        hold_open("Document Request List A.csv");
        document_list documents = two_clients();
        // Both clients are unwritten here because A's file comes first and the export stops at it.
        EXPECT_EQ(export_data(documents, options(output_format_option::separate_files_per_client)),
                  (export_outcome{refused, tone::error, {"A", "B"}, {}, {}}));
        EXPECT_EQ(folder_entries(folder.path()),
                  (std::vector<std::string>{".~lock.Document Request List A.csv#",
                                            "Document Request List A.csv"}));
    }
}

// A 2,000-page organizer: more documents than one Excel cell holds.
TEST_F(export_dispatch, one_line_per_organizer_cuts_what_a_cell_cannot_hold) {
    // Two thousand document texts of 22 to 25 characters each join to well over one cell's 32,767.
    // Passing true asks for a single row per organizer, so each organizer's documents share one
    // cell.
    const auto big_and_small = [] {
        document_list documents;
        std::vector<std::string> many;
        for (int number = 1; number <= 2'000; ++number) {
            many.push_back("W-2: Employer number " + std::to_string(number));
        }
        const export_identity big{cell("1"), "Big", "Ann", "Big", cell(), "", "", cell()};
        const export_identity small{cell("2"), "Small", "Bo", "Small", cell(), "", "", cell()};
        documents.add_row(build_export_rows(big, many, true));
        documents.add_row(build_export_rows(small, {"W-2: Acme"}, true));
        return std::make_pair(documents, many);
    };
    const auto [list, many] = big_and_small();
    std::string all;
    for (const auto& text : many) {
        // Joined with line feeds, the way the single-row cell holds them; this is the text the csv
        // must carry whole.
        all += (all.empty() ? "" : "\n") + text;
    }
    // Guards the premise: if the joined text fitted in a cell, nothing below would be cut.
    ASSERT_GT(all.size(), 32'767u);
    {
        SCOPED_TRACE("xlsx");
        // Captures log lines for the warning check at the end of this block.
        const testing::captured_log log;
        document_list documents = list;
        EXPECT_EQ(
            export_data(documents, options(output_format_option::one_line_per_organizer, "xlsx"))
                .message_tone,
            tone::strong);
        const auto sheet = testing::inspect_xlsx(in_folder("Document Request List.xlsx")).at(0);
        const std::string cut = sheet.at("I2").value;
        EXPECT_LE(cut.size(), 32'767u);
        // last_line is where the final line, the "... and N more documents" mark, starts. Every
        // kept document line ends in a line feed, so the count of line feeds is the count of
        // documents kept: "a\nb\n... and 1,998 more documents" gives kept 2.
        const std::size_t last_line = cut.rfind('\n') + 1;
        const std::size_t kept = static_cast<std::size_t>(std::count(cut.begin(), cut.end(), '\n'));
        EXPECT_EQ(cut.substr(last_line),
                  "... and " + with_thousands_separators(2'000 - kept) + " more documents");
        // The kept part equals the same-length start of the full text, so documents are dropped
        // whole, and from the end.
        EXPECT_EQ(cut.substr(0, last_line), all.substr(0, last_line));  // whole lines only
        // One more line would not have fitted.
        EXPECT_GT(last_line + many[kept].size() + 1 + cut.size() - last_line, 32'767u);
        // The length column reports the size of the shown text, not of the full text; the texts
        // are ASCII, so bytes and characters agree.
        EXPECT_EQ(sheet.at("J2").value, std::to_string(cut.size()));  // "length" of what is shown
        // The small organizer's cell in row 3 is untouched.
        EXPECT_EQ(sheet.at("I3").value, "W-2: Acme");
        // The warning gives every count with thousands separators and says how many documents were
        // kept.
        EXPECT_TRUE(log.has_line("root - WARNING - Big: its 2,000 documents take " +
                                 with_thousands_separators(all.size()) +
                                 " characters, more than an Excel cell holds (32,767); its cell "
                                 "lists the first " +
                                 with_thousands_separators(kept) +
                                 " and says how many more there are"));
    }
    {
        SCOPED_TRACE("csv carries every document");
        document_list documents = list;
        // A csv has no cell limit, so the same list is written uncut.
        export_data(documents, options(output_format_option::one_line_per_organizer, "csv"));
        const auto records = read_csv(in_folder("Document Request List.csv"));
        EXPECT_EQ(records.at(1).at(8), all);
    }
}

// A text longer than an Excel cell holds (a hostile organizer's 40,000
// character name) is cut where the cell ends, with a mark and a warning, in
// every layout: the list is always written.
TEST_F(export_dispatch, any_text_a_cell_cannot_hold_is_cut_with_a_mark) {
    // The name is 40,000 characters and the document text 40,005 with its "W-2: " label; these are
    // the two numbers the warnings report.
    const std::string long_name(40'000, 'n');
    const std::string long_document = "W-2: " + std::string(40'000, 'e');
    // Both layouts that write one row per document are covered, and each starts from an empty
    // folder.
    for (const std::string layout : {output_format_option::one_line_per_entry,
                                     output_format_option::separate_files_per_client}) {
        SCOPED_TRACE(layout);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        document_list documents;
        const export_identity identity{cell("1"), "Big", long_name, "Smith",
                                       cell(),    "",    "",        cell()};
        documents.add_row(build_export_rows(identity, {long_document, "W-2: Acme"}, false));
        const testing::captured_log log;
        EXPECT_EQ(export_data(documents, options(layout, "xlsx")).message_tone, tone::strong);
        // The per-client file is named after the client "Big".
        const std::string file = layout == output_format_option::one_line_per_entry
                                     ? "Document Request List.xlsx"
                                     : "Document Request List Big.xlsx";
        const auto sheet = testing::inspect_xlsx(in_folder(file)).at(0);
        const std::string name_column =
            layout == output_format_option::one_line_per_entry ? "C" : "B";
        const std::string documents_column =
            layout == output_format_option::one_line_per_entry ? "I" : "H";
        const std::string cut_name = sheet.at(name_column + "2").value;
        // 32,766 kept characters plus the one-character ellipsis U+2026 fill the cell exactly; the
        // count is of characters, not of the ellipsis's three UTF-8 bytes.
        EXPECT_EQ(character_count(cut_name), 32'767u);
        EXPECT_EQ(cut_name, std::string(32'766, 'n') + "\u2026");
        // The document text is cut the same way, keeping its first 32,766 characters, and the
        // second document's row is untouched.
        EXPECT_EQ(sheet.at(documents_column + "2").value,
                  long_document.substr(0, 32'766) + "\u2026");
        EXPECT_EQ(sheet.at(documents_column + "3").value, "W-2: Acme");
        // The name stands in both rows of the organizer: one warning tells both.
        EXPECT_EQ(log.warnings(),
                  (std::vector<std::string>{
                      "root - WARNING - Big: its \"Taxpayer First Name\" texts in 2 rows have up "
                      "to 40,000 characters, more than an Excel cell holds (32,767); each cell "
                      "ends with \"\u2026\" where it is cut",
                      "root - WARNING - Big: its \"Documents\" text has 40,005 characters, more "
                      "than an Excel cell holds (32,767); the cell ends with \"\u2026\" where it "
                      "is cut"}));
    }
}

// Excel counts a cell's characters in UTF-16 units, so a text of emoji is
// cut at half as many of them, never inside one; a text of as many units
// as a cell holds stays whole.
TEST_F(export_dispatch, a_cell_is_cut_where_excel_counts_its_end) {
    // A four-byte UTF-8 sequence, so one character that takes two UTF-16 units.
    const std::string emoji = "\xF0\x9F\x98\x80";
    // Twenty thousand of them make 40,000 UTF-16 units, which is the count the warning reports
    // rather than the 20,000 characters.
    std::string emoji_name;
    for (int count = 0; count < 20'000; ++count) {
        emoji_name += emoji;
    }
    // 16,383 emoji are 32,766 units, and the added "x" makes exactly 32,767, the most a cell
    // holds, so this text must stay whole.
    std::string just_fitting;
    for (int count = 0; count < 16'383; ++count) {
        just_fitting += emoji;
    }
    just_fitting += "x";
    document_list documents;
    documents.add_row(
        build_export_rows({cell("1"), "Emoji", emoji_name, just_fitting, cell(), "", "", cell()},
                          {"W-2: Acme"}, false));
    const testing::captured_log log;
    EXPECT_EQ(export_data(documents, options(output_format_option::one_line_per_entry, "xlsx"))
                  .message_tone,
              tone::strong);
    const auto sheet = testing::inspect_xlsx(in_folder("Document Request List.xlsx")).at(0);
    const std::string cut_name = sheet.at("C2").value;
    // The cut keeps 32,766 units, that is 16,383 whole emoji, and the ellipsis adds one unit:
    // 32,767 units but 16,384 characters.
    EXPECT_EQ(utf16_length(cut_name), 32'767u);
    EXPECT_EQ(cut_name, first_utf16_units(emoji_name, 32'766) + "\u2026");
    EXPECT_EQ(character_count(cut_name), 16'384u);
    EXPECT_EQ(sheet.at("D2").value, just_fitting);
    // Only the name warns; the just-fitting text in D2 raises no warning.
    EXPECT_EQ(log.warnings(), (std::vector<std::string>{
                                  "root - WARNING - Emoji: its \"Taxpayer First Name\" text has "
                                  "40,000 characters, more than an Excel cell holds (32,767); the "
                                  "cell ends with \"\u2026\" where it is cut"}));
}

// A client file whose name the file system refuses (a line feed in it, or
// too long) fails alone, before any file is written: the other clients'
// files are written, and the outcome names the refused one. Only when no
// client's name can be used does the export fail, writing nothing.
TEST_F(export_dispatch, a_client_file_whose_name_cannot_be_used_fails_alone) {
    // One name is too long for a file name and one holds a line feed; each is placed between
    // clients A and Z.
    const std::string too_long(300, 'x');
    for (const std::string& refused_name : {too_long, std::string("Smith\nJones")}) {
        SCOPED_TRACE(refused_name.size());
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        document_list documents;
        // Three clients share client number 7, with the refused one between two usable names.
        for (const std::string& name : {std::string("A"), refused_name, std::string("Z")}) {
            const export_identity identity{cell("7"), name, "Ann", name, cell(), "", "", cell()};
            documents.add_row(build_export_rows(identity, {"W-2: Acme"}, false));
        }
        const export_outcome outcome =
            export_data(documents, options(output_format_option::separate_files_per_client));
        // The export still counts as done, with a strong tone, and its message names the folder
        // passed through printable.
        EXPECT_EQ(outcome.message_tone, tone::strong);
        EXPECT_EQ(outcome.message, "Data exported to " + printable(shown_path(folder.location())));
        EXPECT_EQ(folder_entries(folder.path()),
                  (std::vector<std::string>{"Document Request List A.csv",
                                            "Document Request List Z.csv"}));
        // refused_clients holds pairs of a client name and its error text.
        ASSERT_EQ(outcome.refused_clients.size(), 1u);
        EXPECT_EQ(outcome.refused_clients[0].first, refused_name);
        const std::string& error = outcome.refused_clients[0].second;
        // The error starts with the refused file's shown path and a colon, and ends by naming the
        // organizer whose list was not written.
        EXPECT_TRUE(
            error.starts_with(printable(shown_path(folder.location() + "Document Request List " +
                                                   refused_name + ".csv")) +
                              ": "))
            << error;
        EXPECT_TRUE(error.ends_with("; it is the file of the organizer \"" +
                                    printable(refused_name) + "\", whose list is not written"))
            << error;
        // The name's line feed appears in the error only through printable, since no line feed may
        // remain in the text.
        EXPECT_EQ(error.find('\n'), std::string::npos);

        // Here the only client is refused, so the export throws output_error rather than
        // returning, and it writes no file.
        document_list alone;
        alone.add_row(build_export_rows(
            {cell("7"), refused_name, "Ann", "", cell(), "", "", cell()}, {"W-2: Acme"}, false));
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        // Reaching ADD_FAILURE means export_data returned instead of throwing.
        try {
            export_data(alone, options(output_format_option::separate_files_per_client));
            ADD_FAILURE() << "exported";
        } catch (const output_error& failure) {
            EXPECT_TRUE(failure.problem().ends_with(", and no client file was written"))
                << failure.problem();
        }
        EXPECT_TRUE(folder_entries(folder.path()).empty());
    }
}

// Prefixes made only of dots are refused with a message. A prefix with any other character passes
// with nullopt, and so does an empty one; the accepted cases include a lone blank, a leading dot
// and a trailing dot.
TEST(file_name_prefix, made_only_of_dots_is_refused) {
    for (const std::string refused : {".", "..", "....."}) {
        SCOPED_TRACE(refused);
        const auto problem = file_name_prefix_problem(refused);
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(*problem, "the file name prefix \"" + refused +
                                "\" is made only of dots, which would make the list a hidden "
                                "file; choose a prefix with a letter or a digit");
    }
    for (const std::string accepted : {"", " ", ".list", "2024.", "Clients. 2024"}) {
        SCOPED_TRACE(accepted);
        EXPECT_EQ(file_name_prefix_problem(accepted), std::nullopt);
    }
}

// The override replaces the whole default stem once forbidden characters are replaced; an empty
// override keeps the default, and a blank gives " .csv".
TEST_F(export_dispatch, prefix_names_the_file) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "Document Request List.csv"}, {"a:b?c", "a_b_c.csv"}, {" ", " .csv"}};
    for (const auto& [override_text, file_name] : cases) {
        SCOPED_TRACE("\"" + override_text + "\"");
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        run_options chosen = options(output_format_option::one_line_per_entry);
        chosen.document_file_name_override = override_text;
        document_list documents = two_clients();
        const export_outcome outcome = export_data(documents, chosen);
        EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{file_name});
        EXPECT_EQ(outcome.message, "Data exported to " + folder.shown(file_name));
    }
}

// Without a timestamp both exports choose the same name, so the second replaces the first: one
// file remains, whose header and single row come from the second list.
TEST_F(export_dispatch, without_timestamp_a_second_export_overwrites_the_first) {
    document_list first = two_clients();
    export_data(first, options(output_format_option::one_line_per_entry));
    document_list second;
    second.add_row(
        build_export_rows({cell("9"), "Z", "", "", cell(), "", "", cell()}, {"W-2: Only"}, false));
    export_data(second, options(output_format_option::one_line_per_entry));
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"Document Request List.csv"});
    const auto records = read_csv(in_folder("Document Request List.csv"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1][1], "Z");
}

// The first export, named "extra", makes the workbook, and the second copies its sheet in after
// its own.
TEST_F(export_dispatch, passes_extra_sheets_and_bold_labels_to_the_writer) {
    // A first export makes the workbook whose sheet the second one copies.
    document_list first = two_clients();
    run_options chosen = options(output_format_option::one_line_per_entry, "xlsx");
    chosen.document_file_name_override = "extra";
    export_data(first, chosen);

    document_list second = two_clients();
    // Back to the default name, so the second export does not write over extra.xlsx, the workbook
    // it reads the sheet from.
    chosen.document_file_name_override = "";
    chosen.extra_sheets = (folder.path() / "extra.xlsx").string();
    chosen.bold_labels = true;
    EXPECT_EQ(export_data(second, chosen).message_tone, tone::strong);

    const auto sheets = testing::inspect_xlsx(in_folder("Document Request List.xlsx"));
    // The export's own sheet comes first, then the copied one under the asserted name.
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[1].name, "Document List (1)");
    // With bold_labels, the label before the colon is a bold run, while the colon and the text
    // after it are not.
    EXPECT_EQ(sheets[0].at("I2").runs, (std::vector<testing::inspected_run>{
                                           {"W-2", true}, {":", false}, {" Short", false}}));
}

}  // namespace
}  // namespace sorvanta
