// Which views and triggers of a real file still compile, and what a Drop would break: the
// files are made and broken with the sqlite3 tool, and after every check the tool's .dump
// is what it was (the trials and the per-trigger tries leave nothing behind).

#include <gtest/gtest.h>

#include "platform/db/SQLite3Database.h"
#include "schema/DatabaseExtensions.h"
#include "schema/SchemaCheck.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

namespace {

// The order of the objects is kept, so comparing these strings checks the sorting as well as the
// contents.
QStringList names(const SchemaCheck::Objects& objects) {
    QStringList out;
    for (const SchemaCheck::Object& o : objects) out << o.word() + u' ' + o.name;
    return out;
}

struct File : SqliteTool::File {
    explicit File(const QString& script) : SqliteTool::File(script, QStringLiteral("check.sqlite")) {}
    // Call this after each check. A test that changes the file on purpose must first take the dump
    // again, or the comparison fails.
    void expectUnchanged() {
        // Uncommitted changes are invisible to the tool, which reads the file from outside, so an
        // open transaction has to be looked for separately from the dump.
        EXPECT_FALSE(db.InTransaction());
        EXPECT_EQ(DatabaseExtensions::SQLString(db, "PRAGMA legacy_alter_table;"), "0");
        EXPECT_EQ(SqliteTool::dump(path), dump);
    }
};

// The table p is the centre: pv reads it, pvv reads it through pv, c refers to it by foreign key,
// c_checks reads it from a trigger on another table, and p_audit is its own trigger. The table
// other and its triggers do not touch p, but they write to log, as p_audit does.
const char* const kSchema = R"sql(
CREATE TABLE p (id INTEGER PRIMARY KEY, name TEXT);
CREATE TABLE c (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES p(id), x TEXT);
CREATE TABLE log (msg TEXT);
CREATE TABLE other (a, b, c);
CREATE VIEW pv AS SELECT id, count(*) AS n FROM p GROUP BY id;
CREATE VIEW pvv AS SELECT n FROM pv;
CREATE TRIGGER pv_ins INSTEAD OF INSERT ON pv BEGIN INSERT INTO p (id) VALUES (new.id); END;
CREATE TRIGGER p_audit AFTER UPDATE ON p BEGIN INSERT INTO log VALUES (new.name); END;
CREATE TRIGGER c_checks BEFORE INSERT ON c BEGIN SELECT count(*) FROM p; END;
CREATE TRIGGER other_log AFTER DELETE ON other BEGIN INSERT INTO log VALUES (old.a); END;
CREATE TRIGGER other_upd AFTER UPDATE OF b ON other BEGIN INSERT INTO log VALUES (new.b); END;
INSERT INTO p VALUES (1, 'one'), (2, 'two');
INSERT INTO c VALUES (1, 1, 'a'), (2, 2, 'b');
)sql";

TEST(SchemaCheck, AHealthySchemaHasNothingBroken) {
    File f(kSchema);
    EXPECT_EQ(names(SchemaCheck::Broken(f.db)), QStringList());
    f.expectUnchanged();
}

