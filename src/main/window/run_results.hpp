// What became of each organizer of the last run, below the window's options:
// a table of the run report's records whose rows that need the user's
// attention stand out by colour and an icon, and the buttons that open the
// written list or the folder and save the report. Everything here runs on
// the window's thread.
#pragma once

#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "run/run_report.hpp"
#include "window/desktop_opener.hpp"
#include "window/file_choosers.hpp"
#include "window/window_widgets.hpp"

class QPushButton;

namespace sorvanta {

enum class attention_level {
    none,
    // Read, but its documents may be missing from the list.
    notice,
    // Failed, or its file is damaged.
    problem,
};

// Why a record needs the user's attention, one sentence per cause, and how
// much: a failed or damaged organizer, one with text that no field reads,
// one skipped for want of a year, one read without a page the mapping
// recognises, one exported without a taxpayer name or without the
// taxpayer's e-mail that a mail merge needs.
struct record_attention {
    attention_level level = attention_level::none;
    std::vector<std::string> reasons;
};
record_attention attention_for(const organizer_record& record);

// One row per record with the report's columns. Sorting by a column orders
// numbers as numbers and texts as a person reads them ("X42" before "X318"),
// empty cells first; a third click on the column goes back to the run's
// order.
class run_results_table : public QTableView {
    Q_OBJECT

public:
    enum column : int {
        file_name,
        outcome,
        year,
        client_number,
        pages,
        recognised_pages,
        documents,
        problem,
    };

    explicit run_results_table(QWidget* parent = nullptr);

    // Replaces the rows with one per record, in run order, or sorted as the
    // user last sorted.
    void show_records(const std::vector<organizer_record>& records);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Gives the rows that need attention their colour, light or dark with
    // the window's appearance.
    void colour_rows();

    // In run order; the view shows them through the sorting model.
    QStandardItemModel* rows_;
};

// The table, and below it "Open list", "Open folder", "Save report…" and a
// line telling what became of the last of them. Each button is enabled only
// when it has something to act on.
class run_results_panel : public QWidget {
    Q_OBJECT

public:
    // Both are borrowed and must outlive the panel.
    run_results_panel(file_choosers& choosers, desktop_opener& opener, QWidget* parent = nullptr);

    // The folder that "Open folder" opens and reports are saved to at first;
    // nullopt before one is chosen.
    void set_folder(std::optional<std::string> folder);
    // Forgets the last run's results: a run starts, or another folder is
    // chosen.
    void clear();
    // The report of a run that has ended: the table shows it.
    void show_report(std::vector<organizer_record> records);
    // The list a run has written: its file, or the folder of the per-client
    // files.
    void show_written_output(std::string path);

    // The actions of the three buttons.
    void open_list();
    void open_folder();
    void save_report();

    const std::vector<organizer_record>& records() const { return records_; }
    const std::optional<std::string>& written_output() const { return written_output_; }
    // Whether the message line tells of a failure.
    bool message_is_error() const { return message_is_error_; }

    run_results_table* table = nullptr;
    QPushButton* button_open_list = nullptr;
    QPushButton* button_open_folder = nullptr;
    QPushButton* button_save_report = nullptr;
    wrapping_label* message = nullptr;

signals:
    // The desktop could not open the list or the folder: "No program to
    // open {path}: open it from the file manager".
    void opening_failed(const QString& message);

protected:
    void changeEvent(QEvent* event) override;

private:
    void open_path(const std::string& path);
    void show_message(const std::string& text, bool is_error);
    void apply_message_colour();
    void enable_buttons();

    file_choosers& choosers_;
    desktop_opener& opener_;
    std::optional<std::string> folder_;
    std::vector<organizer_record> records_;
    std::optional<std::string> written_output_;
    bool message_is_error_ = false;
};

}  // namespace sorvanta
