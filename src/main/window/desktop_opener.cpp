#include "window/desktop_opener.hpp"

#include <QDesktopServices>

namespace sorvanta {

bool platform_desktop_opener::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace sorvanta
