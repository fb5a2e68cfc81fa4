// What a column's stored definition says beyond the designer's grid (CONSTRAINT names, a
// key's DESC, ON CONFLICT clauses; a table key and single-column UNIQUE constraints as
// written) survives a rebuild made for another change, on real files: in the stored
// statement and in how the table behaves. Switching the constraint off in the designer
// drops it with all of that.

#include "designers/TableDesign.h"
#include "designers/TableSave.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"
#include "tests/designers/DesignerFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// An INTEGER key declared DESC is not an alias for the rowid in SQLite, so the rows can have
// rowids 10 and 20 beside ids 1 and 2. A rebuild that numbers the rows afresh would show up at
// once.
const char* const kTable = R"(
    CREATE TABLE t (id INTEGER CONSTRAINT t_key PRIMARY KEY DESC ON CONFLICT IGNORE,
                    code TEXT CONSTRAINT code_once UNIQUE ON CONFLICT REPLACE,
                    label TEXT NOT NULL ON CONFLICT IGNORE,
                    n INT CONSTRAINT positive CHECK (n > 0),
                    note TEXT CONSTRAINT note_default DEFAULT 'n' CONSTRAINT note_case COLLATE NOCASE,
                    other TEXT);
    INSERT INTO t (rowid, id, code, label, n) VALUES (10, 1, 'a', 'one', 1), (20, 2, 'b', 'two', 2);)";

// Four inserts, each answered "ok", "positive" (the named CHECK refused it) or "error",
// then the rows.
QString behaviour(const QString& file) {
    SQLite3Database db(file);
    if (!db.Connect()) return "<no connection>";
    const char* const inserts[] = {
        "INSERT INTO t (id, code, label, n) VALUES (1, 'z', 'same id', 5);",
        "INSERT INTO t (id, code, label, n) VALUES (3, 'a', 'same code', 3);",
        "INSERT INTO t (id, code, label, n) VALUES (4, 'c', NULL, 4);",
        "INSERT INTO t (id, code, label, n) VALUES (5, 'd', 'negative', -1);",
    };
    QStringList out;
    for (const char* insert : inserts) {
        db.SQLExecute(insert);
        // "ok" means only that no error came back. A row skipped by ON CONFLICT IGNORE also
        // answers "ok", and the listing of rows is what tells the two apart.
        out << (!db.Error() ? "ok" : db.ErrorMessage().contains("positive") ? "positive" : "error");
    }
    // The connection is closed before the tool opens the same file to list the rows.
    db.Close();
    return out.join(' ') + "\n" + SqliteTool::run(file, "SELECT id, code, label, n FROM t ORDER BY id, code;");
}

struct Case {
    const char* name;
    std::function<void(TableDesign&)> change;
    QStringList present;  // in the stored statement afterwards
    // Looked for only in the stored statement, whereas the texts in `present` must also appear in
    // the preview.
    QStringList absent;
    const char* behaviour;
};

// The rebuild writes column names in double quotes, though the fixture has them bare. The
// constraint text after the type keeps its original spelling.
const QStringList kAll = {"\"id\" INTEGER CONSTRAINT t_key PRIMARY KEY DESC ON CONFLICT IGNORE",
                          "\"code\" TEXT CONSTRAINT code_once UNIQUE ON CONFLICT REPLACE",
                          "\"label\" TEXT NOT NULL ON CONFLICT IGNORE", "\"n\" INT CONSTRAINT positive CHECK (n > 0)",
                          "CONSTRAINT note_default DEFAULT 'n' CONSTRAINT note_case COLLATE NOCASE"};
// Id 1 exists, so the first insert is ignored. Code 'a' exists, so the second replaces row 1 with
// row 3. The NULL label is ignored, and n = -1 is refused by the CHECK. Rows 2 and 3 remain.
const char* const kKept = "ok ok ok positive\n2|b|two|2\n3|a|same code|3\n";

