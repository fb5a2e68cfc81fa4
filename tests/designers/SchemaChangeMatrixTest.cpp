// Table changes over tables whose dependants have lost things before: an expression
// default, a column with its own foreign key that also sits in a table-level one, a trigger
// and a view that use the column a change removes, and a view with an INSTEAD OF trigger.
// Every save either keeps rows, rowids, indexes, triggers and views working (the sqlite3
// tool finds integrity_check ok and foreign_key_check empty, and the dependants run), or is
// refused with a message naming what would break, and the tool's .dump is as it was.

#include "designers/TableDesign.h"
#include "designers/TableSave.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"
#include "tests/designers/DesignerFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

struct Table {
    const char* name;
    const char* table;
    const char* script;
    // Run by the tool after a save that went through: %T stands for the table's name and %B
    // for column b's, as the change left them; the output must read `expected`.
    const char* exercise;
    const char* expected;
};

const Table kTables[] = {
    {"expression default", "ed",
     R"(CREATE TABLE ed (id INTEGER PRIMARY KEY, b TEXT, made TEXT DEFAULT (datetime('now')),
                         n INTEGER DEFAULT (1 + 1), neg INTEGER DEFAULT -1, extra TEXT);
        CREATE INDEX ed_b ON ed(b);
        INSERT INTO ed (id, b, extra) VALUES (1, 'one', 'x'), (4, 'four', 'y');)",
     "INSERT INTO %T (%B) VALUES ('new'); SELECT count(*) FROM %T WHERE made IS NULL OR n IS NOT 2 OR neg IS NOT -1;",
     "0\n"},
    {"column and table-level foreign key", "ch",
     R"(CREATE TABLE par (id INTEGER PRIMARY KEY);
        CREATE TABLE other (a TEXT, k INTEGER, PRIMARY KEY (a, k));
        CREATE TABLE ch (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES par(id) ON DELETE CASCADE, b TEXT, extra TEXT,
                         FOREIGN KEY (b, pid) REFERENCES other (a, k));
        INSERT INTO par VALUES (1), (2);
        INSERT INTO other VALUES ('x', 1), ('y', 2);
        INSERT INTO ch VALUES (1, 1, 'x', NULL), (2, 2, 'y', NULL);)",
     "PRAGMA foreign_keys = ON; DELETE FROM par WHERE id = 1; SELECT count(*) FROM %T; "
     "SELECT group_concat(\"table\") FROM (SELECT DISTINCT \"table\" FROM pragma_foreign_key_list('%T') ORDER BY 1);",
     "1\nother,par\n"},
    {"trigger and view on the removed column", "t",
     R"(CREATE TABLE t (a INTEGER, b TEXT, extra TEXT);
        CREATE TABLE log (msg TEXT);
        CREATE TRIGGER t_ins AFTER INSERT ON t BEGIN INSERT INTO log VALUES (new.extra); END;
        CREATE VIEW tv AS SELECT a, extra FROM t;
        INSERT INTO t (rowid, a, b, extra) VALUES (10, 1, 'x', 'e1'), (20, 2, 'y', 'e2');
        DELETE FROM log;)",
     "INSERT INTO %T (a, %B) VALUES (3, 'z'); SELECT count(*) FROM log; SELECT count(*) FROM tv;", "1\n3\n"},
    {"view with an INSTEAD OF trigger", "base",
     R"(CREATE TABLE base (id INTEGER PRIMARY KEY, b TEXT, extra TEXT);
        CREATE VIEW pv AS SELECT id, b, extra FROM base;
        CREATE TRIGGER pv_ins INSTEAD OF INSERT ON pv BEGIN
            INSERT INTO base (id, b, extra) VALUES (new.id, 'via view', new.extra); END;
        INSERT INTO base VALUES (1, 'one', 'e');)",
     "INSERT INTO pv (id) VALUES (99); SELECT count(*) FROM %T WHERE id = 99;", "1\n"},
};

struct Change {
    const char* name;
    const char* columnB;  // column b's name afterwards
    bool renamesTable;
    std::function<void(TableDesign&)> apply;
};

void addNotNullWithDefault(TableDesign& d) {
    const int added = d.addColumn();
    d.rows[added].name = "flag";
    d.rows[added].type = "INTEGER";
    d.rows[added].setFlag(3, true);
    d.rows[added].setFlag(6, true);
    d.rows[added].defaultValue = "0";
}

