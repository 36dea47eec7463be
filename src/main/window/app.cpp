/*
 * Builds the top-level window and routes its closing to end_program. The constructor sets the
 * title, icon and size, then places one app_organizers frame as a Qt child in a zero-margin grid
 * cell that stretches with the window.
 */
#include "window/app.hpp"

#include <QCloseEvent>
#include <QGridLayout>
#include <QIcon>

#include "base/program_version.hpp"
#include "run/run_options.hpp"
#include "window/app_organizers.hpp"
#include "window/program_exit.hpp"
#include "window/program_images.hpp"
#include "window/window_texts.hpp"

namespace sorvanta {

App::App(std::string year_version, long long startup_timestamp,
         std::unique_ptr<file_choosers> choosers, std::unique_ptr<desktop_opener> opener) {
    setWindowTitle(QString::fromStdString(window_texts::window_title_prefix + program_version));
    setWindowIcon(QIcon(load_program_image(icon_image_path())));
    resize(800, 800);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    organizers_ = new app_organizers(std::move(year_version), startup_timestamp,
                                     std::move(choosers), std::move(opener), this);
    grid->addWidget(organizers_, 0, 0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
}

// The close is accepted before end_program is called. end_program is told whether a run is still
// going.
void App::closeEvent(QCloseEvent* event) {
    event->accept();
    end_program(organizers_->run_in_progress());
}

}  // namespace sorvanta