// setFlag numbers used here are 1 for the key, 2 for AUTOINCREMENT, 3 for NOT NULL, 4 for UNIQUE
// and 5 for CHECK. Where a constraint goes, the expected text ends in a comma right after the
// type, which proves nothing is left behind. The rows change to match: with UNIQUE off, code 'a'
// no longer replaces anything, so rows 1, 2 and 3 all stand.
const Case kCases[] = {
    {"another column's type", [](TableDesign& d) { d.rows[rowOf(d, "other")].type = "VARCHAR(9)"; }, kAll, {}, kKept},
    {"the column's own type", [](TableDesign& d) { d.rows[rowOf(d, "code")].type = "VARCHAR(9)"; },
     {"\"code\" VARCHAR(9) CONSTRAINT code_once UNIQUE ON CONFLICT REPLACE"}, {}, kKept},
    {"key switched off", [](TableDesign& d) { d.rows[rowOf(d, "id")].setFlag(1, false); }, {"\"id\" INTEGER, "},
     {"t_key", "PRIMARY KEY", "DESC"}, "ok ok ok positive\n1|z|same id|5\n2|b|two|2\n3|a|same code|3\n"},
    {"UNIQUE switched off", [](TableDesign& d) { d.rows[rowOf(d, "code")].setFlag(4, false); }, {"\"code\" TEXT, "},
     {"code_once", "UNIQUE", "REPLACE"}, "ok ok ok positive\n1|a|one|1\n2|b|two|2\n3|a|same code|3\n"},
    {"NOT NULL switched off", [](TableDesign& d) { d.rows[rowOf(d, "label")].setFlag(3, false); }, {"\"label\" TEXT, "},
     {"NOT NULL"}, "ok ok ok positive\n2|b|two|2\n3|a|same code|3\n4|c||4\n"},
    {"CHECK switched off", [](TableDesign& d) { d.rows[rowOf(d, "n")].setFlag(5, false); }, {"\"n\" INT, "},
     {"positive", "CHECK"}, "ok ok ok ok\n2|b|two|2\n3|a|same code|3\n5|d|negative|-1\n"},
    {"AUTOINCREMENT switched on, which needs an ascending key",
     [](TableDesign& d) { d.rows[rowOf(d, "id")].setFlag(2, true); },
     {"\"id\" INTEGER CONSTRAINT t_key PRIMARY KEY ON CONFLICT IGNORE AUTOINCREMENT"}, {"DESC"}, kKept},
};

// The parameter is an index into kCases.
class ColumnDetails : public ::testing::TestWithParam<int> {};

TEST_P(ColumnDetails, SurviveOtherChangesAndGoWithTheirConstraint) {
    const Case& c = kCases[GetParam()];
    TestSupport::TempDir dir;
    const QString file = dir.file("details.sqlite");
    SqliteTool::run(file, kTable);
    {
        SQLite3Database db(file);
        ASSERT_TRUE(db.Connect());
        TableDesign design(&db, "t");
        c.change(design);
        // BuildSQL fills mSQL from the design as it is now, so it has to come after the change and
        // before TableSave::Run.
        const QString preview = design.BuildSQL();
        // The preview is the list that Save runs.
        ASSERT_EQ(preview, design.mSQL.join("\n") + "\n");
        const TableSave::Outcome outcome = TableSave::Run(db, design.mSQL);
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString() << "\n" << preview.toStdString();
        for (const QString& s : c.present) EXPECT_TRUE(preview.contains(s)) << s.toStdString();
    }
    const QString schema = SqliteTool::run(file, "SELECT sql FROM sqlite_master WHERE name = 't';");
    for (const QString& s : c.present) EXPECT_TRUE(schema.contains(s)) << s.toStdString() << "\n" << schema.toStdString();
    for (const QString& s : c.absent) EXPECT_FALSE(schema.contains(s)) << s.toStdString() << "\n" << schema.toStdString();
    // Counted before behaviour() runs, because that adds and replaces rows of its own.
    EXPECT_EQ(SqliteTool::run(file, "SELECT count(*) FROM t;"), "2\n");
    // Skipped when the key is gone or has become ascending. With AUTOINCREMENT, id is the rowid
    // itself, so 10 and 20 could not be kept beside 1 and 2.
    if (schema.contains("PRIMARY KEY DESC")) {
        // id is no rowid alias while its key is DESC: the rowids travel on their own.
        EXPECT_EQ(SqliteTool::run(file, "SELECT rowid, id FROM t ORDER BY id;"), "10|1\n20|2\n");
    }
    EXPECT_EQ(behaviour(file), c.behaviour);
}

// The end of the range is exclusive and comes from the array's size, so a case added to kCases
// runs without a change here.
INSTANTIATE_TEST_SUITE_P(Table, ColumnDetails, ::testing::Range(0, int(std::size(kCases))));

