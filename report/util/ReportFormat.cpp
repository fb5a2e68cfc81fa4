/*
 * Formats numbers by a digit mask and dates by a keyword, using the locale held in ReportRun and
 * German month names. The regional separators are found by formatting a sample and looking at the
 * result, then kept in ReportRun, where an empty text means not yet found; a changed locale shows
 * in them only after they are emptied. Format_Float chooses a mask, lets FormatMask lay out the
 * digits and trims the result. Format_Date looks its keyword up in a table whose entries call the
 * other date functions.
 */
#include "report/util/ReportFormat.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "platform/Text.h"
#include "report/util/ReportRun.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportExtensions.h"
#include "report/util/ReportStrings.h"

namespace {

constexpr int kNoDateYear = 2738;

// A count of zero or less is no date, so dates before 1904 format as the empty text, as does any
// date in kNoDateYear.
bool isNoDate(const std::optional<ReportDate>& date) {
    return !date || date->TotalSeconds() <= 0 || date->Year() == kNoDateYear;
}

QString pad(qint64 v, int width) {
    return ReportStrings::FillUpString(ReportConvert::IntToAlpha(v), QStringLiteral("0"), width, false);
}

QString systemShortDate(const ReportDate& date) {
    return ReportRun::instance().locale.toString(date.date(), QLocale::ShortFormat);
}

QString systemLongTime(const ReportDate& date) {
    // The long time format names a time zone ("t"); the report layer's dates have none.
    const QLocale& locale = ReportRun::instance().locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Removing the marker leaves its blank behind, as in "HH:mm:ss ", hence the trim below.
    format.remove(u't');
    return locale.toString(date.time(), format.trimmed());
}

// The first of the candidates that occurs exactly twice in text.
QString separatorIn(const QString& text, std::initializer_list<const char*> candidates) {
    // Three fields have their separator twice: "31.12.2024" gives ".". A text such as "2024. 12.
    // 31." has three points and gives none, so the result can be empty.
    for (const char* c : candidates)
        if (ReportStrings::CountString(text, QLatin1String(c)) == 2) return QLatin1String(c);
    return QString();
}

}  // namespace

