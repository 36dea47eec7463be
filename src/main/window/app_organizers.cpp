/*
 * Builds and drives the main window's scrolling column of controls: choose the tax software and
 * organizer folder, tick request items, set output options, start or stop a processing run and see
 * its results. The constructor creates the widgets top to bottom, adds tooltips and connects
 * signals, then shows the mapping file, the checklist and any remembered folder. Choosing a folder
 * clears the last results, counts its PDFs, rebuilds the checklist and starts a background thread
 * that guesses the folder's software and posts its answer back to the GUI thread. Processing
 * copies every control's value into run_options on the GUI thread and hands them to
 * handler_preparing_data on run_thread_, which shares observer_ for stop requests. The destructor
 * stops and joins both threads.
 */
#include "window/app_organizers.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <limits>
#include <utility>

#include "base/logging.hpp"
#include "base/text_utilities.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"
#include "run/checklist.hpp"
#include "run/log_setup.hpp"
#include "run/organizer_folder.hpp"
#include "run/organizer_software.hpp"
#include "run/processing_run.hpp"
#include "window/program_exit.hpp"
#include "window/program_images.hpp"
#include "window/remembered_choices.hpp"
#include "window/window_texts.hpp"

namespace sorvanta {
namespace {

// fromStdString and toStdString treat std::string as UTF-8 in both directions.
QString to_qt(const std::string& text) {
    return QString::fromStdString(text);
}
std::string from_qt(const QString& text) {
    return text.toStdString();
}

// A text shown with its own line breaks; a line wider than the window
// wraps, so that only the logo makes a narrow window scroll sideways.
QLabel* text_label(const std::string& text, QWidget* parent) {
    auto* label = new QLabel(to_qt(text), parent);
    label->setTextFormat(Qt::PlainText);  // keeps the eight-blank indents
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// Labels that show a path wrap at 700 pixels, or where the window ends when
// it is narrower.
constexpr int path_wrap_width = 700;

// The names under which the combo boxes' choices are remembered.
const QString tax_software_choice = QStringLiteral("tax_software");
const QString output_format_choice = QStringLiteral("output_format");
const QString file_type_choice = QStringLiteral("file_type");

// Shows the option chosen last time, when it is still one of the combo's.
void show_remembered_option(QComboBox* combo, const QString& choice_name) {
    // findText gives -1 when the remembered text is no longer an option, and then the combo keeps
    // showing its first item.
    const int index = combo->findText(remembered_option(choice_name));
    if (index >= 0) {
        combo->setCurrentIndex(index);
    }
}

QComboBox* read_only_combo(const std::vector<std::string>& options, QWidget* parent) {
    // Items keep the given order, and setEditable(false) limits the choice to the listed options.
    auto* combo = new page_wheel_combo_box(parent);
    combo->setEditable(false);
    for (const auto& option : options) {
        combo->addItem(to_qt(option));
    }
    return combo;
}

// Each colour holds two values, and colour_for picks one of them for the widget.
// apply_status_background runs again on every palette change, so the pick is made afresh each
// time.
constexpr appearance_colour strong_background{"#A8D5A3", "#6D8A6A"};
constexpr appearance_colour error_background{"#FF4436", "#9E2B22"};

QString background_style(const appearance_colour& colour, const QWidget& widget) {
    return QStringLiteral("background-color: %1;").arg(colour_for(colour, widget));
}

// The software of a folder is told from its first organizers: enough to
// say whose they are, without reading a folder of thousands.
constexpr std::size_t organizers_read_for_software = 20;

bool is_cch_option(const std::string& tax_software) {
    return tax_software == tax_software_option::cch_axcess ||
           tax_software == tax_software_option::cch_prosystem;
}

// Both CCH options read with one reader: the folder fits either.
bool same_reader(const std::string& left, const std::string& right) {
    // A folder found to be one CCH option while the other CCH option is chosen proposes no switch,
    // since either option reads it.
    return left == right || (is_cch_option(left) && is_cch_option(right));
}

// Renders the ticked items for the debug log. For example, {"W-2", "1099"} becomes ['W-2',
// '1099'], and no items become [].
std::string python_style_list(const std::vector<std::string>& texts) {
    std::string shown = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        shown += (i > 0 ? ", '" : "'") + texts[i] + "'";
    }
    return shown + "]";
}

}  // namespace

app_organizers::app_organizers(std::string year_version, long long startup_timestamp,
                               std::unique_ptr<file_choosers> choosers,
                               std::unique_ptr<desktop_opener> opener, QWidget* parent)
    : QScrollArea(parent),
      year_version_(std::move(year_version)),
      startup_timestamp_(startup_timestamp),
      choosers_(std::move(choosers)),
      opener_(std::move(opener)) {
    // The content widget follows the scroll area's size, so the column reflows to the window's
    // width until its widgets' minimum widths force a horizontal bar.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // A window narrower than its controls scrolls sideways too.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The controls must exist before tooltips and connections refer to them. The checklist built
    // here is rebuilt by use_folder when a remembered folder is restored.
    create_controls();
    explain_and_key_controls();
    connect_actions();
    show_mapping_file();
    // The chosen software's items, before any folder is chosen.
    rebuild_checklist();
    // A remembered folder that still exists is used at once, which enables Process Organizers
    // without a new choice.
    restore_remembered_folder();
}

app_organizers::~app_organizers() {
    // The software-guessing thread is cancelled and joined first, because its queued callback
    // captures this.
    stop_finding_folder_software();
    // A run still going is asked to stop through observer_ and then waited for, since its thread
    // uses this object and observer_.
    if (run_thread_.joinable()) {
        observer_.request_stop();
        run_thread_.join();
    }
}

void app_organizers::add_row(QWidget* widget, int space_above, int space_below) {
    // The row is parented to the widget's own parent, the content widget. Every row keeps the same
    // 20-pixel left and right margins.
    auto* row = new QWidget(widget->parentWidget());
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(20, space_above, 20, space_below);
    // A widget narrower than the column (a path label wrapping at 700
    // pixels) keeps to the left edge like the texts around it.
    const bool narrower = widget->maximumWidth() < QWIDGETSIZE_MAX && widget != logo;
    row_layout->addWidget(widget, 0, narrower ? Qt::AlignLeft : Qt::Alignment());
    column_->addWidget(row);
}

void app_organizers::add_button_row(std::initializer_list<QPushButton*> buttons, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(20, 10, 20, 10);
    for (QPushButton* button : buttons) {
        row_layout->addWidget(button);
    }
    column_->addWidget(row);
}

void app_organizers::add_status_row(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(20, 10, 20, 10);
    // The message takes all spare width with stretch 1. The progress bar and Stop keep their own
    // sizes and align to the top, beside a message that may wrap over several lines.
    current_organizer = text_label("", row);
    row_layout->addWidget(current_organizer, 1);
    progress_run = new QProgressBar(row);
    // Shows, for example, "3 of 150" for value 3 of maximum 150.
    progress_run->setFormat(QStringLiteral("%v of %m"));
    progress_run->setFixedWidth(160);
    progress_run->setVisible(false);  // until a run starts
    row_layout->addWidget(progress_run, 0, Qt::AlignTop);
    button_stop = new QPushButton(QStringLiteral("Stop"), row);
    // Stop is enabled only while a run is going. start_handler_preparing_data enables it, and
    // stop_run and set_run_controls_enabled(true) disable it.
    button_stop->setEnabled(false);
    row_layout->addWidget(button_stop, 0, Qt::AlignTop);
    column_->addWidget(row);
}

void app_organizers::create_controls() {
    auto* content = new QWidget(this);
    column_ = new QVBoxLayout(content);
    column_->setSpacing(0);
    column_->setContentsMargins(0, 0, 0, 0);

    logo = new QLabel(content);
    // Qt's scaled(w, h) ignores the aspect ratio by default, so the image is stretched to exactly
    // 600 by 214. With the label fixed to that size, the logo is what makes a narrower window
    // scroll sideways.
    logo->setPixmap(load_program_image(logo_image_path()).scaled(600, 214));
    logo->setFixedSize(600, 214);
    add_row(logo);

    welcome = text_label(window_texts::welcome, content);
    add_row(welcome);

    // The debug_version label exists only at debug log level, which is why apply_status_background
    // checks it for null.
    if (logging::root_level_is_debug()) {
        debug_version = text_label(window_texts::debug_version, content);
        debug_version->setAutoFillBackground(false);
        add_row(debug_version);
    }

    combo_tax_software = read_only_combo(tax_software_options(), content);
    // The remembered option is set before connect_actions runs, so restoring it neither stores it
    // again nor triggers the handlers.
    show_remembered_option(combo_tax_software, tax_software_choice);
    add_row(combo_tax_software);

    // Left empty here. show_mapping_file fills it or hides it once the constructor calls it.
    label_mapping_file = new wrapping_label(QString(), path_wrap_width, content);
    add_row(label_mapping_file, 0, 10);

    button_path_to_organizers = new QPushButton(QStringLiteral("Set path to organizers"), content);
    add_row(button_path_to_organizers);

    label_organizer_location =
        new wrapping_label(to_qt(window_texts::no_folder_selected), path_wrap_width, content);
    add_row(label_organizer_location);

    // The proposal label and the switch button start hidden. show_software_proposal shows both
    // only when the folder's guessed software needs a different reader from the chosen option.
    label_proposed_software = new wrapping_label(QString(), path_wrap_width, content);
    label_proposed_software->setVisible(false);
    add_row(label_proposed_software, 0, 0);
    button_switch_software = new QPushButton(content);
    button_switch_software->setVisible(false);
    add_row(button_switch_software, 0, 10);

    output_options = text_label(window_texts::output_options, content);
    add_row(output_options);

    combo_output_format = read_only_combo(output_format_options(), content);
    show_remembered_option(combo_output_format, output_format_choice);
    add_row(combo_output_format);

    select_request_items = text_label(window_texts::select_request_items, content);
    add_row(select_request_items);

    button_generate_checkbox_list =
        new QPushButton(QStringLiteral("Refresh Items Checklist"), content);
    add_row(button_generate_checkbox_list);

    // The checklist scrolls on its own, at least 200 pixels tall, inside the outer scrolling
    // column. label_no_items and a trailing stretch are its fixed children, and rebuild_checklist
    // inserts item rows before the stretch.
    filtered_list_frame = new QScrollArea(content);
    filtered_list_frame->setWidgetResizable(true);
    filtered_list_frame->setMinimumHeight(200);
    auto* checklist_content = new QWidget(filtered_list_frame);
    checklist_column_ = new QVBoxLayout(checklist_content);
    checklist_column_->setSpacing(0);
    checklist_column_->setContentsMargins(0, 0, 0, 0);
    label_no_items = text_label(window_texts::no_items_for_software, checklist_content);
    label_no_items->setVisible(false);
    checklist_column_->addWidget(label_no_items);
    checklist_column_->addStretch(1);
    filtered_list_frame->setWidget(checklist_content);
    add_row(filtered_list_frame);

    button_select_all_items = new QPushButton(QStringLiteral("Select all"), content);
    button_select_no_items = new QPushButton(QStringLiteral("Select none"), content);
    add_button_row({button_select_all_items, button_select_no_items}, content);

    output_file_type = text_label(window_texts::output_file_type, content);
    add_row(output_file_type);

    // show_extra_sheets compares the chosen text with "csv" to add its xlsx-only note.
    combo_output_file_type = read_only_combo({"xlsx", "csv"}, content);
    show_remembered_option(combo_output_file_type, file_type_choice);
    add_row(combo_output_file_type);

    extra_sheets_label = text_label(window_texts::extra_sheets, content);
    add_row(extra_sheets_label);

    button_attached_extra_sheets =
        new QPushButton(QStringLiteral("Set path to extra sheets"), content);
    button_clear_extra_sheets = new QPushButton(QStringLiteral("Clear extra sheets"), content);
    // Clear is enabled only while a workbook is chosen. set_path_to_extra_sheets enables it and
    // clear_extra_sheets disables it.
    button_clear_extra_sheets->setEnabled(false);
    add_button_row({button_attached_extra_sheets, button_clear_extra_sheets}, content);

    label_extra_sheets_location =
        new wrapping_label(to_qt(window_texts::no_file_selected), path_wrap_width, content);
    add_row(label_extra_sheets_location);

    document_file_name_override_label = text_label(window_texts::file_name_override, content);
    add_row(document_file_name_override_label, 10, 0);

    document_file_name_override = new QLineEdit(content);
    document_file_name_override->setPlaceholderText(to_qt(window_texts::default_file_name));
    document_file_name_override->setMinimumWidth(50);
    add_row(document_file_name_override, 0, 10);

    include_timestamp_label = text_label(window_texts::timestamp, content);
    add_row(include_timestamp_label, 10, 0);

    checkbox_timestamp = new QCheckBox(QStringLiteral("Timestamp in File Name"), content);
    // Timestamp starts ticked, while the suppress, bold, keep-going and support-log boxes start
    // unticked.
    checkbox_timestamp->setChecked(true);
    add_row(checkbox_timestamp, 0, 10);

    suppress_doc_label_instructions = text_label(window_texts::suppress_label, content);
    add_row(suppress_doc_label_instructions, 10, 0);

    checkbox_suppress_doc_label = new QCheckBox(QStringLiteral("Suppress Document Label"), content);
    add_row(checkbox_suppress_doc_label, 0, 10);

    checkbox_bold_doc_label = new QCheckBox(QStringLiteral("Bold Document Label"), content);
    add_row(checkbox_bold_doc_label, 0, 10);

    checkbox_keep_going = new QCheckBox(to_qt(window_texts::skip_unreadable_organizers), content);
    add_row(checkbox_keep_going);

    checkbox_debug = new QCheckBox(QStringLiteral("Create Logs for Support"), content);
    add_row(checkbox_debug);

    button_process_organizers = new QPushButton(QStringLiteral("Process Organizers"), content);
    // Stays disabled until use_folder has listed a folder and built its checklist.
    button_process_organizers->setEnabled(false);
    add_row(button_process_organizers);

    add_status_row(content);

    // The results panel is given the choosers and the opener by reference, and this object keeps
    // owning both.
    results = new run_results_panel(*choosers_, *opener_, content);
    add_row(results);

    button_cancel = new QPushButton(QStringLiteral("Cancel/Close App"), content);
    add_row(button_cancel);

    closing_message = text_label("", content);
    add_row(closing_message);

    column_->addStretch(1);
    setWidget(content);
    // Gives the status label, and the debug label when it exists, their first backgrounds from
    // current_tone_.
    apply_status_background();
}

void app_organizers::connect_actions() {
    connect(button_path_to_organizers, &QPushButton::clicked, this,
            [this] { set_path_to_organizers(); });
    connect(button_generate_checkbox_list, &QPushButton::clicked, this,
            [this] { build_checkbox_filters_pages(); });
    connect(button_attached_extra_sheets, &QPushButton::clicked, this,
            [this] { set_path_to_extra_sheets(); });
    connect(button_clear_extra_sheets, &QPushButton::clicked, this,
            [this] { clear_extra_sheets(); });
    connect(button_select_all_items, &QPushButton::clicked, this,
            [this] { tick_every_item(true); });
    connect(button_select_no_items, &QPushButton::clicked, this,
            [this] { tick_every_item(false); });
    // A new software brings its own request items; the old ones would be
    // handed to a reader they do not belong to.
    connect(combo_tax_software, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // The choice is remembered at once, even when no run follows, so the next start shows it.
        remember_option(tax_software_choice, text);
        rebuild_checklist();
        show_mapping_file();
        show_software_proposal();
    });
    connect(combo_output_format, &QComboBox::currentTextChanged, this,
            [](const QString& text) { remember_option(output_format_choice, text); });
    connect(combo_output_file_type, &QComboBox::currentTextChanged, this,
            [this](const QString& text) {
                // Switching to csv adds the xlsx-only note under a chosen workbook, and switching
                // back to xlsx redraws the label without it.
                remember_option(file_type_choice, text);
                show_extra_sheets(from_qt(text));
            });
    // Ticking or unticking the box reconfigures logging immediately, not at the next run.
    connect(checkbox_debug, &QCheckBox::toggled, this, [this] { handler_configure_logger(); });
    connect(button_process_organizers, &QPushButton::clicked, this,
            [this] { start_handler_preparing_data(); });
    connect(button_stop, &QPushButton::clicked, this, [this] { stop_run(); });
    // Ends the program the same way as closing the window, telling end_program whether a run is
    // going.
    connect(button_cancel, &QPushButton::clicked, this, [this] { end_program(run_in_progress()); });
    connect(button_switch_software, &QPushButton::clicked, this,
            [this] { switch_to_proposed_software(); });
    // When the results panel fails to open a file, its message goes to the status line with the
    // error background.
    connect(results, &run_results_panel::opening_failed, this, [this](const QString& message) {
        show_current_message(from_qt(message), tone::error);
    });
}

