#pragma once
// File-access bookmarks: lasting access to a file the user chose, and access objects that
// bracket the use of a file. This platform grants no such rights, so bookmark data is empty,
// no file is restored from it and no access object is made; callers hold the null results
// and let them go. Nothing here raises or shows anything.

#include <QByteArray>
#include <QString>
#include <memory>

class Database;

// What a platform with access rights would hand out while a file is in use; dropping the
// last reference ends the access. Never made here.
class FileAccess {
public:
    virtual ~FileAccess() { stopAccessing(); }
    void stopAccessing() {}
    QString methodName;
    qint64 status = 0;
};

namespace SecurityScopedBookmarks {
// Empty: no bookmark data exists here. relativeTo is accepted as callers give it.
QByteArray createBookmarkData(const QString& file, const QString& relativeTo = QString());
// Empty (no file) for any data.
QString restoreFileFromBookmarkData(const QByteArray& data, const QString& relativeTo = QString());
// Null: no access object is needed here.
std::shared_ptr<FileAccess> startAccessing(const QString& file, const QString& label);
}  // namespace SecurityScopedBookmarks

namespace SSBExtensions {
// The access to database's file (none for servers and memory databases): null here.
std::shared_ptr<FileAccess> startAccessing(const Database& database, const QString& label);
}  // namespace SSBExtensions
