// Rebuilds on real files: every kind of change over tables with children, triggers, views,
// generated and STRICT columns, WITHOUT ROWID and AUTOINCREMENT. Afterwards nothing is lost:
// rows with their rowids, indexes, triggers and views (still working), the sequence, the
// foreign_keys setting; and a save that fails halfway leaves the file's .dump as it was.

#include "designers/TableDesign.h"
#include "designers/TableSave.h"
#include "platform/db/SQLite3Database.h"
#include "schema/DatabaseExtensions.h"
#include "tests/support/ArgumentlessCallTriggers.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs designer changes against real SQLite files and compares what is stored before and after.
// The Rebuild tests cross every table shape with every change: a script fills a file, a
// TableDesign is edited, BuildSQL fills mSQL and TableSave::Run executes it, and then SqliteTool
// reads the file again. The FailedSave tests share one fixture whose dump, taken beforehand, must
// come back unchanged after a save that fails or is refused. The last two tests look at foreign
// keys and at triggers that the rebuild has to create again.
struct Shape {
    const char* name;
    const char* table;
    const char* key;     // what identifies a row: rowid, or the key of a WITHOUT ROWID table
    const char* typeTo;  // a type that column b can take with its rows
    const char* script;
    const char* exercise;  // run after the change: triggers and views must still work
};

// Each shape needs columns named b and extra, because the changes look them up by name, and
// nothing else in a script may refer to extra, or removing it would fail. The first entry also
// fills the file of the FailedSave tests, which rely on its tables p and c. The STRICT shape goes
// to ANY since SQLite refuses VARCHAR in a STRICT table.
const Shape kShapes[] = {
    {"parent with cascading children", "p", "rowid", "VARCHAR(20)",
     R"(CREATE TABLE p (id INTEGER PRIMARY KEY, b TEXT NOT NULL, extra TEXT);
        CREATE TABLE c (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES p(id) ON DELETE CASCADE, x TEXT);
        CREATE INDEX p_b ON p(b);
        INSERT INTO p VALUES (1,'one','e'),(2,'two','e'),(5,'five',NULL);
        INSERT INTO c VALUES (1,1,'a'),(2,1,'b'),(3,5,'c');)",
     "SELECT count(*) FROM c;"},
    {"triggers and views", "t", "rowid", "VARCHAR(20)",
     R"(CREATE TABLE t (a INTEGER, b TEXT, extra TEXT);
        CREATE INDEX t_b ON t(b);
        CREATE TABLE log (msg TEXT);
        CREATE TRIGGER t_ins AFTER INSERT ON t BEGIN INSERT INTO log VALUES ('ins ' || new.a); END;
        CREATE VIEW v AS SELECT a, b FROM t;
        CREATE TRIGGER v_ins INSTEAD OF INSERT ON v BEGIN INSERT INTO t (a) VALUES (new.a); END;
        CREATE TRIGGER log_reads AFTER INSERT ON log BEGIN SELECT count(*) FROM t; END;
        INSERT INTO t (rowid, a, b) VALUES (10,1,'x'),(20,2,'y'),(30,3,'z');
        DELETE FROM log;)",
     "INSERT INTO v VALUES (99, 'w'); SELECT count(*) FROM log; SELECT count(*) FROM v;"},
    {"generated and STRICT", "g", "rowid", "ANY",
     R"(CREATE TABLE g (a INTEGER, b TEXT, twice INTEGER GENERATED ALWAYS AS (a * 2) STORED, extra ANY,
                        CHECK (a >= 0)) STRICT;
        CREATE INDEX g_twice ON g(twice);
        INSERT INTO g (rowid, a, b) VALUES (3,1,'x'),(7,2,'y');)",
     "SELECT sum(twice) FROM g;"},
    {"WITHOUT ROWID", "w", "k", "VARCHAR(20)",
     R"(CREATE TABLE w (k TEXT PRIMARY KEY, b TEXT, n INTEGER, extra TEXT, UNIQUE (b, n)) WITHOUT ROWID;
        CREATE INDEX w_n ON w(n);
        INSERT INTO w VALUES ('k1','x',1,NULL),('k2','y',2,NULL);)",
     "SELECT count(*) FROM w;"},
    {"AUTOINCREMENT with deleted last rows", "s", "rowid", "VARCHAR(20)",
     R"(CREATE TABLE s (id INTEGER PRIMARY KEY AUTOINCREMENT, b TEXT, n INTEGER, extra TEXT);
        INSERT INTO s (b, n) VALUES ('a',1),('b',2),('c',3),('d',4),('e',5);
        DELETE FROM s WHERE id > 3;)",
     "SELECT seq FROM sqlite_sequence;"},
};

