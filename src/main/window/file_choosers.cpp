/*
 * Puts the platform's dialogs behind the chooser interface: a folder chooser opening at the given
 * folder, an open chooser limited to Excel workbooks, and a save chooser offering CSV or JSON,
 * each returning the dialog's path.
 */
#include "window/file_choosers.hpp"

#include <QFileDialog>
#include <QFileInfo>

namespace sorvanta {

QString dialog_file_choosers::choose_folder(QWidget* parent, const QString& start_folder) {
    return QFileDialog::getExistingDirectory(parent, QString(), start_folder);
}

QString dialog_file_choosers::choose_extra_sheets(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("Excel files (*.xlsx *.xls)"));
}

QString dialog_file_choosers::choose_report_file(QWidget* parent, const QString& suggested_path) {
    const QString csv_filter = QStringLiteral("CSV files (*.csv)");
    const QString json_filter = QStringLiteral("JSON files (*.json)");
    // CSV starts preselected, and the dialog writes back whichever filter the user ended on.
    QString chosen_filter = csv_filter;
    QString path =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Save report"), suggested_path,
                                     csv_filter + ";;" + json_filter, &chosen_filter);
    // A name typed without an extension takes that of the chosen filter.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        // For example, "report" saved under the JSON filter becomes "report.json", and under the
        // CSV filter "report.csv".
        path += chosen_filter == json_filter ? QStringLiteral(".json") : QStringLiteral(".csv");
    }
    return path;
}

}  // namespace sorvanta
