// The scrollable frame that holds every control of the window, in one column:
// software and its mapping file, folder, layout, request-item checklist, file
// type, extra sheets, file name, output switches, support log, the run
// button, the status line with the run's progress and "Stop", the results of
// the last run and the closing text. Everything here runs on the window's
// thread; a run's worker reaches it only through window_observer.
#pragma once

#include <QScrollArea>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "organizer_foundations/mapping/request_items.hpp"
#include "run/run_observer.hpp"
#include "run/run_options.hpp"
#include "window/desktop_opener.hpp"
#include "window/file_choosers.hpp"
#include "window/run_results.hpp"
#include "window/window_observer.hpp"
#include "window/window_widgets.hpp"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace sorvanta {

class app_organizers : public QScrollArea {
    Q_OBJECT

public:
    // year_version: the tax year handed to every run. startup_timestamp is
    // written into the support log. The opener opens the written list and
    // the folder. Throws std::runtime_error naming the logo file when it
    // cannot be loaded.
    app_organizers(
        std::string year_version, long long startup_timestamp,
        std::unique_ptr<file_choosers> choosers = std::make_unique<dialog_file_choosers>(),
        std::unique_ptr<desktop_opener> opener = std::make_unique<platform_desktop_opener>(),
        QWidget* parent = nullptr);
    // Stops a run still in progress and waits for its worker.
    ~app_organizers() override;

    // The actions of the buttons and the support-log box.
    void set_path_to_organizers();
    // The action of the button beside the proposed tax software: chooses it.
    void switch_to_proposed_software();
    void build_checkbox_filters_pages();
    void set_path_to_extra_sheets();
    // Forgets the extra-sheets workbook: the run adds no sheets.
    void clear_extra_sheets();
    // Ticks or unticks every check box of the checklist.
    void tick_every_item(bool ticked);
    void start_handler_preparing_data();
    // The action of "Stop": the run stops after the current page and
    // writes nothing.
    void stop_run();
    void handler_configure_logger();
    // Shows the mapping file that a run of the chosen tax software reads and
    // whose it is; nothing for a software that reads none.
    void show_mapping_file();
    // The ticked items' list_value texts, in checklist order.
    std::vector<std::string> get_checkbox_filter_pages() const;
    // The snapshot a run works on, taken from the controls.
    run_options take_run_options() const;
    // From "Process Organizers" until the run has enabled its controls again.
    bool run_in_progress() const { return run_in_progress_; }
    // The budgets of reading each organizer in the runs to come (the
    // command line's --max-document-memory, --max-page-seconds and
    // --max-document-seconds); the defaults unless set.
    void set_reading_limits(const reading_limits& limits) { reading_limits_ = limits; }

    // Applied on this thread by the observer.
    void show_current_message(const std::string& message, tone message_tone);
    void show_status_text(const std::string& text);
    void show_closing_message();
    void set_run_controls_enabled(bool enabled);
    void show_run_report(std::vector<organizer_record> records);
    void show_run_progress(std::size_t done, std::size_t total);
    void show_written_output(std::string path);

    const std::optional<std::string>& organizer_location() const { return organizer_location_; }
    // The tax software that printed most of the chosen folder's organizers,
    // once it is known; nullopt before, or when none looks like any.
    const std::optional<std::string>& folder_software() const { return folder_software_; }
    const std::optional<std::string>& extra_sheets() const { return extra_sheets_; }
    const std::vector<request_item>& checkbox_list() const { return checkbox_list_; }
    std::vector<QCheckBox*> checkboxes() const { return checkboxes_; }
    tone current_tone() const { return current_tone_; }

