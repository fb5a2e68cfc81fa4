#pragma once
// CSVParser: reads a delimited text file byte by byte and hands it to its owner one row at
// a time, through events raised synchronously inside parse(). It knows no database and no
// text encoding: fields are byte strings, exactly the bytes between the separators (quotes
// and escape strings taken out), and the receiver decides how to read them.
//
// Scanner states: start-of-field, unquoted, quoted, after-enclosure (an enclosure met in a
// quoted field: a second one stands for one, a separator or line end closes the field).
// A quote that does not open a field is text, as lenient RFC 4180 readers take it: inside
// an unquoted field, and a closing quote with more text after it (the field goes on
// unquoted, so «"ab"cd,e» gives ab"cd and e); each such quote is told through strayQuote.
// Line ends are CR, LF and CR LF; a line break inside a quoted field belongs to the field,
// and line numbers count rows, not physical lines. textLine() gives the physical line (as a
// text editor numbers it) on which the row an event is about begins, so a message can name
// both. A UTF-8 byte-order mark at the start is skipped.
//
// Rows: a line with nothing on it (a blank line) is a row of one empty field, as our own
// export writes an empty text in a one-column table; fieldQuoted() tells it from «""». A
// separator always opens one more field, also as the last byte of the input («a,» gives a
// and an empty field, as «a,⏎» does). The end of the input delivers the pending row once any field of it has
// started. A quoted field still open at the end is the unterminated quote error, and its
// row is not delivered. Whether a field began with the enclosure (so a receiver can tell
// the text «"NULL"» from a bare NULL) is fieldQuoted() while its row is being handled.
//
// Settings: only the first byte of fieldSeparator and fieldEnclosure counts; an empty
// setting matches no byte (no separator: one field per line; no enclosure: no quoting).
// FieldsEscapedBy is used whole and matched byte for byte: a doubled escape string stands
// for one, a single one is dropped, in the finished field text.
//
// Limits: maxLines limits the rows let through (-1: no limit; the header line does not
// count when treatFirstLineAsHeaders is on); the first row beyond it ends the parse, and a
// handler may lower it to stop after the current row. maxBytes (-1: none) ends the parse
// once more than that many bytes were read; the row being read then is not delivered, so a
// row is never cut (limitReached() says so). Memory is bounded by the longest row, or by
// maxBytes: the file is read in blocks.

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
    qint64 maxBytes = -1;
    bool treatFirstLineAsHeaders = false;

    // Events. An event without a handler is skipped (handleLine still lets the line through).
    std::function<void(qint64 line, qint64 field, const QString& message)> csvError;
    std::function<void(qint64 line, const Row& fields)> headers;
    std::function<void(qint64 line, const Row& fields)> newLine;
    // A quote read as text (see above); raised before its row is handed over.
    std::function<void(qint64 line, qint64 field)> strayQuote;

    // Whether field index (0-based) of the row being handled began with the enclosure.
    bool fieldQuoted(qsizetype index) const { return index >= 0 && index < mQuoted.size() && mQuoted[index]; }
    // Whether the last parse ended at maxBytes.
    bool limitReached() const { return mLimitReached; }
    // The physical line (from 1) on which the row being handled, or the one an error or a
    // stray quote is about, begins. Equal to the row's line number unless an earlier quoted
    // field held line breaks.
    qint64 textLine() const { return mTextLine; }

    // Lets the line through (raising headers or newLine) or declines it (maxLines).
    virtual bool handleLine(qint64 line, Row& fields);
    // Applies the escape rules to one field's text and appends it to currentRow. The text
    // may be taken as it is: it is left empty (holding a spare buffer to fill again).
    virtual void newField(QByteArray& text);
    // Reads the file; every event is raised before it returns.
    virtual void parse(const QString& file);
    // The same over an open device, read from its current position (tests, pipes).
    void parse(QIODevice& input);

private:
    class Scanner;
    QByteArray spareCopy(const QByteArray& text);
    QByteArray spareTake(QByteArray& text);
    void recycleRow();

    Row mSpare;              // the delivered row's buffers, reused field by field
    qsizetype mSpareNext = 0;
    QList<bool> mQuoted;     // per field of currentRow: began with the enclosure
    bool mLimitReached = false;
    qint64 mTextLine = 0;
};
