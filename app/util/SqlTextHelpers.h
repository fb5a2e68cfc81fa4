#pragma once
// SQL text helpers: line ends for the engine, a one-line upper-case form for keyword
// tests, what kind of schema object a CREATE or DROP statement is about and its name, and
// field values cut for display. Pure functions; none touches a database.

#include <QByteArray>
#include <QString>

class TextEncoding;

namespace Utils {

// Every CR LF becomes LF; a lone CR or LF stays.
QString FixSQLiteEOL(const QString& sql);

// Upper case, CR LF, CR, LF and TAB as spaces, trimmed, no two spaces in a row.
QString NormalizeSQL(const QString& sql);

// The object kind a statement names, by the first of " TABLE ", " TRIGGER ", " VIEW ",
// " INDEX " found anywhere in its normalised form: 1 table, 4 trigger, 2 view, 3 index,
// 0 none.
int TypeFromCreateDropSQL(const QString& sql);

// The name of the object a CREATE or DROP statement makes or removes, read from the head
// of the statement:
//     CREATE [TEMP|TEMPORARY] [UNIQUE] [VIRTUAL] TABLE|VIEW|INDEX|TRIGGER [IF NOT EXISTS] [schema.]name
//     DROP TABLE|VIEW|INDEX|TRIGGER [IF EXISTS] [schema.]name
// as written, without its quotes ("a""b" gives a"b) and without the schema. Empty for
// any other statement. Leading comments and blanks are skipped.
QString NameFromCreateDropSQL(const QString& sql);

// A field value as displayable text: its bytes read in encoding (UTF-8 for a null
// encoding), and, when maxLength is not negative and the text has more than maxLength
// characters, its first maxLength characters followed by "...".
QString SafeGetData(const QByteArray& value, const TextEncoding& encoding, int maxLength);

}  // namespace Utils