// One edit of a loaded design, with what the test must know to find the same data afterwards.
struct RebuildChange {
    const char* name;
    const char* columnB;   // column b's name afterwards
    bool renamesTable;
    // Edits the design in memory; the file changes when the test saves it.
    std::function<void(TableDesign&, const Shape&)> apply;
};

// The match is case-sensitive and a missing name gives -1. The callers use the result as an index
// straight away, so the name has to exist in the design.
int indexOfRow(const TableDesign& d, const QString& name) {
    for (int i = 0; i < d.rows.size(); ++i)
        if (d.rows[i].name == name) return i;
    return -1;
}

const RebuildChange kRebuildChanges[] = {
    {"change a type", "b", false, [](TableDesign& d, const Shape& s) { d.rows[indexOfRow(d, "b")].type = s.typeTo; }},
    {"remove a column", "b", false, [](TableDesign& d, const Shape&) { d.removeColumn(indexOfRow(d, "extra")); }},
    {"reorder columns", "b", false, [](TableDesign& d, const Shape&) { d.moveColumn(int(d.rows.size()) - 1, 0); }},
    {"rename a column", "b2", false, [](TableDesign& d, const Shape&) { d.rows[indexOfRow(d, "b")].name = "b2"; }},
    {"swap two names", "extra", false,
     [](TableDesign& d, const Shape&) {
         // The placeholder keeps each name unique during the swap. If b were renamed to extra
         // first, two rows would carry that name and the lookup could return the wrong one. In the
         // end the data of b is found under extra, which is why columnB says so.
         d.rows[indexOfRow(d, "extra")].name = "tmpname";
         d.rows[indexOfRow(d, "b")].name = "extra";
         d.rows[indexOfRow(d, "tmpname")].name = "b";
     }},
    {"rename the table with a change", "b", true,
     [](TableDesign& d, const Shape& s) {
         d.rows[indexOfRow(d, "b")].type = s.typeTo;
         // The test appends the same suffix to get the final name, so the two must stay equal.
         d.nameField = QString::fromLatin1(s.table) + "_New";
     }},
};

// The parameter is a pair of indexes, first into kShapes and then into kRebuildChanges.
class Rebuild : public ::testing::TestWithParam<std::tuple<int, int>> {};

// Lists indexes, triggers and views with the table they belong to. Automatic indexes, such as the
// one behind UNIQUE in the WITHOUT ROWID shape, have no stored SQL and are left out; their names
// contain the table's name and would differ after a rename.
QString otherObjects(const QString& file) {
    return SqliteTool::run(file, "SELECT type, name, tbl_name FROM sqlite_master WHERE sql IS NOT NULL AND type <> 'table' "
                                   "ORDER BY type, name;");
}

