#include "file_choosers.hpp"

#include <QFileDialog>

namespace sorvanta {

QString dialog_file_choosers::choose_folder(QWidget* parent, const QString& start_folder) {
    return QFileDialog::getExistingDirectory(parent, QString(), start_folder);
}

QString dialog_file_choosers::choose_extra_sheets(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("Excel files (*.xlsx *.xls)"));
}

}  // namespace sorvanta