void app_organizers::set_path_to_organizers() {
    // The chooser opens at the last remembered folder, and an empty result means the user
    // cancelled.
    const std::string chosen =
        from_qt(choosers_->choose_folder(this, remembered_organizer_folder()));
    logging::root().info("Folder selected: " + chosen);
    if (chosen.empty()) {
        return;  // the previous folder, its text and the button stay as they were
    }
    // The folder is remembered before use_folder runs, so it is offered at the next start even
    // when listing it fails now.
    remember_organizer_folder(to_qt(chosen));
    use_folder(chosen);
}

bool app_organizers::use_folder(const std::string& chosen) {
    // The last run's outcome belongs to the previous folder.
    show_current_message("", tone::normal);
    closing_message->clear();
    results->clear();
    progress_run->setVisible(false);
    // Paths travel with "/" whatever the chooser gave.
    organizer_location_ = from_qt(QDir::fromNativeSeparators(to_qt(chosen))) + "/";
    results->set_folder(organizer_location_);
    // The previous folder's guess is dropped and its proposal hidden before the new folder's
    // software is looked for.
    folder_software_.reset();
    show_software_proposal();
    // On failure the new folder stays recorded and the results panel points at it. This call then
    // does not enable Process Organizers or start a software guess, and the error goes to standard
    // error.
    try {
        // The support log is opened relative to the current directory.
        make_current_folder(*organizer_location_);
        // Listing throws for a folder that cannot be read. The count is shown only after the
        // checklist has been built.
        const std::size_t pdf_count = list_pdf_files(*organizer_location_).size();
        if (!rebuild_checklist()) {
            return false;
        }
        show_pdf_count(pdf_count);
        button_process_organizers->setEnabled(true);
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << std::endl;
        return false;
    }
    // The guess starts only after a successful listing. Its answer arrives later, through
    // show_software_proposal on the GUI thread.
    find_folder_software();
    return true;
}

