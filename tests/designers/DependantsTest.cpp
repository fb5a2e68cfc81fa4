// Saves of the table and view designers on real files made by the sqlite3 tool, where
// something depends on what changes: the view's INSTEAD OF triggers, triggers and views on
// a removed column, a column's own foreign key beside a table-level one, an expression
// default, a view whose name holds quotes, another program's lock, and the messages of a
// save that fails. What was refused leaves the tool's .dump as it was.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <functional>

#include "app/dialogs/LockWait.h"
#include "designers/TableDesign.h"
#include "designers/TableSave.h"
#include "designers/WView.h"
#include "editors/SQLiteEditField.h"
#include "tests/support/TestUiService.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"
#include "tests/designers/DesignerFixture.h"
#include "tests/support/TestSupport.h"

namespace {

struct File : SqliteTool::File {
    explicit File(const QString& script) : SqliteTool::File(script, QStringLiteral("dependants.sqlite")) {}
    // The change runs on the loaded design before BuildSQL, since Run is given the SQL left in
    // design.mSQL. A change that yields no SQL fails the test here, but Run is still called. A
    // test on a table other than t sets the table field first.
    TableSave::Outcome save(const std::function<void(TableDesign&)>& change) {
        TableDesign design(&db, table);
        change(design);
        EXPECT_FALSE(design.BuildSQL().isEmpty());
        return TableSave::Run(db, design.mSQL);
    }
    QString table = "t";
};

// ---- the view designer ----------------------------------------------------------------------

const char* const kViewWithTrigger = R"(
    CREATE TABLE t (a INTEGER, b TEXT);
    INSERT INTO t VALUES (1, 'x'), (1, 'y'), (2, 'z');
    CREATE VIEW pv AS SELECT a, count(*) AS n FROM t GROUP BY a;
    CREATE TRIGGER pv_ins INSTEAD OF INSERT ON pv BEGIN INSERT INTO t (a) VALUES (new.a); END;)";

TEST(ViewDesigner, EditingAViewKeepsItsInsteadOfTrigger) {
    File f(kViewWithTrigger);
    TestUiService ui;
    WView w(f.db, "pv");
    // The text ends in GROUP BY a, so the added HAVING extends that clause. It holds for each
    // group, so the rows of pv stay the same and only the stored text changes.
    w.ViewSQLField->setText(w.ViewSQLField->text() + " HAVING count(*) >= 0");
    w.SaveButton_Action();
    ASSERT_TRUE(w.result) << (ui.asked.empty() ? "" : ui.asked[0].text.toStdString());
    f.db.Close();
    EXPECT_EQ(f.tool("SELECT name FROM sqlite_master WHERE type = 'trigger';"), "pv_ins\n");
    // The insert into pv works only through pv_ins, which puts (7, NULL) into t. The groups are
    // then 1 with two rows, 2 with one and 7 with one.
    EXPECT_EQ(f.tool("INSERT INTO pv (a) VALUES (7); SELECT a, n FROM pv ORDER BY a;"), "1|2\n2|1\n7|1\n");
    EXPECT_EQ(f.tool("SELECT sql FROM sqlite_master WHERE name = 'pv';"),
              "CREATE VIEW pv AS SELECT a, count(*) AS n FROM t GROUP BY a HAVING count(*) >= 0\n");
}

TEST(ViewDesigner, ATriggerThatNoLongerCompilesRefusesTheSaveNamingIt) {
    File f(kViewWithTrigger);
    TestUiService ui;
    WView w(f.db, "pv");
    w.ViewSQLField->setText("SELECT b, count(*) AS n FROM t GROUP BY b");  // pv_ins reads new.a
    w.SaveButton_Action();
    EXPECT_FALSE(w.result);
    const auto asked = ui.askedOf("message");
    // This must stop the test when it fails, as asked[0] is read next.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.contains("trigger \"pv_ins\"")) << asked[0].text.toStdString();
    EXPECT_TRUE(asked[0].text.contains("nothing was changed")) << asked[0].text.toStdString();
    // No transaction was open before the save, so a refusal has to end the one it began.
    EXPECT_FALSE(f.db.InTransaction());
    f.db.Close();
    EXPECT_EQ(SqliteTool::dump(f.path), f.dump);
}

