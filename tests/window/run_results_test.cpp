// What the window shows of a run's organizers: the results table with its
// attention marks, the final message, the progress bar, "Stop", "Skip
// organizers that cannot be read", and the buttons that open the list and
// the folder and save the report. Runs go through the window's own worker
// over generated organizers.
#include "window/run_results.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/program_location.hpp"
#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "hostile_pdf.hpp"
#include "lacerte_samples.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "run/run_report.hpp"
#include "support/captured_standard_error.hpp"
#include "support/csv_file.hpp"
#include "support/damaged_pdf.hpp"
#include "support/temporary_directory.hpp"
#include "window/app.hpp"
#include "window/app_organizers.hpp"
#include "window/window_test_support.hpp"

namespace sorvanta {
namespace {

using testing::choose_option;

const std::string smith = "Smith-318-Org.pdf";
const std::string garcia = "Garcia-507-Org.pdf";
const std::string nguyen = "Nguyen 230.pdf";
const std::string patel = "Patel-231-Org.pdf";
const std::string brown = "Brown-422-Org.pdf";
const std::string lee = "Lee-610-Org.pdf";
const std::string broken = "Broken-700-Org.pdf";

// The reading problem expected for Garcia's organizer once its third page is cut out of the page
// tree. It appears as the damage, in the Problem column, after "Damaged: " in the tooltip and in
// the warning line of the final message.
const std::string garcia_problem =
    "page 3 could not be read: its entry in the page tree is no page (a missing or broken "
    "object)";

// What a row of the results table shows.
struct shown_row {
    std::vector<std::string> cells;  // in column order
    bool marked = false;             // an icon beside the file name
    // Set only for a marked row, as the icon drawn at 16 pixels, so that two icons can be compared
    // pixel by pixel.
    QImage icon;
    QColor background;  // invalid when the row has none
    std::string tooltip;
};

// A cell of the table as the view shows it, in the order the user sorted.
QVariant cell_data(const QTableView& table, int row, int column, int role = Qt::DisplayRole) {
    // Reads through the view's own model, so row 0 is the top row as currently sorted rather than
    // the first record the run gave.
    return table.model()->index(row, column).data(role);
}

// Gathers the display text of every column, and the icon, background and tooltip of the file-name
// cell. While doing so it also checks that every other column repeats that background and tooltip,
// so any caller fails if one cell of a row differs.
shown_row row_shown(const QTableView& table, int row) {
    shown_row shown;
    const int columns = table.model()->columnCount();
    for (int column = 0; column < columns; ++column) {
        shown.cells.push_back(cell_data(table, row, column).toString().toStdString());
    }
    const auto icon = cell_data(table, row, run_results_table::file_name, Qt::DecorationRole);
    // A decoration that is missing, or that holds an empty QIcon, both count as no mark.
    shown.marked = icon.isValid() && !icon.value<QIcon>().isNull();
    if (shown.marked) {
        shown.icon = icon.value<QIcon>().pixmap(16).toImage();
    }
    const auto background =
        cell_data(table, row, run_results_table::file_name, Qt::BackgroundRole).value<QBrush>();
    // A cell with no background gives a NoBrush brush. The QColor is then left invalid, which the
    // tests read as "not marked".
    if (background.style() != Qt::NoBrush) {
        shown.background = background.color();
    }
    shown.tooltip = cell_data(table, row, run_results_table::file_name, Qt::ToolTipRole)
                        .toString()
                        .toStdString();
    // The whole row stands out, and tells why wherever the pointer rests.
    for (int column = 1; column < columns; ++column) {
        EXPECT_EQ(cell_data(table, row, column, Qt::BackgroundRole).value<QBrush>(), background)
            << column;
        EXPECT_EQ(cell_data(table, row, column, Qt::ToolTipRole).toString().toStdString(),
                  shown.tooltip)
            << column;
    }
    return shown;
}

// Keys each row by its first cell. Two rows with the same name would collapse into one, which the
// row-count assertions in the tests would then catch.
std::map<std::string, shown_row> rows_by_file(const QTableView& table) {
    std::map<std::string, shown_row> rows;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        shown_row shown = row_shown(table, row);
        rows[shown.cells.front()] = shown;
    }
    return rows;
}

std::vector<std::string> lines_of(const QString& text) {
    std::vector<std::string> lines;
    // QString::split keeps empty parts, so a blank line between paragraphs counts as a line:
    // "a\n\nb" gives three lines, "a", "" and "b".
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        lines.push_back(line.toStdString());
    }
    return lines;
}

// The PDF names of the folder in the order the run takes them: the file
// system's.
std::vector<std::string> listed_pdfs(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // directory_iterator gives no fixed order. The test that ends on a failure relies on the run
    // walking the folder in this same order to tell which files come after the broken one.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The extension is compared in lower case, so "X.PDF" is counted as well.
        if (to_ascii_lower(name).ends_with(".pdf")) {
            names.push_back(name);
        }
    }
    return names;
}