void app_organizers::show_pdf_count(std::size_t pdf_count) {
    // Shows "Found 150 PDFs at" followed by the folder as shown_path and printable render it.
    label_organizer_location->setText(to_qt("Found " + std::to_string(pdf_count) + " PDFs at " +
                                            printable(shown_path(*organizer_location_))));
}

// Recounts the current folder, if one is chosen. It runs before each run and when the window is
// activated, so PDFs added or removed in the meantime show up.
void app_organizers::show_pdf_count() {
    if (!organizer_location_) {
        return;
    }
    try {
        show_pdf_count(list_pdf_files(*organizer_location_).size());
    } catch (const std::exception&) {
        // The run names the folder and the cause.
    }
}

void app_organizers::restore_remembered_folder() {
    const std::string remembered = from_qt(remembered_organizer_folder());
    if (remembered.empty()) {
        return;
    }
    // The error_code overload of is_directory does not throw and returns false on error, so an
    // unreadable path counts as gone.
    std::error_code error;
    if (std::filesystem::is_directory(path_from_utf8(remembered), error)) {
        use_folder(remembered);
        return;
    }
    label_organizer_location->setText(
        to_qt(window_texts::remembered_folder_gone + printable(shown_path(remembered))));
    // Named once: the next start opens without it.
    remember_organizer_folder(QString());
}

