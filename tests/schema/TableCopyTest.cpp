// Copying a table under a new name: the copy's statement is the source's with the name
// replaced, and its rows (values, their types, their rowids) equal the source's, as the
// sqlite3 tool reads them; a failing or interrupted copy leaves the database as it was.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/db/SQLite3Database.h"
#include "schema/TableCopy.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

namespace {

// Every kind of table the copy must keep whole, made by the tool.
const char* const kCases = R"sql(
CREATE TABLE gaps(a TEXT, b);
INSERT INTO gaps(rowid, a, b) VALUES (3, 'x', 1), (10, 'y', 2.5), (11, NULL, x'00ff'), (12, 'gone', 0);
DELETE FROM gaps WHERE rowid = 12;
CREATE TABLE ipk (id INTEGER PRIMARY KEY, v TEXT NOT NULL);
INSERT INTO ipk VALUES (5, 'five'), (9, 'nine');
CREATE TABLE norowid(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID;
INSERT INTO norowid VALUES ('b', 2), ('a', '1');
CREATE TABLE strict_any(x ANY, y INTEGER NOT NULL) STRICT;
INSERT INTO strict_any VALUES ('1', 1), (1.5, 2), (x'01', 3), (NULL, 4), (7, 5);
CREATE TABLE gen(a INTEGER, v AS (a * 2) VIRTUAL, s INT GENERATED ALWAYS AS (a + 1) STORED);
INSERT INTO gen(a) VALUES (1), (20);
CREATE TABLE coll(name TEXT COLLATE NOCASE UNIQUE, n INT DEFAULT 4 CHECK (n > 0));
INSERT INTO coll(name) VALUES ('Abc'), ('b');
CREATE TABLE "we""ird" ("c""ol" TEXT);
INSERT INTO "we""ird" VALUES ('q"uote');
CREATE TABLE shadow(rowid TEXT, v);
INSERT INTO shadow(_rowid_, rowid, v) VALUES (40, 'not the rowid', 1), (41, 'r', 2);
CREATE TABLE counted(id INTEGER PRIMARY KEY AUTOINCREMENT, v);
INSERT INTO counted(id, v) VALUES (100, 'a');
)sql";

// One copy to make from the tables in kCases, with what it must produce.
struct Case {
    const char* source;
    const char* target;
    const char* rowid;        // the rowid's name in the tool's query; "" for none
    const char* expectedSql;  // the copy's stored statement
};

// The new name is expected in double quotes even where the source's name had none, while the text
// after it stays untouched, down to a missing blank before the parenthesis. "shadow" has a column
// called rowid that hides the real one, so its rowid is read as _rowid_. "norowid" has none to
// read.
const Case kTable[] = {
    {"gaps", "gaps2", "rowid", R"(CREATE TABLE "gaps2"(a TEXT, b))"},
    {"ipk", "ipk copy", "rowid", R"(CREATE TABLE "ipk copy" (id INTEGER PRIMARY KEY, v TEXT NOT NULL))"},
    {"norowid", "norowid2", "", R"(CREATE TABLE "norowid2"(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID)"},
    {"strict_any", "strict2", "rowid", R"(CREATE TABLE "strict2"(x ANY, y INTEGER NOT NULL) STRICT)"},
    {"gen", "gen2", "rowid",
     R"(CREATE TABLE "gen2"(a INTEGER, v AS (a * 2) VIRTUAL, s INT GENERATED ALWAYS AS (a + 1) STORED))"},
    {"coll", "coll2", "rowid", R"(CREATE TABLE "coll2"(name TEXT COLLATE NOCASE UNIQUE, n INT DEFAULT 4 CHECK (n > 0)))"},
    {"we\"ird", "we\"ird 2", "rowid", R"(CREATE TABLE "we""ird 2" ("c""ol" TEXT))"},
    {"shadow", "shadow2", "_rowid_", R"(CREATE TABLE "shadow2"(rowid TEXT, v))"},
    {"counted", "counted2", "rowid", R"(CREATE TABLE "counted2"(id INTEGER PRIMARY KEY AUTOINCREMENT, v))"},
};

// Quotes an SQL identifier by doubling inner quotes: we"ird becomes "we""ird". QString::replace
// works in place, hence the copy of the const argument.
QString ident(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }
// The same for a string value, with single quotes: it's becomes 'it''s'.
QString literal(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// Each row as the tool shows it: the rowid, then the type and the quoted value of every
// column; sorted, so that the two tables compare row by row.
QStringList rowsOf(const QString& file, const QString& table, const QString& rowid) {
    // table_xinfo also reports generated columns, which table_info leaves out, so their values are
    // compared too.
    const QStringList columns =
        SqliteTool::lines(file, QStringLiteral("SELECT name FROM pragma_table_xinfo(%1);").arg(literal(table)));
    QStringList select;
    if (!rowid.isEmpty()) select << rowid;
    // typeof keeps values apart that could look alike: in strict_any the text '1' and the integer
    // 7 must keep their own types. The first row of gaps yields 3, then text and 'x', then integer
    // and 1.
    for (const QString& c : columns) select << QStringLiteral("typeof(%1), quote(%1)").arg(ident(c));
    QStringList rows = SqliteTool::lines(
        file, QStringLiteral("SELECT %1 FROM %2;").arg(select.join(QStringLiteral(", ")), ident(table)));
    // A SELECT without ORDER BY promises no order, so the source and the copy could list equal
    // rows differently.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Two parties work on one file: the sqlite3 tool prepares and inspects it, while mDb makes the
// copy. The checks on the copied rows and statements therefore don't rely on the database class
// under test.
class TableCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        mFile = mDir.file(QStringLiteral("cases.db"));
        // The tool creates and fills the file first, so mDb connects to a database that already
        // has its tables.
        SqliteTool::run(mFile, QString::fromUtf8(kCases));
        mDb = std::make_unique<SQLite3Database>(mFile);
        ASSERT_TRUE(mDb->Connect());
    }
    // The schema and rows as SQL text. Tests take it before and after a copy that must fail and
    // compare the two.
    QString dump() { return SqliteTool::run(mFile, QStringLiteral(".dump")); }

    // Must stay ahead of mDb, so that the connection object is destroyed before the directory
    // object.
    TestSupport::TempDir mDir;
    QString mFile;
    std::unique_ptr<SQLite3Database> mDb;
};

}  // namespace