TEST_P(Rebuild, KeepsRowsIndexesTriggersViewsAndSettings) {
    const Shape& shape = kShapes[std::get<0>(GetParam())];
    const RebuildChange& change = kRebuildChanges[std::get<1>(GetParam())];
    TestSupport::TempDir dir;
    const QString file = dir.file("rebuild.sqlite");
    SqliteTool::run(file, shape.script);
    const QString table = shape.table;
    // The first column identifies the row and the second is the data of b, so the same pairs must
    // come back even if b or the table has a new name by then.
    const QString rowsBefore =
        SqliteTool::run(file, QStringLiteral("SELECT %1, b FROM %2 ORDER BY 1;").arg(shape.key, table));
    // The sequence table exists once some table uses AUTOINCREMENT, so its presence is checked
    // before it is read. For shape s the value is 5, although the highest id left is 3.
    const QString seqBefore = SqliteTool::run(file, "SELECT name FROM sqlite_master WHERE name='sqlite_sequence';").isEmpty()
                                  ? QString()
                                  : SqliteTool::run(file, "SELECT seq FROM sqlite_sequence;");
    QString objectsBefore = otherObjects(file);

    SQLite3Database db(file);
    ASSERT_TRUE(db.Connect());
    // With enforcement on, a plain DROP of p would cascade into c; the save has to prevent that
    // and still leave the setting on.
    db.SQLExecute("PRAGMA foreign_keys = ON;");
    TableDesign design(&db, table);
    ASSERT_FALSE(design.rows.isEmpty());
    change.apply(design, shape);
    ASSERT_FALSE(design.BuildSQL().isEmpty());
    const TableSave::Outcome outcome = TableSave::Run(db, design.mSQL);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString() << "\n" << design.mSQL.join("\n").toStdString();
    EXPECT_EQ(DatabaseExtensions::SQLString(db, "PRAGMA foreign_keys;"), "1");
    EXPECT_EQ(DatabaseExtensions::SQLString(db, "PRAGMA legacy_alter_table;"), "0");
    db.Close();

    const QString finalName = change.renamesTable ? table + "_New" : table;
    EXPECT_EQ(SqliteTool::run(file, QStringLiteral("SELECT %1, \"%2\" FROM \"%3\" ORDER BY 1;")
                                          .arg(shape.key, change.columnB, finalName)),
              rowsBefore);
    // The table name is the last field of each line, and the bar and line break around it keep the
    // match exact: "index|p_b|p" becomes "index|p_b|p_New" while the index keeps its own name.
    if (change.renamesTable) objectsBefore.replace("|" + table + "\n", "|" + finalName + "\n");
    EXPECT_EQ(otherObjects(file), objectsBefore);
    EXPECT_EQ(SqliteTool::run(file, "PRAGMA integrity_check;"), "ok\n");
    EXPECT_EQ(SqliteTool::run(file, "PRAGMA foreign_key_check;"), "");
    // The temporary table of the copy must have been renamed or dropped by now.
    EXPECT_EQ(SqliteTool::run(file, "SELECT name FROM sqlite_master WHERE name LIKE 'tabloria_temp%';"), "");
    // Copying the rows alone would bring the sequence to 3, and the next insert would hand out id
    // 4 again; the value of 5 has to be carried over.
    if (!seqBefore.isEmpty()) {
        EXPECT_EQ(SqliteTool::run(file, "SELECT seq FROM sqlite_sequence;"), seqBefore);
    }
    // Views and triggers still compile and run; children were not deleted by the DROP.
    SqliteTool::run(file, QString::fromLatin1(shape.exercise)
                                .replace(" " + table + ";", " \"" + finalName + "\";"));
    if (table == "p") {
        EXPECT_EQ(SqliteTool::run(file, "SELECT count(*) FROM c;"), "3\n");
    }
    // The script left log empty. The insert into v above reached the table through v_ins and
    // logged one line, and this insert logs the second. A higher count would mean the copy had
    // fired t_ins, a lower one that a trigger was lost.
    if (table == "t") {
        EXPECT_EQ(SqliteTool::run(file, "INSERT INTO \"" + finalName + "\" (a) VALUES (7); SELECT count(*) FROM log;"), "2\n");
    }
}

// The ranges follow the array sizes, so a new shape or change joins the matrix by itself; now it
// is 5 shapes by 6 changes, 30 tests.
INSTANTIATE_TEST_SUITE_P(Matrix, Rebuild,
                         ::testing::Combine(::testing::Range(0, int(std::size(kShapes))),
                                            ::testing::Range(0, int(std::size(kRebuildChanges)))));

// ---- saves that fail ------------------------------------------------------------------------

class FailedSave : public ::testing::Test {
protected:
    void SetUp() override {
        mFile = mDir.file("failed.sqlite");
        SqliteTool::run(mFile, kShapes[0].script);
        mDumpBefore = SqliteTool::dump(mFile);
        mDb.SetDatabaseFile(mFile);
        ASSERT_TRUE(mDb.Connect());
        mDb.SQLExecute("PRAGMA foreign_keys = ON;");
    }
    // Call it with no transaction of the test's own still open. It checks the connection as well
    // as the file, because a rollback does not restore foreign_keys, which the rebuild switches
    // off before its BEGIN.
    void expectUnchanged() {
        EXPECT_EQ(DatabaseExtensions::SQLString(mDb, "PRAGMA foreign_keys;"), "1");
        EXPECT_EQ(DatabaseExtensions::SQLString(mDb, "PRAGMA legacy_alter_table;"), "0");
        EXPECT_FALSE(mDb.InTransaction());
        EXPECT_EQ(SqliteTool::dump(mFile), mDumpBefore);
    }
    TestSupport::TempDir mDir;
    QString mFile;
    QString mDumpBefore;
    SQLite3Database mDb;
};

