#pragma once
// CSVParser: reads a delimited text file byte by byte and hands it to its owner one row at
// a time, through three events raised synchronously inside parse(). It knows no database
// and no text encoding: fields are byte strings, exactly the bytes between the separators
// (quotes and escape strings taken out), and the receiver decides how to read them.
//
// Scanner states: start-of-field, unquoted, quoted, after-enclosure (an enclosure met in a
// quoted field: a second one stands for one, a separator or line end closes the field, any
// other byte goes back into the quoted text) and broken field (a stray enclosure in an
// unquoted field: the field is reported and skipped up to the next separator or line end).
// Line ends are CR, LF and CR LF; a line break inside a quoted field belongs to the field,
// and line numbers count rows, not physical lines. A UTF-8 byte-order mark at the start is
// skipped.
//
// The end of the input delivers the pending row once any field of it has started: a field
// already added, text in the current field, or a field opened by an enclosure (so «x,""»
// gives x and an empty field). A quoted field still open at the end is the unterminated
// quote error, and its row is not delivered.
//
// Settings: only the first byte of fieldSeparator and fieldEnclosure counts; an empty
// setting matches no byte (no separator: one field per line; no enclosure: no quoting).
// FieldsEscapedBy is used whole and matched byte for byte: a doubled escape string stands
// for one, a single one is dropped, in the finished field text.
//
// maxLines limits the rows let through (-1: no limit; the header line does not count when
// treatFirstLineAsHeaders is on); the first row beyond it ends the parse, and a handler may
// lower it to stop after the current row. With maxLines exactly 1 the input counts as ended
// after its first 10240 bytes, which bounds the one-line preview of a file without line
// ends. Otherwise memory is bounded by the longest row: the file is read in blocks.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class QIODevice;

class CSVParser {
public:
    using Row = QList<QByteArray>;

    virtual ~CSVParser() = default;

    // The fields of the row being built; handed to headers and newLine, and emptied as soon
    // as the handler returns (a handler that keeps the values copies them).
    Row currentRow;
    QString fieldEnclosure = QStringLiteral("\"");
    QString fieldSeparator = QStringLiteral(",");
    QString FieldsEscapedBy;
    qint64 maxLines = -1;
    bool treatFirstLineAsHeaders = false;

    // Events. An event without a handler is skipped (handleLine still lets the line through).
    std::function<void(qint64 line, qint64 field, const QString& message)> csvError;
    std::function<void(qint64 line, const Row& fields)> headers;
    std::function<void(qint64 line, const Row& fields)> newLine;

    // Lets the line through (raising headers or newLine) or declines it (maxLines).
    virtual bool handleLine(qint64 line, Row& fields);
    // Applies the escape rules to one field's text and appends it to currentRow. The text
    // may be taken as it is: it is left empty (holding a spare buffer to fill again).
    virtual void newField(QByteArray& text);
    // Reads the file; every event is raised before it returns.
    virtual void parse(const QString& file);
    // The same over an open device, read from its current position (tests, pipes).
    void parse(QIODevice& input);

    // The byte limit of the one-line preview (maxLines == 1).
    static constexpr qint64 kPreviewBytes = 10240;

private:
    class Scanner;
    QByteArray spareCopy(const QByteArray& text);
    QByteArray spareTake(QByteArray& text);
    void recycleRow();

    Row mSpare;              // the delivered row's buffers, reused field by field
    qsizetype mSpareNext = 0;
};
