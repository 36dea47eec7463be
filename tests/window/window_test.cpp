/*
 * Drives the main window with Qt Test to check what a user sees and what a run is given: texts,
 * the ticked checklist, tab order, tooltips, wrapping and scrolling, and remembered choices. The
 * window_test fixture builds one App whose folder and workbook dialogs are scripted_choosers
 * reading the fixture's answer queues. choose_folder and choose_workbook therefore queue an answer
 * and then click the button that asks for it, with a null QString standing for a cancelled dialog.
 * Runs end while the event loop is spun, so tests that click the run button wait for its end.
 * Several tests build a second App to check what a later start restores.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <thread>

#include "base/program_location.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"
#include "run/checklist.hpp"
#include "run/processing_loops.hpp"
#include "support/captured_log.hpp"
#include "support/csv_file.hpp"
#include "support/temporary_directory.hpp"
#include "ultratax_samples.hpp"
#include "window/app.hpp"
#include "window/app_organizers.hpp"
#include "window/remembered_choices.hpp"
#include "window/window_observer.hpp"
#include "window/window_test_support.hpp"
#include "window/window_texts.hpp"
#include "window/window_widgets.hpp"

namespace sorvanta {
namespace {

using testing::choose_option;
using testing::forgotten_choices;
using testing::scripted_choosers;

// Members are built in declaration order and destroyed in reverse. The answer queues and
// start_folders_ therefore exist before window_ is given pointers to them, and they outlive it.
class window_test : public ::testing::Test {
protected:
    // The first App argument reappears as the run options' year_version, and the second is logged
    // as "Timestamp: 1700000000" in organizer.log, as the tests below check.
    window_test()
        : start_directory_(std::filesystem::current_path()),
          window_("2024", 1700000000,
                  std::make_unique<scripted_choosers>(&folder_answers_, &workbook_answers_,
                                                      &start_folders_)) {}
    // Choosing a folder makes it the current directory, so the directory found at construction is
    // put back. Without this, later tests would run inside a temporary folder that has already
    // been removed.
    ~window_test() override { std::filesystem::current_path(start_directory_); }

    app_organizers& organizers() { return *window_.organizers(); }

    // The answer must be queued before the click, because handling the click is what makes the
    // window ask the chooser.
    void choose_folder(const QString& answer) {
        folder_answers_.push_back(answer);
        QTest::mouseClick(organizers().button_path_to_organizers, Qt::LeftButton);
    }
    void choose_workbook(const QString& answer) {
        workbook_answers_.push_back(answer);
        QTest::mouseClick(organizers().button_attached_extra_sheets, Qt::LeftButton);
    }
    void choose_software(const char* option) {
        choose_option(organizers().combo_tax_software, QString::fromUtf8(option));
    }
    // Expects every box to be ticked while collecting their texts, so each use also checks that a
    // rebuilt checklist starts all ticked.
    std::vector<std::string> shown_items() {
        std::vector<std::string> items;
        for (QCheckBox* box : organizers().checkboxes()) {
            EXPECT_TRUE(box->isChecked());
            items.push_back(box->text().toStdString());
        }
        return items;
    }
    // Builds the expected texts from checklist_for_software's entries, using each item's
    // list_value, independently of the widgets.
    static std::vector<std::string> checklist_of(const char* software) {
        std::vector<std::string> items;
        const auto checklist = checklist_for_software(software);
        for (const auto& item : *checklist) {
            items.push_back(item.list_value);
        }
        return items;
    }
    // qWaitFor spins the event loop until no run is in progress or 30 seconds pass. Callers ASSERT
    // the result so that no further checks run against a window still busy with a run.
    bool wait_for_run_end() {
        return QTest::qWaitFor([this] { return !organizers().run_in_progress(); }, 30000);
    }

    std::filesystem::path start_directory_;
    // Declared before window_, so it is constructed before the window and destroyed after it.
    forgotten_choices forgotten_choices_;
    std::deque<QString> folder_answers_;
    std::deque<QString> workbook_answers_;
    // Receives the folder the chooser is opened at on each ask, which the start-folder test
    // inspects.
    std::vector<QString> start_folders_;
    App window_;
};

// Nothing is chosen yet, so the run button starts disabled. debug_version is null here, while the
// window_debug_label test shows it being created at debug level.
TEST_F(window_test, opens_with_its_title_size_and_initial_states) {
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Veltrino - Sorvanta v.2024.0.7"));
    EXPECT_EQ(window_.size(), QSize(800, 800));
    EXPECT_FALSE(organizers().button_process_organizers->isEnabled());
    EXPECT_EQ(organizers().combo_tax_software->currentText(), QStringLiteral("CCH Axcess Tax"));
    EXPECT_EQ(organizers().combo_output_format->currentText(),
              QStringLiteral("One line per entry"));
    EXPECT_EQ(organizers().combo_output_file_type->currentText(), QStringLiteral("xlsx"));
    EXPECT_TRUE(organizers().checkbox_timestamp->isChecked());
    EXPECT_FALSE(organizers().checkbox_suppress_doc_label->isChecked());
    EXPECT_FALSE(organizers().checkbox_bold_doc_label->isChecked());
    EXPECT_EQ(organizers().document_file_name_override->placeholderText(),
              QStringLiteral("Document Request List"));
    EXPECT_EQ(organizers().label_organizer_location->text(), QStringLiteral("No folder selected"));
    EXPECT_EQ(organizers().welcome->text().toStdString(), window_texts::welcome);
    // The chosen software's items, before any folder is chosen.
    EXPECT_EQ(shown_items(), checklist_of("CCH Axcess Tax"));
    EXPECT_FALSE(organizers().label_no_items->isVisibleTo(&organizers()));
    EXPECT_EQ(organizers().debug_version, nullptr);
}

// The texts as a user reads them: the file really written, the layout as
// the combo box names it, and no slips.
TEST_F(window_test, the_help_texts_name_what_the_window_offers) {
    // Each fragment is searched with find, so it only has to appear somewhere in its label. The
    // indent is part of the searched text, so the layout sentence must follow it directly.
    struct wording {
        QLabel* label;
        std::string shown;
    };
    const wording wordings[] = {
        {organizers().welcome, "in the same folder, called Document Request List.xlsx\n"},
        {organizers().output_options, window_texts::indent + "One line per entry will create"},
        {organizers().output_options, "to make Word mail merge recognize the high character"},
        {organizers().document_file_name_override_label,
         "All generated files start with \"Document Request List\"."},
        {organizers().document_file_name_override_label,
         "Illegal characters will be replaced with an underscore: <>:\"/\\|?*."},
    };
    for (const auto& [label, shown] : wordings) {
        SCOPED_TRACE(shown);
        EXPECT_NE(label->text().toStdString().find(shown), std::string::npos)
            << label->text().toStdString();
    }
    // The layout the help text names must also be an entry of the combo box; findText returns -1
    // when it is not.
    EXPECT_NE(organizers().combo_output_format->findText(QStringLiteral("One line per entry")), -1);
    // Every slip phrase is rejected in all three labels, catching doubled words and names the
    // window no longer uses.
    for (QLabel* label : {organizers().welcome, organizers().output_options,
                          organizers().document_file_name_override_label}) {
        for (const char* slip :
             {"the the", "replaces", "default start", "Document_List", "One line per document"}) {
            EXPECT_FALSE(label->text().contains(QLatin1String(slip))) << slip;
        }
    }
}

TEST_F(window_test, folder_choice_counts_pdfs_and_builds_the_ticked_checklist) {
    testing::temporary_directory folder;
    // Extensions are matched without regard to case: a.pdf, B.PDF and c.Pdf count and notes.txt
    // does not, which gives the 3 below.
    for (const char* name : {"a.pdf", "B.PDF", "c.Pdf", "notes.txt"}) {
        folder.write_file(name, "x");
    }
    choose_folder(QString::fromStdString(folder.path().string()));
    EXPECT_EQ(organizers().label_organizer_location->text().toStdString(),
              "Found 3 PDFs at " + shown_path(folder.location()));
    EXPECT_TRUE(organizers().button_process_organizers->isEnabled());
    EXPECT_EQ(shown_items(), checklist_of("CCH Axcess Tax"));
    // Choosing a folder also makes it the current directory, which is why the fixture restores the
    // starting directory.
    EXPECT_EQ(std::filesystem::current_path(), folder.path());

    // A cancelled choice keeps the folder, its text and the enabled run.
    choose_folder(QString());
    EXPECT_TRUE(organizers().button_process_organizers->isEnabled());
    EXPECT_EQ(organizers().organizer_location(), folder.location());
    EXPECT_EQ(organizers().label_organizer_location->text().toStdString(),
              "Found 3 PDFs at " + shown_path(folder.location()));
}

TEST_F(window_test, a_cancelled_first_choice_leaves_the_run_disabled) {
    // A cancelled first choice leaves organizer_location empty, so there is nothing to run.
    choose_folder(QString());
    EXPECT_FALSE(organizers().button_process_organizers->isEnabled());
    EXPECT_FALSE(organizers().organizer_location().has_value());
}

// GoSystem's organizers are not read: none of the previous software's items
// stay, and the checklist says why it is empty.
TEST_F(window_test, gosystem_shows_no_items_and_says_why) {
    choose_software("Drake");
    // One box is unticked before the switch, so any box surviving from the previous list would
    // show up in the checks below.
    organizers().checkboxes().front()->setChecked(false);
    choose_software("GoSystem Tax RS (In Development)");
    // Pressing the generate button must not bring items back for a software that has none.
    QTest::mouseClick(organizers().button_generate_checkbox_list, Qt::LeftButton);
    EXPECT_TRUE(organizers().checkboxes().empty());
    // With no boxes, the run options select no pages.
    EXPECT_TRUE(organizers().take_run_options().select_pages_from_checkbox_list.empty());
    EXPECT_TRUE(organizers().label_no_items->isVisibleTo(&organizers()));
    EXPECT_EQ(organizers().label_no_items->text(),
              QStringLiteral("GoSystem Tax RS organizers are not read yet"));

    // Going back rebuilds that software's list all ticked, and the box unticked earlier is not
    // remembered.
    choose_software("Drake");
    EXPECT_EQ(shown_items(), checklist_of("Drake"));
    EXPECT_FALSE(organizers().label_no_items->isVisibleTo(&organizers()));
}

// The folder's PDFs are counted again when a run starts and when the
// window becomes active again: organizers come and go meanwhile.
TEST_F(window_test, the_pdfs_are_counted_again_at_a_run_and_back_in_the_window) {
    testing::temporary_directory folder;
    folder.write_file("a.pdf", "x");
    choose_folder(QString::fromStdString(folder.path().string()));
    const std::string shown_folder = shown_path(folder.location());
    EXPECT_EQ(organizers().label_organizer_location->text().toStdString(),
              "Found 1 PDFs at " + shown_folder);

    // The new file is counted only when the window becomes active again, which the checks below
    // trigger.
    folder.write_file("b.pdf", "x");
    window_.show();
    // Activation is asynchronous, so the test waits up to 5 seconds for it before reading the
    // label.
    QApplication::setActiveWindow(&window_);
    EXPECT_TRUE(QTest::qWaitFor([this] { return window_.isActiveWindow(); }, 5000));
    EXPECT_EQ(organizers().label_organizer_location->text().toStdString(),
              "Found 2 PDFs at " + shown_folder);

    folder.write_file("c.pdf", "x");
    // The recount happens before the run starts, so the label says 3 straight after the click.
    QTest::mouseClick(organizers().button_process_organizers, Qt::LeftButton);
    EXPECT_EQ(organizers().label_organizer_location->text().toStdString(),
              "Found 3 PDFs at " + shown_folder);
    // The run must end before folder is removed at the end of the test body.
    ASSERT_TRUE(wait_for_run_end());
}

// From the keyboard: Enter and Return press a focused button as Space does.
TEST_F(window_test, enter_and_return_press_the_focused_button) {
    // Each press changes every box from the state the previous press left. All start ticked,
    // Return on "none" unticks them, Enter on "all" ticks them, and Space on "none" unticks them
    // again.
    const std::pair<Qt::Key, QPushButton*> presses[] = {
        {Qt::Key_Return, organizers().button_select_no_items},
        {Qt::Key_Enter, organizers().button_select_all_items},
        {Qt::Key_Space, organizers().button_select_no_items},
    };
    bool ticked = true;
    for (const auto& [key, button] : presses) {
        SCOPED_TRACE(button->text().toStdString());
        // Only the select-all button leaves the boxes ticked. The initial value is always
        // overwritten before use.
        ticked = button == organizers().button_select_all_items;
        button->setFocus();
        QTest::keyClick(button, key);
        for (QCheckBox* box : organizers().checkboxes()) {
            EXPECT_EQ(box->isChecked(), ticked) << box->text().toStdString();
        }
    }
}

// Tab goes through the controls top to bottom: the checklist's items after
// the button above them and before "Select all", and all before "Cancel/
// Close App", whichever software's items were built last.
TEST_F(window_test, tab_goes_through_the_controls_from_top_to_bottom) {
    // Choosing a software other than the default first means the checklist boxes were rebuilt, and
    // the rebuilt ones must still sit in the right place in the chain.
    choose_software("Lacerte");
    std::vector<QWidget*> chain;
    QWidget* widget = organizers().combo_tax_software;
    // Goes once around the focus chain from the software combo box, keeping only widgets inside
    // the pane that accept Tab focus. The walk stops on returning to the start.
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) != 0 && organizers().isAncestorOf(widget)) {
            chain.push_back(widget);
        }
        widget = widget->nextInFocusChain();
    } while (widget != organizers().combo_tax_software);
    // A control absent from the chain gets the chain's size as its place, so it sorts after every
    // control that is present.
    const auto place = [&chain](QWidget* control) {
        return std::find(chain.begin(), chain.end(), control) - chain.begin();
    };
    std::vector<QWidget*> expected_order = {
        organizers().combo_tax_software, organizers().button_path_to_organizers,
        organizers().combo_output_format, organizers().button_generate_checkbox_list};
    for (QCheckBox* box : organizers().checkboxes()) {
        expected_order.push_back(box);
    }
    for (QWidget* control : {static_cast<QWidget*>(organizers().button_select_all_items),
                             static_cast<QWidget*>(organizers().combo_output_file_type),
                             static_cast<QWidget*>(organizers().document_file_name_override),
                             static_cast<QWidget*>(organizers().checkbox_debug),
                             static_cast<QWidget*>(organizers().button_process_organizers),
                             static_cast<QWidget*>(organizers().button_cancel)}) {
        expected_order.push_back(control);
    }
    // Only neighbours are compared. Requiring each control to come strictly before the next orders
    // the whole list while still letting other widgets sit between them.
    for (std::size_t index = 1; index < expected_order.size(); ++index) {
        SCOPED_TRACE(expected_order[index]->objectName().toStdString() + " " +
                     std::to_string(index));
        EXPECT_LT(place(expected_order[index - 1]), place(expected_order[index]));
    }
}

// Every control says what it does when the pointer rests on it.
TEST_F(window_test, every_control_has_a_tooltip) {
    // The parts of a composite control (a table's header and corner button,
    // a combo box's list) are the control's own.
    const auto part_of_a_control = [](QWidget* widget) {
        // Walks up through every ancestor to the top, so a widget nested several levels inside a
        // view or combo box still counts as a part of it.
        for (QWidget* above = widget->parentWidget(); above != nullptr;
             above = above->parentWidget()) {
            if (qobject_cast<QAbstractItemView*>(above) || qobject_cast<QComboBox*>(above)) {
                return true;
            }
        }
        return false;
    };
    std::vector<QWidget*> controls;
    for (QWidget* widget : organizers().findChildren<QWidget*>()) {
        // Check boxes count as controls through QAbstractButton, alongside push buttons, combo
        // boxes, line edits and item views.
        const bool control = qobject_cast<QAbstractButton*>(widget) ||
                             qobject_cast<QComboBox*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                             qobject_cast<QAbstractItemView*>(widget);
        if (control && !part_of_a_control(widget)) {
            controls.push_back(widget);
        }
    }
    // Makes sure the checklist boxes exist, so they are among the controls whose tooltips are
    // checked.
    ASSERT_FALSE(organizers().checkboxes().empty());
    for (QWidget* control : controls) {
        // Buttons and line edits have a text property. Other controls give an empty string and are
        // traced by their class name instead.
        const QString name = control->property("text").toString();
        SCOPED_TRACE(name.isEmpty() ? control->metaObject()->className() : name.toStdString());
        EXPECT_FALSE(control->toolTip().isEmpty());
    }
    // Besides being present, two tooltips must state specific behaviour: what bolding does to each
    // cell, and the name of the log file.
    EXPECT_NE(organizers().checkbox_bold_doc_label->toolTip().toStdString().find(
                  "bolds the text before the first colon of each cell"),
              std::string::npos);
    EXPECT_NE(organizers().checkbox_debug->toolTip().toStdString().find("organizer.log"),
              std::string::npos);
}

// Extra sheets go into xlsx lists only: with CSV chosen, the window says so
// below the workbook.
TEST_F(window_test, extra_sheets_with_csv_chosen_are_said_to_go_to_xlsx_only) {
    testing::temporary_directory folder;
    folder.write_file("extra.xlsx", "x");
    choose_workbook(QString::fromStdString(folder.location() + "extra.xlsx"));
    const std::string selected = "Selected " + shown_path(folder.location() + "extra.xlsx");
    EXPECT_EQ(organizers().label_extra_sheets_location->text().toStdString(), selected);
    // With csv chosen, the note is added on a line of its own, and choosing xlsx again removes it.
    choose_option(organizers().combo_output_file_type, QStringLiteral("csv"));
    EXPECT_EQ(organizers().label_extra_sheets_location->text().toStdString(),
              selected + "\nExtra sheets are written to xlsx files only");
    choose_option(organizers().combo_output_file_type, QStringLiteral("xlsx"));
    EXPECT_EQ(organizers().label_extra_sheets_location->text().toStdString(), selected);
}

TEST_F(window_test, changing_the_software_shows_its_own_items_all_ticked) {
    testing::temporary_directory folder;
    // The chosen folder is empty; it is chosen so that every switch below happens with a folder in
    // place.
    choose_folder(QString::fromStdString(folder.path().string()));
    for (const char* software :
         {"Drake", "Lacerte", "CCH ProSystem fx Tax", "Ultratax", "CCH Axcess Tax"}) {
        SCOPED_TRACE(software);
        // Unticking the first box before each switch shows that the new software's list is built
        // fresh, with every box ticked.
        organizers().checkboxes().front()->setChecked(false);
        choose_software(software);
        EXPECT_EQ(shown_items(), checklist_of(software));
        // The run options follow the switch at once, giving the new software's name and every item
        // of its list.
        const auto options = organizers().take_run_options();
        EXPECT_EQ(options.tax_software, software);
        EXPECT_EQ(options.select_pages_from_checkbox_list, checklist_of(software));
    }
}

// The documents of UltraTax's optional request items in the sample
// organizers; Lacerte's items select none of their pages.
const std::vector<std::string> optional_ultratax_documents = {
    "1099CONS: Charles Schwab - 3310",      "Deductions: Mayo Clinic",
    "Dependent Care: Little Steps Daycare", "1099Q: Bright Start College Savings",
    "1099CONS: Edward Jones - 881",         "1098-T: Lincoln Land Community College",
};

TEST_F(window_test, a_run_after_changing_the_software_reads_the_new_software_items) {
    testing::temporary_directory folder;
    // write_ultratax_samples fills the folder with sample organizers built from the shipped
    // mapping file.
    samples::write_ultratax_samples(
        load_mapping_file_at(program_directory() / "mappings" / "ultratax.json"),
        samples::ultratax_samples(), folder.path());
    choose_folder(QString::fromStdString(folder.path().string()));
    // Going through another software first makes the run depend on the checklist rebuilt last
    // rather than the first one built.
    choose_software("Lacerte");
    choose_software("Ultratax");
    // csv output can be read back with read_csv. The timestamp box starts ticked, so this click
    // unticks it and the file gets the fixed name read below.
    choose_option(organizers().combo_output_file_type, QStringLiteral("csv"));
    QTest::mouseClick(organizers().checkbox_timestamp, Qt::LeftButton);
    QTest::mouseClick(organizers().button_process_organizers, Qt::LeftButton);
    ASSERT_TRUE(wait_for_run_end());

    const auto records = testing::read_csv(folder.path() / "Document Request List.csv");
    // If nothing was written, the window's last message is printed to explain why.
    ASSERT_FALSE(records.empty()) << organizers().current_organizer->text().toStdString();
    std::vector<std::string> documents;
    for (const auto& record : records) {
        // The document of each record is taken from its last column.
        documents.push_back(record.back());
    }
    // Each optional document must be present, which shows that the optional items of the list
    // chosen last were selected for the run.
    for (const auto& optional_document : optional_ultratax_documents) {
        EXPECT_NE(std::find(documents.begin(), documents.end(), optional_document), documents.end())
            << optional_document;
    }
}

TEST_F(window_test, ticked_items_and_controls_fill_the_run_options) {
    testing::temporary_directory folder;
    choose_folder(QString::fromStdString(folder.path().string()));
    // The second box is unticked, so the expected list is the full list without its element at
    // index 1.
    organizers().checkboxes()[1]->setChecked(false);
    organizers().combo_output_format->setCurrentText(QStringLiteral("One line per organizer"));
    organizers().combo_output_file_type->setCurrentText(QStringLiteral("csv"));
    organizers().document_file_name_override->setText(QStringLiteral("Spring"));
    organizers().checkbox_timestamp->setChecked(false);
    organizers().checkbox_bold_doc_label->setChecked(true);

    auto expected_items = checklist_of("CCH Axcess Tax");
    expected_items.erase(expected_items.begin() + 1);
    const auto options = organizers().take_run_options();
    EXPECT_EQ(options.select_pages_from_checkbox_list, expected_items);
    EXPECT_EQ(options.organizer_location, folder.location());
    EXPECT_EQ(options.year_version, "2024");
    EXPECT_EQ(options.output_format, "One line per organizer");
    EXPECT_EQ(options.file_type, "csv");
    EXPECT_EQ(options.document_file_name_override, "Spring");
    EXPECT_FALSE(options.include_timestamp);
    EXPECT_TRUE(options.bold_labels);
    EXPECT_FALSE(options.suppress_doc_label);
    // No workbook was chosen, so extra_sheets is empty.
    EXPECT_EQ(options.extra_sheets, "");
}

TEST_F(window_test, a_cancelled_workbook_choice_keeps_the_workbook_and_its_text) {
    // The clear button stays disabled while no workbook is chosen.
    EXPECT_FALSE(organizers().button_clear_extra_sheets->isEnabled());
    choose_workbook(QString());
    EXPECT_EQ(organizers().label_extra_sheets_location->text(), QStringLiteral("No file selected"));
    EXPECT_EQ(organizers().take_run_options().extra_sheets, "");

    // The path does not have to exist: the chooser's answer is taken as given and shown through
    // shown_path.
    choose_workbook(QStringLiteral("/data/extra.xlsx"));
    EXPECT_EQ(organizers().label_extra_sheets_location->text(),
              QString::fromStdString("Selected " + shown_path("/data/extra.xlsx")));
    EXPECT_EQ(organizers().take_run_options().extra_sheets, "/data/extra.xlsx");
    // A second, cancelled choice keeps the workbook chosen before, along with its label.
    choose_workbook(QString());
    EXPECT_EQ(organizers().label_extra_sheets_location->text(),
              QString::fromStdString("Selected " + shown_path("/data/extra.xlsx")));
    EXPECT_EQ(organizers().extra_sheets(), "/data/extra.xlsx");
    EXPECT_EQ(organizers().take_run_options().extra_sheets, "/data/extra.xlsx");

    // The workbook is given up on purpose only.
    ASSERT_TRUE(organizers().button_clear_extra_sheets->isEnabled());
    // Clearing returns to "No file selected" and disables the clear button again.
    QTest::mouseClick(organizers().button_clear_extra_sheets, Qt::LeftButton);
    EXPECT_EQ(organizers().label_extra_sheets_location->text(), QStringLiteral("No file selected"));
    EXPECT_EQ(organizers().take_run_options().extra_sheets, "");
    EXPECT_FALSE(organizers().button_clear_extra_sheets->isEnabled());
}

TEST_F(window_test, a_run_disables_the_controls_and_shows_its_outcome) {
    testing::temporary_directory folder;
    choose_folder(QString::fromStdString(folder.path().string()));
    QTest::mouseClick(organizers().button_process_organizers, Qt::LeftButton);
    // The controls are checked straight after the click, while the run is still going.
    EXPECT_FALSE(organizers().button_process_organizers->isEnabled());
    EXPECT_FALSE(organizers().button_path_to_organizers->isEnabled());
    ASSERT_TRUE(wait_for_run_end());
    EXPECT_TRUE(organizers().button_process_organizers->isEnabled());
    EXPECT_TRUE(organizers().button_path_to_organizers->isEnabled());
    // The folder is named as chosen; the tax software is not in question.
    EXPECT_EQ(organizers().current_organizer->text().toStdString(),
              "No PDF files found in " + folder.path().string());
    // The error tone shows in the label's style sheet as the colour checked below.
    EXPECT_EQ(organizers().current_tone(), tone::error);
    EXPECT_TRUE(organizers().current_organizer->styleSheet().contains(QStringLiteral("#FF4436")));
}

TEST_F(window_test, a_gosystem_run_says_that_nothing_was_written) {
    testing::temporary_directory folder;
    // The file starts like a PDF, so the run's message is not the empty-folder one.
    folder.write_file("a.pdf", "%PDF-1.7\n");
    choose_folder(QString::fromStdString(folder.path().string()));
    choose_software("GoSystem Tax RS (In Development)");
    QTest::mouseClick(organizers().button_process_organizers, Qt::LeftButton);
    ASSERT_TRUE(wait_for_run_end());
    EXPECT_TRUE(organizers().button_process_organizers->isEnabled());
    EXPECT_EQ(organizers().current_organizer->text(),
              QStringLiteral("GoSystem Tax RS organizers are not read yet: nothing was written."));
    EXPECT_EQ(organizers().current_tone(), tone::error);
    EXPECT_TRUE(organizers().closing_message->text().isEmpty());
    // The folder must hold only a.pdf afterwards: neither an output file nor anything else was
    // added.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(window_test, a_new_folder_clears_the_last_run_message) {
    testing::temporary_directory first;
    testing::temporary_directory second;
    choose_folder(QString::fromStdString(first.path().string()));
    // What the end of a run shows, through its observer.
    organizers().show_current_message("Data exported to " + first.location(), tone::strong);
    organizers().show_closing_message();

    choose_folder(QString());  // cancelled: the message still belongs to the folder
    EXPECT_FALSE(organizers().current_organizer->text().isEmpty());
    EXPECT_FALSE(organizers().closing_message->text().isEmpty());

    // A different folder empties the message, sets the normal tone (a transparent style sheet) and
    // clears the closing message.
    choose_folder(QString::fromStdString(second.path().string()));
    EXPECT_TRUE(organizers().current_organizer->text().isEmpty());
    EXPECT_EQ(organizers().current_tone(), tone::normal);
    EXPECT_TRUE(
        organizers().current_organizer->styleSheet().contains(QStringLiteral("transparent")));
    EXPECT_TRUE(organizers().closing_message->text().isEmpty());
}

TEST_F(window_test, select_all_and_select_none_tick_the_whole_checklist) {
    testing::temporary_directory folder;
    choose_folder(QString::fromStdString(folder.path().string()));
    const auto boxes = organizers().checkboxes();
    // At least three boxes are needed, so that after one box is ticked by hand others are still
    // unticked for Select all to tick.
    ASSERT_GT(boxes.size(), 2u);
    QTest::mouseClick(organizers().button_select_no_items, Qt::LeftButton);
    for (QCheckBox* box : boxes) {
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    }
    EXPECT_TRUE(organizers().take_run_options().select_pages_from_checkbox_list.empty());

    // Ticking one box by hand shows that Select all ticks the rest rather than toggling every box.
    QTest::mouseClick(boxes[1], Qt::LeftButton);
    QTest::mouseClick(organizers().button_select_all_items, Qt::LeftButton);
    EXPECT_EQ(shown_items(), checklist_of("CCH Axcess Tax"));
    EXPECT_EQ(organizers().take_run_options().select_pages_from_checkbox_list,
              checklist_of("CCH Axcess Tax"));
}

TEST_F(window_test, the_next_window_opens_with_the_software_layout_and_file_type_chosen_last) {
    choose_software("Drake");
    choose_option(organizers().combo_output_format, QStringLiteral("One line per organizer"));
    choose_option(organizers().combo_output_file_type, QStringLiteral("csv"));

    // Built with two arguments, so it uses its own default choosers; it reads only the choices the
    // first window remembered.
    App later("2024", 0);
    const app_organizers& reopened = *later.organizers();
    EXPECT_EQ(reopened.combo_tax_software->currentText(), QStringLiteral("Drake"));
    EXPECT_EQ(reopened.combo_output_format->currentText(),
              QStringLiteral("One line per organizer"));
    EXPECT_EQ(reopened.combo_output_file_type->currentText(), QStringLiteral("csv"));
    // The remembered software's items, before any folder is chosen.
    EXPECT_EQ(reopened.checkbox_list().size(), checklist_of("Drake").size());
    const auto options = reopened.take_run_options();
    EXPECT_EQ(options.tax_software, "Drake");
    EXPECT_EQ(options.output_format, "One line per organizer");
    EXPECT_EQ(options.file_type, "csv");
}

TEST_F(window_test, a_remembered_option_that_is_no_longer_offered_is_not_shown) {
    // A remembered software name the combo box does not offer falls back to the default entry.
    remember_option(QStringLiteral("tax_software"), QStringLiteral("QuickBooks"));
    App later("2024", 0);
    EXPECT_EQ(later.organizers()->combo_tax_software->currentText(),
              QStringLiteral("CCH Axcess Tax"));
}

TEST_F(window_test, observer_calls_from_another_thread_arrive_in_order) {
    // The observer is created on the test thread and called from the worker, and its calls must
    // reach the pane in the order they were made.
    window_observer observer(&organizers());
    std::thread worker([&observer] {
        // The controls are disabled first and enabled last. The status text comes after the
        // message, so a reordering would leave the message or a page number showing, or the
        // controls disabled.
        observer.set_run_controls_enabled(false);
        for (int i = 0; i < 500; ++i) {
            observer.show_status_text("page " + std::to_string(i));
        }
        observer.update_current_message("Data exported to /x/", tone::strong);
        observer.show_status_text("after the message");
        observer.set_run_controls_enabled(true);
    });
    // join ensures every call has been made before the event loop applies them.
    worker.join();
    // A predicate that never holds makes qWaitFor spin the event loop for the whole 50 ms and then
    // return false.
    EXPECT_FALSE(QTest::qWaitFor([] { return false; }, 50));  // lets the queue drain
    EXPECT_EQ(organizers().current_organizer->text(), QStringLiteral("after the message"));
    // The tone set by the message stays in place after a plain status text.
    EXPECT_EQ(organizers().current_tone(), tone::strong);
    EXPECT_TRUE(organizers().current_organizer->styleSheet().contains(QStringLiteral("#A8D5A3")));
    EXPECT_TRUE(organizers().button_path_to_organizers->isEnabled());
}

// A folder whose path is far wider than 700 pixels and has few blanks.
std::filesystem::path deep_folder(const std::filesystem::path& base) {
    // The pieces contain hyphens but no blanks, so the wrapping cannot rely on word breaks alone.
    std::filesystem::path folder = base;
    for (const char* piece : {"clients-of-the-practice", "tax-year-2024", "organizers-received",
                              "individual-returns-spring", "batch-number-0042-reviewed"}) {
        folder /= piece;
    }
    // The folder is created so the window can count its PDFs; it holds none, which gives "Found 0
    // PDFs".
    std::filesystem::create_directories(folder);
    return folder;
}

// What a label draws: each line's pixels lie in the label, all lines get a
// band of their own, and the last band holds drawn text.
void expect_whole_text_drawn(wrapping_label& label) {
    // Joined without separators, the wrapped lines must equal the text, so wrapping only splits
    // the text and never drops or adds characters.
    const QStringList lines = label.lines_for_width(label.width());
    EXPECT_EQ(lines.join(QString()), label.text());
    EXPECT_LE(label.width(), 700);
    EXPECT_EQ(label.x(), 20);  // at the left edge of the column, after its margin
    const int line_height = label.fontMetrics().lineSpacing();
    // The height must hold every line at the font's height. The bands below use lineSpacing, which
    // can be larger.
    EXPECT_GE(label.height(), static_cast<int>(lines.size()) * label.fontMetrics().height());
    for (const QString& line : lines) {
        // trimmed() leaves out blanks at a break, which may overflow the width.
        EXPECT_LE(label.fontMetrics().horizontalAdvance(line.trimmed()), label.width())
            << line.toStdString();
    }
    // Rendering onto a transparent image makes any pixel with alpha above zero something the label
    // drew.
    QImage drawn(label.size(), QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    label.render(&drawn);
    // For example, 3 lines with a lineSpacing of 16 give a last band from row 32 up to row 47, cut
    // off at the image's height.
    const int last_band_top = (static_cast<int>(lines.size()) - 1) * line_height;
    bool ink_in_last_band = false;
    for (int y = last_band_top; y < std::min(drawn.height(), last_band_top + line_height); ++y) {
        // The scan stops at the first drawn pixel.
        for (int x = 0; x < drawn.width() && !ink_in_last_band; ++x) {
            ink_in_last_band = qAlpha(drawn.pixel(x, y)) > 0;
        }
    }
    EXPECT_TRUE(ink_in_last_band) << "nothing drawn on line " << lines.size();
}

TEST_F(window_test, path_labels_show_the_whole_path_wrapped_at_700_pixels) {
    // The window must be shown and exposed for the layout to give the labels their real widths.
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    testing::temporary_directory base;
    const std::filesystem::path folder = deep_folder(base.path());
    // Both the folder and the workbook inside it give paths far wider than 700 pixels.
    choose_folder(QString::fromStdString(folder.string()));
    choose_workbook(
        QString::fromStdString((folder / "extra-sheets-for-every-client.xlsx").string()));
    QTest::qWait(50);  // lets the layout settle

    for (wrapping_label* label :
         {organizers().label_organizer_location, organizers().label_extra_sheets_location}) {
        SCOPED_TRACE(label->text().toStdString());
        // More than one line shows that the long path was wrapped rather than cut short.
        EXPECT_GT(label->lines_for_width(label->width()).size(), 1);
        expect_whole_text_drawn(*label);
    }
    // The folder is chosen without a trailing separator, and the label shows it with one added.
    EXPECT_EQ(organizers().label_organizer_location->text().toStdString(),
              "Found 0 PDFs at " + shown_path(folder.generic_string() + "/"));

    // A short text keeps one line and its own width, at the left edge.
    choose_folder(QString::fromStdString(base.path().string()));
    QTest::qWait(50);
    wrapping_label& short_label = *organizers().label_organizer_location;
    // Short where the temporary folder's path is (not under Wine, whose is
    // long in its wider font).
    if (short_label.fontMetrics().horizontalAdvance(short_label.text()) < 650) {
        // Checked only when the text is short in this font, as the condition above ensures.
        EXPECT_EQ(short_label.lines_for_width(short_label.width()).size(), 1);
        EXPECT_LT(short_label.width(), 700);
    }
    expect_whole_text_drawn(short_label);
}

TEST_F(window_test, a_narrow_window_scrolls_sideways_and_wraps_paths_where_it_ends) {
    // 450 pixels is narrower than the content, which brings up the horizontal scroll bar.
    window_.resize(450, 600);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    testing::temporary_directory base;
    const std::filesystem::path folder = deep_folder(base.path());
    choose_folder(QString::fromStdString(folder.string()));
    QTest::qWait(50);  // lets the layout settle

    QScrollBar* sideways = organizers().horizontalScrollBar();
    EXPECT_TRUE(sideways->isVisible());
    EXPECT_GT(sideways->maximum(), 0);
    // The logo's right edge, beyond the window, is reached by scrolling.
    QWidget* content = organizers().widget();
    // Maps x 600 in the logo's own coordinates into the viewport, to compare with the visible
    // width.
    const auto logo_right_edge = [this] {
        return organizers().logo->mapTo(organizers().viewport(), QPoint(600, 0)).x();
    };
    // Scrolled to the left, that point lies beyond the viewport; scrolled to the maximum, it comes
    // into view.
    sideways->setValue(0);
    EXPECT_GT(logo_right_edge(), organizers().viewport()->width());
    sideways->setValue(sideways->maximum());
    EXPECT_LE(logo_right_edge(), organizers().viewport()->width());

    wrapping_label& label = *organizers().label_organizer_location;
    // The label must stay within the content width less 40 pixels, while the long path still wraps
    // to several lines.
    EXPECT_LE(label.width(), content->width() - 40);
    EXPECT_GT(label.lines_for_width(label.width()).size(), 1);
    expect_whole_text_drawn(label);

    // Widened again, the sideways bar goes and the path keeps within the
    // visible width.
    window_.resize(720, 600);
    QTest::qWait(50);
    EXPECT_FALSE(sideways->isVisible());
    // The label's right end, mapped into the viewport, must stay at least 20 pixels inside the
    // visible width.
    EXPECT_LE(label.mapTo(organizers().viewport(), QPoint(label.width(), 0)).x(),
              organizers().viewport()->width() - 20);
    expect_whole_text_drawn(label);
}

// A real turn of the wheel goes to the widget under the pointer and, while
// ignored, on to its parents; an event sent by hand stops at the first, so
// the hand-sent one is passed on here the same way.
void turn_wheel_down_over(QWidget* widget) {
    for (QWidget* receiver = widget; receiver != nullptr; receiver = receiver->parentWidget()) {
        // Each receiver gets the event at its own centre, with the global position mapped to
        // match.
        const QPointF centre(receiver->width() / 2.0, receiver->height() / 2.0);
        // A vertical angle delta of -120 is one wheel notch toward the user, which scrolls down.
        QWheelEvent wheel(centre, receiver->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(receiver, &wheel);
        // Stops at the first receiver that accepts the event, or at the top-level window, which is
        // as far as a real event travels.
        if (wheel.isAccepted() || receiver->isWindow()) {
            return;
        }
    }
}

TEST_F(window_test, the_mouse_wheel_over_a_closed_combo_box_scrolls_the_page) {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    QScrollBar* page = organizers().verticalScrollBar();
    // The page must be scrollable at the shown size, or the scroll check below would prove
    // nothing.
    ASSERT_GT(page->maximum(), 0);
    for (QComboBox* combo : {organizers().combo_tax_software, organizers().combo_output_format,
                             organizers().combo_output_file_type}) {
        // Focused as after a choice, and not focused.
        for (const bool focused : {true, false}) {
            SCOPED_TRACE(combo->currentText().toStdString() + (focused ? " focused" : ""));
            (focused ? static_cast<QWidget*>(combo) : organizers().button_cancel)->setFocus();
            ASSERT_EQ(combo->hasFocus(), focused);
            page->setValue(0);
            turn_wheel_down_over(combo);
            // The combo box keeps its entry at index 0, so the wheel did not change the choice,
            // and the page moved down instead.
            EXPECT_EQ(combo->currentIndex(), 0);
            EXPECT_GT(page->value(), 0);
            // The wheel neither takes nor loses focus.
            EXPECT_EQ(combo->hasFocus(), focused);
        }
    }
}

TEST_F(window_test, the_folder_chooser_opens_at_the_folder_chosen_last) {
    testing::temporary_directory folder;
    choose_folder(QString::fromStdString(folder.path().string()));

    // A later start of the program: a new window asks from the same place.
    std::deque<QString> later_answers;
    std::deque<QString> no_workbooks;
    std::vector<QString> later_start_folders;
    App later(
        "2024", 0,
        std::make_unique<scripted_choosers>(&later_answers, &no_workbooks, &later_start_folders));
    // The click asks the second window's chooser once, recording the folder it was opened at.
    QTest::mouseClick(later.organizers()->button_path_to_organizers, Qt::LeftButton);
    ASSERT_EQ(later_start_folders.size(), 1u);
    // That folder is the one chosen in the first window, as that path was given.
    EXPECT_EQ(later_start_folders.front().toStdString(), folder.path().string());
}

TEST_F(window_test, the_folder_chosen_last_is_restored_at_the_next_start) {
    testing::temporary_directory folder;
    // PDFs are found by extension and not by content, and notes.txt is not counted, which gives
    // "Found 1 PDFs".
    folder.write_file("Smith.pdf", "a PDF by its name\n");
    folder.write_file("notes.txt", "no PDF\n");
    choose_folder(QString::fromStdString(folder.path().string()));

    // The program starts again: the folder is there, ready for a run.
    App later("2024", 0);
    const app_organizers& reopened = *later.organizers();
    EXPECT_EQ(reopened.organizer_location(), folder.location());
    EXPECT_EQ(reopened.label_organizer_location->text().toStdString(),
              "Found 1 PDFs at " + shown_path(folder.location()));
    std::vector<std::string> items;
    for (const QCheckBox* box : reopened.checkboxes()) {
        EXPECT_TRUE(box->isChecked());
        items.push_back(box->text().toStdString());
    }
    EXPECT_EQ(items, checklist_of("CCH Axcess Tax"));
    EXPECT_TRUE(reopened.button_process_organizers->isEnabled());
    // The results' open-folder button is enabled as well, since the restored folder exists.
    EXPECT_TRUE(reopened.results->button_open_folder->isEnabled());
}

TEST_F(window_test, a_folder_chosen_last_that_is_gone_is_named_once_and_left_empty) {
    std::string gone;
    {
        testing::temporary_directory folder;
        gone = folder.path().string();
        remember_organizer_folder(QString::fromStdString(gone));
    }
    ASSERT_FALSE(std::filesystem::exists(gone));

    App later("2024", 0);
    const app_organizers& reopened = *later.organizers();
    EXPECT_EQ(reopened.label_organizer_location->text().toStdString(),
              "The folder chosen last no longer exists: " + shown_path(gone));
    EXPECT_FALSE(reopened.organizer_location());
    EXPECT_FALSE(reopened.button_process_organizers->isEnabled());
    // The default software's checklist is built even though no folder is restored.
    EXPECT_EQ(reopened.checkbox_list().size(), checklist_of("CCH Axcess Tax").size());

    // A third start shows the plain no-folder text, because the gone folder was named once and
    // then forgotten.
    App third("2024", 0);
    EXPECT_EQ(third.organizers()->label_organizer_location->text().toStdString(),
              window_texts::no_folder_selected);
}

TEST_F(window_test, a_folder_of_another_software_s_organizers_proposes_it_without_switching) {
    testing::temporary_directory folder;
    samples::write_ultratax_samples(
        load_mapping_file_at(program_directory() / "mappings" / "ultratax.json"),
        samples::ultratax_samples(), folder.path());
    // The default software is chosen and no proposal is shown before the folder is picked.
    ASSERT_EQ(organizers().combo_tax_software->currentText(), QStringLiteral("CCH Axcess Tax"));
    EXPECT_TRUE(organizers().button_switch_software->isHidden());
    choose_folder(QString::fromStdString(folder.path().string()));
    // The proposal arrives asynchronously, so the test waits up to a minute for the switch button
    // to appear.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !organizers().button_switch_software->isHidden(); },
                                60000));
    EXPECT_EQ(organizers().label_proposed_software->text().toStdString(),
              "Most of these organizers look like UltraTax organizers, not CCH Axcess ones.");
    EXPECT_FALSE(organizers().label_proposed_software->isHidden());
    EXPECT_EQ(organizers().button_switch_software->text(), QStringLiteral("Switch to Ultratax"));
    // Proposed, never chosen silently.
    EXPECT_EQ(organizers().combo_tax_software->currentText(), QStringLiteral("CCH Axcess Tax"));

    // Clicking the switch button chooses the proposed software, rebuilds its checklist all ticked
    // and hides the proposal.
    QTest::mouseClick(organizers().button_switch_software, Qt::LeftButton);
    EXPECT_EQ(organizers().combo_tax_software->currentText(), QStringLiteral("Ultratax"));
    EXPECT_EQ(shown_items(), checklist_of("Ultratax"));
    EXPECT_TRUE(organizers().button_switch_software->isHidden());
    EXPECT_TRUE(organizers().label_proposed_software->isHidden());

    // The user may choose another software again: the proposal comes back.
    choose_software("Drake");
    EXPECT_FALSE(organizers().button_switch_software->isHidden());
}

TEST_F(window_test, the_mapping_file_of_the_chosen_software_is_named_beside_it) {
    testing::temporary_directory practice;
    // practice_mapping_folder is built on practice.path(), where the copy below puts a file that
    // the next run then reads.
    const testing::practice_mapping_folder chosen(practice.path());
    const auto label_text = [this] {
        return organizers().label_mapping_file->text().toStdString();
    };
    const auto shipped = [](const char* file_name) {
        return "Mapping file: " + (shipped_mapping_directory() / file_name).string() +
               " (the shipped one)";
    };
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    // Before any folder is chosen, the label names the shipped file of the default software.
    EXPECT_EQ(label_text(), shipped("cch.json"));
    choose_software("Drake");
    EXPECT_EQ(label_text(), shipped("drake.json"));
    EXPECT_TRUE(organizers().label_mapping_file->isVisible());

    // The practice puts its own file in place; the next run reads it, and
    // the label says so when the run starts.
    const auto practice_file = practice.path() / "drake.json";
    // Only drake.json is copied in, so another software still names its shipped file, as the last
    // check shows.
    std::filesystem::copy_file(shipped_mapping_directory() / "drake.json", practice_file);
    testing::temporary_directory folder;
    choose_folder(QString::fromStdString(folder.path().string()));
    // The label is updated when the run starts, so right after the click it already names the
    // practice's file.
    QTest::mouseClick(organizers().button_process_organizers, Qt::LeftButton);
    EXPECT_EQ(label_text(), "Mapping file: " + practice_file.string() + " (the practice's)");
    ASSERT_TRUE(wait_for_run_end());

    choose_software("GoSystem Tax RS (In Development)");
    // The software without organizers to read hides the mapping label, and choosing another
    // software shows it again.
    EXPECT_FALSE(organizers().label_mapping_file->isVisible());
    choose_software("Lacerte");
    EXPECT_EQ(label_text(), shipped("lacerte.json"));
    EXPECT_TRUE(organizers().label_mapping_file->isVisible());
}

TEST_F(window_test, skipping_unreadable_organizers_is_off_at_first_and_says_what_ultratax_does) {
    QCheckBox& box = *organizers().checkbox_keep_going;
    EXPECT_EQ(box.text(), QStringLiteral("Skip organizers that cannot be read"));
    EXPECT_FALSE(box.isChecked());
    // The run option follows the box: off until the box is clicked, then on.
    EXPECT_FALSE(organizers().take_run_options().keep_going);
    EXPECT_TRUE(box.toolTip().contains(
        QStringLiteral("UltraTax runs always go on past an organizer that cannot be read")));
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(organizers().take_run_options().keep_going);
}

TEST(window_debug_label, shown_only_at_debug_level) {
    // The window is built while the captured_log at debug level is alive, so it is created with
    // its debug label; for that reason this test does not use the fixture.
    testing::captured_log log(logging::level::debug);
    App window("2024", 0);
    ASSERT_NE(window.organizers()->debug_version, nullptr);
    EXPECT_EQ(window.organizers()->debug_version->text(),
              QStringLiteral("This is a debug version. Set level and re-compile"));
}

}  // namespace
}  // namespace sorvanta

namespace sorvanta {
namespace {

TEST_F(window_test, support_log_is_written_where_the_current_directory_is) {
    testing::captured_log restore_logging(logging::level::info);
    testing::temporary_directory start;
    // The current directory becomes a fresh folder before any folder is chosen, so the first log
    // is written there.
    std::filesystem::current_path(start.path());

    // Ticking and then unticking the debug box is enough to write organizer.log into the current
    // directory.
    organizers().checkbox_debug->setChecked(true);
    organizers().checkbox_debug->setChecked(false);
    const std::string first_log = testing::read_file(start.path() / "organizer.log");
    EXPECT_NE(first_log.find(" - root - INFO - Logging Started Sorvanta v.2024.0.7\n"),
              std::string::npos)
        << first_log;
    EXPECT_NE(first_log.find(" - root - INFO - Timestamp: 1700000000\n"), std::string::npos);
    EXPECT_EQ(first_log.find("Year: 2024"), std::string::npos);  // below the root level

    testing::temporary_directory folder;
    // Choosing a folder makes it the current directory, so the next toggle writes its log into
    // that folder.
    choose_folder(QString::fromStdString(folder.path().string()));
    organizers().checkbox_debug->setChecked(true);
    organizers().checkbox_debug->setChecked(false);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "organizer.log"));
    // The first log is unchanged, showing that the second toggle wrote only to the chosen folder.
    EXPECT_EQ(testing::read_file(start.path() / "organizer.log"), first_log);
}

}  // namespace
}  // namespace sorvanta
