// What the window's tests share: choosers that answer from a script, an
// opener that records what it is asked to open, a window as at the first
// start of the program, and choosing a combo box option with the mouse.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <deque>
#include <filesystem>
#include <vector>

#include "organizer_foundations/mapping/mapping_location.hpp"
#include "window/desktop_opener.hpp"
#include "window/file_choosers.hpp"
#include "window/remembered_choices.hpp"

namespace sorvanta::testing {

// Answers the choosers from a script, one answer per question; the empty
// text (a cancelled choice) when the script has run out.
class scripted_choosers : public file_choosers {
public:
    scripted_choosers(std::deque<QString>* folders, std::deque<QString>* workbooks,
                      std::vector<QString>* start_folders = nullptr,
                      std::deque<QString>* report_files = nullptr,
                      std::vector<QString>* suggested_reports = nullptr)
        : folders_(folders),
          workbooks_(workbooks),
          start_folders_(start_folders),
          report_files_(report_files),
          suggested_reports_(suggested_reports) {}
    QString choose_folder(QWidget*, const QString& start_folder) override {
        if (start_folders_ != nullptr) {
            start_folders_->push_back(start_folder);
        }
        return next(folders_);
    }
    QString choose_extra_sheets(QWidget*) override { return next(workbooks_); }
    QString choose_report_file(QWidget*, const QString& suggested_path) override {
        if (suggested_reports_ != nullptr) {
            suggested_reports_->push_back(suggested_path);
        }
        return next(report_files_);
    }

private:
    static QString next(std::deque<QString>* answers) {
        if (answers == nullptr || answers->empty()) {
            return {};
        }
        QString answer = answers->front();
        answers->pop_front();
        return answer;
    }
    std::deque<QString>* folders_;
    std::deque<QString>* workbooks_;
    std::vector<QString>* start_folders_;
    std::deque<QString>* report_files_;
    std::vector<QString>* suggested_reports_;
};

// Records every URL it is asked to open; opens it when told it can, else
// says at once that no program could.
class recording_opener : public desktop_opener {
public:
    recording_opener(std::vector<QUrl>* opened, const bool* can_open)
        : opened_(opened), can_open_(can_open) {}
    void open(const QUrl& url, QObject*, std::function<void()> failed) override {
        opened_->push_back(url);
        if (!*can_open_) {
            failed();
        }
    }

private:
    std::vector<QUrl>* opened_;
    const bool* can_open_;
};

// Every test's window opens as at the first start of the program.
struct forgotten_choices {
    forgotten_choices() {
        QSettings(QSettings::defaultFormat(), QSettings::UserScope, settings_organization,
                  settings_application)
            .clear();
    }
};

// Chooses an option as a user does with the mouse: opens the list and
// clicks the option in it.
// Sets the practice's folder of mapping files for one test.
struct practice_mapping_folder {
    explicit practice_mapping_folder(const std::filesystem::path& folder) {
        choose_practice_mapping_directory(folder);
    }
    ~practice_mapping_folder() { choose_practice_mapping_directory(std::nullopt); }
    practice_mapping_folder(const practice_mapping_folder&) = delete;
    practice_mapping_folder& operator=(const practice_mapping_folder&) = delete;
};

inline void choose_option(QComboBox* combo, const QString& option) {
    const int row = combo->findText(option);
    ASSERT_GE(row, 0) << option.toStdString();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QPoint item = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseMove(list->viewport(), item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
    ASSERT_EQ(combo->currentText(), option);
    ASSERT_FALSE(list->window()->isVisible());
}

}  // namespace sorvanta::testing
