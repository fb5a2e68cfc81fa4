/*
 * Converts between calendar fields and one signed count of seconds, with Qt's Julian day numbers
 * as the bridge. The field setters read the other five fields back from the count, replace one and
 * pass all six to compose, which normalises them and stores the sum through SetTotalSeconds, where
 * the range is held. Since the date is normalised after every call, the order of setter calls
 * matters: on 31 January 2023, SetMonth(2) gives 3 March before a later SetDay can act.
 */
#include "report/util/ReportDate.h"

#include <algorithm>

namespace {

constexpr qint64 kDaySeconds = 86400;

qint64 originJulianDay() { return QDate(1904, 1, 1).toJulianDay(); }

// Rounds toward minus infinity, where C++ division cuts toward zero. Seconds before 1904 thus fall
// in their own day: -1 over 86400 gives -1, the last day of 1903, not 0.
qint64 floorDivide(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

qint64 ReportDate::minSeconds() {
    return (QDate(1, 1, 1).toJulianDay() - originJulianDay()) * kDaySeconds;
}

qint64 ReportDate::maxSeconds() {
    return (QDate(9999, 12, 31).toJulianDay() - originJulianDay()) * kDaySeconds + kDaySeconds - 1;
}

void ReportDate::SetTotalSeconds(qint64 seconds) {
    mSeconds = std::clamp(seconds, minSeconds(), maxSeconds());
}

ReportDate ReportDate::fromFields(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute, qint64 second) {
    ReportDate d;
    d.compose(year, month, day, hour, minute, second);
    return d;
}

ReportDate ReportDate::fromDateTime(const QDateTime& dt) {
    const QDate day = dt.date();
    const QTime t = dt.time();
    return fromFields(day.year(), day.month(), day.day(), t.hour(), t.minute(), t.second());
}

QDate ReportDate::date() const {
    return QDate::fromJulianDay(originJulianDay() + floorDivide(mSeconds, kDaySeconds));
}

QTime ReportDate::time() const {
    // The floored remainder lies in 0 to 86399 for negative counts too: -1 becomes 86399, which
    // reads as 23:59:59.
    const qint64 s = mSeconds - floorDivide(mSeconds, kDaySeconds) * kDaySeconds;
    return QTime(0, 0).addSecs(int(s));
}

int ReportDate::Hour() const { return time().hour(); }
int ReportDate::Minute() const { return time().minute(); }
int ReportDate::Second() const { return time().second(); }

void ReportDate::compose(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute, qint64 second) {
    // Fields come from 64-bit texts; bound them where no sum below can overflow.
    constexpr qint64 kBound = qint64(1) << 40;
    year = std::clamp(year, -kBound, kBound);
    month = std::clamp(month, -kBound, kBound);
    day = std::clamp(day, -kBound, kBound);
    // Months roll into years first, so that day and time then count from a real month.
    year += floorDivide(month - 1, 12);
    // Month 13 gives 1 with the year raised by one; month 0 gives 12 with the year lowered by one.
    month = month - 1 - floorDivide(month - 1, 12) * 12 + 1;
    if (year < 1) {
        SetTotalSeconds(minSeconds());
        return;
    }
    if (year > 9999) {
        SetTotalSeconds(maxSeconds());
        return;
    }
    // The day is added as an offset from the first of the month, so day 0 or day 31 in February
    // never has to be a valid QDate.
    const qint64 days = QDate(int(year), int(month), 1).toJulianDay() - originJulianDay() + (day - 1);
    auto part = [&](qint64 v, qint64 unit) { return std::clamp(v, -kBound, kBound) * unit; };
    SetTotalSeconds(part(days, kDaySeconds) + part(hour, 3600) + part(minute, 60) + part(second, 1));
}

void ReportDate::SetYear(qint64 v) { compose(v, Month(), Day(), Hour(), Minute(), Second()); }
void ReportDate::SetMonth(qint64 v) { compose(Year(), v, Day(), Hour(), Minute(), Second()); }
void ReportDate::SetDay(qint64 v) { compose(Year(), Month(), v, Hour(), Minute(), Second()); }
void ReportDate::SetHour(qint64 v) { compose(Year(), Month(), Day(), v, Minute(), Second()); }
void ReportDate::SetMinute(qint64 v) { compose(Year(), Month(), Day(), Hour(), v, Second()); }
void ReportDate::SetSecond(qint64 v) { compose(Year(), Month(), Day(), Hour(), Minute(), v); }
