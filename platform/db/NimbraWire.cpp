#include "platform/db/NimbraWire.h"

#include "platform/db/RowStore.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <cmath>
#include <limits>

namespace NimbraWire {

// ---- frames -------------------------------------------------------------------------------

bool encodeFrame(const QJsonObject& message, QByteArray& out) {
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (body.size() > kMaxMessage) return false;
    const quint32 n = quint32(body.size());
    out.clear();
    out.reserve(body.size() + 4);
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    out.append(body);
    return true;
}

FrameReader::Result FrameReader::next(QJsonObject& message) {
    if (!mWhy.isEmpty()) return Result::Bad;
    if (mBuffer.size() < 4) return Result::NeedMore;
    const auto* h = reinterpret_cast<const unsigned char*>(mBuffer.constData());
    const qint64 n = (qint64(h[0]) << 24) | (qint64(h[1]) << 16) | (qint64(h[2]) << 8) | qint64(h[3]);
    if (n == 0 || n > kMaxMessage) {
        mWhy = n == 0 ? QStringLiteral("an empty message") : QStringLiteral("a message of %1 bytes, over the limit of 64 MB").arg(n);
        return Result::Bad;
    }
    if (mBuffer.size() < n + 4) return Result::NeedMore;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(mBuffer.constData() + 4, qsizetype(n)), &error);
    mBuffer.remove(0, qsizetype(n + 4));
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        mWhy = QStringLiteral("a message that is not a JSON object");
        return Result::Bad;
    }
    message = doc.object();
    return Result::Message;
}

// ---- values -------------------------------------------------------------------------------

namespace {
const QString kReal = QStringLiteral("r");
const QString kBlob = QStringLiteral("b");

bool wholeNumber(const QJsonValue& v, qint64& out) {
    if (!v.isDouble()) return false;
    out = v.toInteger(0);
    return out == v.toInteger(1);  // the fallback was not used: a whole number in range
}

bool realOf(const QJsonValue& v, double& out) {
    if (v.isDouble()) {
        out = v.toDouble();
        return true;
    }
    const QString s = v.toString();
    if (s == QLatin1String("Infinity")) out = std::numeric_limits<double>::infinity();
    else if (s == QLatin1String("-Infinity")) out = -std::numeric_limits<double>::infinity();
    else if (s == QLatin1String("NaN")) out = std::numeric_limits<double>::quiet_NaN();
    else return false;
    return true;
}

bool blobOf(const QJsonValue& v, QByteArray& out) {
    if (!v.isString()) return false;
    auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return false;
    out = std::move(*decoded);
    return true;
}

// The one member of a tagged value ({"r": ...} or {"b": ...}); false for anything else.
bool tagged(const QJsonValue& json, QString& tag, QJsonValue& inner) {
    if (!json.isObject()) return false;
    const QJsonObject o = json.toObject();
    if (o.size() != 1) return false;
    tag = o.begin().key();
    inner = o.begin().value();
    return true;
}
}  // namespace

QJsonValue encodeValue(const SqlValue& value) {
    switch (value.kind()) {
    case SqlKind::Null: return QJsonValue::Null;
    case SqlKind::Integer: return QJsonValue(qint64(value.integer()));
    case SqlKind::Real: {
        const double d = value.real();
        QJsonValue inner(d);
        if (std::isnan(d)) inner = QStringLiteral("NaN");
        else if (std::isinf(d)) inner = d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
        return QJsonObject{{kReal, inner}};
    }
    case SqlKind::Text: return QString::fromUtf8(value.bytes());
    case SqlKind::Blob: return QJsonObject{{kBlob, QString::fromLatin1(value.bytes().toBase64())}};
    }
    return QJsonValue::Null;
}

QJsonArray encodeValues(const SqlParams& values) {
    QJsonArray a;
    for (const SqlValue& v : values) a.append(encodeValue(v));
    return a;
}

bool decodeValue(const QJsonValue& json, SqlValue& out) {
    qint64 i = 0;
    QString tag;
    QJsonValue inner;
    if (json.isNull()) out = SqlValue();
    else if (json.isString()) out = SqlValue(json.toString());
    else if (wholeNumber(json, i)) out = SqlValue(static_cast<long long>(i));
    else if (!tagged(json, tag, inner)) return false;
    else if (tag == kReal) {
        double d = 0;
        if (!realOf(inner, d)) return false;
        out = SqlValue(d);
    } else if (tag == kBlob) {
        QByteArray b;
        if (!blobOf(inner, b)) return false;
        out = SqlValue::blob(std::move(b));
    } else {
        return false;
    }
    return true;
}

bool decodeValues(const QJsonValue& json, SqlParams& out) {
    out.clear();
    if (json.isUndefined()) return true;
    if (!json.isArray()) return false;
    const QJsonArray a = json.toArray();
    out.resize(std::size_t(a.size()));
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!decodeValue(a[i], out[std::size_t(i)])) return false;
    return true;
}

bool putValue(const QJsonValue& json, RowStore& out) {
    SqlValue value;
    if (!decodeValue(json, value)) return false;
    out.put(value);
    return true;
}

QJsonArray encodeColumns(const std::vector<Column>& columns) {
    QJsonArray a;
    for (const Column& c : columns)
        a.append(QJsonObject{{QStringLiteral("name"), c.name},
                             {QStringLiteral("type"), c.declaredType},
                             {QStringLiteral("table"), c.table}});
    return a;
}

bool decodeColumns(const QJsonValue& json, std::vector<Column>& out) {
    out.clear();
    if (!json.isArray()) return false;
    for (const QJsonValue& v : json.toArray()) {
        const QJsonObject o = v.toObject();
        if (!o.value(QLatin1String("name")).isString()) return false;
        out.push_back({o.value(QLatin1String("name")).toString(), o.value(QLatin1String("type")).toString(),
                       o.value(QLatin1String("table")).toString()});
    }
    return true;
}

// ---- messages -----------------------------------------------------------------------------

QJsonObject errorReply(qint64 id, int code, const QString& message) {
    return {{QStringLiteral("type"), QStringLiteral("error")},
            {QStringLiteral("id"), id},
            {QStringLiteral("code"), code},
            {QStringLiteral("message"), message}};
}

qint64 integerOf(const QJsonObject& message, const char* key, qint64 fallback) {
    qint64 v = 0;
    return wholeNumber(message.value(QLatin1String(key)), v) ? v : fallback;
}

// ---- login --------------------------------------------------------------------------------

QByteArray loginProof(const QString& password, const QByteArray& nonce, const QString& user) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toUtf8());
    mac.addData(nonce);
    mac.addData(user.toUtf8());
    return mac.result();
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace NimbraWire
