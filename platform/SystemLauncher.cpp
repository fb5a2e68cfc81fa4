/*
 * Hands URLs, and paths turned into file URLs, to one opener: the replacement when set, else the
 * desktop's.
 */
#include "platform/SystemLauncher.h"

#include <QDesktopServices>

namespace {
std::function<bool(const QUrl&)>& launcherOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}
}  // namespace

namespace SystemLauncher {

bool openFile(const QString& path) { return !path.isEmpty() && openUrl(QUrl::fromLocalFile(path)); }

bool openUrl(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return false;
    // An empty std::function tests false, so setting one brings the desktop's back.
    if (launcherOpener()) return launcherOpener()(url);
    return QDesktopServices::openUrl(url);
}

void setOpener(std::function<bool(const QUrl&)> opener) { launcherOpener() = std::move(opener); }

}  // namespace SystemLauncher
