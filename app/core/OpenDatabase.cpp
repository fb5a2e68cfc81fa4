// Opening database files: stale temporaries of ours beside the file removed
// (TemporaryFiles.h), a plain read first; when the file reads as "not a database" (26),
// the key prompt and the probing of the key.
//
// Probing: each attempt runs on a fresh connection of its own, keyed through the layer's
// key call (the key bytes never pass through SQL), and reads the schema. 0 opens the
// database, 26 means "not with this key", anything else (busy, damaged, unreadable) ends
// the opening with the engine's message. A wrong key costs up to fourteen key derivations,
// so the progress window shows while the attempts run and Escape stops them; both a wrong
// key and a stopped probe bring the prompt back. Only a working key or a dismissed prompt
// ends the loop; a dismissed prompt ends the opening as Cancelled, which nobody reports.

#include "app/core/App.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "app/core/DatabaseWindow.h"
#include "app/util/TemporaryFiles.h"
#include "app/dialogs/WPassword.h"
#include "app/dialogs/WProgress.h"
#include "platform/KeyState.h"
#include "platform/UiService.h"
#include "platform/db/OpenDatabases.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/SQLite3Database.h"

namespace {
const QString kSchemaProbe = QStringLiteral("SELECT * FROM sqlite_master;");

KeyAttempt legacy(const char* cipher, bool hex) {
    return KeyAttempt{false, QLatin1String(cipher), 0, hex, QString::fromLatin1(cipher).toUpper()};
}

// Whether a file that reads as "not a database" may be an encrypted one, so that a key
// prompt makes sense. An encrypted file is whole pages (powers of two from 512 bytes) and
// opens with 16 random bytes of salt; a text file, a picture of odd size or a damaged plain
// database is none of that and is reported as what the engine says it is. A file another
// connection of this process holds is not read here (closing the descriptor would drop that
// connection's locks): it gets the prompt as before.
bool mayBeEncrypted(const QString& file) {
    if (OpenDatabases::Holds(file)) return true;
    QFile f(file);
    const qint64 size = f.size();
    if (size < 512 || size % 512 != 0) return false;
    if (!f.open(QIODevice::ReadOnly)) return true;  // unreadable here: let the engine decide
    const QByteArray head = f.read(16);
    f.close();
    if (head.size() < 16 || head.startsWith(QByteArrayLiteral("SQLite format 3"))) return false;
    const bool text = std::all_of(head.begin(), head.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 0x20 && u < 0x7F) || u == '\t' || u == '\n' || u == '\r';
    });
    return !text;
}

KeyAttempt sqlcipher(int level, bool hex) {
    return KeyAttempt{true, QString(), level, hex, CipherKeys::sqlcipherLabel(level)};
}
}  // namespace

const std::vector<KeyAttempt>& App::KeyAttempts() {
    static const std::vector<KeyAttempt> attempts = {
        legacy("aes128", false), legacy("aes256", false), legacy("rc4", false),
        legacy("aes128", true),  legacy("aes256", true),  legacy("rc4", true),
        sqlcipher(4, false),     sqlcipher(4, true),      sqlcipher(3, false),
        sqlcipher(3, true),      sqlcipher(2, false),     sqlcipher(2, true),
        sqlcipher(1, false),     sqlcipher(1, true),
    };
    return attempts;
}

bool App::IsValidDatabase(Database& db) {
    db.SQLSelect(QStringLiteral("SELECT * FROM sqlite_master LIMIT 1;"));
    return db.ErrorCode() == 0;
}

std::unique_ptr<SQLite3Database> App::NewDatabaseInstance(const QString& file) {
    auto db = std::make_unique<SQLite3Database>();
    if (!file.isEmpty()) db->SetDatabaseFile(file);
    db->Connect();  // a failure shows in the schema read that follows
    return db;
}

bool App::IsValidDatabaseKey(SQLiteConnection& db, const QString& key, const QString& cipher, bool hex) {
    const DatabaseKey k{key, hex, cipher};
    // Remembered by the connection, so whoever keys another connection for this database
    // (a copy, an attachment) takes the same key.
    db.SetEncryptionKey(k);
    db.SetKey(k);  // a refused key (not hex, say) shows in the read as a missing key
    db.SQLSelect(kSchemaProbe);
    return db.ErrorCode() == 0;
}

bool App::IsValidSQLCipherDatabaseKey(SQLite3CipherDatabase& db, const QString& key, bool hex, int compatibility) {
    // Level 4 is the engine's own: nothing is sent for it.
    db.SetCipherCompatibility(compatibility == 4 ? 0 : compatibility);
    const DatabaseKey k{key, hex, QString()};
    db.SetEncryptionKey(k);
    db.SetKey(k);  // the level follows right after the key
    db.SQLSelect(kSchemaProbe);
    return db.ErrorCode() == 0;
}

