// Keys and attached databases of the SQLite connections. A key reaches SQLCipher only
// through sqlite3_key_v2 / sqlite3_rekey_v2 or as a bound parameter of ATTACH, never as
// SQL text.

#include "platform/db/SQLite3Database.h"

#include "platform/db/SQLiteHandle.h"

#include <QScopedValueRollback>

using CipherKeys::wipe;

bool SQLiteConnection::SetKey(const DatabaseKey& key) {
    if (!requireOpen()) return false;
    QString why;
    auto bytes = keyBytes(key, &why);
    if (!bytes) return failMisuse(why);
    holdKey();
    // Before the key: a keyed file's sorts stay in memory (SQLiteHandle.h).
    SortStorage::spillToFiles(*mHandle, false);
    mHandle->keyedMain = true;
    const int rc = sqlite3_key_v2(mHandle->db(), "main", bytes->constData(), int(bytes->size()));
    wipe(*bytes);
    if (rc != SQLITE_OK) return fail(rc);
    afterKey();
    return !Error();
}

bool SQLiteConnection::ChangeKey(const DatabaseKey& key) {
    if (!requireOpen()) return false;
    QString why;
    auto bytes = keyBytes(key, &why);
    if (!bytes) return failMisuse(why);
    holdKey();
    const int rc = sqlite3_rekey_v2(mHandle->db(), "main", bytes->constData(), int(bytes->size()));
    wipe(*bytes);
    return rc == SQLITE_OK || fail(rc);
}

// The file goes bound, out of the authorizer's sight: a name holding a key the engine would not
// read (which it would write into a plain file's name) is refused here.
bool SQLiteConnection::AttachDatabase(const QString& file, const QString& schemaName) {
    if (CipherKeys::uriKeyUnread(file)) return failMisuse(CipherKeys::unreadKeyRefusal());
    const QScopedValueRollback<bool> own(mOwnAttach, true);
    if (CipherKeys::uriHoldsKey(file)) holdKey();  // the engine takes the URI's key
    return runAll(QStringLiteral("ATTACH DATABASE ? AS ?;"), {SqlValue(file), SqlValue(schemaName)}, nullptr);
}

bool SQLiteConnection::AttachDatabase(const QString& file, const QString& schemaName, const DatabaseKey& key,
                                      KeyBytes bytesAs) {
    // The key goes as a parameter, and is taken care of here rather than as typed SQL.
    if (CipherKeys::uriKeyUnread(file)) return failMisuse(CipherKeys::unreadKeyRefusal());
    const QScopedValueRollback<bool> own(mOwnAttach, true);
    if (key.isEmpty()) return runAll(QStringLiteral("ATTACH DATABASE ? AS ? KEY ?;"),
                                     {SqlValue(file), SqlValue(schemaName), SqlValue::blob(QByteArray())}, nullptr);
    if (!requireOpen()) return false;
    QString why;
    auto bytes = bytesAs == KeyBytes::Legacy      ? CipherKeys::legacyKeyBytes(key, &why)
                 : bytesAs == KeyBytes::SQLCipher ? CipherKeys::sqlcipherKeyBytes(key, &why)
                                                  : keyBytes(key, &why);
    if (!bytes) return failMisuse(why);
    holdKey();
    // The sorts of a keyed file's rows must stay in memory: the engine's temporary files
    // are not encrypted. Switching drops the temporary tables, so it waits for none. What
    // that looks up and sets is the program's own, out of the log; the ATTACH is the user's.
    const bool switched = mHandle->spillsToFiles;
    if (switched) {
        const ConnectionLogPause own(*this);
        const QStringList temp = temporaryObjects();
        if (!temp.isEmpty() || Error()) {
            wipe(*bytes);
            if (Error()) return false;
            return failMisuse(QStringLiteral("The encrypted file cannot be attached while temporary tables or views "
                                             "are open (%1): sorting its rows would write them unencrypted to "
                                             "temporary files, and keeping those sorts in memory would drop the "
                                             "temporary tables. Close or drop the temporary tables first, then "
                                             "attach the file again.")
                                  .arg(temp.join(QStringLiteral(", "))));
        }
        if (!SortStorage::spillToFiles(*mHandle, false)) {
            wipe(*bytes);
            return fail(sqlite3_errcode(mHandle->db()));
        }
    }
    const bool ok = runAll(QStringLiteral("ATTACH DATABASE ? AS ? KEY ?;"),
                           {SqlValue(file), SqlValue(schemaName), SqlValue::blob(*bytes)}, nullptr);
    wipe(*bytes);
    if (ok) mHandle->keyedSchemas << schemaName.toLower();
    else if (switched) spillWhenNothingKeyed();
    return ok;
}

bool SQLiteConnection::DetachDatabase(const QString& schemaName) {
    if (!runAll(QStringLiteral("DETACH DATABASE ?;"), {SqlValue(schemaName)}, nullptr)) return false;
    if (mHandle->keyedSchemas.removeAll(schemaName.toLower()) > 0) spillWhenNothingKeyed();
    return true;
}

// The names of the connection's temporary tables, views, indexes and triggers.
QStringList SQLiteConnection::temporaryObjects() {
    QStringList names;
    if (std::unique_ptr<RecordSet> rs = SQLSelect(QStringLiteral("SELECT name FROM temp.sqlite_master ORDER BY name;"))) {
        for (; !rs->AfterLastRow(); rs->MoveNext()) names << rs->IdxField(1).StringValue();
        rs->Close();  // the engine changes temp_store only while nothing reads
    }
    return names;
}

// Back to spilling sorts to files once no keyed file is left, when that drops nothing (the
// program's own look and setting, out of the log).
void SQLiteConnection::spillWhenNothingKeyed() {
    if (mHandle->keyedMain || !mHandle->keyedSchemas.isEmpty() || mHandle->spillsToFiles) return;
    const ConnectionLogPause own(*this);
    const bool failed = Error();
    const int code = ErrorCode();
    const QString message = ErrorMessage();
    if (temporaryObjects().isEmpty() && !Error()) SortStorage::spillToFiles(*mHandle, true);
    // The caller's own outcome stands.
    if (failed) setError(code, message);
    else clearError();
}

// ---- the two classes ------------------------------------------------------------------------

SQLite3Database::~SQLite3Database() { Close(); }

std::optional<QByteArray> SQLite3Database::keyBytes(const DatabaseKey& key, QString* why) const {
    return CipherKeys::legacyKeyBytes(key, why);
}

SQLite3CipherDatabase::~SQLite3CipherDatabase() { Close(); }

std::optional<QByteArray> SQLite3CipherDatabase::keyBytes(const DatabaseKey& key, QString* why) const {
    return CipherKeys::sqlcipherKeyBytes(key, why);
}

void SQLite3CipherDatabase::afterKey() {
    mKeyed = true;
    if (mCompatibility > 0) SetCipherCompatibility(mCompatibility);
}

bool SQLite3CipherDatabase::SetCipherCompatibility(int level) {
    if (level < 0 || level > 4) return failMisuse(QStringLiteral("Unknown cipher compatibility %1.").arg(level));
    mCompatibility = level;
    if (!IsConnected() || !mKeyed || level == 0) {
        clearError();
        return true;
    }
    return runAll(QStringLiteral("PRAGMA cipher_compatibility = %1;").arg(level), {}, nullptr);
}