void app_organizers::find_folder_software() {
    // Any earlier guess is cancelled and joined first, so only one guessing thread runs. This also
    // matters because assigning to a joinable std::thread would terminate the program.
    stop_finding_folder_software();
    // The flag is shared by shared_ptr with both the thread and its callback, so they can still
    // read it after the next search replaces folder_software_cancelled_.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    folder_software_cancelled_ = cancelled;
    // The folder is copied so the thread never reads organizer_location_, which the GUI thread may
    // change.
    const std::string location = *organizer_location_;
    folder_software_thread_ = std::thread([this, cancelled, location] {
        std::optional<std::string> software;
        try {
            // Reads at most organizers_read_for_software organizers. The cancel flag is passed so
            // the search can see a cancellation.
            software = software_of_folder(location, organizers_read_for_software, *cancelled);
        } catch (const std::exception&) {
            // A folder that cannot be listed proposes nothing; using it says why.
        }
        // Dropped with the window; this thread is joined before it goes.
        QMetaObject::invokeMethod(
            this,
            [this, cancelled, location, software] {
                // The answer is dropped when the search was cancelled or another folder has been
                // chosen since. For example, a guess for A/ that arrives after B/ was chosen is
                // ignored.
                if (cancelled->load() || organizer_location_ != location) {
                    return;
                }
                // folder_software_ is written only here, on the GUI thread, and reset only by
                // use_folder.
                folder_software_ = software;
                show_software_proposal();
            },
            Qt::QueuedConnection);
    });
}