namespace ReportFormat {

ReportDate Now() { return ReportDate::fromDateTime(ReportRun::instance().now()); }

// In the mask, "0" before the point sets the least number of integer digits and a "," anywhere
// there turns grouping on; after the point, "0" is a fixed decimal and "#" one that is dropped
// when zero. A leading "-" has no effect, since the sign comes from the value. With English
// settings 1234.5 under "###,##0.00" gives "1,234.50".
QString FormatMask(double value, const QString& mask) {
    QString m = mask;
    if (m.startsWith(u'-')) m.remove(0, 1);
    const qsizetype point = m.indexOf(u'.');
    const QString intMask = point < 0 ? m : m.left(point);
    const QString fracMask = point < 0 ? QString() : m.mid(point + 1);
    const int minInt = int(intMask.count(u'0'));
    const bool grouped = intMask.contains(u',');
    const int fixedFrac = int(fracMask.count(u'0'));
    const int totalFrac = fixedFrac + int(fracMask.count(u'#'));

    // Infinities and NaN have no digits to lay out and leave in their storage form.
    if (!std::isfinite(value)) return ReportConvert::FloatToAlpha(value);
    const QString digits = Text::formatNumberC(std::fabs(value), totalFrac);
    const qsizetype dot = digits.indexOf(u'.');
    QString intDigits = dot < 0 ? digits : digits.left(dot);
    // Trailing zeros go down to the fixed decimals, and leading zeros down to minInt: 0.5 gives
    // "0.50" under "0.00" but ".5" under "#.##", and 0 under "#" gives an empty text.
    QString fracDigits = dot < 0 ? QString() : digits.mid(dot + 1);
    while (fracDigits.size() > fixedFrac && fracDigits.endsWith(u'0')) fracDigits.chop(1);
    while (intDigits.startsWith(u'0')) intDigits.remove(0, 1);
    while (intDigits.size() < minInt) intDigits.prepend(u'0');

    const QLocale& locale = ReportRun::instance().locale;
    const QString group = locale.numberOptions() & QLocale::OmitGroupSeparator ? QString() : locale.groupSeparator();
    // Working from the right keeps the positions still to come valid: 1234567 becomes "1234,567"
    // at 4, then "1,234,567" at 1.
    if (grouped && !group.isEmpty())
        for (qsizetype at = intDigits.size() - 3; at > 0; at -= 3) intDigits.insert(at, group);

    QString out = intDigits;
    if (!fracDigits.isEmpty()) out += locale.decimalPoint() + fracDigits;
    // The sign depends on the rounded digits, so -0.001 with two fixed decimals gives "0.00" and
    // not "-0.00".
    bool zero = true;
    for (const QChar c : digits)
        if (c != u'0' && c != u'.') zero = false;
    if (value < 0 && !zero) out.prepend(u'-');
    return out;
}

QString Format_Separator_Date() {
    QString& cached = ReportRun::instance().separatorDate;
    // If no candidate fits, the cache stays empty and the search runs again on the next call;
    // callers must expect an empty separator.
    if (cached.isEmpty()) cached = separatorIn(systemShortDate(Now()), {".", "/", "-"});
    return cached;
}

QString Format_Separator_Time() {
    QString& cached = ReportRun::instance().separatorTime;
    // The sample needs seconds, as "17:05" would hold the separator just once.
    if (cached.isEmpty()) cached = separatorIn(systemLongTime(Now()), {":", "-"});
    return cached;
}

QString Format_Separator_Decimal() {
    QString& cached = ReportRun::instance().separatorDecimal;
    // The sample comes out as "1.5" or "1,5", so its second character is the decimal mark.
    if (cached.isEmpty()) cached = CodePoints::mid(FormatMask(1.5, QStringLiteral("#.##")), 1, 1);
    return cached;
}

QString Format_Separator_Thousand() {
    QString& cached = ReportRun::instance().separatorThousand;
    if (cached.isEmpty()) {
        const QString t = FormatMask(1000, QStringLiteral("###,###"));
        // Five characters, as in "1,000", mean a group separator of one character. Any other
        // length, such as "1000" where the locale groups nothing, gives the apostrophe, so this
        // separator is not empty.
        cached = CodePoints::length(t) == 5 ? CodePoints::mid(t, 1, 1) : QStringLiteral("'");
    }
    return cached;
}

QString Format_DateMonth(qint64 month, bool shortName) {
    static const char16_t* const kNames[12][2] = {
        {u"Januar", u"Jan"}, {u"Februar", u"Feb"}, {u"M\u00e4rz", u"Mrz"}, {u"April", u"Apr"},
        {u"Mai", u"Mai"}, {u"Juni", u"Jun"}, {u"Juli", u"Jul"}, {u"August", u"Aug"},
        {u"September", u"Sep"}, {u"Oktober", u"Okt"}, {u"November", u"Nov"}, {u"Dezember", u"Dez"}};
    if (month < 1 || month > 12) return QString();
    return QString::fromUtf16(kNames[month - 1][shortName ? 1 : 0]);
}

QString Format_DateShort(const std::optional<ReportDate>& date, bool twoDigitYear, bool twoDigitDayMonth) {
    if (isNoDate(date)) return QString();
    const int width = twoDigitDayMonth ? 2 : 1;
    qint64 year = date->Year();
    if (twoDigitYear) {
        // 1999 becomes 99 and 2005 becomes 5, while 1900 and 2000 keep their four digits.
        if (year >= 1901 && year <= 1999) year -= 1900;
        else if (year >= 2001 && year <= 2999) year -= 2000;
    }
    QString y = ReportConvert::IntToAlpha(year);
    // Brings one digit to two and three to four: 5 becomes "05", 987 becomes "0987".
    if (y.size() == 1 || y.size() == 3) y.prepend(u'0');
    const QString sep = Format_Separator_Date();
    return pad(date->Day(), width) + sep + pad(date->Month(), width) + sep + y;
}

QString Format_DateText(const std::optional<ReportDate>& date, bool withYear) {
    if (isNoDate(date)) return QString();
    QString s = ReportConvert::IntToAlpha(date->Day()) + QStringLiteral(". ") + Format_DateMonth(date->Month(), true) + u'.';
    if (withYear) {
        qint64 year = date->Year();
        // Only years from 2001 to 2999 are shortened, unlike in Format_DateShort: 2005 gives "05",
        // but 1999 stays "1999".
        if (year >= 2001 && year <= 2999) year -= 2000;
        s += u' ' + pad(year, 2);
    }
    return s;
}

QString Format_DateLong(const std::optional<ReportDate>& date, bool withTime) {
    if (isNoDate(date)) return QString();
    QString s = ReportConvert::IntToAlpha(date->Day()) + QStringLiteral(". ") + Format_DateMonth(date->Month(), false) +
                u' ' + ReportConvert::IntToAlpha(date->Year());
    // A time of exactly midnight counts as no time and is left out.
    if (withTime && !ReportExtensions::TimeIsZero(date)) s += QStringLiteral(", ") + systemLongTime(*date);
    return s;
}

namespace {

// The date keywords, upper case, "JJ" read as "YY"; any other keyword gives the system's short
// date.
using DateFormatter = QString (*)(const ReportDate& d, qint64 yearOffset);
// One table row: a keyword, its optional alias, and a function without captures, so that a plain
// pointer holds it. Every function takes yearOffset to share one signature, but only "ALTER" uses
// it.
struct DateKeyword {
    const char16_t* keyword;
    DateFormatter format;
    const char16_t* alias = nullptr;  // another keyword for the same
};
// Keywords and aliases must be in upper case and spelled with "YY": dateKeyword rewrites its input
// that way, so an entry with "JJ" or a small letter could never match. "ALTER" subtracts calendar
// years regardless of month and day: a date in 1980 gives 44 throughout 2024, before the offset.
const DateKeyword kDateKeywords[] = {
    {u"ALTER",
     [](const ReportDate& d, qint64 offset) { return ReportConvert::IntToAlpha(Now().Year() - d.Year() + offset); }},
    {u"DM", [](const ReportDate& d, qint64) {
         return ReportConvert::IntToAlpha(d.Day()) + Format_Separator_Date() + ReportConvert::IntToAlpha(d.Month());
     }},
    {u"DMYY", [](const ReportDate& d, qint64) { return Format_DateShort(d, true, false); }},
    {u"DMYYYY", [](const ReportDate& d, qint64) { return Format_DateShort(d, false, false); }, u"SHORT"},
    {u"DDMMYYYY", [](const ReportDate& d, qint64) { return Format_DateShort(d, false, true); }},
    {u"DMMM", [](const ReportDate& d, qint64) { return Format_DateText(d, false); }},
    {u"DMMMYY", [](const ReportDate& d, qint64) { return Format_DateText(d, true); }},
    {u"DMMMMYYYY", [](const ReportDate& d, qint64) { return Format_DateLong(d, false); }},
    {u"WOCHE", [](const ReportDate& d, qint64) { return ReportConvert::IntToAlpha(d.WeekOfYear()); }},
    {u"TAG", [](const ReportDate& d, qint64) { return ReportConvert::IntToAlpha(d.Day()); }},
    {u"M", [](const ReportDate& d, qint64) { return ReportConvert::IntToAlpha(d.Month()); }},
    {u"MONAT", [](const ReportDate& d, qint64) { return Format_DateMonth(d.Month(), false); }},
    {u"YYYYMMDD",
     [](const ReportDate& d, qint64) { return pad(d.Year(), 4) + u'-' + pad(d.Month(), 2) + u'-' + pad(d.Day(), 2); },
     u"SORT"},
    {u"YYYYMMDD HHMMSS", [](const ReportDate& d, qint64) {
         return pad(d.Year(), 4) + pad(d.Month(), 2) + pad(d.Day(), 2) + u' ' + pad(d.Hour(), 2) + pad(d.Minute(), 2) +
                pad(d.Second(), 2);
     }},
    {u"MMDDYYYY",
     [](const ReportDate& d, qint64) { return pad(d.Month(), 2) + u'-' + pad(d.Day(), 2) + u'-' + pad(d.Year(), 4); }},
    {u"JAHR", [](const ReportDate& d, qint64) { return ReportConvert::IntToAlpha(d.Year()); }},
    {u"MONATJAHR", [](const ReportDate& d, qint64) {
         return Format_DateMonth(d.Month(), false) + u' ' + ReportConvert::IntToAlpha(d.Year());
     }},
};

// "dmjj" becomes "dmYY", then "DMYY". The whole keyword must match, so the order of the table does
// not matter. The pointer returned leads into the static table and is null for an unknown keyword.
const DateKeyword* dateKeyword(const QString& keyword) {
    QString k = keyword;
    k.replace(QLatin1String("JJ"), QLatin1String("YY"), Qt::CaseInsensitive);
    k = k.toUpper();
    for (const DateKeyword& known : kDateKeywords)
        if (k == QStringView(known.keyword) || (known.alias && k == QStringView(known.alias))) return &known;
    return nullptr;
}

}  // namespace

// Format_Date falls back silently on an unknown keyword; this tells a caller beforehand whether
// that would happen.
bool Format_DateKnows(const QString& keyword) { return dateKeyword(keyword) != nullptr; }

QStringList Format_DateKeywords() {
    QStringList keywords;
    for (const DateKeyword& known : kDateKeywords) {
        keywords << QString::fromUtf16(known.keyword);
        if (known.alias) keywords << QString::fromUtf16(known.alias);
    }
    return keywords;
}

QString Format_Date(const std::optional<ReportDate>& date, const QString& keyword, qint64 yearOffset) {
    // Must come before the table call, as the formatters take a plain date and the optional is
    // dereferenced for them.
    if (isNoDate(date)) return QString();
    const DateKeyword* known = dateKeyword(keyword);
    return known ? known->format(*date, yearOffset) : systemShortDate(*date);
}

// A positive decimals is a fixed number of places, a negative one the most places shown, with
// trailing zeros dropped. The values 10, 12 to 15 and 18 are codes mapped to such counts; others
// above 9 stay as they are, up to the limit of 17.
QString Format_Float(double value, qint64 decimals) {
    // Rounding before the mask is chosen lets 999.6 become 1000 and so get the grouped mask.
    // Halves go away from zero: 2.5 gives 3.
    if (decimals == 0) value = std::round(value);
    if (decimals > 9) {
        switch (decimals) {
        case 10: decimals = -1; break;
        case 12: decimals = 1; break;
        case 13: case 14: case 15: decimals = 2; break;
        case 18: decimals = 3; break;
        default: break;
        }
    }
    // Also bounds the length of the mask built from this number.
    decimals = std::clamp<qint64>(decimals, -17, 17);
    QString mask = value >= 1000 ? QStringLiteral("###,##0,000") : QStringLiteral("0");
    // With negative decimals a whole number gets no decimal part at all: 5 with -2 uses the mask
    // "0".
    const bool whole = value == std::floor(value);
    if (decimals > 0 || (decimals < 0 && !whole)) mask += u'.' + QString(int(decimals < 0 ? -decimals : decimals), u'0');
    QString text = FormatMask(value, u'-' + mask);
    const QString decimal = Format_Separator_Decimal();
    // With -3, 2.5 is laid out as "2.500" and cut to "2.5". The test for the decimal mark protects
    // whole numbers, as 100 would otherwise lose its zeros.
    if (decimals < 0 && text.contains(decimal)) text = ReportStrings::RemoveRightChars(text, QStringLiteral("0"));
    // Dropping zeros can leave a bare mark: 2.0001 with -2 goes from "2.00" to "2.", and the mark
    // must go too.
    return ReportStrings::RemoveRightChar(text, decimal, true);
}

}  // namespace ReportFormat