// Returns a copy of the sample with that name. An unknown name throws, so a mistyped name stops
// the test instead of comparing against nothing.
samples::lacerte_sample lacerte_sample_named(const std::string& file_name) {
    for (auto& sample : samples::lacerte_samples()) {
        if (sample.file_name == file_name) {
            return sample;
        }
    }
    throw std::invalid_argument("no Lacerte sample " + file_name);
}

int pages_of(const std::string& file_name) {
    // The page count comes from the sample's definition, not from the written PDF, and is what the
    // Pages column must show.
    return static_cast<int>(lacerte_sample_named(file_name).pages.size());
}

mapping_document lacerte_mapping() {
    // The Lacerte mapping shipped beside the program, used here to write the samples.
    return load_mapping_file_at(program_directory() / "mappings" / "lacerte.json");
}

class run_results_test : public ::testing::Test {
protected:
    // The window is given scripted choosers that answer from folder_answers_ and report_answers_
    // and record suggested report names, plus an opener that records each URL and succeeds only
    // while can_open_ is true. window_ is declared last, so everything it points at is built
    // before it and destroyed after it.
    run_results_test()
        : start_directory_(std::filesystem::current_path()),
          window_("2024", 0,
                  std::make_unique<testing::scripted_choosers>(
                      &folder_answers_, nullptr, nullptr, &report_answers_, &suggested_reports_),
                  std::make_unique<testing::recording_opener>(&opened_, &can_open_)) {}
    // Restores the working directory taken at construction, whatever the test or the window
    // changed it to.
    ~run_results_test() override { std::filesystem::current_path(start_directory_); }

    app_organizers& organizers() { return *window_.organizers(); }
    run_results_panel& results() { return *organizers().results; }

    // The Lacerte samples, Garcia's with its third page missing from the
    // page tree, and a file that is no PDF: an exported, a skipped-by-year,
    // a no-year, a failing and a damaged organizer.
    void write_every_kind_of_organizer() {
        samples::write_lacerte_samples(lacerte_mapping(), samples::lacerte_samples(),
                                       folder_.path());
        const auto garcia_file = folder_.path() / garcia;
        // Reads the Lacerte-written Garcia organizer and writes it back under the same name with
        // its third page cut out of the page tree.
        const std::string damaged =
            testing::with_third_page_missing(testing::read_file(garcia_file));
        folder_.write_file(garcia, damaged);
        // A file with a .pdf name that is plain text; the run must report it as unopenable.
        folder_.write_file(broken, "this is no PDF\n");
    }

    // Chooses the folder and Lacerte, a CSV list without timestamp.
    void choose_lacerte_run() {
        // The answer is queued before the click, because the scripted chooser takes the front
        // answer when the button asks for a folder.
        folder_answers_.push_back(QString::fromStdString(folder_.path().string()));
        QTest::mouseClick(organizers().button_path_to_organizers, Qt::LeftButton);
        choose_option(organizers().combo_tax_software, QStringLiteral("Lacerte"));
        choose_option(organizers().combo_output_file_type, QStringLiteral("csv"));
        // With the timestamp off, the list's name is the fixed one that written_list() expects.
        organizers().checkbox_timestamp->setChecked(false);
    }

    bool run_to_the_end() {
        QTest::mouseClick(organizers().button_process_organizers, Qt::LeftButton);
        // Returns false when the run is still going after 60 seconds, so callers can assert on it
        // instead of hanging.
        return QTest::qWaitFor([this] { return !organizers().run_in_progress(); }, 60000);
    }

    std::filesystem::path written_list() const {
        return folder_.path() / "Document Request List.csv";
    }

    // The documents of each organizer in the written list.
    std::map<std::string, int> documents_written() const {
        // Skips the header row and counts the list's rows per organizer. Column 1 holds the
        // organizer's name without ".pdf", so two rows naming "Smith-318-Org" give
        // {"Smith-318-Org.pdf": 2}.
        std::map<std::string, int> documents;
        const auto records = testing::read_csv(written_list());
        for (std::size_t row = 1; row < records.size(); ++row) {
            ++documents[records[row].at(1) + ".pdf"];
        }
        return documents;
    }

    std::filesystem::path start_directory_;
    testing::forgotten_choices forgotten_choices_;
    testing::temporary_directory folder_;
    std::deque<QString> folder_answers_;
    std::deque<QString> report_answers_;
    std::vector<QString> suggested_reports_;
    std::vector<QUrl> opened_;
    bool can_open_ = true;
    App window_;
};

// A row as the keep-going run should show it; the pages, recognised pages
// and documents are checked against the samples and the written list.
struct expected_row {
    std::string file_name;
    std::string outcome;
    std::string year;
    std::string client_number;
    std::string damage;
    // Joined from every reason for the mark, so it can hold more than the damage.
    std::string problem;  // the Problem column: every reason of the mark
    attention_level attention;
    // Only the start is compared, because the failure text goes on with the PDF library's own
    // message.
    std::string reason;  // the start of the tooltip
};