TEST_F(TableCopyTest, ACopyKeepsTheStatementTheValuesTheirTypesAndTheRowids) {
    // The cases share one database, so the copies pile up beside the sources as the loop goes on.
    for (const Case& c : kTable) {
        const QString source = QString::fromUtf8(c.source), target = QString::fromUtf8(c.target);
        // Prepare works out the statements as a plan and Run executes them. The outcome carries
        // the message and the statement it concerns, which are printed on failure.
        const TableCopy::Outcome out = TableCopy::Run(*mDb, TableCopy::Prepare(*mDb, source, target));
        ASSERT_TRUE(out.ok) << c.source << ": " << out.message.toStdString() << " in " << out.statement.toStdString();
        EXPECT_EQ(SqliteTool::lines(mFile, QStringLiteral("SELECT sql FROM sqlite_master WHERE name=%1;").arg(literal(target))),
                  QStringList({QString::fromUtf8(c.expectedSql)}))
            << c.source;
        // EXCEPT shows just the rows the first table has and the second lacks, so it is asked in
        // both directions. It also drops duplicates and, through SELECT *, doesn't compare hidden
        // rowids; rowsOf below covers both.
        for (const auto& [from, to] : {std::pair{source, target}, std::pair{target, source}})
            EXPECT_EQ(SqliteTool::lines(mFile, QStringLiteral("SELECT count(*) FROM (SELECT * FROM %1 EXCEPT SELECT * FROM %2);")
                                                  .arg(ident(from), ident(to))),
                      QStringList({"0"}))
                << c.source << ": rows of " << from.toStdString() << " missing from " << to.toStdString();
        const QStringList original = rowsOf(mFile, source, QString::fromUtf8(c.rowid));
        // Without this, two queries that returned nothing would compare as equal.
        EXPECT_FALSE(original.isEmpty()) << c.source;
        EXPECT_EQ(rowsOf(mFile, target, QString::fromUtf8(c.rowid)), original) << c.source;
    }
    // Indexes and triggers are not copied: the copy has only the engine's own indexes.
    EXPECT_EQ(SqliteTool::lines(mFile, "SELECT count(*) FROM sqlite_master WHERE type='index' AND sql NOT NULL;"),
              QStringList({"0"}));
    EXPECT_EQ(SqliteTool::lines(mFile, "PRAGMA integrity_check;"), QStringList({"ok"}));
}

