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

// What a CREATE or DROP statement makes or removes, read from the head of the statement
// (CreateTableParser::readHead, the tokenizer of the schema model):
//     CREATE [TEMP|TEMPORARY] [UNIQUE] [VIRTUAL] TABLE|VIEW|INDEX|TRIGGER [IF NOT EXISTS] [schema.]name
//     DROP TABLE|VIEW|INDEX|TRIGGER [IF EXISTS] [schema.]name
// Leading comments and blanks are skipped; words inside names, literals or later clauses
// do not count ("CREATE VIEW v AS SELECT * FROM "my table"" is a view).
// The object's kind: 1 table, 2 view, 3 index, 4 trigger; 0 for any other statement or an
// incomplete head.
int TypeFromCreateDropSQL(const QString& sql);
// The object's name as written, without its quotes ("a""b" gives a"b) and without the
// schema; empty for any other statement.
QString NameFromCreateDropSQL(const QString& sql);

// The most characters of a text that a grid cell shows, and a printed cell prints: past it
// the text is cut and says so.
constexpr int kShownCellCharacters = 512;

// A field value as displayable text: its bytes read in encoding (UTF-8 for a null
// encoding), and, when maxLength is not negative and the text has more than maxLength
// characters, its first maxLength characters followed by "...". Only the start of a long
// value is decoded (a character takes at most 4 bytes in every encoding the program reads,
// one without state; one with state is decoded whole when its start is too short).
// cut, when given, tells whether the text was cut.
QString SafeGetData(const QByteArray& value, const TextEncoding& encoding, int maxLength, bool* cut = nullptr);

}  // namespace Utils