// The folder is joined to file names by plain concatenation, so it must end with a separator, as
// folder_.location() does wherever it is used in these tests.
std::vector<expected_row> rows_of_the_keep_going_run(const std::string& folder) {
    return {
        {smith, "exported", "2024", "318", "", "", attention_level::none, ""},
        {garcia, "exported", "2024", "507", garcia_problem, garcia_problem,
         attention_level::problem, "Damaged: " + garcia_problem},
        {nguyen, "exported", "", "", "", "no taxpayer e-mail", attention_level::notice,
         "No taxpayer e-mail: a mail merge needs one"},
        // Printed without its contact page, which holds the e-mail.
        {patel, "exported", "2023", "231", "", "no taxpayer e-mail", attention_level::notice,
         "No taxpayer e-mail: a mail merge needs one"},
        {brown, "skipped: no year", "", "422", "", "", attention_level::notice,
         "Skipped: the organizer shows no year"},
        {lee, "skipped: later year", "2025", "610", "", "", attention_level::none, ""},
        {broken, "failed", "", "", "", "", attention_level::problem,
         "Failed: " + shown_path(folder + broken) + ": cannot be opened as a PDF: "},
    };
}

TEST_F(run_results_test, a_run_that_skips_unreadable_organizers_shows_each_one_in_the_table) {
    write_every_kind_of_organizer();
    choose_lacerte_run();
    // Before any run the check box starts off and the results table is hidden.
    EXPECT_FALSE(organizers().checkbox_keep_going->isChecked());
    EXPECT_FALSE(results().table->isVisibleTo(&window_));
    QTest::mouseClick(organizers().checkbox_keep_going, Qt::LeftButton);
    ASSERT_TRUE(organizers().checkbox_keep_going->isChecked());
    ASSERT_TRUE(run_to_the_end());

    const std::string folder = folder_.location();
    // Six lines: where the list went, a blank line, the failed file, the damaged file's warning, a
    // blank line, and the summary.
    const std::vector<std::string> message = lines_of(organizers().current_organizer->text());
    ASSERT_EQ(message.size(), 6u) << organizers().current_organizer->text().toStdString();
    EXPECT_EQ(message[0], "Data exported to " + shown_path(folder + "Document Request List.csv"));
    EXPECT_EQ(message[1], "");
    EXPECT_TRUE(message[2].starts_with("Error: " + shown_path(folder + broken) +
                                       ": cannot be opened as a PDF: "))
        << message[2];
    EXPECT_EQ(message[3], "Warning: " + shown_path(folder + garcia) + ": " + garcia_problem);
    EXPECT_EQ(message[4], "");
    // The seven files split as four exported (Smith, Garcia, Nguyen, Patel), Lee skipped for a
    // later year, Brown skipped for no year and the broken file failed. "1 damaged" counts Garcia
    // again, on top of its export.
    EXPECT_EQ(message[5],
              "7 organizers: 4 exported, 1 skipped (later year), 1 skipped (no year), 1 failed, "
              "1 damaged");
    // Even with four organizers exported, the final message takes the error tone.
    EXPECT_EQ(organizers().current_tone(), tone::error);
    EXPECT_FALSE(organizers().closing_message->text().isEmpty());
    // All seven files are counted on the progress bar, including the ones skipped and failed.
    EXPECT_EQ(organizers().progress_run->value(), 7);
    EXPECT_EQ(organizers().progress_run->maximum(), 7);

    ASSERT_TRUE(results().table->isVisibleTo(&window_));
    const auto rows = rows_by_file(*results().table);
    ASSERT_EQ(rows.size(), 7u);
    const auto documents = documents_written();
    // Keeps one background and one icon per attention level, to compare a problem's look with a
    // notice's after the loop.
    std::map<attention_level, std::pair<QColor, QImage>> marks;
    for (const expected_row& expected : rows_of_the_keep_going_run(folder)) {
        SCOPED_TRACE(expected.file_name);
        ASSERT_EQ(rows.count(expected.file_name), 1u);
        const shown_row& shown = rows.at(expected.file_name);
        EXPECT_EQ(shown.cells[run_results_table::outcome], expected.outcome);
        EXPECT_EQ(shown.cells[run_results_table::year], expected.year);
        EXPECT_EQ(shown.cells[run_results_table::client_number], expected.client_number);
        EXPECT_EQ(shown.cells[run_results_table::problem], expected.problem);
        // Every file but the broken one was opened, so only the broken one shows an empty Pages
        // cell.
        const bool read = expected.file_name != broken;
        EXPECT_EQ(shown.cells[run_results_table::pages],
                  read ? std::to_string(pages_of(expected.file_name)) : "");
        if (expected.outcome == "exported") {
            // A damaged organizer recognises one page fewer than it has, because its third page is
            // missing. A six-page Garcia, for example, would show 6 in Pages and 5 in Recognised
            // pages.
            const int recognised = pages_of(expected.file_name) - (expected.damage.empty() ? 0 : 1);
            EXPECT_EQ(shown.cells[run_results_table::recognised_pages], std::to_string(recognised));
            // The Documents cell must match the number of rows that organizer got in the written
            // list.
            EXPECT_EQ(shown.cells[run_results_table::documents],
                      std::to_string(documents.at(expected.file_name)));
        } else {
            EXPECT_EQ(shown.cells[run_results_table::documents], "");
        }
        EXPECT_EQ(shown.marked, expected.attention != attention_level::none);
        EXPECT_EQ(shown.background.isValid(), expected.attention != attention_level::none);
        EXPECT_TRUE(shown.tooltip.starts_with(expected.reason)) << shown.tooltip;
        if (shown.marked) {
            // Every row of the same level overwrites the entry, so the comparison below uses the
            // last problem row and the last notice row seen.
            marks[expected.attention] = {shown.background, shown.icon};
        }
    }
    // A problem and a notice differ in colour and in icon.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NE(marks[attention_level::problem].first, marks[attention_level::notice].first);
    EXPECT_NE(marks[attention_level::problem].second, marks[attention_level::notice].second);
}

