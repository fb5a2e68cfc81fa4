/*
 * Holds one result value as a kind plus an integer, a double or raw bytes, and converts it on
 * request to the type a caller wants. Text stays as UTF-8 bytes until a getter decodes it. The
 * getters that turn text into numbers share two parsers, which read a leading number, ignore what
 * follows it and give 0 when there is none. No conversion reports failure, so a caller that must
 * tell 0 from unreadable text has to look at the kind or the bytes.
 */
#include "platform/db/DatabaseField.h"

#include "platform/db/RowStore.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

int ColumnTypeCode::fromKind(SqlKind kind) {
    switch (kind) {
    case SqlKind::Null: return Null;
    case SqlKind::Integer: return Int64;
    case SqlKind::Real: return Double;
    case SqlKind::Text: return Text;
    case SqlKind::Blob: return Binary;
    }
    return Null;
}

// The order of the tests decides when several words match, as in SQLite's affinity rules:
// "VARCHAR(20)" gives Text, but "FLOATING POINT" gives Int64 because "POINT" contains "INT".
int ColumnTypeCode::fromDeclaredType(const QString& declaredType) {
    const QString t = declaredType.toUpper();
    auto has = [&](const char* w) { return t.contains(QLatin1String(w)); };
    if (has("INT")) return Int64;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return Text;
    if (has("BLOB")) return Binary;
    if (t.trimmed().isEmpty()) return Untyped;
    if (has("REAL") || has("FLOA") || has("DOUB")) return Double;
    if (has("NUM")) return Decimal;
    return Text;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Drops the fraction toward zero (-2.7 gives -2) and pins values beyond the 64-bit range to its
// ends, because casting such a double is undefined behaviour.
long long clampToInteger(double d) {
    if (std::isnan(d)) return 0;
    // The literal rounds to 2^63 as a double, one above the largest integer, so >= is needed to
    // keep 2^63 itself from the cast.
    if (d >= 9223372036854775807.0) return std::numeric_limits<long long>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<long long>::min();
    return static_cast<long long>(d);
}

}  // namespace

