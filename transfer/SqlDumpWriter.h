#pragma once
// SqlDumpWriter: tables with their rows, then the views, indexes and triggers, as a script
// of SQL statements on a QIODevice that the sqlite3 tool and our own Import SQL run back
// into the same database: same schema, same rows, same values, same rowids.
//
// The script: "PRAGMA foreign_keys=OFF;" and "BEGIN TRANSACTION;", then each section when
// asked for, in this order: the ticked tables' stored CREATE statements (in list order);
// their rows; the AUTOINCREMENT counters of the ticked tables; every view; the indexes and
// triggers of the ticked tables (and, with the views, the triggers on views), each sorted
// by name; then "COMMIT;". One statement a line; no value ever puts a line break into the
// script. Triggers come after the rows, so running the script fires none of them, and
// indexes too, so the rows go in unsorted.
//
// Virtual tables: their own CREATE VIRTUAL TABLE makes their shadow tables (an FTS5
// table's _data, _idx, _content, _docsize, _config), so no CREATE is written for those;
// the rows of a virtual table are the rows of its shadow tables, written after a DELETE of
// what the CREATE put there, so the restored table holds the same index and answers the
// same queries. A shadow table ticked without its virtual table is written as a plain one.
//
// Rows: one compiled SELECT pass per table (a record set on other connections), naming
// the table's stored columns: generated columns are left out of SELECT and INSERT, as
// SQLite computes them. A rowid table whose rowid is no column of its own gets its rowid
// written too (as rowid, _rowid_ or oid, whichever name no column takes), so the restored
// rows keep their rowids, unless they run 1 to n in order, as a restore numbers them
// anyway. One statement a row, INSERT INTO "t" VALUES(...), with a column list only where
// a generated column or the rowid needs one (it costs a restore on every row). Values:
// NULL bare; INTEGER in decimal; REAL in the shortest form that reads back as the same
// double (C locale, with ".0" added where it would read as an integer; infinities as
// 1e999); TEXT as a quoted literal of its stored bytes, CR and LF written as the sqlite3
// tool writes them (replace(replace('a\r\nb','\r',char(13)),'\n',char(10)), with markers
// the text does not hold), each run of NULs as char(0,...) joined to the literals around
// it ('a'||char(0)||'b'), and a text that is not valid UTF-8 as CAST(X'..' AS TEXT): no
// NUL and no line break ever stands inside a literal, and neither do bytes our Import SQL
// would decode; BLOB as X'..'. The filter reads a text in `encoding` and writes it back; a
// number the filter changed goes out as quoted text; rowids are never filtered.
//
// No table ticked is Failed ("no table"); a failing table query is Failed with the engine's
// message, a failing write with the system's.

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
// A text as the dump writes it (quoted; CR, LF, NUL and bytes that are not UTF-8 encoded).
QByteArray textLiteral(QByteArrayView text);

TransferResult write(Database& db, const SqlDumpOptions& options, QIODevice& out, TransferProgress& progress);

}  // namespace SqlDumpWriter