// Unlike the test above, this run keeps the check box off, so it stops at the first file that
// cannot be opened.
TEST_F(run_results_test, a_run_that_ends_on_an_unreadable_organizer_points_to_the_check_box) {
    // Captures what the run writes to standard error for as long as the test lasts.
    testing::captured_standard_error console;
    write_every_kind_of_organizer();
    choose_lacerte_run();
    ASSERT_TRUE(run_to_the_end());

    // What the keep-going run gives each file, as this run leaves it: read
    // before the failure and not exported, or not read after it.
    std::map<std::string, expected_row> keep_going;
    for (const auto& row : rows_of_the_keep_going_run(folder_.location())) {
        keep_going[row.file_name] = row;
    }
    std::vector<organizer_record> expected;
    bool after_failure = false;
    // Builds the expected records in the folder's listing order. Files before the broken one take
    // their keep-going outcome and damage, with "exported" turned into "not exported"; the broken
    // file keeps "failed"; files after it are "not read". A listing of Smith, broken, Lee gives
    // "not exported", "failed", "not read".
    for (const std::string& file_name : listed_pdfs(folder_.path())) {
        organizer_record record;
        record.file_name = file_name;
        record.outcome = after_failure ? "not read" : keep_going[file_name].outcome;
        if (record.outcome == "exported") {
            record.outcome = "not exported";
        }
        if (!after_failure) {
            record.damage = keep_going[file_name].damage;
        }
        // The flag is raised only after the current file's outcome is set, so the broken file
        // itself keeps its "failed" outcome.
        after_failure = after_failure || file_name == broken;
        expected.push_back(record);
    }

    const std::vector<std::string> message = lines_of(organizers().current_organizer->text());
    ASSERT_EQ(message.size(), 5u) << organizers().current_organizer->text().toStdString();
    EXPECT_TRUE(
        message[0].starts_with("Error: " + folder_.shown(broken) + ": cannot be opened as a PDF: "))
        << message[0];
    EXPECT_EQ(message[1], "");
    // This hint appears because a file that cannot be opened ended the run. The broken-mapping
    // test below expects it to be absent.
    EXPECT_EQ(message[2], "Tick \"Skip organizers that cannot be read\" to go on past such files.");
    EXPECT_EQ(message[3], "");
    // The summary is compared against run_summary over the expected records, so the counts follow
    // whatever listing order this folder happens to have.
    EXPECT_EQ(message[4], run_summary(expected));
    EXPECT_EQ(organizers().current_tone(), tone::error);
    // No list is written when the run ends on a failure, even for the organizers read before it.
    EXPECT_FALSE(std::filesystem::exists(written_list()));

    const auto rows = rows_by_file(*results().table);
    ASSERT_EQ(rows.size(), expected.size());
    for (const organizer_record& record : expected) {
        SCOPED_TRACE(record.file_name);
        const shown_row& shown = rows.at(record.file_name);
        EXPECT_EQ(shown.cells[run_results_table::outcome], record.outcome);
        // Not exported: no row of the list lacks a name or an e-mail.
        EXPECT_EQ(shown.cells[run_results_table::problem], record.damage);
        // Only the failed file and a damaged one need the user's eye: the
        // others were not exported because of it, which the tooltip says.
        EXPECT_EQ(shown.marked, record.outcome == "failed" || record.damaged());
        if (record.outcome == "not exported") {
            EXPECT_NE(shown.tooltip.find("Not exported: the run ended without export: "),
                      std::string::npos)
                << shown.tooltip;
        }
    }
    // There is no list to open, but the report of what happened can still be saved.
    EXPECT_FALSE(results().button_open_list->isEnabled());
    EXPECT_TRUE(results().button_save_report->isEnabled());
}

TEST_F(run_results_test, a_run_that_ends_on_a_broken_mapping_file_does_not_point_to_the_check_box) {
    // Going past each organizer would not help: every one fails alike.
    testing::captured_standard_error console;
    write_every_kind_of_organizer();
    testing::temporary_directory practice;
    // A mapping file holding only an empty object, which the run rejects for having no sections.
    practice.write_file("lacerte.json", "{}");
    const testing::practice_mapping_folder chosen(practice.path());
    choose_lacerte_run();
    ASSERT_TRUE(run_to_the_end());

    const std::vector<std::string> message = lines_of(organizers().current_organizer->text());
    ASSERT_EQ(message.size(), 3u) << organizers().current_organizer->text().toStdString();
    // The first file in the listing fails with the mapping's path and its fault, whichever kind of
    // organizer it is.
    EXPECT_EQ(message[0], "Error: " + folder_.shown(listed_pdfs(folder_.path()).front()) + ": " +
                              (practice.path() / "lacerte.json").string() +
                              ": the mapping file has no sections");
    EXPECT_EQ(message[1], "");
    // One failure and six files not read, with only three lines in the message, meaning no hint
    // about the check box.
    EXPECT_TRUE(message[2].ends_with("1 failed, 6 not read")) << message[2];
    EXPECT_EQ(organizers().current_tone(), tone::error);
}

