/*
 * Keeps one saved frame per database file in a small SQLite database. SavePositionForFile asks
 * Database() for the connection, which runs DBConnect as long as none has succeeded, and then
 * writes the row in a transaction. The connection, its state and the error flag live in one static
 * Store for the whole run. A failed attempt can leave an unconnected object behind, so the pointer
 * alone does not tell whether the store is usable; the connected flag does.
 */
#include "scripting/WindowPositionStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/dialogs/Dialogs.h"
#include "app/prefs/Folders.h"
#include "platform/db/SQLite3Database.h"

namespace WindowPositionStore {

namespace {

struct Store {
    std::unique_ptr<SQLite3Database> db;
    bool connected = false;
    bool errorShown = false;
    QString folder;  // empty: the per-user folder
};

Store& store() {
    static Store s;
    return s;
}

void showOnce(const QString& text) {
    if (store().errorShown) return;
    store().errorShown = true;
    Dialogs::ShowMessage(QStringLiteral("Window Positioning Error\n\n") + text);
}

void DBConnect() {
    Store& s = store();
    const QString folder = s.folder.isEmpty() ? Folders::UserData() : s.folder;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        showOnce(QStringLiteral("There was an error creating the database for window positions."));
        return;
    }
    const QString file = QDir(folder).filePath(QStringLiteral("SavedPositions.db"));
    s.db = std::make_unique<SQLite3Database>(file);
    // The store lists the path of every database the user closed: it is the user's alone
    // (0600), and SQLite gives its journal the same mode. The file is made empty with that
    // mode before SQLite opens it; one made by an older version is narrowed.
    const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (QFileInfo::exists(file)) {
        QFile::setPermissions(file, kOwnerOnly);
    } else {
        QFile made(file);
        // NewOnly fails if the file has appeared since the check, so an existing store is not
        // emptied here.
        if (made.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) made.close();
    }
    // A missing file also has size 0, so both a file just made empty and one that could not be
    // made take the create path; a file with content is only opened.
    if (QFileInfo(file).size() == 0) {
        if (!s.db->CreateDatabaseFile()) {
            showOnce(QStringLiteral("There was an error creating the database for window positions."));
            return;
        }
    } else if (!s.db->Connect()) {
        showOnce(QStringLiteral("Could not connect to window position database."));
        return;
    }
    // UNIQUE on FileIdentifier is what lets INSERT OR REPLACE swap a file's old row instead of
    // adding a second.
    s.db->SQLExecute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS WindowPositions (id INTEGER NOT NULL, FileIdentifier TEXT, Top INTEGER, Left "
        "INTEGER, Width INTEGER, Height INTEGER, PRIMARY KEY(id), UNIQUE (FileIdentifier));"));
    s.connected = true;
}

}  // namespace

SQLite3Database* Database() {
    if (!store().connected) DBConnect();
    return store().db.get();
}

QString FileID(const QString& path) { return path.trimmed(); }

void SavePositionForFile(const QRect& frame, const QString& file) {
    if (file.isEmpty()) return;
    SQLite3Database* db = Database();
    if (!db || !store().connected) return;
    db->SQLExecute(QStringLiteral("BEGIN TRANSACTION;"));
    db->SQLExecute(QStringLiteral("INSERT OR REPLACE INTO WindowPositions (FileIdentifier, Top, Left, Width, "
                                  "Height) VALUES (?, ?, ?, ?, ?);"),
                   {SqlValue(FileID(file)), SqlValue(qlonglong(frame.top())), SqlValue(qlonglong(frame.left())),
                    SqlValue(qlonglong(frame.width())), SqlValue(qlonglong(frame.height()))});
    if (db->Error()) {
        qWarning("Database Error: %s", qPrintable(db->ErrorMessage()));
        db->Rollback();
    } else {
        db->Commit();
    }
}

void resetForTests(const QString& folder) {
    // The fresh Store has an empty folder, so the folder is set after it.
    store() = Store();
    store().folder = folder;
}

}  // namespace WindowPositionStore