// A view over the changed view breaks with it: named, and nothing changes.
TEST(ViewDesigner, AViewOverTheChangedViewThatBreaksIsNamed) {
    File f(QString(kViewWithTrigger) + "CREATE VIEW pvv AS SELECT n FROM pv;");
    TestUiService ui;
    WView w(f.db, "pv");
    // The column a stays, so pv_ins still compiles; only n goes, which pvv selects. That leaves
    // pvv as the one object to name.
    w.ViewSQLField->setText("SELECT a FROM t");
    w.SaveButton_Action();
    EXPECT_FALSE(w.result);
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    const QString message = ui.askedOf("message")[0].text;
    EXPECT_TRUE(message.contains("view \"pvv\": no such column: n")) << message.toStdString();
    f.db.Close();
    EXPECT_EQ(SqliteTool::dump(f.path), f.dump);
}

// Inside a transaction the user opened (BEGIN and an INSERT, as the SQL page runs them) the
// save joins it: the triggers are made again and the check runs before the save's own
// savepoint is released, a refusal rolls back only the save, and nothing reaches the file
// before the user's COMMIT.
TEST(ViewDesigner, InsideTheUsersTransactionTheSaveJoinsItAndKeepsTheRules) {
    // Both clauses are accepted by SQLite as a view; the second fails only because pv_ins reads
    // new.a, which pv then lacks.
    const struct {
        const char* name;
        const char* clause;
        bool saved;
        const char* said;  // in the message shown, when refused
    } cases[] = {
        {"kept", "SELECT a, count(*) AS n FROM t GROUP BY a HAVING count(*) >= 0", true, ""},
        {"refused", "SELECT b, count(*) AS n FROM t GROUP BY b", false, "trigger \"pv_ins\""},
    };
    for (const auto& c : cases) {
        // Each clause runs once with COMMIT and once with ROLLBACK, on a new file each time, so no
        // run sees the rows or schema of another.
        for (const bool commit : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (commit ? ", then COMMIT" : ", then ROLLBACK"));
            File f(kViewWithTrigger);
            TestUiService ui;
            // The value 'user' marks the user's own work, so that it can be counted at the end
            // apart from what the save did.
            f.db.SQLExecute("BEGIN; INSERT INTO t VALUES (5, 'user');");
            ASSERT_FALSE(f.db.Error());
            WView w(f.db, "pv");
            w.ViewSQLField->setText(c.clause);
            w.SaveButton_Action();
            EXPECT_EQ(w.result, c.saved);
            ASSERT_TRUE(f.db.InTransaction()) << "the user's transaction stays open";
            // The tool is a separate process and reads only committed data, so even a successful
            // save must be invisible to it at this point.
            EXPECT_EQ(SqliteTool::dump(f.path), f.dump) << "nothing reaches the file before the user's COMMIT";
            if (!c.saved) {
                ASSERT_EQ(ui.askedOf("message").size(), 1u);
                EXPECT_TRUE(ui.askedOf("message")[0].text.contains(c.said)) << ui.askedOf("message")[0].text.toStdString();
            }
            f.db.SQLExecute(commit ? "COMMIT;" : "ROLLBACK;");
            ASSERT_FALSE(f.db.Error());
            f.db.Close();
            // The trigger is there in all four runs: made again by the save, or brought back when
            // the save or the whole transaction is rolled back.
            EXPECT_EQ(f.tool("SELECT name FROM sqlite_master WHERE type = 'trigger';"), "pv_ins\n");
            // After a refused save and a COMMIT the count is still 1, which shows that the refusal
            // undid the save alone and not the user's INSERT.
            EXPECT_EQ(f.tool("SELECT count(*) FROM t WHERE b = 'user';"), commit ? "1\n" : "0\n");
            const QString stored = f.tool("SELECT sql FROM sqlite_master WHERE name = 'pv';");
            // The new clause is stored only when the save went through and the user committed;
            // ROLLBACK takes a successful save away with the rest.
            EXPECT_EQ(stored.contains("HAVING"), commit && c.saved) << stored.toStdString();
        }
    }
}

