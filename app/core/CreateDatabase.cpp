// Creating database files (File > New) and numbering in-memory windows.
//
// A new file is built under a temporary name beside the target: created, keyed, and
// written once (a scratch table made and dropped, so the first page exists, encrypted when
// keyed). Only then is it renamed onto the target and opened there. A failure at any step
// removes the temporary file and leaves whatever the target held untouched; a success
// replaces an existing file of that name, as the save dialog asked the user.

#include "app/core/App.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/dialogs/WChoosePasswordDialog.h"
#include "platform/UiService.h"
#include "platform/db/SQLite3Database.h"

namespace {

const QString kSqlCipher = QStringLiteral("sqlcipher");

// A name beside file that does not exist yet.
QString temporaryBeside(const QString& file) {
    const QFileInfo info(file);
    for (;;) {
        const QString name = QStringLiteral(".%1.new-%2")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        const QString path = info.dir().filePath(name);
        if (!QFileInfo::exists(path)) return path;
    }
}

std::unique_ptr<SQLiteConnection> newConnection(const QString& cipher) {
    if (cipher == kSqlCipher) return std::make_unique<SQLite3ChiperDatabase>();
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

}  // namespace

bool App::CreateDatabase(const QString& file, const QString& key, const QString& cipher, bool hexKey,
                         QString& errorText) {
    const bool sqlcipher = cipher == kSqlCipher;
    const DatabaseKey dbKey{key, hexKey, sqlcipher ? QString() : cipher};
    std::unique_ptr<SQLiteConnection> db = newConnection(cipher);

    const QString temporary = temporaryBeside(file);
    if (!buildFile(*db, temporary, dbKey, errorText)) {
        db->Close();
        removeDatabaseFiles(temporary);
        return false;
    }
    // rename() replaces the target in one step; QFile::rename would refuse an existing one.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()) != 0) {
        errorText = QStringLiteral("The file could not be written: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        removeDatabaseFiles(temporary);
        return false;
    }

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
        label = cipher.toUpper();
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