TEST_F(TableCopyTest, AVirtualTableIsCopiedAsItsRows) {
    SqliteTool::run(mFile, "CREATE VIRTUAL TABLE ft USING fts5(a, b); INSERT INTO ft VALUES ('one', 'two'), ('x', NULL);");
    // A virtual table has no ordinary statement to rename, so the plan uses CREATE TABLE AS
    // SELECT. That one statement creates and fills the table, which leaves insertStatement empty.
    const TableCopy::Plan plan = TableCopy::Prepare(*mDb, "ft", "ft copy");
    EXPECT_EQ(plan.createStatement, R"(CREATE TABLE "ft copy" AS SELECT * FROM "ft";)");
    EXPECT_TRUE(plan.insertStatement.isEmpty());
    ASSERT_TRUE(TableCopy::Run(*mDb, plan).ok);
    EXPECT_EQ(SqliteTool::lines(mFile, R"(SELECT count(*) FROM (SELECT * FROM ft EXCEPT SELECT * FROM "ft copy");)"),
              QStringList({"0"}));
    EXPECT_EQ(SqliteTool::lines(mFile, R"(SELECT type FROM sqlite_master WHERE name='ft copy';)"), QStringList({"table"}));
}

TEST_F(TableCopyTest, ACopyIntoATakenNameChangesNothing) {
    SqliteTool::run(mFile, "CREATE INDEX ix ON gaps(a); CREATE VIEW vw AS SELECT 1;");
    const QString before = dump();
    // The names are taken in different ways: by a table, by the same table in another case (SQLite
    // ignores case in table names), by an index, by a view and by the engine's own schema table.
    for (const char* taken : {"ipk", "IPK", "ix", "vw", "sqlite_master"}) {
        const TableCopy::Outcome out = TableCopy::Run(*mDb, TableCopy::Prepare(*mDb, "gaps", taken));
        EXPECT_FALSE(out.ok) << taken;
        EXPECT_FALSE(out.message.isEmpty()) << taken;
        // The failure is reported for the CREATE, the step where the name clashes, before any row
        // is copied.
        EXPECT_TRUE(out.statement.startsWith("CREATE TABLE")) << out.statement.toStdString();
        EXPECT_EQ(dump(), before) << taken;
    }
    EXPECT_FALSE(mDb->InTransaction());
}

TEST_F(TableCopyTest, ForeignKeysAreOffForTheCopyAndBackOnOnEveryPath) {
    // A row whose parent is missing: enforcement on would refuse to copy it.
    SqliteTool::run(mFile, "CREATE TABLE parent(id INTEGER PRIMARY KEY);"
                          "CREATE TABLE child(p INTEGER REFERENCES parent(id));"
                          "INSERT INTO child VALUES (7);");
    mDb->SQLExecute("PRAGMA foreign_keys=ON;");
    // foreign_keys is a setting of the connection, so it must be read through mDb; the tool would
    // report its own. IdxField counts from 1.
    auto keys = [&] { return mDb->SQLSelect("PRAGMA foreign_keys;")->IdxField(1).IntegerValue(); };
    EXPECT_TRUE(TableCopy::Run(*mDb, TableCopy::Prepare(*mDb, "child", "child2")).ok);
    EXPECT_EQ(keys(), 1);
    // The same copy again fails because child2 exists, which takes Run down its error path; the
    // setting must be restored there too.
    EXPECT_FALSE(TableCopy::Run(*mDb, TableCopy::Prepare(*mDb, "child", "child2")).ok);  // taken now
    EXPECT_EQ(keys(), 1);
    EXPECT_EQ(SqliteTool::lines(mFile, "SELECT p FROM child2;"), QStringList({"7"}));
}