// The tool breaks the schema in ways the engine allows; each row names what no longer
// compiles, views first, and why.
TEST(SchemaCheck, BrokenNamesEveryViewAndTriggerThatNoLongerCompiles) {
    const struct {
        const char* name;
        const char* breaking;
        QStringList broken;
        const char* reason;  // part of the first object's message
    } cases[] = {
        {"a table under views, a view's trigger and a trigger's body", "DROP TABLE p;",
         {"view pv", "view pvv", "trigger c_checks", "trigger pv_ins"}, "no such table: main.p"},
        {"a table trigger bodies write to", "DROP TABLE log; CREATE TABLE log (a, b);",
         {"trigger other_log", "trigger other_upd", "trigger p_audit"}, "has 2 columns but 1 values were supplied"},
        {"a temp trigger", "CREATE TEMP TRIGGER t_bad AFTER INSERT ON other BEGIN SELECT nothing_here; END;",
         {"trigger t_bad"}, "no such column: nothing_here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        File f(kSchema);
        if (QString(c.breaking).contains("TEMP")) {
            f.db.SQLExecute(c.breaking);  // a temp object lives in the connection only
            ASSERT_FALSE(f.db.Error()) << f.db.ErrorMessage().toStdString();
        } else {
            SqliteTool::run(f.path, QStringLiteral("PRAGMA legacy_alter_table = ON; ") + c.breaking);
            f.dump = SqliteTool::dump(f.path);
        }
        const SchemaCheck::Objects broken = SchemaCheck::Broken(f.db);
        // With p dropped, pv fails directly and pvv through pv; c_checks and pv_ins fail because
        // their bodies use p. p_audit is not listed, since SQLite removes a table's triggers along
        // with the table. Views come first, then triggers, each group by name.
        EXPECT_EQ(names(broken), c.broken);
        ASSERT_FALSE(broken.isEmpty());
        EXPECT_TRUE(broken[0].message.contains(c.reason)) << broken[0].message.toStdString();
        f.expectUnchanged();
    }
}

// Two triggers fire on the same event; only the broken one is named, the other was tried alone.
TEST(SchemaCheck, OneBrokenTriggerAmongSeveralOnTheSameEventIsNamedAlone) {
    // An INSERT on t compiles all three triggers at once, so its failure alone would not say which
    // one is at fault. Dropping gone leaves t_bad in place, because a trigger belongs to the table
    // it fires on, not to those its body uses.
    File f(R"sql(
        CREATE TABLE t (a, b);
        CREATE TABLE log (x);
        CREATE TABLE gone (x);
        CREATE TRIGGER t_good AFTER INSERT ON t BEGIN INSERT INTO log VALUES (new.a); END;
        CREATE TRIGGER t_bad AFTER INSERT ON t BEGIN INSERT INTO gone VALUES (new.a); END;
        CREATE TRIGGER t_also_good BEFORE INSERT ON t BEGIN SELECT new.b; END;
        DROP TABLE gone;)sql");
    const SchemaCheck::Objects broken = SchemaCheck::Broken(f.db);
    EXPECT_EQ(names(broken), QStringList{"trigger t_bad"});
    // Stops here if the list has another size, since the next lines index into it.
    ASSERT_EQ(broken.size(), 1);
    EXPECT_EQ(broken[0].message, "no such table: main.gone");
    EXPECT_EQ(SchemaCheck::Describe(broken), "trigger \"t_bad\": no such table: main.gone");
    f.expectUnchanged();
}

TEST(SchemaCheck, NewlyBrokenLeavesOutWhatWasBrokenBefore) {
    // Each object gives its kind (2 for a view, 4 for a trigger), schema, name and message.
    // OLD_VIEW counts as the old_view known before, because case is ignored, but t1 in temp is a
    // different object from t1 in main and is therefore new.
    const SchemaCheck::Objects before{{2, "main", "old_view", "x"}, {4, "main", "t1", "y"}};
    const SchemaCheck::Objects after{{2, "main", "OLD_VIEW", "x"}, {4, "main", "t1", "y"}, {4, "temp", "t1", "z"},
                                     {2, "main", "new_view", "w"}};
    EXPECT_EQ(names(SchemaCheck::NewlyBroken(before, after)), QStringList({"trigger t1", "view new_view"}));
}

TEST(SchemaCheck, DroppingATableNamesItsChildrenViewsAndTriggers) {
    File f(kSchema);
    // A view that was broken already is not the drop's doing.
    SqliteTool::run(f.path, "CREATE TABLE gone (x); CREATE VIEW stale AS SELECT x, id FROM gone, p; DROP TABLE gone;");
    f.dump = SqliteTool::dump(f.path);
    f.db.SQLExecute("PRAGMA foreign_keys = ON;");
    const SchemaCheck::Dependants d = SchemaCheck::DependantsOf(f.db, 1, "p");
    EXPECT_EQ(d.referencingTables, QStringList{"c"});
    EXPECT_EQ(d.ownTriggers, QStringList{"p_audit"});
    // p_audit appears only among the own triggers: it would vanish with the table rather than be
    // left broken.
    EXPECT_EQ(names(d.broken), QStringList({"view pv", "view pvv", "trigger c_checks", "trigger pv_ins"}));
    EXPECT_TRUE(d.uncheckedReason.isEmpty()) << d.uncheckedReason.toStdString();
    f.expectUnchanged();
    EXPECT_EQ(DatabaseExtensions::SQLString(f.db, "PRAGMA foreign_keys;"), "1");

    // Nothing refers to this table, so only its own triggers are reported. They would go with it,
    // and log, which they write to, does not depend on them.
    const SchemaCheck::Dependants none = SchemaCheck::DependantsOf(f.db, 1, "other");
    EXPECT_TRUE(none.referencingTables.isEmpty() && none.broken.isEmpty());
    EXPECT_EQ(none.ownTriggers, QStringList({"other_log", "other_upd"}));
    f.expectUnchanged();
}

TEST(SchemaCheck, DroppingAViewNamesTheViewsOverItAndItsOwnTriggers) {
    File f(kSchema);
    // The kind 2 asks about a view. Its trigger pv_ins would go with it, and c_checks still
    // compiles because it reads p rather than pv, which leaves pvv as the only object broken.
    const SchemaCheck::Dependants d = SchemaCheck::DependantsOf(f.db, 2, "pv");
    EXPECT_TRUE(d.referencingTables.isEmpty());
    EXPECT_EQ(d.ownTriggers, QStringList{"pv_ins"});
    EXPECT_EQ(names(d.broken), QStringList{"view pvv"});
    f.expectUnchanged();
}

// Another program holds the write lock: the trial cannot run, and says so.
TEST(SchemaCheck, ALockedFileLeavesTheDependantsUnchecked) {
    File f(kSchema);
    QProcess other;
    other.start("sqlite3", {f.path});
    ASSERT_TRUE(other.waitForStarted());
    // BEGIN IMMEDIATE takes the write lock at once. The SELECT is there for its output: waiting
    // for that line ensures the lock is held before the check starts.
    other.write("BEGIN IMMEDIATE; INSERT INTO log VALUES ('held');\nSELECT 'locked';\n");
    ASSERT_TRUE(other.waitForReadyRead(10000));
    const SchemaCheck::Dependants d = SchemaCheck::DependantsOf(f.db, 1, "p");
    // Finding the child tables needs only reading, which the other program's lock still allows, so
    // this part of the answer is complete even though the trial drop could not run.
    EXPECT_EQ(d.referencingTables, QStringList{"c"});
    EXPECT_TRUE(d.uncheckedReason.contains("locked")) << d.uncheckedReason.toStdString();
    // The row 'held' must not reach the file, or the dump would differ. Waiting for the process to
    // end makes sure the lock is gone before the dump is taken.
    other.write("ROLLBACK;\n.quit\n");
    other.closeWriteChannel();
    other.waitForFinished();
    f.expectUnchanged();
}

// The trials stay out of the trace (the SQL log), which is on again afterwards.
TEST(SchemaCheck, ItsStatementsStayOutOfTheTrace) {
    File f(kSchema);
    QStringList traced;
    f.db.Trace = [&traced](const QString& sql) { traced << sql; };
    f.db.SetTraceEnabled(true);
    EXPECT_EQ(names(SchemaCheck::Broken(f.db)), QStringList());
    // A result that is not empty shows that the check really ran its trial, so the empty trace
    // below is not merely the sign of an early return.
    EXPECT_FALSE(SchemaCheck::DependantsOf(f.db, 1, "p").isEmpty());
    EXPECT_EQ(traced, QStringList());
    EXPECT_TRUE(f.db.TraceEnabled());
    // An ordinary statement must reach the same callback again. Without this, a trace that had
    // stopped working would pass the check for silence.
    f.db.SQLExecute("SELECT 1;");
    EXPECT_EQ(traced, QStringList{"SELECT 1;"});
}

}  // namespace