TEST_F(run_results_test, the_report_is_saved_as_csv_or_json_and_a_failure_is_shown) {
    write_every_kind_of_organizer();
    choose_lacerte_run();
    organizers().checkbox_keep_going->setChecked(true);
    // There is nothing to save before a run has ended.
    EXPECT_FALSE(results().button_save_report->isEnabled());
    ASSERT_TRUE(run_to_the_end());
    ASSERT_TRUE(results().button_save_report->isEnabled());

    testing::temporary_directory elsewhere;
    const auto csv_report = elsewhere.path() / "report.csv";
    const auto json_report = elsewhere.path() / "report.json";
    // Two answers are queued: the first click takes the CSV path and the second takes the JSON
    // path.
    report_answers_ = {QString::fromStdString(csv_report.string()),
                       QString::fromStdString(json_report.string())};
    QTest::mouseClick(results().button_save_report, Qt::LeftButton);
    ASSERT_EQ(suggested_reports_.size(), 1u);
    // The chooser is asked only for the first save. It suggests "Run Report.csv" in the
    // organizers' folder.
    EXPECT_EQ(suggested_reports_.front().toStdString(), folder_.location() + "Run Report.csv");
    EXPECT_EQ(results().message->text().toStdString(),
              "Run report written to " + csv_report.string());
    EXPECT_FALSE(results().message_is_error());
    QTest::mouseClick(results().button_save_report, Qt::LeftButton);
    EXPECT_EQ(results().message->text().toStdString(),
              "Run report written to " + json_report.string());

    // Both files hold the rows the table shows, with the problem column.
    const auto rows = rows_by_file(*results().table);
    const auto csv = testing::read_csv(csv_report);
    // One header row plus one row per table row, and the header's last column is the Problem
    // column.
    ASSERT_EQ(csv.size(), rows.size() + 1);
    EXPECT_EQ(csv[0].back(), "Problem");
    const auto json = nlohmann::json::parse(testing::read_file(json_report));
    ASSERT_EQ(json.size(), rows.size());
    // Entry i of the JSON is checked against row i+1 of the CSV, so both files must keep the same
    // order. The table row is found by file name, because the table's order is not compared here.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const std::vector<std::string>& record = csv[index + 1];
        SCOPED_TRACE(record.at(0));
        const shown_row& shown = rows.at(record.at(0));
        EXPECT_EQ(record.at(1), shown.cells[run_results_table::outcome]);
        EXPECT_EQ(record.back(), shown.cells[run_results_table::problem]);
        EXPECT_EQ(json[index]["file_name"], record.at(0));
        EXPECT_EQ(json[index]["outcome"], record.at(1));
        EXPECT_EQ(json[index]["problem"], record.back());
    }

    // A folder that is missing, a type of file a report is not: said in red.
    const struct {
        std::filesystem::path file;
        std::string cause;
    } refused[] = {
        {elsewhere.path() / "missing" / "report.csv", ""},
        {elsewhere.path() / "report.txt", ": a run report is written as .csv or .json"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.file.string());
        report_answers_ = {QString::fromStdString(row.file.string())};
        QTest::mouseClick(results().button_save_report, Qt::LeftButton);
        const std::string shown = results().message->text().toStdString();
        EXPECT_TRUE(shown.starts_with("Error: " + row.file.string())) << shown;
        EXPECT_TRUE(shown.ends_with(row.cause)) << shown;
        EXPECT_TRUE(results().message_is_error());
        // The error text must differ in colour from the window's normal text.
        EXPECT_NE(results().message->palette().color(QPalette::WindowText),
                  organizers().palette().color(QPalette::WindowText));
        EXPECT_FALSE(std::filesystem::exists(row.file));
    }
    // A cancelled choice writes nothing and leaves the last word.
    const std::string last_word = results().message->text().toStdString();
    // The single answer was taken in the loop, so this click finds no answer from the chooser.
    QTest::mouseClick(results().button_save_report, Qt::LeftButton);
    EXPECT_EQ(results().message->text().toStdString(), last_word);
}