// Another program holds the write lock: a save in a transaction of its own waits for it
// and then says that another program holds the database.
TEST(ViewDesigner, AnotherProgramsLockIsReported) {
    File f(kViewWithTrigger);
    TestUiService ui;
    QProcess other;
    other.start("sqlite3", {f.path});
    ASSERT_TRUE(other.waitForStarted());
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for the first write. The
    // SELECT prints only after the statements before it have run, so its output is the sign that
    // the save can start against a held lock.
    other.write("BEGIN IMMEDIATE; INSERT INTO t VALUES (9, 'pending');\nSELECT 'holding';\n");
    ASSERT_TRUE(other.waitForReadyRead(10000));
    WView w(f.db, "pv");
    w.ViewSQLField->setText(w.ViewSQLField->text() + " HAVING count(*) >= 0");
    w.SaveButton_Action();
    // The lock is let go only after the save has given up. Rolling back drops the pending row, so
    // the dump can be compared with the one from the start.
    other.write("ROLLBACK;\n.quit\n");
    other.closeWriteChannel();
    other.waitForFinished();
    EXPECT_FALSE(w.result);
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_EQ(ui.askedOf("message")[0].text, LockWait::LockedMessage());
    EXPECT_FALSE(f.db.InTransaction());
    f.db.Close();
    EXPECT_EQ(SqliteTool::dump(f.path), f.dump);
}

TEST(ViewDesigner, ANameHoldingQuotesOpensWithItsClause) {
    // Three spellings that make the start of the clause hard to find: doubled quotes inside a
    // quoted name, AS directly after the closing quote, and a bracketed name with a column list,
    // AS against the parenthesis and a line break after it.
    File f(R"(CREATE TABLE t (x);
              CREATE VIEW "my ""v"" 1" AS SELECT x FROM t;
              CREATE VIEW "v"AS SELECT 2 AS two;
              CREATE VIEW [w x](c)AS
              SELECT x FROM t;)");
    TestUiService ui;
    const struct {
        const char* name;
        const char* clause;
    } cases[] = {{"my \"v\" 1", "SELECT x FROM t"}, {"v", "SELECT 2 AS two"}, {"w x", "SELECT x FROM t"}};
    for (const auto& c : cases) {
        WView w(f.db, c.name);
        EXPECT_EQ(w.ViewSQLField->text(), c.clause) << c.name;
        // Saving the untouched clause must keep the rest of the statement too: if the column list
        // (c) of "w x" were lost, the dump below would differ.
        w.SaveButton_Action();
        EXPECT_TRUE(w.result) << c.name;
    }
    f.db.Close();
    EXPECT_EQ(SqliteTool::dump(f.path), f.dump) << "saved unchanged, each view is as it was";
}

// ---- the table designer ---------------------------------------------------------------------

TEST(TableDesigner, RemovingAColumnATriggerAndAViewUseIsRefusedNamingBoth) {
    // Column b is used by tv and by t_ins, while the view fine reads only a and c and so must not
    // be named. The INSERT comes after the trigger, so log already holds one row.
    File f(R"(CREATE TABLE t (a, b, c);
              CREATE TABLE log (x);
              CREATE TRIGGER t_ins AFTER INSERT ON t BEGIN INSERT INTO log VALUES (new.b); END;
              CREATE VIEW tv AS SELECT a, b FROM t;
              CREATE VIEW fine AS SELECT a, c FROM t;
              INSERT INTO t VALUES (1, 2, 3);)");
    const TableSave::Outcome outcome = f.save([](TableDesign& d) { d.removeColumn(rowOf(d, "b")); });
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains("view \"tv\": no such column: b")) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("trigger \"t_ins\": no such column: new.b")) << outcome.message.toStdString();
    EXPECT_FALSE(outcome.message.contains("fine"));
    EXPECT_FALSE(f.db.InTransaction());
    f.db.Close();
    EXPECT_EQ(SqliteTool::dump(f.path), f.dump);
    // The tool's own check of the same change agrees.
    EXPECT_EQ(f.tool("INSERT INTO t VALUES (4, 5, 6); SELECT count(*) FROM tv;"), "2\n");
}

