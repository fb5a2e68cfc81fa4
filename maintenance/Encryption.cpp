#include "maintenance/Encryption.h"

#include <QFile>
#include <QFileInfo>
#include <future>

#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WChoosePassword.h"
#include "app/dialogs/WProgress.h"
#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"
#include "app/util/TemporaryFiles.h"
#include "maintenance/EncryptionCopy.h"
#include "maintenance/Extensions.h"
#include "maintenance/MaintenanceHost.h"
#include "maintenance/MaintenanceSupport.h"
#include "platform/UiService.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/SQLite3Database.h"

namespace Encryption {

namespace {

using namespace MaintenanceSupport;

QString successWord(int action) {
    switch (action) {
    case kAdd: return QStringLiteral("added");
    case kChange: return QStringLiteral("changed");
    default: return QStringLiteral("removed");
    }
}

// What the copy is: its file, the class of connection that opens it, and its key.
struct CopyOf {
    const QString& file;
    bool sqlcipher;
    const DatabaseKey& key;
};

// Steps 2 to 4 under the progress window: the copy made and checked, or why not, with the
// journal mode the database had.
RekeyedCopy::Outcome buildCopy(DatabaseWindow& window, const SQLiteConnection& source, const WindowWatch& watch,
                               bool exporterIsSQLCipher, const CopyOf& copy, QString& journalMode, QString& why) {
    WProgress progress(QStringLiteral("Changing the encryption..."), false);
    progress.ShowWithin(&window);
    RekeyedCopy rekeyed(source, exporterIsSQLCipher, progress, watch);
    RekeyedCopy::Outcome outcome = rekeyed.make(copy.file, copy.sqlcipher, copy.key, why);
    journalMode = rekeyed.journalMode();
    // Events ran meanwhile. A commit made then is not in the copy, and a window that opened
    // the file then would be left on the replaced one.
    const QString refusal = QStringLiteral("An error occurred while processing encryption: ");
    if (outcome == RekeyedCopy::Made && rekeyed.changedSinceRead()) {
        outcome = RekeyedCopy::Failed;
        why = refusal + QStringLiteral("the database was changed while it was copied. It is as it was; try again.");
    } else if (outcome == RekeyedCopy::Made && watch.alive() && openInProgram(source.DatabaseFile(), &window)) {
        outcome = RekeyedCopy::Failed;
        why = refusal + QStringLiteral("the file is open in another window.");
    }
    if (progress.isVisible()) progress.close();
    return outcome;
}

// Step 6: the window takes the new connection, with the trace and the extensions again.
void adopt(MaintenanceHost& host, std::unique_ptr<SQLiteConnection> fresh, const QString& key, bool hexKey,
           const QString& details) {
    DatabaseWindow& window = host.window();
    const QString file = fresh->DatabaseFile();
    window.replaceConnection(std::move(fresh));
    Extensions::LoadExtensions(host);
    host.setupTrace();
    if (SQLite3Database* dbm = host.helperDatabase()) dbm->SQLExecute(QStringLiteral("DELETE FROM attachments;"));
    window.mKey = key;
    window.mHexKey = hexKey;
    window.mDetails = details;
    window.setWindowTitle(TitleFor(file, details));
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
    // A failure is shown in the message window every other operation uses (and kept in the
    // status line), saying what became of the file.
    auto tell = [&host, &window](const QString& why, const QString& file) {
        host.setStatusMessage(why, MaintenanceHost::kStatusError);
        Dialogs::ShowError(why, file, &window);
        return false;
    };
    auto failed = [&tell](const QString& why) { return tell(why, QStringLiteral("The database file is unchanged.")); };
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
    auto drop = [&copy] {
        removeDatabaseFiles(copy);
        Utils::ForgetTemporary(copy);
    };
    auto discard = [&](const QString& reason) {
        drop();
        return failed(reason);
    };

    const WindowWatch watch(window);
    QString journalMode;
    const RekeyedCopy::Outcome outcome =
        buildCopy(window, *source, watch, exporterIsSQLCipher, {copy, toSQLCipher, newKey}, journalMode, why);
    if (!watch.alive() || outcome == RekeyedCopy::Stopped) {  // Escape, or the window went meanwhile
        drop();
        if (watch.alive())
            host.setStatusMessage(QStringLiteral("The encryption change was stopped. The database is as it was."),
                                  MaintenanceHost::kStatusWarning);
        return false;
    }
    if (outcome == RekeyedCopy::Failed) return discard(why);
    QFile::setPermissions(copy, QFile::permissions(target));

    // Step 5: the swap. From here the window's connection is closed; every way back
    // reopens it on the old file.
    source->Close();
    const QString replacing = QStringLiteral("An error occurred while replacing the database file: ");
    if (hasJournal(target)) {
        source->Connect();
        return discard(replacing + QStringLiteral("it has a journal that its next opening must roll back first."));
    }
    ReplacedFile replaced;  // the old file's blocks are freed aside, once the window has its new file
    if (!renameOverKeeping(copy, target, replaced, why)) {
        source->Connect();
        return discard(replacing + why);
    }
    Utils::ForgetTemporary(copy);
    removeSideFiles(target);  // the old file's -shm, if any; the new file has none yet

    auto fresh = NewConnection(toSQLCipher);
    fresh->SetDatabaseFile(file);
    fresh->SetEncryptionKey(newKey);
    // The first read derives the new key: on a thread of its own, the connection used by it
    // alone meanwhile. The window's connection is closed until the new one is adopted, so the
    // user's input waits; paints and the rest go on.
    auto opening = std::async(std::launch::async, [&fresh, &why] {
        if (const auto& seam = Seams::instance().keyStep) seam("reopen");
        QString ignored;
        return fresh->Connect() && FirstValue(*fresh, QStringLiteral("SELECT count(*) FROM sqlite_master;"), ignored, why);
    });
    if (!awaitTurning(opening, QEventLoop::ExcludeUserInputEvents) || !watch.alive()) {
        if (!watch.alive()) return false;  // the window went meanwhile
        if (why.isEmpty()) why = fresh->ErrorMessage();
        return tell(QStringLiteral("An error occurred while reopening the database: ") + why,
                    QStringLiteral("The database file now has the new encryption; close this window and open the file "
                                   "again."));
    }
    if (journalMode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        fresh->SQLExecute(QStringLiteral("PRAGMA journal_mode=WAL;"));

    adopt(host, std::move(fresh), remove ? QString() : key, !remove && hexKey,
          remove ? QString() : toSQLCipher ? CipherKeys::sqlcipherLabel(0) : cipherName.toUpper());
    host.setStatusMessage(QStringLiteral("Database encryption successfully %1.").arg(successWord(action)),
                          MaintenanceHost::kStatusMessage);
    return true;
}

}  // namespace Encryption
