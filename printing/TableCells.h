#pragma once
// TableCell: one value of a table report's row, by its kind, and the cursor a table report
// reads its rows through.
//
// A cell's kind is its value's own: NULL prints empty (never 0 or ".00"), integers in plain
// decimal, reals with two to six decimals and the user's separators ("1,234.50", ".50"),
// dates and date-times in the user's short form, booleans "true" / "false", texts trimmed.
// A picture cell holds its encoded bytes (decoded only when drawn or measured); a BLOB that
// is no picture prints "(BLOB)"; a value that could not be read prints
// "(ERROR RETRIEVING DATA)".
//
// Rows are read forward only, one at a time; nothing keeps a row once the next is read.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct TableCell {
    enum class Kind { Empty, Text, Integer, Real, Date, DateTime, Boolean, Picture, Error };
    Kind kind = Kind::Empty;
    QString text;           // Text and Error
    qint64 integer = 0;     // Integer
    double real = 0;        // Real
    QDateTime date;         // Date (time ignored) and DateTime
    bool boolean = false;   // Boolean
    QByteArray picture;     // Picture: the encoded image

    static TableCell fromText(const QString& t) { TableCell c; c.kind = Kind::Text; c.text = t; return c; }
    static TableCell fromInteger(qint64 v) { TableCell c; c.kind = Kind::Integer; c.integer = v; return c; }
    static TableCell fromReal(double v) { TableCell c; c.kind = Kind::Real; c.real = v; return c; }
    static TableCell fromBoolean(bool v) { TableCell c; c.kind = Kind::Boolean; c.boolean = v; return c; }
    static TableCell fromDate(const QDateTime& d, bool withTime);
    static TableCell fromPicture(QByteArray bytes) { TableCell c; c.kind = Kind::Picture; c.picture = std::move(bytes); return c; }
    static TableCell error(const QString& t) { TableCell c; c.kind = Kind::Error; c.text = t; return c; }
};

using TableRow = std::vector<TableCell>;

// The rows of a table report, read forward from before the first.
class TableRowCursor {
public:
    virtual ~TableRowCursor() = default;
    // The next row into `row` (one cell per field); false at the end or on failure.
    virtual bool next(TableRow& row) = 0;
    // Steps over up to n rows without converting them; answers how many it stepped.
    virtual qint64 skip(qint64 n);
    // Empty, or why the rows ended early.
    virtual QString errorMessage() const { return QString(); }
};

// Rows held in memory (a plain table report, tests).
class MemoryTableRows final : public TableRowCursor {
public:
    explicit MemoryTableRows(std::shared_ptr<const std::vector<TableRow>> rows) : mRows(std::move(rows)) {}
    bool next(TableRow& row) override;
    qint64 skip(qint64 n) override;

private:
    std::shared_ptr<const std::vector<TableRow>> mRows;
    std::size_t mNext = 0;
};

// Cell texts, as the table prints them.
namespace TableCellText {
// The text and its alignment ("left", "center", "right").
QString convert(const TableCell& cell, QString& alignment);
// A real with two to six decimals, grouped thousands, no forced leading zero, in the
// user's locale ("1,234.50", ".50", "-2.00", ".123457").
QString real(double value);
// A number in exponent form, for a column too narrow for its digits: a mantissa with two to
// six decimals in the user's locale, then "E", the sign and the exponent ("1.00E+308",
// "-1.797693E+308", "2.50E-07").
QString exponent(double value);
}  // namespace TableCellText
