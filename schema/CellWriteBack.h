#pragma once
// CellWriteBack: one edited cell of a grid written back to its table, without widgets.
//
// A grid owner (the Data panel, the SQL panel) knows for the clicked cell its origin: the
// schema, table and column the value was read from (RecordSet::ColumnDatabaseName,
// ColumnTableName, ColumnOriginName; never the column's heading, which an alias can
// change) and the key of its row. The cell editor gives back the new value with its NULL
// and No Quote flags. WriteCell turns that into one prepared statement
//
//     UPDATE "schema"."table" SET "column" = ?1 WHERE "k1" IS ?2 [AND "k2" IS ?3 ...]
//
// with every value bound; no value is ever spliced into the text, so neither a value nor a
// key can change what the statement does, and the text (which the trace and the log show)
// holds no value.
//
// Row keys, per table (ReadTableKeys): the rowid, through the first of "rowid", "_rowid_",
// "oid" that no column of the table takes; else, for a table WITHOUT ROWID or one whose
// columns take all three names, every column of the primary key; with neither, the row
// cannot be named and editing is refused with a message. Every key column is bound, and
// compared with IS so that a NULL in a key column still finds its row.
//
// The value (FormValue), tested in this order:
//   isNull             NULL
//   isBlob             the bytes, bound as a BLOB
//   noQuote            (Force No Quote, an SQL function) a number in the C locale ("42",
//                      "-4.5e3") is bound as an integer or a real; any other text is an
//                      SQL expression, evaluated alone by a read-only "SELECT (text)" that
//                      must compile whole, with no second statement and no parameters, and
//                      give one row of one value; that value is bound. Text that does not
//                      compile is refused with the engine's message, and nothing is written.
//   numeric            (a numeric column, a cell that held a number, or a cell that held
//                      NULL in a column that keeps what it is given: KeepsBoundClass) a
//                      number in the C locale, read whole, is bound as an integer or a
//                      real, in no text encoding; any other text ("2024-12", "abc") as
//                      text. In a column that keeps what it is given (BLOB affinity, ANY
//                      in a STRICT table) only a number written exactly so
//                      (ParseExactNumber) is bound as a number: "007" stays text
//   otherwise          the text, bound as text
// The column's affinity then applies as it does to any UPDATE ('3' for a TEXT column).
//
// Text goes back in the encoding it was read in (textForm: the window's chosen encoding,
// Database > Encoding), so what the user did not change keeps its bytes: the text is
// encoded so and the bytes bound as text, as the value was. For the encodings that find
// their byte order from a mark ("UTF-16", "UTF-32"), the order and the mark of the value
// read are kept. A text the encoding cannot hold (a character it lacks) is refused with a
// message and nothing is written; so is a text that still holds a U+FFFD that the reading
// put for bytes it could not read (in any encoding, UTF-8 included: those bytes would be
// lost), and text that is not UTF-8 in the encoding on a server connection, which takes
// text only as UTF-8. UTF-8, or no encoding, binds the text as it is.
//
// Result columns to keys (FindResultKey): a result column is editable when it reads a table
// column (an expression is not) and the result also holds that table's key: a column that
// reads the rowid (the table's INTEGER PRIMARY KEY, or "rowid" when no column of the table
// is named so: with such a column, a result column reading "rowid" may be either, and is
// not taken for the key), or every column of its primary key.
//
// Limits: one statement per call; nothing is committed here (in autocommit mode the
// UPDATE commits itself; inside the caller's transaction it stays part of it).

#include "platform/TextEncoding.h"
#include "platform/db/SqlValue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class Database;
class RecordSet;

namespace CellWriteBack {

// The columns that name one row and their values, in the same order.
struct RowKey {
    QStringList columns;
    SqlParams values;

    // The rowid under alias ("rowid", "_rowid_" or "oid").
    static RowKey rowid(const QString& alias, long long id);
    bool isValid() const { return !columns.isEmpty() && qsizetype(values.size()) == columns.size(); }
};

// What names a row of one table.
struct TableKeys {
    bool found = false;     // the table exists (a view, or a missing name, is not found)
    QString schema;         // the schema it was found in ("main", "temp", an attached name)
    QString rowidAlias;     // a name of the rowid that no column takes; empty without one
    // The origin name that a result column reading the rowid reports: the INTEGER PRIMARY
    // KEY column, or "rowid"; empty without a rowid, or when a column named rowid makes it
    // ambiguous.
    QString rowidOrigin;
    QStringList primaryKey; // the primary key's columns in key order; empty without one
    QStringList columns;    // every column, generated ones included

