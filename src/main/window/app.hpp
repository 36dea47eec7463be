// The top-level window: title, icon, 800 x 800, and the one app_organizers
// frame that fills its single grid cell.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "window/desktop_opener.hpp"
#include "window/file_choosers.hpp"

namespace sorvanta {

class app_organizers;

class App : public QWidget {
    Q_OBJECT

public:
    // Throws std::runtime_error naming the file when the icon or the logo
    // cannot be loaded.
    App(std::string year_version, long long startup_timestamp,
        std::unique_ptr<file_choosers> choosers = std::make_unique<dialog_file_choosers>(),
        std::unique_ptr<desktop_opener> opener = std::make_unique<platform_desktop_opener>());

    app_organizers* organizers() const { return organizers_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    app_organizers* organizers_;
};

}  // namespace sorvanta
