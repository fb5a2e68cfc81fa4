#include "platform/db/CipherKeys.h"

#include <algorithm>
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

// Calls f(decoded parameter name, value start, value end) for each parameter of the query
// that starts at the first "?" of name from offset from on, read as sqlite3ParseUri reads a
// URI's (CipherKeys.h). In a name that is no URI (uri false) "#" is a character like any other.
template <typename F>
void forEachParameter(QStringView name, qsizetype from, bool uri, F f) {
    const qsizetype n = name.size();
    const auto ends = [&](qsizetype at) { return at >= n || (uri && name[at] == u'#'); };
    qsizetype i = from;
    while (!ends(i) && name[i] != u'?') ++i;
    if (ends(i)) return;
    ++i;
    while (!ends(i)) {
        QString decoded;
        bool cut = false;  // a "%00" ended the name
        while (!ends(i) && name[i] != u'=' && name[i] != u'&') {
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
            while (!ends(i) && name[i] != u'&') ++i;
        }
        f(decoded, start, i);
        if (i < n && name[i] == u'&') ++i;
    }
}

// The parameters of a name that begins with "file:" in any case.
template <typename F>
void forEachUriParameter(QStringView name, F f) {
    if (name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) forEachParameter(name, 5, true, f);
}

bool isKeyParameter(const QString& decoded, Qt::CaseSensitivity cs) {
    return decoded.compare(QLatin1String("key"), cs) == 0 || decoded.compare(QLatin1String("hexkey"), cs) == 0 ||
           decoded.compare(QLatin1String("textkey"), cs) == 0;
}

// The path of a URI as the engine names the file: up to its query, "%HH" decoded.
QString uriPath(QStringView name) {
    QString path;
    for (qsizetype i = 5; i < name.size() && name[i] != u'?' && name[i] != u'#'; ++i) {
        if (name[i] == u'%' && i + 2 < name.size() && hexDigit(name[i + 1]) >= 0 && hexDigit(name[i + 2]) >= 0) {
            const int octet = hexDigit(name[i + 1]) * 16 + hexDigit(name[i + 2]);
            if (octet == 0) break;  // the engine ignores the rest of the path
            path += QChar(octet);
            i += 2;
        } else {
            path += name[i];
        }
    }
    return path;
}

}  // namespace

std::vector<std::pair<qsizetype, qsizetype>> uriKeyValues(QStringView name) {
    std::vector<std::pair<qsizetype, qsizetype>> values;
    forEachUriParameter(name, [&values](const QString& decoded, qsizetype start, qsizetype end) {
        if (isKeyParameter(decoded, Qt::CaseInsensitive)) values.emplace_back(start, end);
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

bool fileNameHoldsKey(QStringView path) {
    bool holds = false;
    forEachParameter(path, 0, false, [&holds](const QString& decoded, qsizetype, qsizetype) {
        holds = holds || isKeyParameter(decoded, Qt::CaseInsensitive);
    });
    return holds;
}

bool keyParameterUnread(const QString& parameter) {
    return isKeyParameter(parameter, Qt::CaseInsensitive) && !isKeyParameter(parameter, Qt::CaseSensitive);
}

// The engine reads a name as a URI only when it begins with "file:" in lower case, and takes
// its key parameters by their names in lower case.
bool uriKeyUnread(QStringView name) {
    if (!name.startsWith(QLatin1String("file:"))) return fileNameHoldsKey(name);
    bool unread = false;
    forEachParameter(name, 5, true, [&unread](const QString& decoded, qsizetype, qsizetype) {
        unread = unread || keyParameterUnread(decoded);
    });
    return unread || fileNameHoldsKey(uriPath(name));
}

QString unreadKeyRefusal() {
    return QStringLiteral("The file name holds a key (key=, hexkey= or textkey=) that the engine would not use: it "
                          "reads a name as a URI only when it begins with \"file:\" in lower case, and a key only "
                          "from a parameter named in lower case, and would make an unencrypted file instead, named "
                          "with the key when the name is no URI. Write it so, or attach the file with KEY.");
}

// As sqlite3ParseUri reads a URI into the file name and parameters it opens with.
std::optional<UriParts> readUri(QStringView name) {
    const QByteArray u = name.toUtf8();
    if (!u.startsWith("file:")) return std::nullopt;
    const qsizetype n = u.size();
    const auto at = [&](qsizetype k) { return k < n ? u[k] : '\0'; };
    const auto hex = [](char c) { return hexDigit(QChar(QLatin1Char(c))); };
    qsizetype i = 5;
    if (at(5) == '/' && at(6) == '/') {
        i = 7;
        while (at(i) != '\0' && at(i) != '/') ++i;
        if (i != 7 && u.mid(7, i - 7) != "localhost") return std::nullopt;
    }
    enum { Path, Name, Value } state = Path;
    UriParts parts;
    QByteArray* out = &parts.path;
    while (at(i) != '\0' && at(i) != '#') {
        char c = u[i++];
        if (c == '%' && hex(at(i)) >= 0 && hex(at(i + 1)) >= 0) {
            const int octet = hex(at(i)) * 16 + hex(at(i + 1));
            i += 2;
            if (octet == 0) {
                // The rest of the part is ignored.
                while (at(i) != '\0' && at(i) != '#' && (state != Path || at(i) != '?') &&
                       (state != Name || (at(i) != '=' && at(i) != '&')) && (state != Value || at(i) != '&'))
                    ++i;
                continue;
            }
            out->append(char(octet));
            continue;
        }
        if (state == Name && (c == '&' || c == '=')) {
            if (out->isEmpty()) {  // a parameter without a name, skipped whole
                while (at(i) != '\0' && at(i) != '#' && u[i - 1] != '&') ++i;
                continue;
            }
            if (c == '=') {
                state = Value;
                out = &parts.parameters.back().second;
            } else {
                parts.parameters.emplace_back();
                out = &parts.parameters.back().first;
            }
            continue;
        }
        if ((state == Path && c == '?') || (state == Value && c == '&')) {
            state = Name;
            parts.parameters.emplace_back();
            out = &parts.parameters.back().first;
            continue;
        }
        out->append(c);
    }
    if (!parts.parameters.empty() && parts.parameters.back().first.isEmpty()) parts.parameters.pop_back();
    return parts;
}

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

// The URIs' keys first, then every key parameter of a query begun at any "?" (a second
// "?", or one in a folder's name, would hide a key from a reading at the first alone), "#"
// read as a character like any other (so a URI's fragment may go with its key).
QString maskFileNameKeys(const QString& name) {
    QString masked = maskUriKeys(name);
    std::vector<std::pair<qsizetype, qsizetype>> values;
    for (qsizetype at = masked.indexOf(u'?'); at >= 0; at = masked.indexOf(u'?', at + 1))
        forEachParameter(masked, at, false, [&values](const QString& decoded, qsizetype start, qsizetype end) {
            if (isKeyParameter(decoded, Qt::CaseInsensitive)) values.emplace_back(start, end);
        });
    // A value read from a later "?" may lie within one read from an earlier one.
    std::sort(values.begin(), values.end());
    std::vector<std::pair<qsizetype, qsizetype>> merged;
    for (const auto& v : values) {
        if (merged.empty() || v.first > merged.back().second) merged.push_back(v);
        else merged.back().second = std::max(merged.back().second, v.second);
    }
    for (auto v = merged.rbegin(); v != merged.rend(); ++v)
        masked.replace(v->first, v->second - v->first, QStringLiteral("*****"));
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
