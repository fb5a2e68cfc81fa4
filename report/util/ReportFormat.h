#pragma once
// ReportFormat: dates and numbers as the report layer's input fields show them, German month
// names, and the separators of the regional settings (ReportRun's locale), each found once
// per run.
//
// Numbers go through a mask formatter of our own ("-", "#", "0", "," and "."): "0" a
// digit always written, "#" one written only when needed, "," anywhere in the integer part
// groups by threes with the locale's group separator, "." the locale's decimal separator.

#include <QString>
#include <QStringList>
#include <optional>

#include "report/util/ReportDate.h"

namespace ReportFormat {

QString Format_Date(const std::optional<ReportDate>& date, const QString& keyword, qint64 yearOffset);
// Whether Format_Date knows the keyword (any other gives the system's short date), and the
// keywords it knows.
bool Format_DateKnows(const QString& keyword);
QStringList Format_DateKeywords();
QString Format_DateLong(const std::optional<ReportDate>& date, bool withTime);
QString Format_DateMonth(qint64 month, bool shortName);
QString Format_DateShort(const std::optional<ReportDate>& date, bool twoDigitYear, bool twoDigitDayMonth);
QString Format_DateText(const std::optional<ReportDate>& date, bool withYear);
QString Format_Float(double value, qint64 decimals);
QString Format_Separator_Date();
QString Format_Separator_Decimal();
QString Format_Separator_Thousand();
QString Format_Separator_Time();

// The mask formatter itself.
QString FormatMask(double value, const QString& mask);
// The current moment, from ReportRun's clock.
ReportDate Now();

}  // namespace ReportFormat
