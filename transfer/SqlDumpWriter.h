#pragma once
// SqlDumpWriter: tables with their rows, then every view, index and trigger of the
// database, as a script of SQL statements on a QIODevice, one statement a line (line
// breaks stored inside a statement or a value are kept as they are).
//
// Sections, each when asked for, in this order: the ticked tables' stored CREATE
// statements; their rows; the views, indexes (those with SQL) and triggers, each sorted by
// name. Triggers come after the rows, so running the script fires none of them.
//
// Rows are read in one SELECT pass per table (WITHOUT ROWID tables and tables with their
// own "rowid" column included), naming the table's stored columns: generated columns are
// left out of SELECT and INSERT, as SQLite computes them. Values: NULL bare; INTEGER in
// decimal; REAL in the shortest form that reads back as the same double (C locale, with
// ".0" added where it would read as an integer; infinities as 1e999); TEXT as a quoted
// literal of its stored bytes; BLOB as X'..'. The filter reads a text in `encoding` and
// writes it back; a number the filter changed goes out as quoted text.
//
// No table ticked is Failed ("no table"); a failing table query is Failed with the engine's
// message.

#include <QByteArray>
#include <QStringList>
#include <optional>

#include "platform/TextEncoding.h"
#include "transfer/TransferFilter.h"
#include "transfer/TransferResult.h"

class Database;
class QIODevice;
class TransferProgress;

struct SqlDumpOptions {
    QStringList tables;
    bool createTables = true;
    bool data = true;
    bool views = false;
    bool indexes = false;
    bool triggers = false;
    QByteArray lineEnd = "\n";
    std::optional<TransferFilter> filter;
    TextEncoding encoding = TextEncoding::utf8();
};

namespace SqlDumpWriter {

// The message of a dump without tables.
QString noTableMessage();
// A REAL as the dump writes it.
QByteArray realLiteral(double value);

TransferResult write(Database& db, const SqlDumpOptions& options, QIODevice& out, TransferProgress& progress);

}  // namespace SqlDumpWriter
