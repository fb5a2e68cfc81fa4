#pragma once
// Opens a file or a web address with the system's viewer: always as a URL handed to the
// desktop, never through a shell. Tests replace the opener and see what would be opened.

#include <QString>
#include <QUrl>
#include <functional>

namespace SystemLauncher {

// False when the desktop refused.
bool openFile(const QString& path);
bool openUrl(const QUrl& url);

// Replaces the opener (an empty function restores the desktop's).
void setOpener(std::function<bool(const QUrl&)> opener);

}  // namespace SystemLauncher
