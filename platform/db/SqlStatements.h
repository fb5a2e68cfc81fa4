#pragma once
// Reading a text of several SQL statements the way the engine reads it.
//
// Split cuts the text after each ";" at which the engine holds what came before as one or
// more complete statements (sqlite3_complete), so a ";" inside a string, a quoted name, a
// comment or a trigger body never cuts. Each part is trimmed; parts that are empty or
// hold only comments are left out; text after the last complete statement is the last
// part.
//
// FirstWord is the text's first word after leading blanks and comments ("-- note" lines
// and "/* ... */"), up to the next blank or line end.
//
// LeadingKeyword is the text's first keyword after blanks and comments, its letters only,
// in upper case ("PRAGMA" for "pragma(x)" as well). WithoutExplain is the statement inside
// any EXPLAIN or EXPLAIN QUERY PLAN in front of it (the text itself without one). Neither
// asks the engine: some statements (PRAGMA) take effect while they are compiled, so a
// caller that must not change anything looks before it compiles.
//
// AllReadOnly compiles each statement of the text without running it and answers whether
// none of them can write (sqlite3_stmt_readonly); a statement that does not compile (a
// table that an earlier statement of the same text would create, a syntax error) counts as
// writing, so the answer errs on the side of not running the text again.

#include <QString>
#include <QStringList>

class SQLiteConnection;

namespace SqlStatements {
QStringList Split(const QString& text);
QString FirstWord(const QString& text);
// The text with its leading blanks and comments removed.
QString SkipLeadingComments(const QString& text);
QString LeadingKeyword(const QString& text);
QString WithoutExplain(const QString& statement);
bool AllReadOnly(SQLiteConnection& db, const QString& text);
}  // namespace SqlStatements
