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

// Where the AS clause of a stored CREATE VIEW statement starts. The statement's head is read
// by CreateTableParser::readHead, so a name in any quotes (doubled quotes inside it, no
// blank before AS) is one token; it must name the view name (case ignored). After it an
// optional column list, then AS. position is where the separator starts, counted from 1
// (right after the name or the column list), length runs over AS and the blanks and line
// ends after it. False when the statement is no CREATE VIEW of that name or has no AS there.
bool ParseSQL(const QString& statement, const QString& name, qint64& position, qint64& length);

// The clause of a stored view statement (what follows the separator) and its head (the
// statement up to and including the separator). False when ParseSQL finds no split.
bool SplitView(const QString& statement, const QString& name, QString& head, QString& clause);

// True when sql holds no more than one statement: after the first ";" outside quotes and
// comments only blanks, comments and further ";" may follow.
bool IsOneStatement(const QString& sql);

}  // namespace ObjectStatements