TEST_F(run_results_test, open_list_and_open_folder_hand_the_paths_to_the_desktop) {
    EXPECT_FALSE(results().button_open_folder->isEnabled());
    write_every_kind_of_organizer();
    choose_lacerte_run();
    // The folder can be opened as soon as it is chosen; the list cannot be opened until a run has
    // written one.
    EXPECT_TRUE(results().button_open_folder->isEnabled());
    EXPECT_FALSE(results().button_open_list->isEnabled());
    organizers().checkbox_keep_going->setChecked(true);
    ASSERT_TRUE(run_to_the_end());
    ASSERT_TRUE(results().button_open_list->isEnabled());

    QTest::mouseClick(results().button_open_list, Qt::LeftButton);
    QTest::mouseClick(results().button_open_folder, Qt::LeftButton);
    ASSERT_EQ(opened_.size(), 2u);
    // Both paths are compared as filesystem paths, so separators and UTF-8 are handled the same
    // way on each side.
    EXPECT_EQ(path_from_utf8(opened_[0].toLocalFile().toStdString()), written_list());
    EXPECT_EQ(path_from_utf8(opened_[1].toLocalFile().toStdString()),
              path_from_utf8(folder_.location()));
    // Opens that succeed leave no message below the table.
    EXPECT_FALSE(results().message->isVisibleTo(&window_));

    // The desktop has no program for it: the status line says so, in error
    // tone; then the list was removed meanwhile.
    can_open_ = false;
    // These refusals appear on the status line, not in the message below the table.
    QTest::mouseClick(results().button_open_list, Qt::LeftButton);
    EXPECT_EQ(organizers().current_organizer->text().toStdString(),
              "No program to open " + shown_path(utf8_from_path(written_list())) +
                  ": open it from the file manager");
    EXPECT_EQ(organizers().current_tone(), tone::error);
    QTest::mouseClick(results().button_open_folder, Qt::LeftButton);
    EXPECT_EQ(
        organizers().current_organizer->text().toStdString(),
        "No program to open " + shown_path(folder_.location()) + ": open it from the file manager");
    std::filesystem::remove(written_list());
    // Once the list is removed, opening it is refused with a message below the table instead of
    // the status line.
    QTest::mouseClick(results().button_open_list, Qt::LeftButton);
    EXPECT_EQ(results().message->text().toStdString(),
              "Error: " + shown_path(utf8_from_path(written_list())) + " no longer exists");
    EXPECT_TRUE(results().message_is_error());
    // Four recorded URLs: the two opens that worked and the two the opener refused. The click on
    // the removed list never reached the opener.
    EXPECT_EQ(opened_.size(), 4u);

    // A file per client: the list is the folder.
    can_open_ = true;
    // With a file per client there is no single list, so "open list" hands over the organizers'
    // folder.
    choose_option(organizers().combo_output_format,
                  QStringLiteral("Separate Excel Files By Each Client"));
    ASSERT_TRUE(run_to_the_end());
    QTest::mouseClick(results().button_open_list, Qt::LeftButton);
    EXPECT_EQ(opened_.back().toLocalFile().toStdString(), folder_.location());

    // Another folder: the last run's results no longer apply.
    testing::temporary_directory other;
    // Choosing a new folder turns off list opening and report saving, and hides the table and the
    // progress bar.
    folder_answers_.push_back(QString::fromStdString(other.path().string()));
    QTest::mouseClick(organizers().button_path_to_organizers, Qt::LeftButton);
    EXPECT_FALSE(results().button_open_list->isEnabled());
    EXPECT_FALSE(results().button_save_report->isEnabled());
    EXPECT_FALSE(results().table->isVisibleTo(&window_));
    EXPECT_FALSE(organizers().progress_run->isVisibleTo(&window_));
}

