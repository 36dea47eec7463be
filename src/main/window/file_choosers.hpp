// The choosers the window asks: a folder of organizers, an extra-sheets
// workbook and where to save a run report. Tests put scripted answers in
// place of the platform's dialogs.
#pragma once

#include <QString>

class QWidget;

namespace sorvanta {

class file_choosers {
public:
    virtual ~file_choosers() = default;
    // The chosen folder's path; the empty text when the user cancels. The
    // chooser opens at start_folder when that is not the empty text.
    virtual QString choose_folder(QWidget* parent, const QString& start_folder) = 0;
    // The chosen workbook's path; the empty text when the user cancels.
    virtual QString choose_extra_sheets(QWidget* parent) = 0;
    // Where to save a run report, offered as suggested_path at first; the
    // path ends in ".csv" or ".json" unless the user typed another
    // extension. The empty text when the user cancels.
    virtual QString choose_report_file(QWidget* parent, const QString& suggested_path) = 0;
};

// The platform's folder chooser, a file chooser filtered to "Excel files"
// and a save chooser offering CSV and JSON.
class dialog_file_choosers : public file_choosers {
public:
    QString choose_folder(QWidget* parent, const QString& start_folder) override;
    QString choose_extra_sheets(QWidget* parent) override;
    QString choose_report_file(QWidget* parent, const QString& suggested_path) override;
};

}  // namespace sorvanta