TEST_F(FailedSave, NotNullColumnWithoutDefaultOnRowsRollsBack) {
    TableDesign design(&mDb, "p");
    const int added = design.addColumn();
    // Position 3 is the NOT NULL flag. Moving the row to the top forces the copy, whose column
    // list leaves the new column out, so the first of the three rows in p already breaks the
    // constraint.
    design.rows[added].setFlag(3, true);
    design.moveColumn(added, 0);
    design.BuildSQL();
    const TableSave::Outcome outcome = TableSave::Run(mDb, design.mSQL);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains("NOT NULL")) << outcome.message.toStdString();
    expectUnchanged();
}

TEST_F(FailedSave, IndexOnARemovedColumnFailsAfterTheDropAndRollsBack) {
    TableDesign design(&mDb, "p");
    // The stored text of p_b still names b and is run again after the DROP and the rename. The
    // failure therefore comes when the original table is already gone inside the transaction, and
    // the rollback has to bring it back.
    design.removeColumn(indexOfRow(design, "b"));
    design.BuildSQL();
    const TableSave::Outcome outcome = TableSave::Run(mDb, design.mSQL);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains("no such column")) << outcome.message.toStdString();
    expectUnchanged();
}

TEST_F(FailedSave, TableConstraintNamingARemovedColumnRollsBack) {
    mDb.SQLExecute("CREATE TABLE k (a INT, b INT, CHECK (b > a)); INSERT INTO k VALUES (1, 2);");
    // This table is not part of the fixture's script, so the dump to compare with must be taken
    // again after it is added.
    mDumpBefore = SqliteTool::dump(mFile);
    TableDesign design(&mDb, "k");
    // The CHECK belongs to the table and not to b, so it stays in the new definition and makes the
    // CREATE itself fail, before a row is copied.
    design.removeColumn(indexOfRow(design, "b"));
    design.BuildSQL();
    const TableSave::Outcome outcome = TableSave::Run(mDb, design.mSQL);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains("no such column")) << outcome.message.toStdString();
    expectUnchanged();
}

TEST_F(FailedSave, ChildRowsThatLoseTheirParentFailTheCheck) {
    TableDesign design(&mDb, "c");
    // The children's key now points at a column whose values none of them match.
    design.rows[indexOfRow(design, "pid")].foreignKey = "p|b|||";
    design.BuildSQL();
    // Enforcement is off while the rows are copied, so the copy goes through; it is the
    // foreign_key_check ahead of COMMIT that has to stop the save.
    const TableSave::Outcome outcome = TableSave::Run(mDb, design.mSQL);
    EXPECT_FALSE(outcome.ok);
    expectUnchanged();
}

TEST_F(FailedSave, OpenTransactionIsRefusedAndKept) {
    TableDesign design(&mDb, "p");
    design.rows[indexOfRow(design, "b")].type = "VARCHAR(9)";
    design.BuildSQL();
    mDb.SQLExecute("BEGIN; INSERT INTO c VALUES (9, 1, 'pending');");
    const TableSave::Outcome outcome = TableSave::Run(mDb, design.mSQL);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, TableSave::OpenTransactionMessage());
    EXPECT_TRUE(mDb.InTransaction());  // the user's work is not rolled back
    // Three rows from the script and the pending one, still visible on this connection.
    EXPECT_EQ(DatabaseExtensions::SQLString(mDb, "SELECT count(*) FROM c;"), "4");
    mDb.SQLExecute("ROLLBACK;");
    // After the test's own ROLLBACK the pending row is gone too, so the dump matches again.
    expectUnchanged();
}

}  // namespace

