/*
 * Turns typed cells into the text and alignment a table prints, and steps through rows held in
 * memory. convert chooses by the cell's kind and sends reals through real; exponent stands apart,
 * for a caller that finds the plain digits too wide. Both number formatters take their digits from
 * the C locale, where the point is known to be a full stop, and put in the user's separators
 * afterwards.
 */
#include "printing/TableCells.h"

#include <QLocale>
#include <cmath>

TableCell TableCell::fromDate(const QDateTime& d, bool withTime) {
    TableCell c;
    c.kind = withTime ? Kind::DateTime : Kind::Date;
    c.date = d;
    return c;
}

// Reads each row and drops it, for cursors with no cheaper way. Fewer than n means that next
// answered false.
qint64 TableRowCursor::skip(qint64 n) {
    TableRow row;
    qint64 done = 0;
    while (done < n && next(row)) ++done;
    return done;
}

bool MemoryTableRows::next(TableRow& row) {
    if (!mRows || mNext >= mRows->size()) return false;
    row = (*mRows)[mNext++];
    return true;
}

qint64 MemoryTableRows::skip(qint64 n) {
    if (!mRows || n <= 0) return 0;
    // mNext never passes the size, so the unsigned difference cannot wrap. With 10 rows and mNext
    // at 8, skip(5) answers 2.
    const qint64 left = qint64(mRows->size() - mNext);
    const qint64 done = std::min(n, left);
    mNext += std::size_t(done);
    return done;
}

namespace TableCellText {

QString real(double value) {
    const QLocale locale;
    if (!std::isfinite(value)) return locale.toString(value);
    // Rounded to six decimals first, so 0.1234567 prints .123457.
    if (std::fabs(value) < 1e15) value = std::round(value * 1e6) / 1e6;
    // Taken after the rounding: -0.0000001 has become a negative zero, which is not below 0, and
    // prints .00 without a minus.
    const bool negative = value < 0;
    // Digits in the C locale, then the user's separators put in.
    const QString digits = QString::number(std::fabs(value), 'f', 6);
    const qsizetype point = digits.indexOf(u'.');
    QString whole = digits.left(point);
    QString fraction = digits.mid(point + 1);
    while (fraction.size() > 2 && fraction.endsWith(u'0')) fraction.chop(1);
    if (whole == QLatin1String("0")) whole.clear();
    const QString group = locale.groupSeparator();
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes in where a multiple of three digits is left: 1234567 gets one before
        // index 1 (6 left) and one before index 4 (3 left).
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += group;
        grouped += whole.at(i);
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + locale.decimalPoint() + fraction;
}

QString exponent(double value) {
    const QLocale locale;
    if (!std::isfinite(value)) return locale.toString(value);
    // Digits in the C locale ("-1.797693E+308"), then the user's decimal point put in.
    const QString digits = QString::number(value, 'E', 6);
    const qsizetype e = digits.indexOf(u'E');
    const qsizetype point = digits.indexOf(u'.');
    if (e < 0 || point < 0 || point > e) return digits;
    QString fraction = digits.mid(point + 1, e - point - 1);
    while (fraction.size() > 2 && fraction.endsWith(u'0')) fraction.chop(1);
    // mid(e) keeps the E, the sign and the exponent: 1e20 gives 1.000000E+20, and its fraction cut
    // to two digits makes 1.00E+20.
    return digits.left(point) + locale.decimalPoint() + fraction + digits.mid(e);
}

QString convert(const TableCell& cell, QString& alignment) {
    alignment = QStringLiteral("left");
    switch (cell.kind) {
    case TableCell::Kind::Empty:
    case TableCell::Kind::Picture:
        return QString();
    case TableCell::Kind::Date:
        alignment = QStringLiteral("center");
        return QLocale().toString(cell.date.date(), QLocale::ShortFormat);
    case TableCell::Kind::DateTime:
        alignment = QStringLiteral("center");
        return QLocale().toString(cell.date, QLocale::ShortFormat);
    case TableCell::Kind::Boolean:
        alignment = QStringLiteral("center");
        return cell.boolean ? QStringLiteral("true") : QStringLiteral("false");
    case TableCell::Kind::Real:
        alignment = QStringLiteral("right");
        return real(cell.real);
    case TableCell::Kind::Integer:
        alignment = QStringLiteral("right");
        return QString::number(cell.integer);
    case TableCell::Kind::Text:
        return cell.text.trimmed();
    case TableCell::Kind::Error:
        return cell.text;
    }
    return QString();
}

}  // namespace TableCellText