    // The key used for the table's rows: the rowid alias, else the primary key.
    bool usesRowid() const { return !rowidAlias.isEmpty(); }
    QStringList keyColumns() const { return usesRowid() ? QStringList{rowidAlias} : primaryKey; }
};

// The keys of table in schema (empty schema: the one an unqualified name means, temp
// before main before attached databases).
TableKeys ReadTableKeys(Database& db, const QString& table, const QString& schema = QString());
// Why rows of the table cannot be edited, or empty when they can.
QString KeyProblem(const TableKeys& keys, const QString& table);

// Where one result column's value came from and how its row is found.
struct ResultKey {
    bool ok = false;
    QString message;            // why the column cannot be edited, when !ok
    QString schema, table, column;  // the value's origin
    TableKeys keys;
    QStringList keyColumns;     // the key's column names for the WHERE clause
    std::vector<int> resultColumns;  // the 0-based result columns holding those values
};
ResultKey FindResultKey(Database& db, const RecordSet& rs, int column0);
// The key of the result's current row; invalid when !key.ok or the result has no row.
RowKey ReadRowKey(const RecordSet& rs, const ResultKey& key);

// How a text value was read, so that it goes back the same way.
struct TextForm {
    TextEncoding encoding;       // null or UTF-8: the text goes to the engine as it is
    bool byteOrderMark = false;  // write a byte-order mark first (encoding is then UTF-16 or
                                 // UTF-32 of a fixed order)
    bool readCleanly = true;     // false: the reading put U+FFFD for bytes it could not read

    // The form of a value read from bytes under chosen: chosen itself, except that the
    // byte-order finding encodings give the order found and whether a mark was there.
    static TextForm of(const QByteArray& bytes, const TextEncoding& chosen);
    // A new text under chosen (the value read was not text): chosen's own way.
    static TextForm chosen(const TextEncoding& chosen) { return TextForm{chosen, false}; }
};

struct FormedValue;
// text as the value to bind in form on db (db decides whether non-UTF-8 text can go).
FormedValue EncodedText(Database& db, const QString& text, const TextForm& form);

// One committed cell.
struct CellEdit {
    QString schema;   // empty: unqualified
    QString table;
    QString column;
    RowKey key;
    QString text;     // the new value as text
    QByteArray blob;  // the new value's bytes, when isBlob
    bool isNull = false;
    bool isBlob = false;
    bool noQuote = false;
    bool numeric = false;
    bool heldNull = false;  // the cell held NULL before the edit
    TextForm textForm;  // how text is written (see above)
};

struct FormedValue {
    bool ok = false;
    SqlValue value;
    QString message;  // the engine's message when !ok
};
FormedValue FormValue(Database& db, const CellEdit& edit);

// A number in the C locale: optional sign, digits, optional fraction and exponent
// (blanks around allowed); an integer that fits 64 bits as an integer, else a real.
bool ParseNumberC(const QString& text, SqlValue& out);

// A number only when text is that number written exactly so, as a column that keeps what it
// is given takes typed digits; any other text stays the text typed:
//   an integer   its plain digits, "-" for a negative, within 64 bits: "42", "0",
//                "-9223372036854775808"; not "007", "-007", "+5", "-0", " 42",
//                "9223372036854775808"
//   a real       digits before the point without a leading zero, a fraction that ends in a
//                digit other than 0, an exponent of up to 3 digits, whose digits are the
//                fewest that read back as the same double: "-2.5", "0.1", "1e5", "1E5",
//                "3.141592653589793"; not "1.0", "2.50", ".5", "5.", "0.0", "-0.0",
//                "3.14159265358979323846", "1e999", "1e-999", "1e0005"
//   nothing else "inf", "nan", "0x10", "1,5"
bool ParseExactNumber(const QString& text, SqlValue& out);

// Whether a column keeps every value in the class it is bound with: BLOB affinity (no
// declared type, or one that names BLOB without INT, CHAR, CLOB or TEXT: "BLOB", "LONGBLOB",
// not "INTBLOB"), or ANY in a STRICT table (strict: the table's pragma_table_list.strict), so
// no affinity makes typed digits a number.
bool KeepsBoundClass(const QString& declaredType, bool strict);

struct WriteOutcome {
    bool ok = false;
    QString message;    // the engine's message, or why nothing was written
    QString statement;  // the UPDATE's text (no values in it)
};
WriteOutcome WriteCell(Database& db, const CellEdit& edit);

// The UPDATE's text for edit, parameters numbered from 1 (the value is ?1).
QString UpdateStatement(const CellEdit& edit);

}  // namespace CellWriteBack
