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
    const bool ok = runAll(QStringLiteral("ATTACH DATABASE ? AS ? KEY ?;"),
                           {SqlValue(file), SqlValue(schemaName), SqlValue::blob(*bytes)}, nullptr);
    wipe(*bytes);
    return ok;
}

bool SQLiteConnection::DetachDatabase(const QString& schemaName) {
    return runAll(QStringLiteral("DETACH DATABASE ?;"), {SqlValue(schemaName)}, nullptr);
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