TEST(TableDesigner, AColumnKeepsItsOwnReferenceBesideATableLevelKey) {
    // The column pid is in two keys: its own reference to par, and the second place of the
    // table-level key (v, pid). The save changes only v, so a rebuilt table could easily lose the
    // reference written on pid.
    File f(R"(CREATE TABLE par (id INTEGER PRIMARY KEY);
              CREATE TABLE other (a TEXT, b INTEGER, PRIMARY KEY (a, b));
              CREATE TABLE ch (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES par(id) ON DELETE CASCADE, v TEXT,
                               FOREIGN KEY (v, pid) REFERENCES other (a, b));
              INSERT INTO par VALUES (1), (2);
              INSERT INTO other VALUES ('x', 1), ('y', 2);
              INSERT INTO ch VALUES (10, 1, 'x'), (20, 2, 'y');)");
    const QString keys = "SELECT id, seq, \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list('ch') "
                         "ORDER BY \"table\", seq;";
    const QString before = f.tool(keys);
    // Enforcement is set per connection, so this covers the save only; the tool switches it on for
    // itself further down.
    f.db.SQLExecute("PRAGMA foreign_keys = ON;");
    f.table = "ch";
    const TableSave::Outcome outcome = f.save([](TableDesign& d) { d.rows[rowOf(d, "v")].type = "VARCHAR(10)"; });
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    f.db.Close();
    const QString after = f.tool(keys);
    EXPECT_TRUE(after.contains("|par|pid|id|CASCADE")) << after.toStdString();
    // The leading id is cut from each line, because it only numbers the keys and may change when
    // the table is made again. A line "1|0|par|pid|id|CASCADE" is compared as
    // "0|par|pid|id|CASCADE".
    EXPECT_EQ(QString(after).remove(QRegularExpression("^\\d+\\|", QRegularExpression::MultilineOption)),
              QString(before).remove(QRegularExpression("^\\d+\\|", QRegularExpression::MultilineOption)));
    // Deleting par 1 cascades to row 10, whose pid is 1, and leaves row 20. Had the reference lost
    // its CASCADE, row 10 would still be there.
    EXPECT_EQ(f.tool("PRAGMA foreign_keys = ON; DELETE FROM par WHERE id = 1; SELECT id FROM ch;"), "20\n");
    EXPECT_EQ(f.tool("PRAGMA foreign_key_check;"), "");
}

TEST(TableDesigner, ExpressionDefaultsKeepTheirParentheses) {
    // SQLite accepts a literal, a signed number or CURRENT_DATE as a bare default, but an
    // expression such as datetime('now') or 2 * 3 needs its parentheses; without them the new
    // CREATE TABLE would not parse.
    File f(R"(CREATE TABLE t (id INTEGER PRIMARY KEY, made TEXT DEFAULT (datetime('now')), n INT DEFAULT (2 * 3),
                              neg INT DEFAULT -1, q TEXT DEFAULT 'it''s', k TEXT DEFAULT CURRENT_DATE, b TEXT);
              INSERT INTO t (id, b) VALUES (1, 'one');)");
    const TableSave::Outcome outcome = f.save([](TableDesign& d) { d.rows[rowOf(d, "b")].type = "VARCHAR(5)"; });
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    f.db.Close();
    const QString schema = f.tool("SELECT sql FROM sqlite_master WHERE name = 't';");
    for (const char* clause : {"DEFAULT (datetime('now'))", "DEFAULT (2 * 3)", "DEFAULT -1", "DEFAULT 'it''s'",
                               "DEFAULT CURRENT_DATE"})
        EXPECT_TRUE(schema.contains(clause)) << clause << " in " << schema.toStdString();
    // Only b is given, so the other values come from the defaults: n is 2 * 3 = 6, and the doubled
    // quote in q reads back as a single one. The two date values vary, so they are only checked
    // for not being NULL.
    EXPECT_EQ(f.tool("INSERT INTO t (b) VALUES ('two'); SELECT n, neg, q, made IS NOT NULL, k IS NOT NULL FROM t "
                     "WHERE b = 'two';"),
              "6|-1|it's|1|1\n");
}

