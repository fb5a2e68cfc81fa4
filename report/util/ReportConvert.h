#pragma once
// ReportConvert: the storage forms in which the report layer keeps typed values as texts, and
// the reading of numbers and dates as a user types them.
//
// Storage forms are a file format and never depend on the regional settings:
//   Boolean "1" / "0"; colour "RRGGBB" (upper-case hex); date "YYYYMMDD" or
//   "YYYYMMDD HHMMSS", the empty text for no date; integers in plain decimal digits;
//   doubles with "." as decimal mark, the shortest text that reads back exactly.
// Readers never fail: what they cannot read gives 0, false, black or the cleared date.
// No NaN, infinity or value beyond 64 bits is ever cast to an integer: such values are
// held at the nearest end of the range (NaN reads as 0).
//
// The parsing of typed input (StrToFloat, StrToInt, StrToDateTime, StrIsZero) follows the
// regional settings of ReportRun.

#include <QString>
#include <optional>

#include "platform/Color.h"
#include "report/util/ReportDate.h"

namespace ReportConvert {

// ---- storage forms -------------------------------------------------------------------
bool AlphaToBoolean(const QString& text);
QString BooleanToAlpha(bool value);
Color AlphaToColor(const QString& text);
QString ColorToAlpha(const Color& color);
ReportDate AlphaToDateTime(const QString& text);
QString DateTimeToAlpha(const std::optional<ReportDate>& date);
double AlphaToFloat(const QString& text);
QString FloatToAlpha(double value);
qint64 AlphaToInt(const QString& text);
QString IntToAlpha(qint64 value);
QString BinaryToHexString(const QString& text, bool blanks);
QString HexStringToBinary(const QString& text);

// The locale-free number reading behind the readers: the number at the start of the text
// (after blanks), decimal with "." and an optional exponent, or hexadecimal after "&h";
// 0 when the text starts with no number. Beyond the double range: +-infinity.
double ReadNumber(const QString& text);
// A double cut toward zero into 64 bits: NaN gives 0, values beyond the range its ends.
qint64 FloatToInt64(double value);

// ---- typed input (regional settings) ----------------------------------------------------
bool StrIsZero(const QString& text);
ReportDate StrToDateTime(const QString& text);
double StrToFloat(const QString& text);
qint64 StrToInt(const QString& text, qint64 defaultValue);

}  // namespace ReportConvert