const Change kChanges[] = {
    {"type", "b", false, [](TableDesign& d) { d.rows[rowOf(d, "b")].type = "VARCHAR(30)"; }},
    {"remove", "b", false, [](TableDesign& d) { d.removeColumn(rowOf(d, "extra")); }},
    {"rename", "b2", false, [](TableDesign& d) { d.rows[rowOf(d, "b")].name = "b2"; }},
    {"reorder", "b", false, [](TableDesign& d) { d.moveColumn(int(d.rows.size()) - 1, 0); }},
    {"rename the table", "b", true, [](TableDesign& d) { d.nameField = d.tableName + "_new"; }},
    {"add NOT NULL with default", "b", false, addNotNullWithDefault},
    {"add NOT NULL with default, first", "b", false,
     [](TableDesign& d) {
         addNotNullWithDefault(d);
         d.moveColumn(int(d.rows.size()) - 1, 0);
     }},
};

// The saves that must be refused, and the objects their message names.
QStringList refusedNaming(const QString& table, const QString& change) {
    if (change != "remove") return {};
    if (table == "t") return {"view \"tv\"", "trigger \"t_ins\""};
    if (table == "base") return {"view \"pv\"", "trigger \"pv_ins\""};
    return {};
}

QString objects(const QString& file) {
    return SqliteTool::run(file, "SELECT type, name FROM sqlite_master WHERE sql IS NOT NULL AND type <> 'table' ORDER BY 1, 2;");
}

class SchemaChange : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(SchemaChange, KeepsEverythingWorkingOrIsRefusedNamingWhatWouldBreak) {
    const Table& table = kTables[std::get<0>(GetParam())];
    const Change& change = kChanges[std::get<1>(GetParam())];
    TestSupport::TempDir dir;
    const QString file = dir.file("matrix.sqlite");
    SqliteTool::run(file, table.script);
    const QString dumpBefore = SqliteTool::dump(file);
    const QString rowsBefore = SqliteTool::run(file, QStringLiteral("SELECT rowid, b FROM %1 ORDER BY 1;").arg(table.table));
    const QString objectsBefore = objects(file);

    SQLite3Database db(file);
    ASSERT_TRUE(db.Connect());
    db.SQLExecute("PRAGMA foreign_keys = ON;");
    TableDesign design(&db, table.table);
    ASSERT_FALSE(design.rows.isEmpty());
    change.apply(design);
    ASSERT_FALSE(design.BuildSQL().isEmpty());
    const TableSave::Outcome outcome = TableSave::Run(db, design.mSQL);
    EXPECT_FALSE(db.InTransaction());
    db.Close();

    const QStringList named = refusedNaming(table.table, change.name);
    if (!named.isEmpty()) {
        EXPECT_FALSE(outcome.ok) << design.mSQL.join("\n").toStdString();
        for (const QString& object : named)
            EXPECT_TRUE(outcome.message.contains(object)) << outcome.message.toStdString();
        EXPECT_FALSE(outcome.message.contains("tabloria_temp")) << outcome.message.toStdString();
        EXPECT_EQ(SqliteTool::dump(file), dumpBefore);
        return;
    }
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString() << "\n" << design.mSQL.join("\n").toStdString();
    const QString finalName = change.renamesTable ? QString(table.table) + "_new" : QString(table.table);
    EXPECT_EQ(SqliteTool::run(file, "PRAGMA integrity_check;"), "ok\n");
    EXPECT_EQ(SqliteTool::run(file, "PRAGMA foreign_key_check;"), "");
    EXPECT_EQ(SqliteTool::run(file, QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY 1;").arg(change.columnB, finalName)),
              rowsBefore);
    EXPECT_EQ(objects(file), objectsBefore);
    EXPECT_EQ(SqliteTool::run(file, "SELECT name FROM sqlite_master WHERE name LIKE 'tabloria%';"), "");
    // Every view still reads, and the dependants do their work.
    for (const QString& view : SqliteTool::lines(file, "SELECT name FROM sqlite_master WHERE type = 'view';"))
        SqliteTool::run(file, QStringLiteral("SELECT * FROM \"%1\";").arg(view));
    EXPECT_EQ(SqliteTool::run(file, QString::fromLatin1(table.exercise).replace("%T", finalName).replace("%B", change.columnB)),
              table.expected);
}

INSTANTIATE_TEST_SUITE_P(Matrix, SchemaChange,
                         ::testing::Combine(::testing::Range(0, int(std::size(kTables))),
                                            ::testing::Range(0, int(std::size(kChanges)))));

}  // namespace