void app_organizers::stop_finding_folder_software() {
    // The flag is set before the join, so the search can see the cancellation while the GUI thread
    // waits for it.
    if (folder_software_cancelled_) {
        folder_software_cancelled_->store(true);
    }
    if (folder_software_thread_.joinable()) {
        folder_software_thread_.join();
    }
}

void app_organizers::show_software_proposal() {
    const std::string current = from_qt(combo_tax_software->currentText());
    // No proposal is shown while there is no guess, or when the guess reads with the same reader
    // as the chosen option.
    const bool differs = folder_software_ && !same_reader(*folder_software_, current);
    label_proposed_software->setVisible(differs);
    button_switch_software->setVisible(differs);
    if (!differs) {
        return;
    }
    label_proposed_software->setText(
        to_qt("Most of these organizers look like " + software_product_name(*folder_software_) +
              " organizers, not " + software_product_name(current) + " ones."));
    // The button names the option text itself, which switch_to_proposed_software then sets on the
    // combo.
    button_switch_software->setText(to_qt("Switch to " + *folder_software_));
}

void app_organizers::switch_to_proposed_software() {
    if (folder_software_) {
        // Setting the text fires currentTextChanged. That rebuilds the checklist and the mapping
        // label, and hides the proposal because the guess now matches.
        combo_tax_software->setCurrentText(to_qt(*folder_software_));
    }
}

