/*
 * Answers bookmark requests with empty results, whatever the arguments; the database version looks
 * up the file and passes it to the path version.
 */
#include "app/prefs/Bookmarks.h"

#include "platform/db/SQLite3Database.h"

namespace SecurityScopedBookmarks {

QByteArray createBookmarkData(const QString&, const QString&) { return QByteArray(); }

QString restoreFileFromBookmarkData(const QByteArray&, const QString&) { return QString(); }

std::shared_ptr<FileAccess> startAccessing(const QString&, const QString&) { return nullptr; }

}  // namespace SecurityScopedBookmarks

namespace SSBExtensions {

std::shared_ptr<FileAccess> startAccessing(const Database& database, const QString& label) {
    const QString file = database.DatabaseFile();
    // A database without a file stops here, so the path version is never called with an empty
    // path.
    if (file.isEmpty()) return nullptr;
    return SecurityScopedBookmarks::startAccessing(file, label);
}

}  // namespace SSBExtensions