// A failed save names the user's objects: never the temporary table or column, and the index
// that cannot be made again on a removed column.
TEST(TableDesigner, MessagesNameTheUsersObjects) {
    // The data makes each constraint fail: b is NULL in row 1, and c is 'same' in both rows.
    const char* const script = R"(
        CREATE TABLE t (id INTEGER PRIMARY KEY, b TEXT, c TEXT);
        CREATE INDEX t_by_b ON t(b);
        INSERT INTO t VALUES (1, NULL, 'same'), (2, 'x', 'same');)";
    const struct {
        const char* name;
        std::function<void(TableDesign&)> change;
        // All of these words must occur in the message.
        QStringList said;
    } cases[] = {
        {"a removed indexed column", [](TableDesign& d) { d.removeColumn(rowOf(d, "b")); },
         {"index \"t_by_b\"", "no such column: b"}},
        {"NOT NULL over a NULL", [](TableDesign& d) { d.rows[rowOf(d, "b")].setFlag(3, true); },
         {"NOT NULL constraint failed: t.b"}},
        {"UNIQUE over equal values, renamed", [](TableDesign& d) {
             // Flag 4 is UNIQUE here and flag 3 NOT NULL, as the expected messages show. The table
             // is renamed in the same save, so the message has to use the new name.
             d.rows[rowOf(d, "c")].setFlag(4, true);
             d.nameField = "renamed";
         }, {"UNIQUE constraint failed: renamed.c"}},
        {"a new column taking a renamed one's name", [](TableDesign& d) {
             // The old b gives up its name first. The added b is NOT NULL and has no default, so
             // the existing rows have no value for it, and t.b in the message means the new
             // column, not the renamed one.
             d.rows[rowOf(d, "b")].name = "b_old";
             const int added = d.addColumn();
             d.rows[added].name = "b";
             d.rows[added].setFlag(3, true);
             // The move comes last, because added is an index and would point at another row
             // afterwards.
             d.moveColumn(added, 0);
         }, {"NOT NULL constraint failed: t.b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        File f(script);
        const TableSave::Outcome outcome = f.save(c.change);
        EXPECT_FALSE(outcome.ok);
        for (const QString& words : c.said) EXPECT_TRUE(outcome.message.contains(words)) << outcome.message.toStdString();
        EXPECT_FALSE(outcome.message.contains("tabloria_temp")) << outcome.message.toStdString();
        f.db.Close();
        EXPECT_EQ(SqliteTool::dump(f.path), f.dump);
    }
}

// Another program holds the write lock (the sqlite3 tool, in a transaction): the save waits
// while a LockWait lives, goes through when the lock is released, and otherwise says that
// another program holds the database.
TEST(TableDesigner, AnotherProgramsLockIsWaitedForThenReported) {
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "released while waiting" : "held throughout");
        File f("CREATE TABLE t (a, b); INSERT INTO t VALUES (1, 'x');");
        QProcess other;
        other.start("sqlite3", {f.path});
        ASSERT_TRUE(other.waitForStarted());
        other.write("BEGIN IMMEDIATE; INSERT INTO t VALUES (2, 'pending');\nSELECT 'holding';\n");
        ASSERT_TRUE(other.waitForReadyRead(10000));
        // The timer fires only when this thread's event loop runs, and the thread is busy in the
        // save by then. The COMMIT is thus sent only if events are handled during the wait.
        if (released) QTimer::singleShot(400, [&other] { other.write("COMMIT;\nSELECT 'done';\n"); });
        TableSave::Outcome outcome;
        {
            // The limit of 8000 leaves ample time for the release after 400, while 600 lets the
            // other run give up soon. The block ends the wait before the checks, and outcome is
            // declared outside it to outlive it.
            LockWait wait(nullptr, &f.db, released ? 8000 : 600);
            outcome = f.save([](TableDesign& d) { d.rows[rowOf(d, "b")].type = "VARCHAR(9)"; });
            // True in both runs, which proves that the save really met the lock and did not slip
            // in before it.
            EXPECT_TRUE(wait.waited());
        }
        EXPECT_FALSE(f.db.InTransaction());
        other.write(released ? ".quit\n" : "ROLLBACK;\n.quit\n");
        other.closeWriteChannel();
        other.waitForFinished();
        f.db.Close();
        if (released) {
            ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
            // The other program's row was committed while the save waited, so it must be in the
            // saved table as well.
            EXPECT_EQ(f.tool("SELECT a, b FROM t ORDER BY a;"), "1|x\n2|pending\n");
            EXPECT_TRUE(f.tool("SELECT sql FROM sqlite_master WHERE name = 't';").contains("VARCHAR(9)"));
        } else {
            EXPECT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.message, LockWait::LockedMessage());
            EXPECT_EQ(SqliteTool::dump(f.path), f.dump);
        }
    }
}

}  // namespace