void app_organizers::build_checkbox_filters_pages() {
    rebuild_checklist();
}

bool app_organizers::rebuild_checklist() {
    // Each checkbox sits in its own row widget, and deleting the row deletes the box. checkboxes_
    // is therefore cleared straight after, so it keeps no pointers to deleted boxes.
    for (QCheckBox* checkbox : checkboxes_) {
        checklist_column_->removeWidget(checkbox->parentWidget());
        delete checkbox->parentWidget();
    }
    checkboxes_.clear();
    try {
        // A software whose organizers are not read has no items: none of the
        // previous software's may stay to be handed to a run.
        const auto items = checklist_for_software(from_qt(combo_tax_software->currentText()));
        // A software with no checklist gets an empty list and shows the no-items text.
        checkbox_list_ = items.value_or(std::vector<request_item>{});
        label_no_items->setVisible(!items);
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << std::endl;
        checkbox_list_.clear();
        return false;
    }
    // Rows are built in checkbox_list_ order and all start ticked, so checkboxes_[i] always stands
    // for checkbox_list_[i].
    for (const auto& item : checkbox_list_) {
        auto* row = new QWidget(checklist_column_->parentWidget());
        auto* row_layout = new QHBoxLayout(row);
        row_layout->setContentsMargins(0, 5, 0, 5);
        auto* checkbox = new QCheckBox(to_qt(item.list_value), row);
        checkbox->setChecked(true);
        row_layout->addWidget(checkbox);
        // Above the stretch that keeps the boxes at the top.
        checklist_column_->insertWidget(checklist_column_->count() - 1, row);
        checkbox->setToolTip(to_qt(window_texts::checklist_item_tooltip));
        checkboxes_.push_back(checkbox);
    }
    // Tab reaches the items where they stand, between the button above them
    // and the buttons below.
    QWidget* previous = button_generate_checkbox_list;
    for (QCheckBox* checkbox : checkboxes_) {
        setTabOrder(previous, checkbox);
        previous = checkbox;
    }
    setTabOrder(previous, button_select_all_items);
    return true;
}

void app_organizers::explain_and_key_controls() {
    const std::pair<QWidget*, const std::string&> tooltips[] = {
        {combo_tax_software, window_texts::tax_software_tooltip},
        {button_path_to_organizers, window_texts::organizer_folder_tooltip},
        {button_switch_software, window_texts::switch_software_tooltip},
        {combo_output_format, window_texts::output_format_tooltip},
        {button_generate_checkbox_list, window_texts::refresh_checklist_tooltip},
        {button_select_all_items, window_texts::select_all_tooltip},
        {button_select_no_items, window_texts::select_none_tooltip},
        {combo_output_file_type, window_texts::file_type_tooltip},
        {button_attached_extra_sheets, window_texts::extra_sheets_tooltip},
        {button_clear_extra_sheets, window_texts::clear_extra_sheets_tooltip},
        {document_file_name_override, window_texts::file_name_override_tooltip},
        {checkbox_timestamp, window_texts::timestamp_tooltip},
        {checkbox_suppress_doc_label, window_texts::suppress_label_tooltip},
        {checkbox_bold_doc_label, window_texts::bold_labels_tooltip},
        {checkbox_keep_going, window_texts::skip_unreadable_organizers_tooltip},
        {checkbox_debug, window_texts::support_log_tooltip},
        {button_process_organizers, window_texts::process_tooltip},
        {button_stop, window_texts::stop_tooltip},
        {button_cancel, window_texts::close_tooltip},
    };
    for (const auto& [control, tooltip] : tooltips) {
        control->setToolTip(to_qt(tooltip));
    }
    // findChildren searches recursively, so the results panel's buttons are included. Each focused
    // button then reacts to Enter, but buttons created after this call are not covered.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(true);
    }
}

