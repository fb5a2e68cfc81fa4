// Keys and attached databases of the SQLite connections. A key reaches SQLCipher only
// through sqlite3_key_v2 / sqlite3_rekey_v2 or as a bound parameter of ATTACH, never as
// SQL text.

#include "platform/db/SQLite3Database.h"

#include "platform/db/SQLiteHandle.h"

namespace {
// Overwrites key bytes before their memory goes back.
void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) std::fill(bytes.begin(), bytes.end(), '\0');
}
}  // namespace

bool SQLiteConnection::SetKey(const DatabaseKey& key) {
    if (!requireOpen()) return false;
    QString why;
    auto bytes = keyBytes(key, &why);
    if (!bytes) return failMisuse(why);
    // Before the key: a keyed file's sorts stay in memory (SQLiteHandle.h).
    SortStorage::spillToFiles(*mHandle, false);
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
    const int rc = sqlite3_rekey_v2(mHandle->db(), "main", bytes->constData(), int(bytes->size()));
    wipe(*bytes);
    return rc == SQLITE_OK || fail(rc);
}

bool SQLiteConnection::AttachDatabase(const QString& file, const QString& schemaName) {
    return runAll(QStringLiteral("ATTACH DATABASE ? AS ?;"), {SqlValue(file), SqlValue(schemaName)}, nullptr);
}

bool SQLiteConnection::AttachDatabase(const QString& file, const QString& schemaName, const DatabaseKey& key) {
    QByteArray bytes;  // empty: the attached file is not encrypted
    if (!key.isEmpty()) {
        if (!requireOpen()) return false;
        // Its sorts must stay in memory too; a connection that holds temporary tables
        // keeps its setting, since changing it would drop them.
        long long tempObjects = -1;
        if (const std::unique_ptr<RecordSet> temp = SQLSelect(QStringLiteral("SELECT count(*) FROM temp.sqlite_master;"))) {
            tempObjects = temp->IdxField(1).IntegerValue();
            temp->Close();  // the engine changes the setting only while nothing reads
        }
        if (tempObjects == 0) SortStorage::spillToFiles(*mHandle, false);
        QString why;
        auto b = keyBytes(key, &why);
        if (!b) return failMisuse(why);
        bytes = *b;
    }
    const bool ok = runAll(QStringLiteral("ATTACH DATABASE ? AS ? KEY ?;"),
                           {SqlValue(file), SqlValue(schemaName), SqlValue::blob(bytes)}, nullptr);
    wipe(bytes);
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

SQLite3ChiperDatabase::~SQLite3ChiperDatabase() { Close(); }

std::optional<QByteArray> SQLite3ChiperDatabase::keyBytes(const DatabaseKey& key, QString* why) const {
    return CipherKeys::sqlcipherKeyBytes(key, why);
}

void SQLite3ChiperDatabase::afterKey() {
    mKeyed = true;
    if (mCompatibility > 0) SetCipherCompatibility(mCompatibility);
}

bool SQLite3ChiperDatabase::SetCipherCompatibility(int level) {
    if (level < 0 || level > 4) return failMisuse(QStringLiteral("Unknown cipher compatibility %1.").arg(level));
    mCompatibility = level;
    if (!IsConnected() || !mKeyed || level == 0) {
        clearError();
        return true;
    }
    return runAll(QStringLiteral("PRAGMA cipher_compatibility = %1;").arg(level), {}, nullptr);
}
