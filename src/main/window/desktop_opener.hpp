// Opening a written list or a folder with the program the desktop chooses
// for it. Tests put a recording opener in place of the desktop's.
#pragma once

#include <QUrl>

namespace sorvanta {

class desktop_opener {
public:
    virtual ~desktop_opener() = default;
    // False when no program could be started to open the URL.
    virtual bool open(const QUrl& url) = 0;
};

// The desktop's own choice (QDesktopServices).
class platform_desktop_opener : public desktop_opener {
public:
    bool open(const QUrl& url) override;
};

}  // namespace sorvanta
