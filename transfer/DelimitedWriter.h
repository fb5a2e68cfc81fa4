#pragma once
// DelimitedWriter: one query's rows as delimited text (CSV, tab or custom separated) on a
// QIODevice, read forward-only in one pass and written in blocks.
//
// A line is the row's fields in column order with the separator between them, then the line
// ending. The output holds the bytes the database holds: a text value is written as
// stored, numbers in SQLite's own text form (C locale), NULL as the bare word NULL and a
// BLOB as bare upper-case hexadecimal (two digits a byte), neither ever wrapped. The filter
// reads a text in `encoding`, replaces, and writes it back in the same encoding; it never
// touches NULL, BLOBs or column names.
//
// Quoting: with a wrap text, every text and number (and every column name) is wrapped in it,
// each wrap inside preceded by the escape text. Without one, a value or name holding the
// separator, a double quote, CR or LF is quoted as RFC 4180 says (double quotes around it,
// inner double quotes doubled), so rows never fall apart; so is the text NULL, which a
// reader would otherwise take for the bare word of a NULL.
//
// A query that fails, or whose rows fail part way, is Failed with the engine's message, a
// write that fails with the system's; nothing is promised about the device then (callers
// write to a QSaveFile and discard it). Rows come through ExportRows.
// A query without rows still writes the header line when one is asked for.

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/TextEncoding.h"
#include "platform/db/SqlValue.h"
#include "transfer/TransferFilter.h"
#include "transfer/TransferResult.h"

class Database;
class QIODevice;
class RecordSet;
class TransferProgress;

struct DelimitedOptions {
    // As typed: the two characters \t stand for one tab; any other text is used as it is.
    QString separator = QStringLiteral(",");
    QString wrap = QStringLiteral("\"");
    QString escape = QStringLiteral("\"");
    bool header = true;
    QByteArray lineEnd = "\n";
    std::optional<TransferFilter> filter;
    TextEncoding encoding = TextEncoding::utf8();
    // Shown in the progress message ("Exporting table t ...").
    QString label;
};

namespace DelimitedWriter {

// The separator a typed text stands for.
QString separatorOf(const QString& typed);
// Bytes as upper-case hexadecimal, two digits each.
QByteArray hex(const QByteArray& bytes);

TransferResult write(Database& db, const QString& sql, const SqlParams& params, const DelimitedOptions& options,
                     QIODevice& out, TransferProgress& progress);
// The rows of a record set from the one it stands on to its end (rows a window already
// holds, which are not to be read again).
TransferResult write(RecordSet& rows, const DelimitedOptions& options, QIODevice& out, TransferProgress& progress);

}  // namespace DelimitedWriter
