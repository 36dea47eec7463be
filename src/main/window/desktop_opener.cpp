/*
 * Opens a URL through xdg-open when it is on the PATH, judging success by its exit status, and
 * otherwise through QDesktopServices, whose false answer is reported at once. Both failure signals
 * use `context` as receiver, so `failed` is never called once it is destroyed.
 */
#include "window/desktop_opener.hpp"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace sorvanta {

void platform_desktop_opener::open(const QUrl& url, QObject* context,
                                   std::function<void()> failed) {
    const QString xdg_open = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdg_open.isEmpty()) {
        if (!QDesktopServices::openUrl(url)) {
            failed();
        }
        return;
    }
    // Without a parent, so that closing the window neither waits for nor
    // ends a program that xdg-open runs until the user closes it.
    auto* opener = new QProcess();
    opener->setProgram(xdg_open);
    opener->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    // xdg-open's output goes to this program's own standard streams.
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(opener, &QProcess::finished, context,
                     [failed](int exit_code, QProcess::ExitStatus status) {
                         // A crash or any nonzero exit counts as no program having opened the URL.
                         if (status != QProcess::NormalExit || exit_code != 0) {
                             failed();
                         }
                     });
    QObject::connect(opener, &QProcess::errorOccurred, context,
                     [failed](QProcess::ProcessError error) {
                         // A crash also emits finished, which reports it, so reporting it here too
                         // would call failed twice.
                         if (error == QProcess::FailedToStart) {
                             failed();
                         }
                     });
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener](QProcess::ProcessError error) {
                         // A process that never started emits no finished, so the deleteLater
                         // above would never run.
                         if (error == QProcess::FailedToStart) {
                             opener->deleteLater();
                         }
                     });
    opener->start();
}

}  // namespace sorvanta
