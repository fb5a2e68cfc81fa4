#pragma once
// SqlScriptReader: splits an SQL script file into statements as the sqlite3 tool's .dump
// writes them, reading one line at a time.
//
// Lines are read as bytes, decoded from the window's encoding into UTF-8 (bytes that are
// valid UTF-8 already stay as they are when the encoding is UTF-8), and joined with "\n". A
// statement ends with the line after which sqlite3_complete says the text ends with a
// complete statement, so a ";" inside a literal, a quoted name, a comment or a trigger body
// does not end it; the file's end ends the last one as it stands. While no statement is
// being assembled, empty and blank lines are passed over, and so are lines that start with
// "--" or "//" and, on a local database, with "USE" (a line of a MySQL dump). A chunk may
// hold several statements of one line; the executor steps through them.
//
// Line numbers count every physical line of the file from 1; a statement reports the line
// it starts on. Encodings of two or four bytes per unit (UTF-16, UTF-32) are decoded whole
// before splitting; every other file is held one statement at a time. A statement longer
// than kMaxStatementBytes is an error (the engine would refuse it as well).

#include <QByteArray>
#include <QBuffer>
#include <memory>

#include "platform/TextEncoding.h"

class QIODevice;

class SqlScriptReader {
public:
    enum class Result { Statement, End, ReadError, TooLong };
    static constexpr qsizetype kMaxStatementBytes = 256 * 1024 * 1024;

    // isServer: USE lines are statements (the server knows them).
    SqlScriptReader(QIODevice& input, const TextEncoding& encoding, bool isServer);

    // The next statement as UTF-8 and the line it starts on.
    Result next(QByteArray& statement, qint64& firstLine);
    // Lines read so far.
    qint64 line() const { return mLine; }

private:
    // One line without its line end; false at the end (or a read failure: mFailed).
    bool readLine(QByteArray& line);
    QByteArray toUtf8(const QByteArray& bytes) const;
    bool skipAtStart(const QByteArray& line) const;

    QIODevice* mInput;
    std::unique_ptr<QBuffer> mDecoded;  // the whole text in UTF-8, for wide encodings
    TextEncoding mEncoding;
    bool mUtf8;
    bool mIsServer;
    bool mFailed = false;
    qint64 mLine = 0;
};
