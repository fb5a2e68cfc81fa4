// Reading numbers and dates as a user types them: the regional separators of ReportFormat,
// German month names, two-digit years, grade ranges ("2-3") and marked numbers ("(7)",
// "7*"). Nothing here fails: unreadable text gives 0, the default or the cleared date.

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QTime>

#include "platform/Text.h"
#include "report/util/ReportRun.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportExtensions.h"
#include "report/util/ReportFormat.h"
#include "report/util/ReportStrings.h"

namespace {

QString withoutParentheses(const QString& text) {
    if (text.size() >= 2 && text.startsWith(u'(') && text.endsWith(u')')) return text.mid(1, text.size() - 2);
    return text;
}

// Day, month and year positions (0, 1, 2) in the locale's short date format.
void regionalDateOrder(int& dayAt, int& monthAt, int& yearAt) {
    const QString format = ReportRun::instance().locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = format.indexOf(u'd'), m = format.indexOf(u'M'), y = format.indexOf(u'y');
    if (d < 0 || m < 0 || y < 0) {
        dayAt = 0, monthAt = 1, yearAt = 2;
        return;
    }
    dayAt = int((d > m) + (d > y));
    monthAt = int((m > d) + (m > y));
    yearAt = int((y > d) + (y > m));
}

bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A time of day after the date: hours and minutes, optionally seconds, at the time
// separator (":" where the system shows none), optionally followed by the locale's AM or PM
// marker, which takes hours 1 to 12.
bool readTimeOfDay(const QStringList& words, int& hour, int& minute, int& second) {
    if (words.isEmpty() || words.size() > 2) return false;
    QString sep = ReportFormat::Format_Separator_Time();
    if (sep.isEmpty()) sep = QStringLiteral(":");
    const QStringList fields = words[0].split(sep);
    if (fields.size() < 2 || fields.size() > 3) return false;
    for (const QString& f : fields)
        if (!allDigits(f) || f.size() > 2) return false;
    hour = fields[0].toInt();
    minute = fields[1].toInt();
    second = fields.size() == 3 ? fields[2].toInt() : 0;
    if (words.size() == 2) {
        const QLocale& locale = ReportRun::instance().locale;
        const bool am = words[1].compare(locale.amText(), Qt::CaseInsensitive) == 0;
        const bool pm = words[1].compare(locale.pmText(), Qt::CaseInsensitive) == 0;
        if ((!am && !pm) || hour < 1 || hour > 12) return false;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    return QTime::isValid(hour, minute, second);
}

// The platform's date reading: three fields at the date separator in the regional order,
// and after a blank, the time of day. Anything else after the date does not read.
bool readRegionalDate(const QString& text, ReportDate& out) {
    const QString sep = ReportFormat::Format_Separator_Date();
    if (sep.isEmpty()) return false;
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return false;
    const QStringList fields = words[0].split(sep);
    if (fields.size() != 3) return false;
    for (const QString& f : fields)
        if (!allDigits(f) || f.size() > 9) return false;
    int dayAt, monthAt, yearAt;
    regionalDateOrder(dayAt, monthAt, yearAt);
    const int year = fields[yearAt].toInt(), month = fields[monthAt].toInt(), day = fields[dayAt].toInt();
    if (year < 1 || year > 9999 || !QDate(year, month, day).isValid()) return false;
    int hour = 0, minute = 0, second = 0;
    if (words.size() > 1 && !readTimeOfDay(words.mid(1), hour, minute, second)) return false;
    out = ReportDate::fromFields(year, month, day, hour, minute, second);
    return true;
}

}  // namespace

namespace ReportConvert {

bool StrIsZero(const QString& text) {
    if (text.isEmpty()) return false;
    const QString t = withoutParentheses(text);
    for (const char* zero : {"0", "0.0", "0.00", "0.000", "0,0", "0,00", "0,000"})
        if (t == QLatin1String(zero)) return true;
    return false;
}

qint64 StrToInt(const QString& text, qint64 defaultValue) {
    QString t = text.trimmed();
    if (t.isEmpty()) return defaultValue;
    const QString thousand = ReportFormat::Format_Separator_Thousand();
    if (!thousand.isEmpty()) t.remove(thousand);
    return AlphaToInt(t);
}

double StrToFloat(const QString& text) {
    const QString decimal = ReportFormat::Format_Separator_Decimal();
    const QString thousand = ReportFormat::Format_Separator_Thousand();
    const QString dateSep = ReportFormat::Format_Separator_Date();
    QString t = text;
    static const char* const kRanges[][2] = {{"1-2", "1.5"}, {"2-3", "2.5"}, {"3-4", "3.5"}, {"4-5", "4.5"}, {"5-6", "5.5"}};
    for (const auto& r : kRanges)
        if (t == QLatin1String(r[0])) t = QLatin1String(r[1]);
    if (decimal != u"," && thousand != u",") {
        const qsizetype comma = t.indexOf(u',');
        if (comma >= 0) t.replace(comma, 1, decimal);
    }
    t = withoutParentheses(t);
    if (t.endsWith(u'*')) t.chop(1);
    if (decimal != u"." && t.contains(u'.') && !t.contains(decimal) && (thousand != u"." || CodePoints::length(t) <= 4)) {
        const qsizetype point = t.indexOf(u'.');
        t.replace(point, 1, decimal);
    }
    if (!dateSep.isEmpty() && CodePoints::length(t) >= 6 && ReportStrings::CountString(t, dateSep) >= 2) return 0;
    // The regional reading: group separators dropped, the decimal separator read as ".".
    t = t.trimmed();
    if (!thousand.isEmpty() && thousand != decimal) t.remove(thousand);
    if (decimal != u".") {
        t.replace(u'.', u'\x01');   // a point that is no decimal separator ends the number
        t.replace(decimal, QStringLiteral("."));
    }
    return ReadNumber(t);
}

ReportDate StrToDateTime(const QString& text) {
    const ReportDate now = ReportFormat::Now();
    ReportDate cleared = now;
    ReportExtensions::Clear(cleared);
    QString t = text.trimmed();
    if (t.isEmpty()) return cleared;
    const QString dateSep = ReportFormat::Format_Separator_Date();
    const QString timeSep = ReportFormat::Format_Separator_Time();

    // German month names in the second word: "1. März 2024" -> "1.3.2024".
    const qsizetype blank = t.indexOf(u' ');
    const qsizetype timeAt = timeSep.isEmpty() ? -1 : t.indexOf(timeSep);
    if (blank >= 0 && (timeAt < 0 || timeAt < blank)) {
        QString word = t.section(u' ', 1, 1).trimmed();
        if (!dateSep.isEmpty()) word.remove(dateSep);
        word = word.toLower();
        if (AlphaToInt(word) == 0) {
            static const char16_t* const kMonths[] = {u"jan", u"feb", u"m\u00e4r", u"apr", u"mai", u"jun",
                                                      u"jul", u"aug", u"sep", u"okt", u"nov", u"dez"};
            for (int m = 0; m < 12; ++m) {
                if (word.contains(QString::fromUtf16(kMonths[m]))) {
                    word = IntToAlpha(m + 1);
                    break;
                }
            }
            t = ReportStrings::NthFieldWrite(t, word + dateSep, 2, QStringLiteral(" "));
            t.remove(u' ');
        }
    }

    // Short texts are completed with the current month and year (day-month-year order).
    if (CodePoints::length(t) <= 8 && !dateSep.isEmpty()) {
        QStringList fields = t.split(dateSep);
        while (fields.size() < 3) fields.append(QString());
        fields = fields.mid(0, 3);
        if (fields[1].isEmpty()) fields[1] = IntToAlpha(now.Month());
        if (fields[2].isEmpty()) {
            fields[2] = IntToAlpha(now.Year());
        } else {
            qint64 year = StrToInt(fields[2], 0);
            if (year >= 50 && year <= 99) year += 1900;
            else if ((year >= 1 && year <= 49) || (year >= 100 && year <= 999)) year += 2000;
            fields[2] = IntToAlpha(year);
        }
        t = fields.join(dateSep);
    }

    ReportDate read;
    return readRegionalDate(t, read) ? read : cleared;
}

}  // namespace ReportConvert