namespace {

// Every kind of foreign key a child can declare survives a rebuild of the child: inline,
// table-level over one column, over two columns, to the parent's key without a column,
// with actions and deferral.
TEST(RebuildForeignKeys, ChildKeepsEveryReferenceAndItsOptions) {
    TestSupport::TempDir dir;
    const QString file = dir.file("fk.sqlite");
    SqliteTool::run(file, R"(
        CREATE TABLE parent (id INTEGER PRIMARY KEY, code TEXT UNIQUE, k1 INT, k2 INT, UNIQUE (k1, k2));
        CREATE TABLE child (
            pid INTEGER REFERENCES parent(id) ON DELETE CASCADE ON UPDATE SET NULL DEFERRABLE INITIALLY DEFERRED,
            id TEXT COLLATE RTRIM CHECK (id <> 'x, y'),
            r1 INT, r2 INT, r3 TEXT, r4 INT,
            CONSTRAINT fk2 FOREIGN KEY (r1, r2) REFERENCES parent (k1, k2) ON DELETE SET DEFAULT,
            FOREIGN KEY (r3) REFERENCES parent (code) ON UPDATE CASCADE,
            FOREIGN KEY (r4) REFERENCES parent ON DELETE RESTRICT);
        INSERT INTO parent VALUES (1, 'a', 1, 2);
        INSERT INTO child VALUES (1, 'one', 1, 2, 'a', 1);)");
    // Ordering by column makes the result independent of the numbers SQLite gives the keys. The
    // reference without a parent column shows NULL under "to" and must still do so afterwards.
    const QString keys = "SELECT \"from\", \"table\", \"to\", on_update, on_delete FROM pragma_foreign_key_list('child') "
                         "ORDER BY \"from\";";
    const QString before = SqliteTool::run(file, keys);
    SQLite3Database db(file);
    ASSERT_TRUE(db.Connect());
    db.SQLExecute("PRAGMA foreign_keys = ON;");
    TableDesign design(&db, "child");
    // The changed column has no foreign key itself. Its CHECK holds a comma inside a string, so a
    // definition cut at each comma would break here.
    design.rows[indexOfRow(design, "id")].type = "VARCHAR(10)";
    design.BuildSQL();
    const TableSave::Outcome outcome = TableSave::Run(db, design.mSQL);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString() << "\n" << design.mSQL.join("\n").toStdString();
    db.Close();
    EXPECT_EQ(SqliteTool::run(file, keys), before);
    EXPECT_EQ(SqliteTool::run(file, "SELECT * FROM child;"), "1|one|1|2|a|1\n");
    const QString schema = SqliteTool::run(file, "SELECT sql FROM sqlite_master WHERE name = 'child';");
    EXPECT_TRUE(schema.contains("DEFERRABLE INITIALLY DEFERRED")) << schema.toStdString();
    EXPECT_TRUE(schema.contains("CHECK (id <> 'x, y')")) << schema.toStdString();
}

// The rebuild creates the table's triggers again: those whose steps call functions without
// arguments (every kind of step) are created and fire as before.
TEST(RebuildTriggers, ThatCallFunctionsWithoutArgumentsAreCreatedAgainAndFire) {
    TestSupport::TempDir dir;
    const QString file = dir.file("calls.sqlite");
    QString script = ArgumentlessCallTriggers::kTables;
    // Each case's preparation comes directly before its trigger, so the order within a pair
    // matters.
    for (const ArgumentlessCallTriggers::Case& c : ArgumentlessCallTriggers::kCases)
        script += QString::fromLatin1(c.before) + QString::fromLatin1(c.trigger);
    SqliteTool::run(file, script);
    const QString triggers = "SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name;";
    const QString before = SqliteTool::run(file, triggers);
    // Makes sure that each case really produced a trigger, one line per name; otherwise comparing
    // two short lists would prove little.
    ASSERT_EQ(before.count('\n'), int(std::size(ArgumentlessCallTriggers::kCases)));

    SQLite3Database db(file);
    ASSERT_TRUE(db.Connect());
    TableDesign design(&db, "t");
    // A type change cannot be made in place, so this edit forces the rebuild that drops the
    // triggers with the table.
    design.rows[indexOfRow(design, "a")].type = "INTEGER";
    design.BuildSQL();
    const TableSave::Outcome outcome = TableSave::Run(db, design.mSQL);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString() << "\n" << design.mSQL.join("\n").toStdString();
    EXPECT_EQ(SqliteTool::run(file, triggers), before);
    // One insert on the connection that did the save sets the triggers off, and each case then has
    // its own query for the trace its trigger should have left.
    db.SQLExecute("INSERT INTO t VALUES (1);");
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    for (const ArgumentlessCallTriggers::Case& c : ArgumentlessCallTriggers::kCases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(DatabaseExtensions::SQLString(db, c.check), QString::fromLatin1(c.expected));
    }
}

}  // namespace
