// Opening a written list or a folder with the program the desktop chooses
// for it. Tests put a recording opener in place of the desktop's.
#pragma once

#include <QObject>
#include <QUrl>
#include <functional>

namespace sorvanta {

class desktop_opener {
public:
    virtual ~desktop_opener() = default;
    // Asks the desktop to open the URL. `failed` is called on the window's
    // thread, at once or once the desktop has given up, when no program
    // could open it; never after `context` is destroyed.
    virtual void open(const QUrl& url, QObject* context, std::function<void()> failed) = 0;
};

// The desktop's own choice. Where the desktop opens files through xdg-open
// (found on the PATH), its exit status tells whether a program took the
// file, which QDesktopServices does not: it only tells that xdg-open
// started. Elsewhere QDesktopServices, whose answer is the desktop's.
class platform_desktop_opener : public desktop_opener {
public:
    void open(const QUrl& url, QObject* context, std::function<void()> failed) override;
};

}  // namespace sorvanta