    // The controls, top to bottom.
    QLabel* logo = nullptr;
    QLabel* welcome = nullptr;
    QLabel* debug_version = nullptr;  // only at debug level
    QComboBox* combo_tax_software = nullptr;
    wrapping_label* label_mapping_file = nullptr;  // hidden for GoSystem
    QPushButton* button_path_to_organizers = nullptr;
    wrapping_label* label_organizer_location = nullptr;
    // Below the folder: the software that printed most of its organizers,
    // when it is not the one chosen, and a button that chooses it.
    wrapping_label* label_proposed_software = nullptr;
    QPushButton* button_switch_software = nullptr;
    QLabel* output_options = nullptr;
    QComboBox* combo_output_format = nullptr;
    QLabel* select_request_items = nullptr;
    QPushButton* button_generate_checkbox_list = nullptr;
    QScrollArea* filtered_list_frame = nullptr;
    // In the checklist's frame, for a software whose organizers are not read.
    QLabel* label_no_items = nullptr;
    QPushButton* button_select_all_items = nullptr;
    QPushButton* button_select_no_items = nullptr;
    QLabel* output_file_type = nullptr;
    QComboBox* combo_output_file_type = nullptr;
    QLabel* extra_sheets_label = nullptr;
    QPushButton* button_attached_extra_sheets = nullptr;
    QPushButton* button_clear_extra_sheets = nullptr;
    wrapping_label* label_extra_sheets_location = nullptr;
    QLabel* document_file_name_override_label = nullptr;
    QLineEdit* document_file_name_override = nullptr;
    QLabel* include_timestamp_label = nullptr;
    QCheckBox* checkbox_timestamp = nullptr;
    QLabel* suppress_doc_label_instructions = nullptr;
    QCheckBox* checkbox_suppress_doc_label = nullptr;
    QCheckBox* checkbox_bold_doc_label = nullptr;
    QCheckBox* checkbox_keep_going = nullptr;
    QCheckBox* checkbox_debug = nullptr;
    QPushButton* button_process_organizers = nullptr;
    QLabel* current_organizer = nullptr;
    // Beside the status line: organizers done of the folder's total, shown
    // from a run's start, and "Stop", enabled only during a run.
    QProgressBar* progress_run = nullptr;
    QPushButton* button_stop = nullptr;
    run_results_panel* results = nullptr;
    QPushButton* button_cancel = nullptr;
    QLabel* closing_message = nullptr;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void create_controls();
    // The folder the user chose, or the one chosen last at a start: the
    // last run's results are forgotten, the checklist is built and runs
    // are enabled. False when the folder cannot be used (said on the
    // standard error stream).
    bool use_folder(const std::string& chosen);
    // "Found N PDFs at {folder}", counted now: files come and go while the
    // window is open. The label stays as it was when the folder cannot be
    // listed (a run says why).
    void show_pdf_count();
    void show_pdf_count(std::size_t pdf_count);
    // "Selected {workbook}", and for a run that writes CSV, that the
    // sheets are not added to it.
    void show_extra_sheets(const std::string& file_type);
    // At start: the folder chosen last, when it still exists; a folder that
    // no longer does is named once and forgotten.
    void restore_remembered_folder();
    // Reads the first organizers of the folder on a thread of its own; the
    // answer comes back to this thread.
    void find_folder_software();
    void stop_finding_folder_software();
    void show_software_proposal();
    // Rebuilds the check boxes; false when the checklist cannot be built
    // (reported on the standard error stream, the frame left empty).
    bool rebuild_checklist();
    // Every control says what it does when the pointer rests on it, and a
    // focused button is pressed by Enter and Return as by Space.
    void explain_and_key_controls();
    void connect_actions();
    void add_row(QWidget* widget, int space_above = 10, int space_below = 10);
    // Buttons side by side, sharing the row's width.
    void add_button_row(std::initializer_list<QPushButton*> buttons, QWidget* parent);
    void add_status_row(QWidget* parent);
    void apply_status_background();

    std::string year_version_;
    long long startup_timestamp_;
    std::unique_ptr<file_choosers> choosers_;
    std::unique_ptr<desktop_opener> opener_;
    reading_limits reading_limits_;
    std::optional<std::string> organizer_location_;
    std::optional<std::string> extra_sheets_;
    std::vector<request_item> checkbox_list_;
    std::vector<QCheckBox*> checkboxes_;
    QVBoxLayout* column_ = nullptr;
    QVBoxLayout* checklist_column_ = nullptr;
    tone current_tone_ = tone::normal;
    bool run_in_progress_ = false;
    window_observer observer_{this};
    std::thread run_thread_;
    std::optional<std::string> folder_software_;
    std::shared_ptr<std::atomic<bool>> folder_software_cancelled_;
    std::thread folder_software_thread_;
};

}  // namespace sorvanta
