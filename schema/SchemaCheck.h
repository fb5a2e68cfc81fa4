#pragma once
// SchemaCheck: whether the views and triggers of a database still compile, and what would
// stop compiling if a table or view went away. The table designer runs it before it
// commits a rebuild, the view designer before it commits a changed view, and Drop asks it
// what to name in its question.
//
// Compiling, never running: a view is read with "SELECT * FROM view", a trigger is fired
// by a statement of its event on its table ("INSERT INTO t DEFAULT VALUES", "DELETE FROM
// t", "UPDATE t SET c = c" over every column that can be set), and each is only EXPLAINed,
// which makes the engine resolve every name in the view and in the trigger's body (and in
// the triggers those statements fire in turn) without touching a row. The triggers of one
// table and event compile as one; when that fails and they are several, each is tried
// alone inside a savepoint that drops the others for the moment and is rolled back, so
// only the broken ones are named.
//
// None of these statements reaches the connection's trace (the SQL log).
//
// Objects of the main and the temp schema are checked; attached databases are not. The
// engine accepts "UPDATE OF c" naming a missing column, and so does this check.
//
// A change is judged by what it breaks: Broken() before and after, and NewlyBroken() of
// the two, so an object that did not compile before the change never blocks it.
//
// What a Drop would break (Dependants) is tried inside a savepoint that is always rolled
// back: a table is renamed aside with legacy_alter_table on (which leaves the views and
// the other triggers naming it as they are, and costs no more than a rename, whatever the
// table holds), a view is dropped. Its own triggers and the tables whose foreign keys
// name it come from the catalogue.

#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace SchemaCheck {

struct Object {
    int kind = 0;        // 2 view, 4 trigger (the schema tree's tags)
    QString schema;      // "main" or "temp"
    QString name;
    QString message;     // the engine's reason
    QString word() const;  // "view" / "trigger"
};
using Objects = QList<Object>;

// Every view and trigger that does not compile now, views first, each in name order.
Objects Broken(Database& db);
// The objects of after that before does not hold (by kind, schema and name).
Objects NewlyBroken(const Objects& before, const Objects& after);
// One line per object: the kind word, the quoted name, ": " and the reason.
QString Describe(const Objects& objects);
// The message of a change refused because it breaks objects: says that nothing was changed.
QString RefusalMessage(const Objects& objects);

// What depends on a table (kind 1) or view (kind 2) of the main schema.
struct Dependants {
    QStringList referencingTables;  // tables whose foreign keys name it (itself left out)
    QStringList ownTriggers;        // its triggers, which go with it
    Objects broken;                 // views and triggers that would no longer compile
    QString uncheckedReason;        // not empty when the trial could not run
    bool isEmpty() const {
        return referencingTables.isEmpty() && ownTriggers.isEmpty() && broken.isEmpty() && uncheckedReason.isEmpty();
    }
};
Dependants DependantsOf(Database& db, int kind, const QString& name);

}  // namespace SchemaCheck