TEST_F(TableCopyTest, AnInterruptedCopyLeavesNoTable) {
    // 20,000 rows make the INSERT run long enough for the progress handler to be called during it.
    SqliteTool::run(mFile, "CREATE TABLE big(n INTEGER, t TEXT);"
                          "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000)"
                          " INSERT INTO big SELECT i, hex(randomblob(8)) FROM c;");
    const QString before = dump();
    mDb->SQLExecute("PRAGMA foreign_keys=ON;");
    int calls = 0;
    bool interrupted = false;
    // Stops the first statement that runs long enough to be asked, and only that one.
    mDb->SetProgressHandler(1000, [&] {
        ++calls;
        if (interrupted) return false;
        interrupted = true;
        return true;
    });
    const TableCopy::Plan plan = TableCopy::Prepare(*mDb, "big", "big2");
    const TableCopy::Outcome out = TableCopy::Run(*mDb, plan);
    // The handler holds references to this test's local variables, so it is removed before they go
    // out of scope and before the checks below run their own queries.
    mDb->SetProgressHandler(0, nullptr);
    EXPECT_FALSE(out.ok);
    // 9 is SQLITE_INTERRUPT, which tells a stopped statement from one that failed for another
    // reason.
    EXPECT_EQ(out.code, 9);
    // The stop hit the INSERT, so big2 had already been created. The equal dumps below therefore
    // show that the creation was undone too.
    EXPECT_EQ(out.statement, plan.insertStatement);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(mDb->InTransaction());
    EXPECT_EQ(mDb->SQLSelect("PRAGMA foreign_keys;")->IdxField(1).IntegerValue(), 1);
}

TEST(TableCopyStatement, OnlyTheNameTokenIsReplaced) {
    // The stored name may be bare or in double quotes, brackets or single quotes; the new one
    // comes out in double quotes. Comments, keywords and case before it stay, but a schema prefix
    // such as main. goes with the old name. Where t is also a column, a type and a reference, just
    // the first use changes, so REFERENCES t still means the source. A text that is no complete
    // CREATE TABLE beginning gives an empty result.
    const struct {
        const char* stored;
        const char* name;
        const char* expected;
    } cases[] = {
        {"CREATE TABLE t(a)", "u", R"(CREATE TABLE "u"(a))"},
        {"CREATE TABLE \"t\"\"x\" (a)", "n", R"(CREATE TABLE "n" (a))"},
        {"CREATE TABLE [t] (a)", "n\"q", R"(CREATE TABLE "n""q" (a))"},
        {"CREATE TABLE 'ft_data'(id INTEGER PRIMARY KEY, block BLOB)", "d", R"(CREATE TABLE "d"(id INTEGER PRIMARY KEY, block BLOB))"},
        {"create table /* t */ t -- t\n(t t REFERENCES t(t))", "t2", "create table /* t */ \"t2\" -- t\n(t t REFERENCES t(t))"},
        {"CREATE TABLE IF NOT EXISTS main.t(a)", "u", R"(CREATE TABLE IF NOT EXISTS "u"(a))"},
        {"CREATE TEMP TABLE t(a)", "u", R"(CREATE TEMP TABLE "u"(a))"},
        {"CREATE VIEW v AS SELECT 1", "u", ""},
        {"CREATE TABLE", "u", ""},
        {"", "u", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableCopy::RenamedCreateStatement(QString::fromUtf8(c.stored), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.expected))
            << c.stored;
}
