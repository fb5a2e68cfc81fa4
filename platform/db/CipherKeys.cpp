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

namespace {

// Calls f(decoded parameter name, value start, value end) for each parameter of the URI's
// query, read as sqlite3ParseUri reads it (CipherKeys.h).
template <typename F>
void forEachUriParameter(QStringView name, F f) {
    if (!name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return;
    const qsizetype n = name.size();
    qsizetype i = 5;
    while (i < n && name[i] != u'?' && name[i] != u'#') ++i;
    if (i >= n || name[i] == u'#') return;
    ++i;
    while (i < n && name[i] != u'#') {
        QString decoded;
        bool cut = false;  // a "%00" ended the name
        while (i < n && name[i] != u'=' && name[i] != u'&' && name[i] != u'#') {
            if (name[i] == u'%' && i + 2 < n && hexDigit(name[i + 1]) >= 0 && hexDigit(name[i + 2]) >= 0) {
                const int octet = hexDigit(name[i + 1]) * 16 + hexDigit(name[i + 2]);
                if (octet == 0) cut = true;
                else if (!cut) decoded += QChar(octet);
                i += 3;
                continue;
            }
            if (!cut) decoded += name[i];
            ++i;
        }
        qsizetype start = i;
        if (i < n && name[i] == u'=') {
            start = ++i;
            while (i < n && name[i] != u'&' && name[i] != u'#') ++i;
        }
        f(decoded, start, i);
        if (i < n && name[i] == u'&') ++i;
    }
}

}  // namespace

std::vector<std::pair<qsizetype, qsizetype>> uriKeyValues(QStringView name) {
    std::vector<std::pair<qsizetype, qsizetype>> values;
    forEachUriParameter(name, [&values](const QString& decoded, qsizetype start, qsizetype end) {
        const bool isKey = decoded.compare(QLatin1String("key"), Qt::CaseInsensitive) == 0 ||
                           decoded.compare(QLatin1String("hexkey"), Qt::CaseInsensitive) == 0 ||
                           decoded.compare(QLatin1String("textkey"), Qt::CaseInsensitive) == 0;
        if (isKey) values.emplace_back(start, end);
    });
    return values;
}

QString textKeyRefusal() {
    return QStringLiteral("The file name gives its key as textkey=, which the engine cannot use: give it as key= (a "
                          "passphrase) or hexkey= (hex digits) instead.");
}

// The engine takes the first parameter of each name, by its exact name: a hexkey that is not
// empty, else a key, else a textkey.
bool uriKeyIsText(QStringView name) {
    bool hexkeySeen = false, hexkey = false, key = false, textkey = false;
    forEachUriParameter(name, [&](const QString& decoded, qsizetype start, qsizetype end) {
        if (decoded == QLatin1String("hexkey") && !hexkeySeen) {
            hexkeySeen = true;
            hexkey = end > start;
        }
        key = key || decoded == QLatin1String("key");
        textkey = textkey || decoded == QLatin1String("textkey");
    });
    return textkey && !hexkey && !key;
}

bool uriHoldsKey(QStringView name) { return !uriKeyValues(name).empty(); }

QString maskUriKeys(const QString& text) {
    QString masked = text;
    for (qsizetype at = masked.lastIndexOf(QLatin1String("file:"), -1, Qt::CaseInsensitive); at >= 0;
         at = at == 0 ? -1 : masked.lastIndexOf(QLatin1String("file:"), at - 1, Qt::CaseInsensitive)) {
        const auto values = uriKeyValues(QStringView(masked).mid(at));
        for (auto v = values.rbegin(); v != values.rend(); ++v)
            masked.replace(at + v->first, v->second - v->first, QStringLiteral("*****"));
    }
    return masked;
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

QString CipherKeys::sqlcipherLabel(int level) {
    return QStringLiteral("SQLCipher %1").arg(level > 0 ? level : 4);
}
