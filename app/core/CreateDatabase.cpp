// Creating database files (File > New) and numbering in-memory windows.
//
// A new file is built under a temporary name beside the target: created, keyed, and
// written once (a scratch table made and dropped, so the first page exists, encrypted when
// keyed). Only then is it renamed onto the target and opened there. A failure at any step
// removes the temporary file and leaves whatever the target held untouched; a success
// replaces an existing file of that name, as the save dialog asked the user.
//
// Replacing: a file this program holds open (a window's, an attached one, the preferences),
// or a name of one's journal, is never replaced (its connection would go on with the deleted
// file); this is asked again just before the rename. The old file's -wal, -shm and -journal are
// moved aside before the rename and removed after it: left beside the new file, SQLite
// would replay the old log into it and the old tables would come back. When the rename
// fails they are put back, with the old file whole.

#include "app/core/App.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/dialogs/WChoosePasswordDialog.h"
#include "app/util/TemporaryFiles.h"
#include "platform/UiService.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/OpenDatabases.h"
#include "platform/db/SQLite3Database.h"

namespace {

const QString kSqlCipher = QStringLiteral("sqlcipher");

std::unique_ptr<SQLiteConnection> newConnection(const QString& cipher) {
    if (cipher == kSqlCipher) return std::make_unique<SQLite3CipherDatabase>();
    return std::make_unique<SQLite3Database>();
}

// The file made at path, keyed with key (when not empty) and written once; false with the
// engine's message.
bool buildFile(SQLiteConnection& db, const QString& path, const DatabaseKey& key, QString& errorText) {
    db.SetDatabaseFile(path);
    if (!db.CreateDatabaseFile() || (!key.isEmpty() && !db.SetKey(key))) {
        errorText = db.ErrorMessage();
        return false;
    }
    db.SQLExecute(QStringLiteral("CREATE TABLE tabloria_temp_table (col1, col2);"));
    db.SQLExecute(QStringLiteral("DROP TABLE tabloria_temp_table;"));
    if (db.Error()) {
        errorText = db.ErrorMessage();
        return false;
    }
    db.Close();
    return true;
}

void removeDatabaseFiles(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

bool renameOver(const QString& from, const QString& to) {
    // rename() replaces the target in one step; QFile::rename would refuse an existing one.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Whether file is one this program holds (a window's, one attached in a window, the
// preferences) or bears the name of one's journal, WAL or shared memory: replaced, the
// database would be gone under its connection, which would go on with the deleted file.
bool refusedAsHeld(const QString& file, QString& errorText) {
    const QString refusal = OpenDatabases::WriteRefusal(file);
    if (!refusal.isEmpty()) errorText = refusal;
    return !refusal.isEmpty();
}

// The old file's side files, moved beside the new one while it takes the old one's place.
class SideFiles {
public:
    SideFiles(QString target, QString aside) : mTarget(std::move(target)), mAside(std::move(aside)) {}
    // Moves each side file that exists; false (with what were moved put back) on failure.
    bool moveAside(QString& errorText) {
        for (const char* suffix : kSuffixes) {
            const QString from = mTarget + QLatin1String(suffix);
            if (!QFileInfo::exists(from)) continue;
            if (!renameOver(from, mAside + QLatin1String(suffix))) {
                errorText = QStringLiteral("The file %1 could not be moved: %2").arg(QFileInfo(from).fileName(), systemError());
                putBack();
                return false;
            }
            mMoved << QLatin1String(suffix);
        }
        return true;
    }
    void putBack() {
        for (const QString& suffix : std::as_const(mMoved)) renameOver(mAside + suffix, mTarget + suffix);
        mMoved.clear();
    }
    void remove() {
        for (const QString& suffix : std::as_const(mMoved)) QFile::remove(mAside + suffix);
        mMoved.clear();
    }

private:
    static constexpr const char* kSuffixes[] = {"-wal", "-shm", "-journal"};
    QString mTarget, mAside;
    QStringList mMoved;
};

}  // namespace

bool App::CreateDatabase(const QString& file, const QString& key, const QString& cipher, bool hexKey,
                         QString& errorText) {
    const bool sqlcipher = cipher == kSqlCipher;
    const DatabaseKey dbKey{key, hexKey, sqlcipher ? QString() : cipher};
    if (refusedAsHeld(file, errorText)) return false;
    std::unique_ptr<SQLiteConnection> db = newConnection(cipher);

    const QString temporary = Utils::TemporaryBeside(file);
    if (!buildFile(*db, temporary, dbKey, errorText)) {
        db->Close();
        removeDatabaseFiles(temporary);
        return false;
    }
    // Asked again at the moment the file is replaced, which is what counts.
    if (refusedAsHeld(file, errorText)) {
        removeDatabaseFiles(temporary);
        return false;
    }
    SideFiles oldSideFiles(file, temporary + QStringLiteral(".old"));
    if (!oldSideFiles.moveAside(errorText)) {
        removeDatabaseFiles(temporary);
        return false;
    }
    if (!renameOver(temporary, file)) {
        errorText = QStringLiteral("The file could not be written: %1").arg(systemError());
        oldSideFiles.putBack();
        removeDatabaseFiles(temporary);
        return false;
    }
    oldSideFiles.remove();

    db->SetDatabaseFile(file);
    db->SetEncryptionKey(dbKey);
    if (!db->Connect()) {
        errorText = db->ErrorMessage();
        return false;
    }
    QString sentKey, label;
    if (!key.isEmpty()) {
        // The key as the legacy choices send it: the cipher in front (see CipherKeys.h).
        sentKey = sqlcipher || cipher.isEmpty() ? key : cipher + u':' + key;
        label = sqlcipher ? CipherKeys::sqlcipherLabel(0) : cipher.toUpper();
    }
    showMainWindow(std::move(db), sentKey, hexKey, label, false);
    return true;
}

void App::CreateDatabaseUI(bool encrypted) {
    UiService& ui = UiService::instance();
    const QString file = ui.chooseSaveFile(nullptr, QStringLiteral("Create a sqlite database"),
                                           QStringLiteral("mydatabase.sqlite"), QString());
    if (file.isEmpty()) return;

    QString key, cipher;
    bool hex = false;
    if (encrypted) {
        WChoosePasswordDialog dialog(false);
        ui.runDialog(&dialog);
        key = dialog.Password;
        cipher = dialog.PasswordType;
        hex = dialog.HexKey;
        dialog.close();
        if (key.isEmpty()) return;
    }
    QString error;
    if (!CreateDatabase(file, key, cipher, hex, error))
        ui.showMessage(nullptr, QCoreApplication::applicationName(),
                       QStringLiteral("Error creating database ") + QFileInfo(file).fileName() + QStringLiteral("\n\n") + error);
}
