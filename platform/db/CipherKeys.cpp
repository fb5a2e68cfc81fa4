#include "platform/db/CipherKeys.h"

#include <string.h>

namespace CipherKeys {

namespace {
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

std::optional<QByteArray> keyBody(const DatabaseKey& key, QString* why) {
    if (key.key.isEmpty()) {
        if (why) *why = QStringLiteral("The key is empty.");
        return std::nullopt;
    }
    if (!key.hex) return key.key.toUtf8();
    auto bytes = decodeHex(key.key);
    if (!bytes && why) *why = QStringLiteral("The key is not valid hexadecimal.");
    return bytes;
}
}  // namespace

std::optional<QByteArray> decodeHex(const QString& s) {
    if (s.size() % 2 != 0) return std::nullopt;
    QByteArray out;
    out.reserve(s.size() / 2);
    for (qsizetype i = 0; i < s.size(); i += 2) {
        const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.append(char((hi << 4) | lo));
    }
    return out;
}

bool isLegacyCipher(const QString& cipher) {
    const QString c = cipher.toLower();
    return c.isEmpty() || c == QLatin1String("aes128") || c == QLatin1String("aes256") || c == QLatin1String("rc4");
}

std::optional<QByteArray> legacyKeyBytes(const DatabaseKey& key, QString* why) {
    if (!isLegacyCipher(key.cipher)) {
        if (why) *why = QStringLiteral("Unknown cipher \"%1\".").arg(key.cipher);
        return std::nullopt;
    }
    auto body = keyBody(key, why);
    if (!body) return std::nullopt;
    if (key.cipher.isEmpty()) return body;
    return key.cipher.toLower().toLatin1() + ':' + *body;
}

std::optional<QByteArray> sqlcipherKeyBytes(const DatabaseKey& key, QString* why) {
    auto body = keyBody(key, why);
    if (!body) return std::nullopt;
    if (key.hex && (body->size() == 32 || body->size() == 48))
        return "x'" + key.key.toLatin1() + "'";  // SQLCipher's raw-key notation
    return body;
}

// explicit_bzero: a plain fill of memory about to be freed may be left out by the compiler.
void wipe(QByteArray& bytes) {
    if (bytes.isDetached() && !bytes.isEmpty()) explicit_bzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

void wipe(QString& text) {
    if (text.isDetached() && !text.isEmpty()) explicit_bzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

void wipe(DatabaseKey& key) { wipe(key.key); }

}  // namespace CipherKeys
