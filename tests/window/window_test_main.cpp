// Window tests run on Qt's offscreen platform, so they need no display, and
// keep the window's remembered settings in a folder of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>

#include "support/temporary_directory.hpp"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const sorvanta::testing::temporary_directory settings_home;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settings_home.path().string()));
    // In files of this run's own on every system, not in the registry.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdWString(settings_home.path().wstring()));
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
