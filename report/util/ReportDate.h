#pragma once
// The report layer's date: a local time without zone, counted in whole seconds from
// 1904-01-01 00:00:00, 86,400 seconds a day (no leap seconds, no daylight saving).
//
// Total seconds 0 is the cleared date, the report layer's mark for "no date". Fields are
// set one at a time and normalised as a calendar would: month 13 is January of the next
// year, day 0 the last day of the month before, hour 24 the next day. Years stay within
// 1 to 9999; a date set outside is held at the nearest end.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>

class ReportDate {
public:
    ReportDate() = default;   // the cleared date, 1904-01-01 00:00:00
    static ReportDate fromFields(qint64 year, qint64 month, qint64 day, qint64 hour = 0, qint64 minute = 0, qint64 second = 0);
    static ReportDate fromDateTime(const QDateTime& dt);   // its local date and time

    qint64 TotalSeconds() const { return mSeconds; }
    void SetTotalSeconds(qint64 seconds);

    int Year() const { return date().year(); }
    int Month() const { return date().month(); }
    int Day() const { return date().day(); }
    int Hour() const;
    int Minute() const;
    int Second() const;
    // ISO 8601 week of the year.
    int WeekOfYear() const { return date().weekNumber(); }

    void SetYear(qint64 v);
    void SetMonth(qint64 v);
    void SetDay(qint64 v);
    void SetHour(qint64 v);
    void SetMinute(qint64 v);
    void SetSecond(qint64 v);

    QDate date() const;
    QTime time() const;
    QDateTime toDateTime() const { return QDateTime(date(), time()); }

    friend bool operator==(const ReportDate& a, const ReportDate& b) { return a.mSeconds == b.mSeconds; }

    static qint64 minSeconds();   // 0001-01-01 00:00:00
    static qint64 maxSeconds();   // 9999-12-31 23:59:59

private:
    void compose(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute, qint64 second);
    qint64 mSeconds = 0;
};