// A table key and a single-column UNIQUE written as table constraints: the grid shows them
// as column flags, and the rebuild writes them back with their names, order and clauses.
TEST(TableLevelDetails, KeyAndUniqueKeepTheirClausesUntilTheKeyChanges) {
    TestSupport::TempDir dir;
    const QString file = dir.file("table.sqlite");
    // The key lists b before a, against the column order, and only a is DESC, so a rebuild that
    // derives the key from the column flags alone would lose both facts.
    SqliteTool::run(file, R"(
        CREATE TABLE k (a INT, b INT, c TEXT, twice INT CONSTRAINT twice_calc AS (a * 2), other TEXT, d TEXT,
                        CONSTRAINT k_key PRIMARY KEY (b, a DESC) ON CONFLICT REPLACE,
                        CONSTRAINT c_once UNIQUE (c) ON CONFLICT IGNORE, UNIQUE (d COLLATE NOCASE));
        INSERT INTO k (a, b, c, d) VALUES (1, 1, 'x', 'D');)");
    // A new connection and a new design are made on each call, so a later save starts from the
    // statement the earlier one stored. A failed ASSERT in here leaves only the lambda, and the
    // test goes on.
    const auto save = [&](const std::function<void(TableDesign&)>& change) {
        SQLite3Database db(file);
        ASSERT_TRUE(db.Connect());
        TableDesign design(&db, "k");
        change(design);
        design.BuildSQL();
        const TableSave::Outcome outcome = TableSave::Run(db, design.mSQL);
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString() << "\n" << design.mSQL.join("\n").toStdString();
    };
    const auto schema = [&] { return SqliteTool::run(file, "SELECT sql FROM sqlite_master WHERE name = 'k';"); };

    save([](TableDesign& d) { d.rows[rowOf(d, "other")].type = "VARCHAR(9)"; });
    QString sql = schema();
    EXPECT_TRUE(sql.contains("CONSTRAINT k_key PRIMARY KEY (b, a DESC) ON CONFLICT REPLACE")) << sql.toStdString();
    // The comma straight after TEXT shows that the UNIQUE of c is not written a second time on the
    // column while its table constraint is kept.
    EXPECT_TRUE(sql.contains("\"c\" TEXT, ")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("CONSTRAINT c_once UNIQUE (c) ON CONFLICT IGNORE")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("UNIQUE (d COLLATE NOCASE)")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("CONSTRAINT twice_calc AS (a * 2)")) << sql.toStdString();
    // Asks the engine for the real sort order of the key's index: 0 for b, then 1 for a. The x.key
    // condition leaves out the entries that are not key columns.
    EXPECT_EQ(SqliteTool::run(file, "SELECT x.desc FROM pragma_index_list('k') AS l, pragma_index_xinfo(l.name) AS x "
                                "WHERE l.origin = 'pk' AND x.key ORDER BY x.seqno;"),
              "0\n1\n");
    // Same key: replaced; same c: ignored; d in another letter case: refused.
    SqliteTool::run(file, "INSERT INTO k (a, b, c) VALUES (1, 1, 'y'); INSERT INTO k (a, b, c) VALUES (2, 2, 'y');");
    // The first insert hits key (1, 1) and replaces the old row, leaving d NULL. The second has a
    // free key but the same c, so it is ignored. One row is left, with twice worked out as 2.
    EXPECT_EQ(SqliteTool::run(file, "SELECT a, b, c, twice, d FROM k;"), "1|1|y|2|\n");
    // The original 'D' went with the replaced row, so a new one is needed for the next insert to
    // clash with.
    SqliteTool::run(file, "INSERT INTO k (a, b, c, d) VALUES (5, 5, 'v', 'D');");
    {
        SQLite3Database db(file);
        ASSERT_TRUE(db.Connect());
        // Key 4, 4 and c 'w' are both unused, so only d can cause the refusal: 'd' equals 'D'
        // under NOCASE.
        db.SQLExecute("INSERT INTO k (a, b, c, d) VALUES (4, 4, 'w', 'd');");
        EXPECT_TRUE(db.Error());
    }

    save([](TableDesign& d) { d.rows[rowOf(d, "b")].setFlag(1, false); });
    sql = schema();
    EXPECT_FALSE(sql.contains("k_key")) << sql.toStdString();
    EXPECT_FALSE(sql.contains("DESC")) << sql.toStdString();
    // With b out of the key, a is its only column, and the key moves from the table constraint to
    // the column, without its name, DESC or conflict clause.
    EXPECT_TRUE(sql.contains("\"a\" INT PRIMARY KEY, ")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("c_once UNIQUE (c) ON CONFLICT IGNORE")) << sql.toStdString();

    // UNIQUE switched off on d: its table constraint goes, and d takes any letter case.
    save([](TableDesign& d) { d.rows[rowOf(d, "d")].setFlag(4, false); });
    sql = schema();
    EXPECT_FALSE(sql.contains("(d COLLATE NOCASE)")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("c_once UNIQUE (c) ON CONFLICT IGNORE")) << sql.toStdString();
    SqliteTool::run(file, "INSERT INTO k (a, b, c, d) VALUES (3, 3, 'z', 'd');");
    // The rows are those with a = 1, 5 and 3. The last has 'd' beside the 'D' of row 5, which the
    // dropped constraint would have refused, leaving 2.
    EXPECT_EQ(SqliteTool::run(file, "SELECT count(*) FROM k;"), "3\n");
}

}  // namespace