void app_organizers::set_path_to_extra_sheets() {
    const std::string chosen = from_qt(choosers_->choose_extra_sheets(this));
    logging::root().info("File selected: " + chosen);
    if (chosen.empty()) {
        return;  // the previous workbook and its text stay
    }
    // The current file type is passed along so that the csv note appears at once.
    extra_sheets_ = chosen;
    show_extra_sheets(from_qt(combo_output_file_type->currentText()));
    button_clear_extra_sheets->setEnabled(true);
}

void app_organizers::show_extra_sheets(const std::string& file_type) {
    // When nothing is chosen, or the choice was cleared to an empty string, the label keeps its
    // no-file text.
    if (!extra_sheets_ || extra_sheets_->empty()) {
        return;
    }
    std::string text = "Selected " + printable(shown_path(*extra_sheets_));
    if (file_type == "csv") {
        text += "\n" + window_texts::extra_sheets_in_xlsx_only;
    }
    label_extra_sheets_location->setText(to_qt(text));
}

void app_organizers::clear_extra_sheets() {
    // Cleared to an empty string rather than reset. take_run_options passes on an empty string
    // either way.
    extra_sheets_ = "";
    label_extra_sheets_location->setText(to_qt(window_texts::no_file_selected));
    button_clear_extra_sheets->setEnabled(false);
}

void app_organizers::tick_every_item(bool ticked) {
    for (QCheckBox* checkbox : checkboxes_) {
        checkbox->setChecked(ticked);
    }
}

std::vector<std::string> app_organizers::get_checkbox_filter_pages() const {
    std::vector<std::string> ticked;
    // The ticked box's list_value is taken from checkbox_list_ at the same index, which relies on
    // the alignment kept by rebuild_checklist.
    for (std::size_t i = 0; i < checkboxes_.size(); ++i) {
        if (checkboxes_[i]->isChecked()) {
            ticked.push_back(checkbox_list_[i].list_value);
        }
    }
    // At debug level this logs, for example, "Selected Pages: ['W-2', '1099']".
    logging::root().debug("Selected Pages: " + python_style_list(ticked));
    return ticked;
}

run_options app_organizers::take_run_options() const {
    // Read on the GUI thread before the run starts, so the run thread works from this copy and
    // never touches the widgets.
    run_options options;
    options.tax_software = from_qt(combo_tax_software->currentText());
    // With no folder chosen, the location passed on is an empty string.
    options.organizer_location = organizer_location_.value_or("");
    options.year_version = year_version_;
    options.output_format = from_qt(combo_output_format->currentText());
    options.file_type = from_qt(combo_output_file_type->currentText());
    options.select_pages_from_checkbox_list = get_checkbox_filter_pages();
    options.suppress_doc_label = checkbox_suppress_doc_label->isChecked();
    options.bold_labels = checkbox_bold_doc_label->isChecked();
    options.include_timestamp = checkbox_timestamp->isChecked();
    options.document_file_name_override = from_qt(document_file_name_override->text());
    options.extra_sheets = extra_sheets_.value_or("");
    options.keep_going = checkbox_keep_going->isChecked();
    options.reading = reading_limits_;
    return options;
}

void app_organizers::start_handler_preparing_data() {
    // Joined here because assigning to a joinable std::thread terminates the program.
    if (run_thread_.joinable()) {
        run_thread_.join();  // the previous run has already enabled the controls
    }
    const run_options options = take_run_options();
    // The practice may have added or removed its own file since, and
    // organizers may have come or gone.
    show_mapping_file();
    show_pdf_count();
    show_extra_sheets(options.file_type);
    // The Process and folder buttons stay disabled until the run calls
    // set_run_controls_enabled(true). Meanwhile run_in_progress_ stops window activation from
    // recounting.
    set_run_controls_enabled(false);
    run_in_progress_ = true;
    // The last run's results give way to this one's.
    results->clear();
    progress_run->setRange(0, 0);  // busy until the folder's total is known
    progress_run->setVisible(true);
    button_stop->setEnabled(true);
    // begin_run is called before the new thread starts using observer_.
    observer_.begin_run();
    // The lambda copies options but uses this and observer_ by reference. The destructor's join
    // keeps both alive until the thread ends.
    run_thread_ = std::thread([this, options] { handler_preparing_data(options, observer_); });
}

