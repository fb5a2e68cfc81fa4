#include "app/core/KeyedAttach.h"

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

#include "app/core/App.h"
#include "app/dialogs/WProgress.h"
#include "platform/KeyState.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SqlScan.h"

namespace KeyedAttach {

namespace {

// One way of attaching: the key, how its bytes are made, and the label the progress shows.
struct Way {
    DatabaseKey key;
    SQLiteConnection::KeyBytes bytesAs;
    QString label;
};

std::optional<QByteArray> bytesOf(const SQLiteConnection& db, const Way& way) {
    const bool sqlcipher = way.bytesAs == SQLiteConnection::KeyBytes::SQLCipher ||
                           (way.bytesAs == SQLiteConnection::KeyBytes::Own && db.IsSQLCipher());
    return sqlcipher ? CipherKeys::sqlcipherKeyBytes(way.key) : CipherKeys::legacyKeyBytes(way.key);
}

// The ways to try, in order, each with key bytes of its own: the connection's own first, then
// File > Open's list without the levels an attachment cannot take.
std::vector<Way> waysFor(const SQLiteConnection& db, const QString& key) {
    std::vector<Way> candidates{{DatabaseKey{key, false, QString()}, SQLiteConnection::KeyBytes::Own, QString()}};
    for (const KeyAttempt& attempt : App::KeyAttempts()) {
        if (attempt.sqlcipher && attempt.compatibility != 4) continue;  // process-wide settings (KeyedAttach.h)
        candidates.push_back({DatabaseKey{key, attempt.hex, attempt.sqlcipher ? QString() : attempt.cipher},
                              attempt.sqlcipher ? SQLiteConnection::KeyBytes::SQLCipher
                                                : SQLiteConnection::KeyBytes::Legacy,
                              attempt.label + (attempt.hex ? QStringLiteral(" (hex)") : QString())});
    }
    std::vector<Way> ways;
    std::vector<QByteArray> seen;
    for (Way& way : candidates) {
        std::optional<QByteArray> bytes = bytesOf(db, way);
        if (!bytes) continue;  // not hex, say: this way cannot take the key
        const bool again = std::find(seen.begin(), seen.end(), *bytes) != seen.end();
        if (!again) {
            seen.push_back(*bytes);
            ways.push_back(std::move(way));
        }
        CipherKeys::wipe(*bytes);
    }
    for (QByteArray& bytes : seen) CipherKeys::wipe(bytes);
    return ways;
}

// The names of File > Open's attempts that an attachment takes, each once; the program's
// own cipher choices alone with choicesOnly.
QString attemptNames(bool choicesOnly) {
    QStringList names;
    for (const KeyAttempt& attempt : App::KeyAttempts())
        if ((!attempt.sqlcipher || (!choicesOnly && attempt.compatibility == 4)) && !names.contains(attempt.label))
            names << attempt.label;
    return names.join(QStringLiteral(", "));
}

}  // namespace

QString wrongKeyMessage() {
    return QStringLiteral("The key does not open this file with any of the program's ciphers (%1, the key as text and "
                          "as hex). Check the key. A file of SQLCipher 3 or older cannot be attached: open it with "
                          "File > Open, which tries those settings too.")
        .arg(attemptNames(false));
}

QString typedAttachHint(const QString& statement, int errorCode) {
    if (errorCode != Database::kNotADatabase) return QString();
    const QByteArray utf8 = statement.toUtf8();
    const char* begin = utf8.constData();
    const char* end = begin + utf8.size();
    if (SqlScan::firstWord(begin, end).toUpper() != "ATTACH" || !SqlScan::containsWord(begin, end, "KEY"))
        return QString();
    return QStringLiteral("\n\nATTACH ... KEY typed here takes the key as SQLCipher 4 reads it. A file encrypted with "
                          "one of the program's cipher choices (%1) attaches with its password through "
                          "Database > Attachments, which tries them all.")
        .arg(attemptNames(true));
}

Result attach(SQLiteConnection& db, const QString& file, const QString& schemaName, const QString& key, QString& why,
              QWidget* parent) {
    const std::vector<Way> ways = waysFor(db, key);
    KeyPressWatch escape;  // made before any event runs, so no press is missed
    WProgress progress(QStringLiteral("Checking the key..."), false);
    progress.ShowWithin(parent);
    for (const Way& way : ways) {
        if (!way.label.isEmpty()) progress.SetMessage(QStringLiteral("Trying %1...").arg(way.label));
        if (escape.poll()) return Result::Stopped;
        if (db.AttachDatabase(file, schemaName, way.key, way.bytesAs)) return Result::Attached;
        if (db.ErrorCode() != Database::kNotADatabase) {
            why = db.ErrorMessage();
            return Result::Failed;
        }
    }
    why = wrongKeyMessage();
    return Result::WrongKey;
}

}  // namespace KeyedAttach
