/*
 * Converts typed values to the texts they are stored as, and back. Reading reports no errors: a
 * text that does not fit gives a fallback such as 0, false, black or a cleared date. Numbers go
 * through readNumberStart, which takes the number at the start of a text and ignores what follows.
 * AlphaToInt builds on it, and dates, hex pairs and the slower colour path are read through
 * AlphaToInt in turn.
 */
#include "report/util/ReportConvert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/Text.h"
#include "report/util/ReportExtensions.h"
#include "report/util/ReportStrings.h"

namespace {

// One reading of the start of a text: an integer read exactly when it has no fraction
// and no exponent, a double otherwise.
struct NumberRead {
    // Stays true when nothing could be read, so such a text counts as the integer 0.
    bool integral = true;
    qint64 integer = 0;
    double value = 0;
};

// Takes magnitude and sign apart and holds the result within qint64. A negative magnitude of 2^63
// or more gives the minimum, which is exact for 2^63 itself; smaller ones can be negated without
// overflow.
qint64 saturatedFromUnsigned(unsigned long long v, bool negative) {
    constexpr unsigned long long kMax = static_cast<unsigned long long>(std::numeric_limits<qint64>::max());
    if (!negative) return v > kMax ? std::numeric_limits<qint64>::max() : qint64(v);
    if (v > kMax) return std::numeric_limits<qint64>::min();
    return -qint64(v);
}

NumberRead readNumberStart(const QString& text) {
    NumberRead r;
    const QByteArray latin = text.toLatin1();
    const char* p = latin.constData();
    const char* end = p + latin.size();
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    // Hex is read as unsigned: "&hFF" is 255, and sixteen F digits give the largest qint64, not
    // -1. Without a digit after the prefix the result is 0.
    if (end - p >= 2 && p[0] == '&' && (p[1] == 'h' || p[1] == 'H')) {
        p += 2;
        unsigned long long v = 0;
        auto res = std::from_chars(p, end, v, 16);
        if (res.ec == std::errc::result_out_of_range) v = std::numeric_limits<unsigned long long>::max();
        else if (res.ec != std::errc()) v = 0;
        r.integer = saturatedFromUnsigned(v, false);
        r.value = double(v);
        return r;
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
    // Only digits or a point may start a number: from_chars alone would read "inf".
    if (p == end || !((*p >= '0' && *p <= '9') || *p == '.')) return r;
    const char* q = p;
    while (q != end && *q >= '0' && *q <= '9') ++q;
    const bool hasMore = q != end && (*q == '.' || *q == 'e' || *q == 'E');
    // "12abc" ends its digits at a letter and is read here as 12; "12.5" and "12e3" go on to the
    // double reading.
    if (!hasMore && q != p) {
        unsigned long long v = 0;
        auto res = std::from_chars(p, q, v);
        if (res.ec == std::errc::result_out_of_range) {
            r.integral = false;   // too long for 64 bits: read as a double
        } else {
            // From 2^63 up to 2^64 - 1 the integer is held at its limit, while value keeps the
            // approximate magnitude.
            r.integer = saturatedFromUnsigned(v, negative);
            r.value = negative ? -double(v) : double(v);
            return r;
        }
    }
    double v = 0;
    auto res = std::from_chars(p, end, v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large for a double: infinity; too small: 0 (strtod would read the C library's
        // locale, which the application sets from the user's).
        const std::string_view digits(p, size_t(res.ptr - p));
        const size_t e = digits.find_first_of("eE");
        // The search stops at res.ptr, so an "e" in text after the number is not seen. "1e-400"
        // becomes 0 and "1e400" infinity.
        const bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (res.ec != std::errc()) {
        v = 0;
    }
    r.integral = false;
    // The sign was consumed before from_chars ran, so it is put back here.
    r.value = negative ? -v : v;
    return r;
}

}  // namespace

namespace ReportConvert {

double ReadNumber(const QString& text) { return readNumberStart(text).value; }

// Cuts the fraction towards zero, so -2.7 gives -2. The limits are tested before the cast because
// converting a double outside the range of qint64 is undefined.
qint64 FloatToInt64(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; everything at or above it is held at the end.
    if (value >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
    if (value < -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(value));
}

bool AlphaToBoolean(const QString& text) {
    // The stored forms "1" and "0" are read on every drawing of every element.
    if (text.size() == 1) return text.front() == u'1';
    // Longer texts may carry white space, so " 1 " is true; an empty text ends up false.
    const QString t = text.trimmed();
    return Text::equalsIgnoreCase(t, u"true") || t == u"1" || Text::equalsIgnoreCase(t, u"ja");
}

QString BooleanToAlpha(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

namespace {

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

Color AlphaToColor(const QString& text) {
    // The usual six hex digits (every element's colours), read straight: the same channels
    // as the reading below, without the texts it makes for each.
    if (text.size() == 6) {
        int d[6];
        bool digits = true;
        // Stops at the first character that is no hex digit, so d is used only when all six
        // entries are set. "FF8000" gives 15 * 16 + 15 = 255, then 128 and 0.
        for (int i = 0; i < 6 && digits; ++i) digits = (d[i] = hexDigit(text[i].unicode())) >= 0;
        if (digits) return Color(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]);
    }
    if (CodePoints::length(text) != 6) return Color(0, 0, 0);
    // Each pair is read by itself, so one bad pair leaves the others intact: "FFxx00" gives 255,
    // 0, 0.
    auto channel = [&](int at) { return int(AlphaToInt(QStringLiteral("&h") + CodePoints::mid(text, at, 2))); };
    return Color(channel(0), channel(2), channel(4));
}

// Writes red, green and blue as two upper-case hex digits each, the six-digit form AlphaToColor
// reads straight.
QString ColorToAlpha(const Color& color) {
    auto hex = [](int v) { return ReportStrings::FillUpString(QString::number(v, 16).toUpper(), QStringLiteral("0"), 2, false); };
    return hex(color.red) + hex(color.green) + hex(color.blue);
}

ReportDate AlphaToDateTime(const QString& text) {
    ReportDate d;
    ReportExtensions::Clear(d);
    // Too short for year, month and day: the cleared date is the answer.
    if (CodePoints::length(text) < 8) return d;
    auto field = [&](int at, int count) { return AlphaToInt(CodePoints::mid(text, at, count)); };
    d.SetYear(field(0, 4));
    d.SetMonth(field(4, 2));
    d.SetDay(field(6, 2));
    if (CodePoints::length(text) > 8) {
        // Position 8 holds the blank that DateTimeToAlpha writes; it is skipped without being
        // checked.
        d.SetHour(field(9, 2));
        d.SetMinute(field(11, 2));
        d.SetSecond(field(13, 2));
    }
    return d;
}

QString DateTimeToAlpha(const std::optional<ReportDate>& date) {
    if (!date || date->TotalSeconds() <= 0) return QString();
    auto pad = [](qint64 v, int width) { return ReportStrings::FillUpString(IntToAlpha(v), QStringLiteral("0"), width, false); };
    QString s = pad(date->Year(), 4) + pad(date->Month(), 2) + pad(date->Day(), 2);
    // A zero time is left out, which AlphaToDateTime accepts as a text of eight characters.
    if (ReportExtensions::TimeIsZero(*date)) return s;
    return s + u' ' + pad(date->Hour(), 2) + pad(date->Minute(), 2) + pad(date->Second(), 2);
}

double AlphaToFloat(const QString& text) {
    if (text.isEmpty()) return 0;
    return ReadNumber(text);
}

QString FloatToAlpha(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return Text::formatNumberC(value);
    if (value == std::floor(value)) {
        // The upper bound is strict because 2^63 itself does not fit qint64. Whole values lose
        // their point here: 3.0 is written "3".
        if (value >= -9223372036854775808.0 && value < 9223372036854775808.0) return IntToAlpha(qint64(value));
        // Integral beyond 64 bits: every digit, still no point and no exponent.
        return Text::formatNumberC(value, 0);
    }
    return Text::formatNumberC(value);
}

qint64 AlphaToInt(const QString& text) {
    if (text.isEmpty()) return 0;
    const NumberRead r = readNumberStart(text);
    // An integer is returned without passing through a double, so 9007199254740993 keeps its last
    // digit. "12.9" gives 12 and "-12.9" gives -12.
    return r.integral ? r.integer : FloatToInt64(r.value);
}

QString IntToAlpha(qint64 value) { return QString::number(value); }

QString BinaryToHexString(const QString& text, bool blanks) {
    QString out;
    // Works by code point, not by UTF-16 unit: "AB" gives "4142", or "41 42" with blanks. A code
    // above FF takes more than two digits.
    for (const uint code : text.toUcs4()) {
        out += ReportStrings::FillUpString(QString::number(code, 16).toUpper(), QStringLiteral("0"), 2, false);
        if (blanks) out += u' ';
    }
    return blanks ? ReportStrings::TrimRight(out) : out;
}

QString HexStringToBinary(const QString& text) {
    QString t = text;
    t.remove(u' ');
    const QList<uint> codes = t.toUcs4();
    QString out;
    for (qsizetype i = 0; i < codes.size(); i += 2) {
        // An odd last digit forms a pair of its own: "414" gives the codes 41 and 4 in hex.
        const QString pair = QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()) + i, std::min<qsizetype>(2, codes.size() - i));
        CodePoints::append(out, char32_t(AlphaToInt(QStringLiteral("&h") + pair)));
    }
    return out;
}

}  // namespace ReportConvert