void app_organizers::stop_run() {
    // A click after the run has ended does nothing.
    if (!run_in_progress_) {
        return;
    }
    observer_.request_stop();
    button_stop->setEnabled(false);
    // Only the text changes; the tone and background of the last message stay as they were.
    show_status_text(window_texts::stopping);
}

void app_organizers::show_mapping_file() {
    // A software with no mapping file hides the label entirely.
    const auto file_name =
        mapping_file_name_for_software(from_qt(combo_tax_software->currentText()));
    if (!file_name) {
        label_mapping_file->setText(QString());
        label_mapping_file->setVisible(false);
        return;
    }
    // Shows the path of the file in use, with origin_text of where it was found in parentheses.
    const mapping_file_location location = mapping_file_in_use(*file_name);
    label_mapping_file->setText(to_qt(window_texts::mapping_file_prefix +
                                      printable(shown_path(location.path)) + " (" +
                                      origin_text(location.origin) + ")"));
    label_mapping_file->setVisible(true);
}

void app_organizers::handler_configure_logger() {
    try {
        // A failure to set up the log goes to standard error, and the checkbox stays as the user
        // left it.
        sorvanta::handler_configure_logger(checkbox_debug->isChecked(), startup_timestamp_);
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << std::endl;
    }
}

void app_organizers::show_current_message(const std::string& message, tone message_tone) {
    // repaint draws the message at once instead of waiting for control to return to the event
    // loop.
    current_organizer->setText(to_qt(message));
    current_tone_ = message_tone;
    apply_status_background();
    current_organizer->repaint();
}

void app_organizers::show_status_text(const std::string& text) {
    // Unlike show_current_message, this keeps the current tone and background.
    current_organizer->setText(to_qt(text));
}

void app_organizers::show_closing_message() {
    closing_message->setText(to_qt(window_texts::closing));
}

void app_organizers::set_run_controls_enabled(bool enabled) {
    // Only Process and the folder button are toggled; the other controls stay usable during a run.
    button_process_organizers->setEnabled(enabled);
    button_path_to_organizers->setEnabled(enabled);
    if (enabled) {
        run_in_progress_ = false;
        button_stop->setEnabled(false);
        // A run that never came to an organizer has no progress to show.
        if (progress_run->maximum() == 0) {
            // For example, a run stopped before the folder's total was known still has range 0 to
            // 0 and hides the bar. A run that reported 150 organizers keeps showing something like
            // "40 of 150".
            progress_run->setVisible(false);
        }
    }
}

void app_organizers::show_run_report(std::vector<organizer_record> records) {
    results->show_report(std::move(records));
}

void app_organizers::show_run_progress(std::size_t done, std::size_t total) {
    const auto shown = [](std::size_t count) {
        // QProgressBar takes int values, so larger counts are clamped: 3,000,000,000 is shown as
        // 2147483647.
        return static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max()));
    };
    progress_run->setRange(0, shown(total));
    progress_run->setValue(shown(done));
}

void app_organizers::show_written_output(std::string path) {
    results->show_written_output(std::move(path));
}

void app_organizers::apply_status_background() {
    // Called again on every palette change, so colour_for picks each background afresh.
    switch (current_tone_) {
        case tone::strong:
            current_organizer->setStyleSheet(background_style(strong_background, *this));
            break;
        case tone::error:
            current_organizer->setStyleSheet(background_style(error_background, *this));
            break;
        case tone::normal:
            current_organizer->setStyleSheet(QStringLiteral("background-color: transparent;"));
            break;
    }
    // At debug level the debug label always takes the error background, whatever the tone.
    if (debug_version != nullptr) {
        debug_version->setStyleSheet(background_style(error_background, *this));
    }
}

bool app_organizers::event(QEvent* event) {
    // Back in the window, perhaps from the file manager: count again.
    if (event->type() == QEvent::WindowActivate && !run_in_progress_) {
        show_pdf_count();
    }
    return QScrollArea::event(event);
}

void app_organizers::changeEvent(QEvent* event) {
    // A palette change re-picks both backgrounds through apply_status_background.
    if (event->type() == QEvent::PaletteChange) {
        apply_status_background();
    }

    QScrollArea::changeEvent(event);
}

}  // namespace sorvanta
