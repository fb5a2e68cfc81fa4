#pragma once
// The statements the index, trigger and view designers build, as functions without
// widgets, so that the windows only gather their controls' state and hand it here.
//
// Every name is quoted (SQLiteEscape: double quotes, inner ones doubled, nothing trimmed).
// The trigger's action and the view's clause are the user's own SQL and go in as typed,
// with LF line ends (the editor fields give LF), so a "-- note" line ends at its line.

#include <QString>
#include <QStringList>

namespace ObjectStatements {

// "CREATE [UNIQUE ]INDEX "name" ON "table" ("a","b");"
QString BuildIndex(const QString& name, const QString& table, const QStringList& columns, bool unique);

// "CREATE TRIGGER "name" TIMING EVENT ON "table" \n" + action; with the event "UPDATE OF"
// the columns follow it, quoted and joined by ",". timing is upper-cased ("Instead Of"
// gives "INSTEAD OF").
QString BuildTrigger(const QString& name, const QString& timing, const QString& event, const QStringList& columns,
                     const QString& table, const QString& action);

// Where the AS clause of a stored CREATE VIEW statement starts. Searching upper-cased
// copies, it finds the first occurrence of name, then in the text between its end and the
// first "SELECT" after it (to the end when there is none) the first of ten separators
// (" AS ", LF "AS" LF, CR "AS" CR, CRLF "AS" CRLF, " AS" LF, " AS" CR, " AS" CRLF, LF "AS ",
// CR "AS ", CRLF "AS "), tried in that order. position is the separator's place counted
// from 1, length its length. False when the name or every separator is missing.
bool ParseSQL(const QString& statement, const QString& name, qint64& position, qint64& length);

// The clause of a stored view statement (what follows the separator) and its head (the
// statement up to and including the separator). False when ParseSQL finds no split.
bool SplitView(const QString& statement, const QString& name, QString& head, QString& clause);

// True when sql holds no more than one statement: after the first ";" outside quotes and
// comments only blanks, comments and further ";" may follow.
bool IsOneStatement(const QString& sql);

}  // namespace ObjectStatements