QString sqliteRealText(double v) {
    if (std::isnan(v)) return QString();
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    char buf[64];
    // 15 significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
    const auto r = std::to_chars(buf, buf + sizeof buf - 4, v, std::chars_format::general, 15);
    std::string s(buf, r.ptr);
    // A real must stay recognisable as one: 1 becomes "1.0", and 1e+20 becomes "1.0e+20", with the
    // point placed before the exponent.
    if (s.find('.') == std::string::npos) {
        const std::size_t e = s.find('e');
        if (e == std::string::npos) s += ".0";
        else s.insert(e, ".0");
    }
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

double sqliteTextToReal(const char* s, std::size_t n) {
    std::size_t i = 0;
    while (i < n && isBlank(s[i])) ++i;
    // from_chars accepts a leading minus but no plus, so the plus is skipped here.
    if (i < n && s[i] == '+') ++i;
    // Only digits start a number ("inf" and "nan" are texts to SQLite).
    const std::size_t d0 = (i < n && s[i] == '-') ? i + 1 : i;
    if (d0 >= n || !((s[d0] >= '0' && s[d0] <= '9') || s[d0] == '.')) return 0;
    double d = 0;
    const auto r = std::from_chars(s + i, s + n, d, std::chars_format::general);
    // from_chars leaves d unchanged when out of range, so the result is chosen from the text:
    // "1e-400" gives 0, "-1e400" gives minus infinity.
    if (r.ec == std::errc::result_out_of_range) {
        // A negative exponent underflowed (reads 0); anything else overflowed.
        const char* e = s + i;
        while (e < r.ptr && *e != 'e' && *e != 'E') ++e;
        if (e + 1 < r.ptr && e[1] == '-') return 0;
        return (i < n && s[i] == '-') ? -HUGE_VAL : HUGE_VAL;
    }
    if (r.ec != std::errc()) return 0;
    return d;
}

// Reads plain digits exactly, without passing through double, which cannot hold every integer
// above 2^53. "42abc" gives 42.
long long sqliteTextToInteger(const char* s, std::size_t n) {
    std::size_t i = 0;
    while (i < n && isBlank(s[i])) ++i;
    std::size_t j = i;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t k = j;
    while (k < n && s[k] >= '0' && s[k] <= '9') ++k;
    // A point or exponent after the digits makes the text a real: "1e3" gives 1000, "12.9" gives
    // 12. This comes before the no-digits test so that ".9e1" still gives 9.
    if (k < n && (s[k] == '.' || s[k] == 'e' || s[k] == 'E'))
        return clampToInteger(sqliteTextToReal(s, n));
    // Past this point at least one digit exists, so s[i] below is within the text.
    if (k == j) return 0;
    long long v = 0;
    const char* begin = s + (s[i] == '+' ? i + 1 : i);
    const auto r = std::from_chars(begin, s + k, v);
    // Digits beyond 64 bits stop at the nearest end of the range, matching clampToInteger.
    if (r.ec == std::errc::result_out_of_range)
        return s[i] == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    return v;
}

DatabaseField::DatabaseField(QString name, const ValueRef& v) : mName(std::move(name)) {
    switch (v.tag) {
    case ValueTag::Null: mKind = SqlKind::Null; break;
    case ValueTag::IntPos:
    case ValueTag::IntNeg:
    // The integer tags differ only in how the row stores the number; v.integer already holds the
    // value for each.
    case ValueTag::Int64: mKind = SqlKind::Integer; mInt = v.integer; break;
    case ValueTag::Real: mKind = SqlKind::Real; mReal = v.real; break;
    // A large value is shared with the store that holds it, not copied.
    case ValueTag::Text: mKind = SqlKind::Text; mBytes = v.shared ? *v.shared : QByteArray(v.data, qsizetype(v.size)); break;
    case ValueTag::Blob: mKind = SqlKind::Blob; mBytes = v.shared ? *v.shared : QByteArray(v.data, qsizetype(v.size)); break;
    case ValueTag::Large: break;  // decodeRow reads it as Text or Blob
    }
}

DatabaseField::DatabaseField(QString name, const SqlValue& v)
    : mName(std::move(name)), mKind(v.kind()), mInt(v.integer()), mReal(v.real()), mBytes(v.bytes()) {}

QString DatabaseField::StringValue() const {
    switch (mKind) {
    case SqlKind::Null: return QString();
    case SqlKind::Integer: return QString::number(mInt);
    case SqlKind::Real: return sqliteRealText(mReal);
    case SqlKind::Text:
    // A Blob is decoded as UTF-8 as well, which replaces malformed sequences; NativeValue gives
    // the bytes unchanged.
    case SqlKind::Blob: return QString::fromUtf8(mBytes);
    }
    return QString();
}

long long DatabaseField::IntegerValue() const {
    switch (mKind) {
    case SqlKind::Integer: return mInt;
    case SqlKind::Real: return clampToInteger(mReal);
    case SqlKind::Text:
    case SqlKind::Blob: return sqliteTextToInteger(mBytes.constData(), std::size_t(mBytes.size()));
    default: return 0;
    }
}

double DatabaseField::DoubleValue() const {
    switch (mKind) {
    case SqlKind::Integer: return double(mInt);
    case SqlKind::Real: return mReal;
    case SqlKind::Text:
    case SqlKind::Blob: return sqliteTextToReal(mBytes.constData(), std::size_t(mBytes.size()));
    default: return 0;
    }
}

// Text is true when it reads "true" in any case, blanks around it ignored, or starts with a
// nonzero number: "0.5" is true, "yes" is false. Null and Blob are false whatever the bytes hold.
bool DatabaseField::BooleanValue() const {
    switch (mKind) {
    case SqlKind::Integer: return mInt != 0;
    case SqlKind::Real: return mReal != 0;
    case SqlKind::Text: {
        if (QString::fromUtf8(mBytes).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        return DoubleValue() != 0;
    }
    default: return false;
    }
}

// Numbers come back as their printed text, not their binary form. Null and empty text both give
// zero bytes, so only the kind tells them apart.
QByteArray DatabaseField::NativeValue() const {
    switch (mKind) {
    case SqlKind::Null: return QByteArray();
    case SqlKind::Integer: return QByteArray::number(mInt);
    case SqlKind::Real: return sqliteRealText(mReal).toLatin1();
    default: return mBytes;
    }
}

QVariant DatabaseField::Value() const {
    switch (mKind) {
    case SqlKind::Null: return QVariant();
    case SqlKind::Integer: return QVariant(qlonglong(mInt));
    case SqlKind::Real: return QVariant(mReal);
    case SqlKind::Text: return QVariant(QString::fromUtf8(mBytes));
    case SqlKind::Blob: return QVariant(mBytes);
    }
    return QVariant();
}

SqlValue DatabaseField::ToSqlValue() const {
    switch (mKind) {
    case SqlKind::Null: return SqlValue();
    case SqlKind::Integer: return SqlValue(mInt);
    case SqlKind::Real: return SqlValue(mReal);
    // Passes the stored bytes on without a QString in between, so malformed UTF-8 is not altered
    // by decoding here.
    case SqlKind::Text: return SqlValue::text(mBytes);
    case SqlKind::Blob: return SqlValue::blob(mBytes);
    }
    return SqlValue();
}