App::Probe App::tryKey(const QString& file, const QString& key, const KeyAttempt& attempt, QString& errorText) {
    std::unique_ptr<SQLiteConnection> db;
    bool opens = false;
    if (attempt.sqlcipher) {
        auto c = std::make_unique<SQLite3CipherDatabase>(file);
        if (!c->Connect()) {
            errorText = c->ErrorMessage();
            return Probe::Failed;
        }
        opens = IsValidSQLCipherDatabaseKey(*c, key, attempt.hex, attempt.compatibility);
        db = std::move(c);
    } else {
        auto c = NewDatabaseInstance(file);
        opens = IsValidDatabaseKey(*c, key, attempt.cipher, attempt.hex);
        db = std::move(c);
    }
    if (opens) {
        showMainWindow(std::move(db), key, attempt.hex, attempt.label, true);
        return Probe::Opened;
    }
    if (db->ErrorCode() == Database::kNotADatabase) return Probe::WrongKey;
    errorText = db->ErrorMessage();
    return Probe::Failed;
}

App::Probe App::probeKey(const QString& file, const QString& key, QString& errorText) {
    KeyPressWatch escape;  // made before any event runs, so no press is missed
    WProgress progress(QStringLiteral("Checking the key..."), false);
    progress.ShowWithin(nullptr);
    for (const KeyAttempt& attempt : KeyAttempts()) {
        progress.SetMessage(QStringLiteral("Trying %1%2...").arg(attempt.label, attempt.hex ? QStringLiteral(" (hex)") : QString()));
        if (escape.poll()) return Probe::Stopped;
        const Probe p = tryKey(file, key, attempt, errorText);
        if (p != Probe::WrongKey) return p;
    }
    return Probe::WrongKey;
}

bool App::OpenSQLCipherDatabase(const QString& file, const QString& key, int compatibility) {
    QString ignored;
    for (bool hex : {false, true})
        if (tryKey(file, key, sqlcipher(compatibility, hex), ignored) == Probe::Opened) return true;
    return false;
}

OpenResult App::OpenDatabase(const QString& file, const DatabaseKey& key, QString& errorText) {
    if (key.isEmpty() || file.isEmpty()) return OpenDatabase(file, errorText);
    Utils::RemoveStaleTemporariesIn(QFileInfo(file).absolutePath());
    switch (tryKey(file, key.key, sqlcipher(4, key.hex), errorText)) {
    case Probe::Opened: return OpenResult::Opened;
    case Probe::WrongKey:
        errorText = QStringLiteral("file is not a database: the key the name gives does not open it.");
        return OpenResult::Failed;
    default: return OpenResult::Failed;
    }
}

OpenResult App::OpenDatabase(const QString& file, QString& errorText) {
    // What a crash of an earlier run left beside the file (a half-made copy, perhaps a
    // plaintext one), or of a copy into its folder, goes before anything else reads the
    // folder.
    if (!file.isEmpty()) Utils::RemoveStaleTemporariesIn(QFileInfo(file).absolutePath());
    auto db = std::make_unique<SQLite3Database>();
    if (!file.isEmpty()) db->SetDatabaseFile(file);
    if (!db->Connect()) {
        errorText = db->ErrorMessage();
        return OpenResult::Failed;
    }
    if (IsValidDatabase(*db)) {
        showMainWindow(std::move(db), QString(), false, QString(), !file.isEmpty());
        return OpenResult::Opened;
    }
    // Only "not a database" can be a key's doing; a busy or damaged file is reported, and so
    // is a file that cannot be an encrypted database at all (looked at once the connection
    // has let go of it).
    const bool notADatabase = db->ErrorCode() == Database::kNotADatabase;
    const QString engineMessage = db->ErrorMessage();
    db.reset();
    if (!notADatabase || file.isEmpty() || !mayBeEncrypted(file)) {
        errorText = engineMessage;
        return OpenResult::Failed;
    }

    const QString name = QFileInfo(file).fileName();
    bool wrongKey = false;  // the last key tried did not open the file
    for (;;) {
        WPassword prompt(name, nullptr, wrongKey);
        prompt.setWindowModality(Qt::ApplicationModal);
        UiService::instance().runDialog(&prompt);
        const QString key = prompt.key;
        if (key.isEmpty()) return OpenResult::Cancelled;  // nothing went wrong: nothing to say
        switch (probeKey(file, key, errorText)) {
        case Probe::Opened: return OpenResult::Opened;
        case Probe::Failed: return OpenResult::Failed;
        case Probe::WrongKey: wrongKey = true; break;
        case Probe::Stopped: wrongKey = false; break;
        }
    }
}