// A page that takes as long as its budget allows keeps the run busy while
// the window is used and the run is stopped.
TEST_F(run_results_test, a_run_stops_on_request_and_the_window_stays_usable_meanwhile) {
    // Only Smith's sample and the slow file are written, so the run has two organizers.
    samples::write_lacerte_samples(lacerte_mapping(), {lacerte_sample_named(smith)},
                                   folder_.path());
    const std::string slow = "Nest-900-Org.pdf";
    fixtures::write_form_nest_pdf(folder_.path() / slow, 30, 10);
    reading_limits limits;
    // A page's reading is cut off after three seconds. This keeps the slow file busy long enough
    // to act on the window while it runs, and bounds how long stopping takes.
    limits.page_time = std::chrono::seconds(3);
    organizers().set_reading_limits(limits);
    choose_lacerte_run();
    EXPECT_FALSE(organizers().button_stop->isEnabled());

    QTest::mouseClick(organizers().button_process_organizers, Qt::LeftButton);
    // Starting a run enables Stop and shows the progress bar at once.
    EXPECT_TRUE(organizers().button_stop->isEnabled());
    EXPECT_TRUE(organizers().progress_run->isVisibleTo(&window_));
    // The worker's messages reach the status line while it reads.
    ASSERT_TRUE(QTest::qWaitFor(
        [this, &slow] {
            // Waits until the status line names the slow file, meaning the worker has reached it.
            return organizers().current_organizer->text().endsWith(QString::fromStdString(slow));
        },
        30000));
    ASSERT_TRUE(organizers().run_in_progress());
    EXPECT_EQ(organizers().progress_run->maximum(), 2);
    // The window answers the user meanwhile.
    QTest::mouseClick(organizers().button_select_no_items, Qt::LeftButton);
    for (QCheckBox* box : organizers().checkboxes()) {
        EXPECT_FALSE(box->isChecked());
    }
    choose_option(organizers().combo_output_format, QStringLiteral("One line per organizer"));
    ASSERT_TRUE(organizers().run_in_progress());

    QTest::mouseClick(organizers().button_stop, Qt::LeftButton);
    EXPECT_FALSE(organizers().button_stop->isEnabled());
    // The stop is acknowledged at once. The run itself ends only after the page it is reading.
    EXPECT_EQ(organizers().current_organizer->text(),
              QStringLiteral("Stopping after the current page\u2026"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !organizers().run_in_progress(); }, 60000));

    EXPECT_EQ(organizers().current_organizer->text(),
              QStringLiteral("Stopped: nothing was written"));
    EXPECT_EQ(organizers().current_tone(), tone::normal);
    // A stopped run writes no list, even though Smith's organizer was read before the stop.
    EXPECT_FALSE(std::filesystem::exists(written_list()));
    EXPECT_TRUE(organizers().button_process_organizers->isEnabled());
    EXPECT_TRUE(organizers().button_path_to_organizers->isEnabled());
    EXPECT_FALSE(organizers().button_stop->isEnabled());
    const auto rows = rows_by_file(*results().table);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows.at(smith).cells[run_results_table::outcome], "exported");
    EXPECT_FALSE(results().button_open_list->isEnabled());

    // The next run is not stopped by the last one's request.
    std::filesystem::remove(folder_.path() / slow);
    QTest::mouseClick(organizers().button_select_all_items, Qt::LeftButton);
    ASSERT_TRUE(run_to_the_end());
    EXPECT_EQ(organizers().current_organizer->text().toStdString(),
              "Data exported to " + shown_path(utf8_from_path(written_list())) +
                  "\n\n1 organizer: 1 exported");
    EXPECT_TRUE(std::filesystem::exists(written_list()));
}

// Records of every kind, shown as a run hands them to the window.
organizer_record record_of(std::string file_name, std::string outcome) {
    // Every other field keeps organizer_record's defaults, which the cases below then change one
    // at a time.
    organizer_record record;
    record.file_name = std::move(file_name);
    record.outcome = std::move(outcome);
    return record;
}

TEST_F(run_results_test, rows_that_need_attention_stand_out_and_say_why) {
    struct attention_case {
        const char* what;
        organizer_record record;
        attention_level level;
        std::string reason;
    };
    auto failed = record_of("a.pdf", "failed");
    failed.error = "/x/a.pdf: cannot be opened as a PDF: no objects found";
    auto damaged = record_of("b.pdf", "exported");
    damaged.recognised_pages = 4;
    damaged.damage = "repaired: some pages may be missing";
    auto unrecognised = record_of("c.pdf", "exported");
    unrecognised.recognised_pages = 0;
    // An outcome of "no documents" with no page recognised is a notice, just like an exported file
    // with none recognised.
    auto unrecognised_empty = record_of("d.pdf", "no documents");
    unrecognised_empty.recognised_pages = 0;
    auto without_email = record_of("e.pdf", "exported");
    without_email.recognised_pages = 3;
    without_email.without_taxpayer_email = true;
    auto without_name = record_of("k.pdf", "exported");
    without_name.recognised_pages = 3;
    without_name.without_taxpayer_name = true;
    // Both flags give both reasons: the tooltip joins them with a line break, and the Problem
    // column joins them with "; ".
    without_name.without_taxpayer_email = true;
    auto unread = record_of("l.pdf", "exported");
    unread.recognised_pages = 3;
    unread.unread_text = {
        "page 2 (Wages): text that no field reads, near W2 (row 1): has the "
        "form moved? see sorvanta-cli fit"};
    auto sound = record_of("f.pdf", "exported");
    sound.recognised_pages = 3;
    // A stopped, unexported file with a missing e-mail is still not marked. Its tooltip names the
    // stop, and its Problem column stays empty.
    auto not_exported = record_of("g.pdf", "not exported");
    not_exported.recognised_pages = 0;
    not_exported.without_taxpayer_email = true;
    not_exported.error = "the run was stopped";
    const std::vector<attention_case> cases = {
        {"failed", failed, attention_level::problem,
         "Failed: /x/a.pdf: cannot be opened as a PDF: no objects found"},
        {"damaged", damaged, attention_level::problem,
         "Damaged: repaired: some pages may be missing"},
        {"no year", record_of("h.pdf", "skipped: no year"), attention_level::notice,
         "Skipped: the organizer shows no year"},
        {"no page recognised", unrecognised, attention_level::notice,
         "No page recognised: the mapping file may not fit this organizer"},
        {"no documents, no page recognised", unrecognised_empty, attention_level::notice,
         "No page recognised: the mapping file may not fit this organizer"},
        {"no taxpayer e-mail", without_email, attention_level::notice,
         "No taxpayer e-mail: a mail merge needs one"},
        {"no taxpayer name", without_name, attention_level::notice,
         "No taxpayer name: the list names no one for this client\nNo taxpayer e-mail: a mail "
         "merge needs one"},
        {"text that no field reads", unread, attention_level::notice,
         "Text that no field reads: documents may be missing from the list (see the Problem "
         "column)"},
        {"sound", sound, attention_level::none, ""},
        {"later year", record_of("i.pdf", "skipped: later year"), attention_level::none, ""},
        {"not read", record_of("j.pdf", "not read"), attention_level::none, ""},
        {"not exported", not_exported, attention_level::none, "Not exported: the run was stopped"},
    };
    std::vector<organizer_record> records;
    for (const auto& row : cases) {
        records.push_back(row.record);
    }
    // The records go straight to the window without a run, and the table shows them in the order
    // given.
    organizers().show_run_report(records);
    run_results_table& table = *results().table;
    ASSERT_EQ(table.model()->rowCount(), static_cast<int>(cases.size()));
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const attention_case& expected = cases[static_cast<std::size_t>(row)];
        SCOPED_TRACE(expected.what);
        const shown_row shown = row_shown(table, row);
        EXPECT_EQ(shown.cells.front(), expected.record.file_name);  // in run order
        EXPECT_EQ(shown.marked, expected.level != attention_level::none);
        EXPECT_EQ(shown.background.isValid(), expected.level != attention_level::none);
        EXPECT_EQ(shown.tooltip, expected.reason);
    }
    // The Problem column carries every reason of a mark, a clause each.
    const std::map<std::string, std::string> problems = {
        {"b.pdf", "repaired: some pages may be missing"},
        {"e.pdf", "no taxpayer e-mail"},
        {"k.pdf", "no taxpayer name; no taxpayer e-mail"},
        {"l.pdf",
         "page 2 (Wages): text that no field reads, near W2 (row 1): has the form moved? see "
         "sorvanta-cli fit"},
        {"g.pdf", ""},
    };
    // The Problem column is looked up by file name, whatever order the rows are in.
    const auto rows = rows_by_file(table);
    for (const auto& [file_name, problem] : problems) {
        EXPECT_EQ(rows.at(file_name).cells[run_results_table::problem], problem) << file_name;
    }
}

