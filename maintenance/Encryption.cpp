#include "maintenance/Encryption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WChoosePassword.h"
#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"
#include "app/util/TemporaryFiles.h"
#include "maintenance/Extensions.h"
#include "maintenance/MaintenanceHost.h"
#include "maintenance/MaintenanceSupport.h"
#include "platform/UiService.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/SQLite3Database.h"

namespace Encryption {

namespace {

using namespace MaintenanceSupport;

const QString kSchema = QStringLiteral("encrypted");

// The header values sqlcipher_export leaves out, and the row count of every table: what the
// new file must hold before it replaces the database.
struct Snapshot {
    qint64 userVersion = 0;
    qint64 applicationId = 0;
    qint64 autoVacuum = 0;
    QString journalMode;
    QList<QPair<QString, qint64>> rowCounts;
};

std::unique_ptr<SQLiteConnection> newConnection(bool sqlcipher) {
    if (sqlcipher) return std::make_unique<SQLite3CipherDatabase>();
    return std::make_unique<SQLite3Database>();
}

// The first value of a query, as text; false with the engine's message.
bool firstValue(SQLiteConnection& db, const QString& sql, QString& value, QString& why) {
    const auto rs = db.SQLSelect(sql);
    if (!rs || rs->AfterLastRow() || rs->ColumnCount() < 1) {
        why = db.Error() ? db.ErrorMessage() : QStringLiteral("%1 gave no value.").arg(sql);
        return false;
    }
    value = rs->IdxField(1).StringValue();
    return true;
}

bool firstInteger(SQLiteConnection& db, const QString& sql, qint64& value, QString& why) {
    QString text;
    if (!firstValue(db, sql, text, why)) return false;
    value = text.toLongLong();
    return true;
}

bool takeSnapshot(SQLiteConnection& db, Snapshot& s, QString& why) {
    if (!firstInteger(db, QStringLiteral("PRAGMA main.user_version;"), s.userVersion, why) ||
        !firstInteger(db, QStringLiteral("PRAGMA main.application_id;"), s.applicationId, why) ||
        !firstInteger(db, QStringLiteral("PRAGMA main.auto_vacuum;"), s.autoVacuum, why) ||
        !firstValue(db, QStringLiteral("PRAGMA main.journal_mode;"), s.journalMode, why))
        return false;
    // Tables with pages of their own: the engine's (sqlite_sequence, sqlite_stat1) too, not
    // virtual tables, whose rows live in their shadow tables.
    const auto rs = db.SQLSelect(
        QStringLiteral("SELECT name FROM main.sqlite_master WHERE type='table' AND rootpage>0 ORDER BY name;"));
    if (!rs) {
        why = db.ErrorMessage();
        return false;
    }
    QStringList names;
    for (; !rs->AfterLastRow(); rs->MoveNext()) names << rs->IdxField(1).StringValue();
    for (const QString& name : std::as_const(names)) {
        qint64 n = 0;
        if (!firstInteger(db, QStringLiteral("SELECT count(*) FROM main.%1;").arg(SqlQuote::identifier(name)), n, why))
            return false;
        s.rowCounts.append({name, n});
    }
    return true;
}

// Steps 2 and 3: the export of the database into copy, keyed with newKey.
bool exportTo(const SQLiteConnection& source, bool exporterIsSQLCipher, const QString& copy, const DatabaseKey& newKey,
              Snapshot& snapshot, QString& why) {
    auto exporter = newConnection(exporterIsSQLCipher);
    exporter->SetDatabaseFile(source.DatabaseFile());
    exporter->SetEncryptionKey(source.EncryptionKey());
    // The cipher compatibility is a setting of SQLCipher connections: it moves only when both
    // the exporter and the source are of that class (a plain exporter has none to take).
    auto* cipherExporter = dynamic_cast<SQLite3CipherDatabase*>(exporter.get());
    const auto* cipherSource = dynamic_cast<const SQLite3CipherDatabase*>(&source);
    if (cipherExporter && cipherSource) cipherExporter->SetCipherCompatibility(cipherSource->CipherCompatibility());
    if (!exporter->Connect() || !takeSnapshot(*exporter, snapshot, why)) {
        if (why.isEmpty()) why = exporter->ErrorMessage();
        why = QStringLiteral("An error occurred while reading the database: ") + why;
        return false;
    }
    if (!exporter->AttachDatabase(copy, kSchema, newKey)) {
        why = QStringLiteral("An error occurred while attaching the new database file: ") + exporter->ErrorMessage();
        return false;
    }
    // auto_vacuum can only be chosen before the first table.
    if (snapshot.autoVacuum != 0)
        exporter->SQLExecute(QStringLiteral("PRAGMA %1.auto_vacuum = %2;").arg(kSchema).arg(snapshot.autoVacuum));
    if (const auto& seam = Seams::instance().beforeExport) seam(*exporter);
    if (!exporter->Error()) exporter->SQLSelect(QStringLiteral("SELECT sqlcipher_export('%1');").arg(kSchema));
    if (!exporter->Error())
        exporter->SQLExecute(QStringLiteral("PRAGMA %1.user_version = %2; PRAGMA %1.application_id = %3;")
                                 .arg(kSchema)
                                 .arg(snapshot.userVersion)
                                 .arg(snapshot.applicationId));
    if (exporter->Error()) {
        why = QStringLiteral("An error occurred while exporting the database: ") + exporter->ErrorMessage();
        return false;
    }
    if (!exporter->DetachDatabase(kSchema)) {
        why = QStringLiteral("An error occurred while exporting the database: ") + exporter->ErrorMessage();
        return false;
    }
    exporter->Close();
    return true;
}

// Step 4: the new file opens with the new key and holds what the database held.
bool checkCopy(const QString& copy, bool sqlcipher, const DatabaseKey& newKey, const Snapshot& expected, QString& why) {
    auto db = newConnection(sqlcipher);
    db->SetDatabaseFile(copy);
    db->SetEncryptionKey(newKey);
    why.clear();
    QString integrity;
    Snapshot got;
    if (!db->Connect() || !firstValue(*db, QStringLiteral("PRAGMA integrity_check;"), integrity, why) ||
        !takeSnapshot(*db, got, why)) {
        if (why.isEmpty()) why = db->ErrorMessage();
    } else if (integrity != QLatin1String("ok")) {
        why = QStringLiteral("the integrity check says: ") + integrity;
    } else if (got.userVersion != expected.userVersion || got.applicationId != expected.applicationId) {
        why = QStringLiteral("its user version or application id differs.");
    } else {
        const QHash<QString, qint64> counts(got.rowCounts.begin(), got.rowCounts.end());
        for (const auto& [name, n] : expected.rowCounts) {
            if (counts.value(name, -1) == n) continue;
            why = QStringLiteral("the table %1 does not hold its %2 rows.").arg(name).arg(n);
            break;
        }
    }
    db->Close();
    if (why.isEmpty()) return true;
    why = QStringLiteral("An error occurred while checking the new database file: ") + why;
    return false;
}

QString successWord(int action) {
    switch (action) {
    case kAdd: return QStringLiteral("added");
    case kChange: return QStringLiteral("changed");
    default: return QStringLiteral("removed");
    }
}

// The window's SQLite connection with a file; otherwise the status line says why not.
SQLiteConnection* encryptable(MaintenanceHost& host) {
    SQLiteConnection* db = host.window().db ? host.window().db->Local() : nullptr;
    if (db && !db->DatabaseFile().isEmpty()) return db;
    host.setStatusMessage(db ? QStringLiteral("Encryption: a database in memory has no file to encrypt.")
                             : QStringLiteral("Encryption: only SQLite database files can be encrypted."),
                          MaintenanceHost::kStatusWarning);
    return nullptr;
}

bool askAndChange(MaintenanceHost& host, WChoosePassword& dialog, int action) {
    UiService::instance().runDialog(&dialog);
    const QString key = dialog.Password;
    const QString cipher = dialog.PasswordType;
    const bool hex = dialog.HexKey;
    dialog.close();
    if (!key.isEmpty()) DoChangeEncryption(host, key, cipher, hex, action);
    return true;
}

}  // namespace

Seams& Seams::instance() {
    static Seams seams;
    return seams;
}

QString TitleFor(const QString& file, const QString& label) {
    const bool fullPath = Pref::Get(QStringLiteral("SHOW_FULLPATH")).toString() == QLatin1String("1");
    QString title = fullPath ? Utils::FixedPath(file) : QFileInfo(file).fileName();
    if (!label.isEmpty()) title += QStringLiteral(" (") + label + u')';
    return title;
}

bool EncryptionAdd(MaintenanceHost& host) {
    if (!encryptable(host)) return true;
    WChoosePassword dialog(&host.window());
    return askAndChange(host, dialog, kAdd);
}

bool EncryptionChange(MaintenanceHost& host) {
    const SQLiteConnection* db = encryptable(host);
    if (!db) return true;
    WChoosePassword dialog(true, db->IsSQLCipher(), &host.window());
    return askAndChange(host, dialog, kChange);
}

bool EncryptionRemove(MaintenanceHost& host) {
    const SQLiteConnection* db = encryptable(host);
    if (!db) return true;
    const QString name = QFileInfo(db->DatabaseFile()).fileName();
    if (Dialogs::ShowYesNo(QStringLiteral("Remove encryption."),
                           QStringLiteral("Are you sure you want to remove encryption from the database %1?").arg(name),
                           &host.window()))
        DoChangeEncryption(host, QString(), QString(), false, kRemove);
    return true;
}

bool DoChangeEncryption(MaintenanceHost& host, const QString& key, const QString& cipher, bool hexKey, int action) {
    DatabaseWindow& window = host.window();
    auto failed = [&host](const QString& why) {
        host.setStatusMessage(why, MaintenanceHost::kStatusError);
        return false;
    };
    auto refused = [&failed](const QString& why) {
        return failed(QStringLiteral("An error occurred while processing encryption: ") + why);
    };
    SQLiteConnection* source = window.db ? window.db->Local() : nullptr;
    if (!source || !source->IsConnected())
        return refused(QStringLiteral("the database is not an open SQLite database."));
    const QString file = source->DatabaseFile();
    if (file.isEmpty()) return refused(QStringLiteral("a database in memory has no file to encrypt."));

    const bool remove = action == kRemove;
    const QString cipherName = cipher.toLower();
    const bool toSQLCipher = !remove && cipherName == QLatin1String("sqlcipher");
    if (!remove && key.isEmpty()) return refused(QStringLiteral("the key is empty."));
    if (!remove && !toSQLCipher && (cipherName.isEmpty() || !CipherKeys::isLegacyCipher(cipherName)))
        return refused(QStringLiteral("unknown cipher \"%1\".").arg(cipher));
    const DatabaseKey newKey = remove ? DatabaseKey{} : DatabaseKey{key, hexKey, toSQLCipher ? QString() : cipherName};
    const bool sourceIsSQLCipher = source->IsSQLCipher();
    // The export attaches the new file with key bytes of the exporting connection's class.
    const bool exporterIsSQLCipher = remove ? sourceIsSQLCipher : toSQLCipher;
    if (!source->EncryptionKey().isEmpty() && exporterIsSQLCipher != sourceIsSQLCipher)
        return refused(QStringLiteral("the key of this database cannot move to that cipher; remove it first."));
    if (openInProgram(file, &window)) return refused(QStringLiteral("the file is open in another window."));
    // The file is swapped under the connection: a transaction the user holds would be lost.
    if (ChangeScope::UserTransactionOpen(*source)) return failed(ChangeScope::OpenTransactionMessage(
                                                                     QStringLiteral("change the encryption")));

    // A database reached through a link is replaced where it lies, not the link.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    const QString target = canonical.isEmpty() ? file : canonical;
    QString why;
    const QString copy = Utils::CreateTemporaryBeside(target, why);
    if (copy.isEmpty())
        return failed(QStringLiteral("An error occurred while creating the new database file: ") + why);
    // Noted, so that the copy of a killed change (plaintext for a removal) goes at the next
    // start whichever file is opened then.
    Utils::NoteTemporary(copy);
    auto discard = [&](const QString& reason) {
        removeDatabaseFiles(copy);
        Utils::ForgetTemporary(copy);
        return failed(reason);
    };

    Snapshot snapshot;
    if (!exportTo(*source, exporterIsSQLCipher, copy, newKey, snapshot, why)) return discard(why);
    if (const auto& seam = Seams::instance().beforeCheck) seam(copy);
    if (!checkCopy(copy, toSQLCipher, newKey, snapshot, why)) return discard(why);
    QFile::setPermissions(copy, QFile::permissions(target));

    // Step 5: the swap. From here the window's connection is closed; every way back
    // reopens it on the old file.
    source->Close();
    const QString replacing = QStringLiteral("An error occurred while replacing the database file: ");
    if (hasJournal(target)) {
        source->Connect();
        return discard(replacing + QStringLiteral("it has a journal that its next opening must roll back first."));
    }
    if (!renameOver(copy, target, why)) {
        source->Connect();
        return discard(replacing + why);
    }
    Utils::ForgetTemporary(copy);
    removeSideFiles(target);  // the old file's -shm, if any; the new file has none yet

    auto fresh = newConnection(toSQLCipher);
    fresh->SetDatabaseFile(file);
    fresh->SetEncryptionKey(newKey);
    QString ignored;
    if (!fresh->Connect() || !firstValue(*fresh, QStringLiteral("SELECT count(*) FROM sqlite_master;"), ignored, why)) {
        if (why.isEmpty()) why = fresh->ErrorMessage();
        return failed(QStringLiteral("An error occurred while reopening the database: ") + why);
    }
    if (snapshot.journalMode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        fresh->SQLExecute(QStringLiteral("PRAGMA journal_mode=WAL;"));

    // Step 6: the window takes the new connection.
    window.replaceConnection(std::move(fresh));
    Extensions::LoadExtensions(host);
    host.setupTrace();
    if (SQLite3Database* dbm = host.helperDatabase()) dbm->SQLExecute(QStringLiteral("DELETE FROM attachments;"));
    window.mKey = remove ? QString() : key;
    window.mHexKey = !remove && hexKey;
    window.mDetails = remove ? QString() : toSQLCipher ? QStringLiteral("SQLCIPHER") : cipherName;
    window.setWindowTitle(TitleFor(file, window.mDetails));
    host.setStatusMessage(QStringLiteral("Database encryption successfully %1.").arg(successWord(action)),
                          MaintenanceHost::kStatusMessage);
    return true;
}

}  // namespace Encryption
