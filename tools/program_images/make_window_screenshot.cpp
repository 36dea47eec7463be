// Draws the window as it looks after a run, for the README: the sample
// Lacerte organizers with a damaged copy and a file that is no PDF beside
// them, read with "Skip organizers that cannot be read" ticked, shown from
// the status line down to the results table and its buttons.
//   make_window_screenshot OUTPUT.png
// It runs on any Qt platform; the build runs it offscreen. The organizers
// and the window's remembered choices live in a temporary folder, so the
// user's own choices stay as they are.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "lacerte_samples.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"
#include "window/app.hpp"
#include "window/app_organizers.hpp"

namespace {

// Answers the folder chooser with the sample folder; every other question
// is cancelled.
class sample_folder_chooser : public sorvanta::file_choosers {
public:
    explicit sample_folder_chooser(QString folder) : folder_(std::move(folder)) {}
    QString choose_folder(QWidget*, const QString&) override { return folder_; }
    QString choose_extra_sheets(QWidget*) override { return {}; }
    QString choose_report_file(QWidget*, const QString&) override { return {}; }

private:
    QString folder_;
};

std::string read_whole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_whole(const std::filesystem::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

// The samples, one of them with a cross-reference offset that points
// nowhere (MuPDF repairs it and the run names it damaged), and a file that
// is no PDF.
void write_organizers(const std::filesystem::path& folder) {
    namespace samples = sorvanta::samples;
    samples::write_lacerte_samples(
        sorvanta::load_mapping_file_at(sorvanta::shipped_mapping_directory() / "lacerte.json"),
        samples::lacerte_samples(), folder);
    const std::filesystem::path garcia = folder / "Garcia-507-Org.pdf";
    std::string damaged = read_whole(garcia);
    damaged.replace(damaged.rfind("startxref\n") + 10, std::string::npos, "99999\n%%EOF\n");
    write_whole(garcia, damaged);
    write_whole(folder / "Broken-700-Org.pdf", "This is no PDF.\n");
}

bool wait_for_run_end(const sorvanta::app_organizers& organizers) {
    QElapsedTimer waited;
    waited.start();
    while (organizers.run_in_progress()) {
        if (waited.elapsed() > 120000) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    QApplication::processEvents();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/Sorvanta-XXXXXX"));
    if (!work.isValid()) {
        std::cerr << "make_window_screenshot: cannot make a temporary folder\n";
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("configuration")).toUtf8());
    QApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: make_window_screenshot OUTPUT.png\n";
        return 2;
    }
    try {
        const QString folder = work.filePath(QStringLiteral("Organizers"));
        write_organizers(folder.toStdString());

        sorvanta::App window("2024", 0, std::make_unique<sample_folder_chooser>(folder));
        sorvanta::app_organizers& organizers = *window.organizers();
        // Wide enough for every column of the table.
        window.resize(1100, 660);
        window.show();
        organizers.combo_tax_software->setCurrentText(QStringLiteral("Lacerte"));
        organizers.combo_output_file_type->setCurrentText(QStringLiteral("csv"));
        organizers.checkbox_timestamp->setChecked(false);
        organizers.checkbox_keep_going->setChecked(true);
        organizers.button_path_to_organizers->click();
        organizers.button_process_organizers->click();
        if (!wait_for_run_end(organizers)) {
            std::cerr << "make_window_screenshot: the sample run did not end\n";
            return 1;
        }
        // From the check box down: the run button, the message, the progress
        // and the table.
        const int top = organizers.checkbox_keep_going->parentWidget()->y();
        organizers.verticalScrollBar()->setValue(top);
        QApplication::processEvents();
        if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
            std::cerr << "make_window_screenshot: cannot write " << argv[1] << "\n";
            return 1;
        }
    } catch (const std::exception& failure) {
        std::cerr << "make_window_screenshot: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