// Clicks the header of a column, as the user sorts by it.
void click_header(QTableView& table, int column) {
    QHeaderView& header = *table.horizontalHeader();
    // Points to the middle of the section in the header's viewport coordinates, which is where the
    // click must land to sort that column.
    const QPoint centre(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                        header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

std::vector<std::string> column_shown(const QTableView& table, int column) {
    std::vector<std::string> shown;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        shown.push_back(cell_data(table, row, column).toString().toStdString());
    }
    return shown;
}

TEST_F(run_results_test, columns_sort_numbers_as_numbers_and_names_as_read) {
    // The window is shown and exposed so the header sections have real positions to click on.
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    std::vector<organizer_record> records;
    // Lee's page count is left empty. The names mix "X" and "x" and numbers of different lengths,
    // so a plain text sort would order them differently from the expected one.
    const std::vector<std::pair<std::string, std::optional<int>>> files = {
        {"2024 X318 Smith.pdf", 9},
        {"2024 x42 Brown.pdf", 100},
        {"2024 X5 Lee.pdf", std::nullopt},
        {"2024 X1000 Ng.pdf", 10}};
    for (const auto& [file_name, pages] : files) {
        auto record = record_of(file_name, "exported");
        record.pages = pages;
        record.recognised_pages = pages;
        records.push_back(record);
    }
    organizers().show_run_report(records);
    run_results_table& table = *results().table;
    const std::vector<std::string> run_order = column_shown(table, run_results_table::file_name);

    click_header(table, run_results_table::pages);
    // Ascending puts the empty cell first, then orders by numeric value: 9, 10, 100, not "10",
    // "100", "9".
    EXPECT_EQ(column_shown(table, run_results_table::pages),
              (std::vector<std::string>{"", "9", "10", "100"}));
    click_header(table, run_results_table::pages);
    EXPECT_EQ(column_shown(table, run_results_table::pages),
              (std::vector<std::string>{"100", "10", "9", ""}));
    click_header(table, run_results_table::file_name);
    // Names sort by the numbers inside them, ignoring case: X5, x42, X318, X1000.
    EXPECT_EQ(column_shown(table, run_results_table::file_name),
              (std::vector<std::string>{"2024 X5 Lee.pdf", "2024 x42 Brown.pdf",
                                        "2024 X318 Smith.pdf", "2024 X1000 Ng.pdf"}));
    // Descending, then the run's order again.
    click_header(table, run_results_table::file_name);
    // A third click on the same header drops the sort and gives back the run's order.
    click_header(table, run_results_table::file_name);
    EXPECT_EQ(column_shown(table, run_results_table::file_name), run_order);

    // A new run's rows come in the order the user chose.
    click_header(table, run_results_table::pages);
    // The new rows come in while the table is sorted by pages ascending, and they appear already
    // sorted that way.
    organizers().show_run_report(records);
    EXPECT_EQ(column_shown(table, run_results_table::pages),
              (std::vector<std::string>{"", "9", "10", "100"}));
}

}  // namespace
}  // namespace sorvanta
