// The statements the designer builds from its rows: golden strings of the worked examples,
// the choice between creating, altering in place and rebuilding, and the row model.

#include "designers/TableBuilder.h"
#include "designers/TableDesign.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Pins the exact SQL text that table designs turn into. CreateTableSQL is fed rows made by row(),
// while the TableDesign tests edit rows, their order and nameField and then call BuildSQL, which
// returns the preview text and leaves the statements to run in mSQL. Both results belong to that
// call, so an edit needs another BuildSQL before they are read. A design without a database starts
// as a new table; one from the AlterPlan fixture loads a stored table and is compared with it,
// which decides between no statements, ALTER statements and a copy through a temporary table.
TableColumnRow row(const QString& name, const QString& type, const QString& flags, const QString& defaultValue = {},
                   const QString& collation = {}, const QString& foreignKey = {}) {
    TableColumnRow r;
    r.name = name;
    r.type = type;
    r.flags = flags;
    r.defaultValue = defaultValue;
    r.collation = collation;
    r.foreignKey = foreignKey;
    return r;
}

// The eight flags stand for key, AUTOINCREMENT, NOT NULL, UNIQUE, CHECK, DEFAULT, COLLATE and
// REFERENCES, in that order. A foreign key is table|column|on update|on delete|deferral, so
// "p|id|SET NULL|RESTRICT|..." gives ON DELETE RESTRICT ON UPDATE SET NULL. With two key columns
// the key becomes one table constraint and the AUTOINCREMENT flag of "b" has no effect, as it has
// none on a column outside the key. Quotes inside names are doubled.
TEST(TableBuilder, CreateStatementsOfTheWorkedExamples) {
    struct Case {
        QString name;
        QList<TableColumnRow> rows;
        QString expected;
    } cases[] = {
        {"items",
         {row("id", "INTEGER", "1|1|0|0|0|0|0|0"), row("label", "TEXT", "0|0|1|0|0|1|1|0", "'none'", "NOCASE"),
          row("owner", "", "0|0|0|0|0|0|0|1", {}, {}, "users|id||CASCADE|")},
         R"(CREATE TABLE "items" ("id" INTEGER PRIMARY KEY AUTOINCREMENT, "label" TEXT NOT NULL DEFAULT 'none' COLLATE NOCASE, "owner" REFERENCES "users" ("id") ON DELETE CASCADE);)"},
        {"pairs",
         {row("a", "INTEGER", "1|0|0|0|0|0|0|0"), row("b", "TEXT", "1|1|0|0|0|0|0|0")},
         R"(CREATE TABLE "pairs" ("a" INTEGER, "b" TEXT, PRIMARY KEY ("a","b"));)"},
        {"q\"t", {row("c\"d", "", "0|1|0|0|0|0|0|0")}, R"(CREATE TABLE "q""t" ("c""d");)"},
        {"fk", {row("x", "INT", "0|0|0|1|1|0|0|1", {}, {}, "p|id|SET NULL|RESTRICT|DEFERRABLE INITIALLY DEFERRED")},
         R"(CREATE TABLE "fk" ("x" INT UNIQUE CHECK () REFERENCES "p" ("id") ON DELETE RESTRICT ON UPDATE SET NULL DEFERRABLE INITIALLY DEFERRED);)"},
    };
    for (const Case& c : cases) EXPECT_EQ(TableBuilder::CreateTableSQL(c.name, c.rows), c.expected);
}

// What a rebuild keeps of a stored definition sits where the engine expects it: the name
// before its constraint, ASC/DESC and ON CONFLICT before AUTOINCREMENT, a stored table key
// instead of the inline one, a column's UNIQUE table constraint instead of its inline UNIQUE.
TEST(TableBuilder, KeptDetailsOfStoredDefinitions) {
    TableBuilder::ColumnKept key;
    // The index into names is the flag's position counted from 1: 1 names the key's constraint, 3
    // the NOT NULL one.
    key.names[1] = "CONSTRAINT k";
    key.keyOrder = "DESC";
    key.keyConflict = "ON CONFLICT IGNORE";
    key.names[3] = "CONSTRAINT n";
    key.notNullConflict = "ON CONFLICT FAIL";
    TableBuilder::ColumnKept unique;
    unique.uniqueConstraints << "UNIQUE (u COLLATE NOCASE)";
    // Row u has its UNIQUE flag set, yet with this switch the word is left out of the column, so
    // the constraint is not written twice.
    unique.uniqueOnlyThere = true;
    TableBuilder::Extras extras;
    // The kept details are matched to the rows by position: key goes with id, unique with u.
    extras.kept = {key, unique};
    const QList<TableColumnRow> rows = {row("id", "INTEGER", "1|1|1|0|0|0|0|0"), row("u", "TEXT", "0|0|0|1|0|0|0|0")};
    EXPECT_EQ(TableBuilder::CreateTableSQL("t", rows, extras),
              R"(CREATE TABLE "t" ("id" INTEGER CONSTRAINT k PRIMARY KEY DESC ON CONFLICT IGNORE AUTOINCREMENT CONSTRAINT n NOT NULL ON CONFLICT FAIL, "u" TEXT, UNIQUE (u COLLATE NOCASE));)");
    // A table key takes the whole inline key away, including its name, DESC, conflict clause and
    // AUTOINCREMENT, while the NOT NULL details of id stay.
    extras.tableKey = "PRIMARY KEY (id) ON CONFLICT REPLACE";
    EXPECT_EQ(TableBuilder::CreateTableSQL("t", rows, extras),
              R"(CREATE TABLE "t" ("id" INTEGER CONSTRAINT n NOT NULL ON CONFLICT FAIL, "u" TEXT, PRIMARY KEY (id) ON CONFLICT REPLACE, UNIQUE (u COLLATE NOCASE));)");
}

TEST(TableBuilder, NewTableFramesItsStatementForSave) {
    TableDesign design(nullptr, QString());
    EXPECT_TRUE(design.BuildSQL().isEmpty());  // no name, no rows
    design.nameField = "t";
    design.addColumn();
    EXPECT_EQ(design.BuildSQL(), R"(CREATE TABLE "t" ("column1" TEXT);)");
    // The list is framed by a transaction even for this single CREATE, and the preview leaves the
    // frame out.
    EXPECT_EQ(design.mSQL, (QStringList{"BEGIN TRANSACTION;", R"(CREATE TABLE "t" ("column1" TEXT);)", "COMMIT;"}));
    design.rows[0].name.clear();
    EXPECT_TRUE(design.BuildSQL().isEmpty());
    // The earlier list must be emptied as well, or a save could still run the CREATE built before
    // the row lost its name.
    EXPECT_TRUE(design.mSQL.isEmpty());
}

TEST(TableBuilder, UniqueColumnNamesAreNeverHandedOutTwice) {
    TableDesign design(nullptr, QString());
    design.addColumn();
    design.addColumn();
    design.addColumn();
    EXPECT_EQ(design.rows[2].name, "column3");
    // Names are compared without regard to case, as SQLite does with column names: COLUMN4
    // occupies column4, so the next row becomes column5.
    design.rows[2].name = "COLUMN4";
    EXPECT_EQ(design.rows[design.addColumn()].name, "column5");
    // Removing row 1 frees column2, but the next new name is column6 and does not fill the gap.
    design.removeColumn(1);
    EXPECT_EQ(design.rows[design.addColumn()].name, "column6");
    EXPECT_TRUE(design.mRemoved.isEmpty());  // rows added here leave no trace
    EXPECT_EQ(design.rows.last().flags, "0|0|0|0|0|0|0|0");
    EXPECT_EQ(design.rows.last().type, "TEXT");
    // A tag of -1 marks a row that has no stored column behind it; loaded rows carry the position
    // of theirs.
    EXPECT_EQ(design.rows.last().tag, -1);
}

TEST(TableBuilder, FlagsSwitchOneFieldAndKeepTheOthers) {
    TableColumnRow r;
    // A short list with a junk and an empty field: setting position 2 replaces the x, leaves the
    // other fields alone and pads the list to eight fields.
    r.flags = "1|x||1";
    r.setFlag(2, true);
    EXPECT_EQ(r.flags, "1|1||1||||");
    EXPECT_TRUE(r.flag(1));
    EXPECT_FALSE(r.flag(3));
    // A position beyond the eight fields reads as off.
    EXPECT_FALSE(r.flag(9));
}

class AlterPlan : public ::testing::Test {
protected:
    // The table has one column without a default, one with a default and an index on the latter,
    // so a plan has something to compare and something to create again.
    void SetUp() override {
        mDb = std::make_unique<SQLite3Database>(mDir.file("plan.sqlite"));
        ASSERT_TRUE(mDb->CreateDatabaseFile());
        mDb->SQLExecute("CREATE TABLE items (id INTEGER, label TEXT DEFAULT 'yes'); CREATE INDEX items_label ON items(label);");
        ASSERT_FALSE(mDb->Error());
    }
    TestSupport::TempDir mDir;
    // Declared after mDir, so the database object is destroyed before the directory object.
    std::unique_ptr<SQLite3Database> mDb;
};

TEST_F(AlterPlan, LoadsTheTableAndPlansNothingWhileUnchanged) {
    TableDesign design(mDb.get(), "items");
    ASSERT_EQ(design.rows.size(), 2);
    EXPECT_EQ(design.rows[0].type, "INTEGER");
    EXPECT_EQ(design.rows[1].tag, 1);
    // The sixth flag is set because the stored column has a DEFAULT clause.
    EXPECT_EQ(design.rows[1].flags, "0|0|0|0|0|1|0|0");
    EXPECT_TRUE(design.BuildSQL().isEmpty());
    EXPECT_TRUE(design.mSQL.isEmpty());
}

TEST_F(AlterPlan, NewColumnsAtTheEndAndANewNameAreMadeInPlace) {
    TableDesign design(mDb.get(), "items");
    design.rows[design.addColumn()].name = "note";
    EXPECT_EQ(design.BuildSQL(), R"(ALTER TABLE "items" ADD "note" TEXT;)");
    // A single ALTER needs no transaction around it, so the list is that one statement.
    EXPECT_EQ(design.mSQL.size(), 1);
    const int qty = design.addColumn();
    // Replacing the whole row keeps it a new column, because row() sets no tag; the plan below
    // still has an ADD for it.
    design.rows[qty] = row("qty", "INTEGER", "0|0|1|0|0|1|0|0", "0");
    design.nameField = "goods";
    const QStringList expected{"BEGIN TRANSACTION;", R"(ALTER TABLE "items" ADD "note" TEXT;)",
                               R"(ALTER TABLE "items" ADD "qty" INTEGER NOT NULL DEFAULT 0;)",
                               R"(ALTER TABLE "items" RENAME TO "goods";)", "COMMIT;"};
    // The second BuildSQL plans again from the stored table, so "note" appears once. The ADD
    // statements use the old table name and therefore have to come before the RENAME.
    EXPECT_EQ(design.BuildSQL(), expected.join("\n") + "\n");
    EXPECT_EQ(design.mSQL, expected);
}

TEST_F(AlterPlan, EveryOtherChangeGoesTheCopyWay) {
    struct Case {
        const char* what;
        std::function<void(TableDesign&)> edit;
    } cases[] = {
        {"type", [](TableDesign& d) { d.rows[0].type = "TEXT"; }},
        {"default case only", [](TableDesign& d) { d.rows[1].defaultValue = "'YES'"; }},
        {"name case only", [](TableDesign& d) { d.rows[1].name = "LABEL"; }},
        {"flag", [](TableDesign& d) { d.rows[0].setFlag(3, true); }},
        {"removed", [](TableDesign& d) { d.removeColumn(0); }},
        {"moved", [](TableDesign& d) { d.moveColumn(1, 0); }},
        {"inserted above", [](TableDesign& d) { d.rows.move(d.addColumn(), 0); }},
    };
    for (const Case& c : cases) {
        TableDesign design(mDb.get(), "items");
        c.edit(design);
        design.BuildSQL();
        // The DROP of the original is what tells a rebuild from an in-place plan; c.what names the
        // edit that failed.
        EXPECT_TRUE(design.mSQL.contains("BEGIN TRANSACTION;")) << c.what;
        EXPECT_TRUE(design.mSQL.contains(R"(DROP TABLE "items";)")) << c.what;
    }
}

// SQLite table names ignore case, so a direct rename from items to Items would collide with the
// table itself. The plan steps through a temporary name, both renames inside one transaction:
// BEGIN, two ALTERs, COMMIT.
TEST_F(AlterPlan, ACaseOnlyRenameGoesThroughATemporaryName) {
    TableDesign design(mDb.get(), "items");
    design.nameField = "Items";
    design.BuildSQL();
    ASSERT_EQ(design.mSQL.size(), 4);
    EXPECT_TRUE(design.mSQL[1].startsWith(R"(ALTER TABLE "items" RENAME TO "tabloria_temp_table_)"));
    EXPECT_TRUE(design.mSQL[2].endsWith(R"(RENAME TO "Items";)"));
}

}  // namespace

namespace {

// The rebuild's list with its temporary name replaced by "tmp".
QStringList normalised(const QStringList& list) {
    QStringList out;
    static const QRegularExpression temporary(QStringLiteral("tabloria_temp_table_[0-9_]+"));
    // The loop takes each string by value, since replace() changes it in place and the caller's
    // list is const.
    for (QString s : list) out << s.replace(temporary, QStringLiteral("tmp"));
    return out;
}

TEST_F(AlterPlan, RebuildListKeepsIndexesAndRenamesColumnsAfterTheCopy) {
    mDb->SQLExecute("PRAGMA foreign_keys = ON; CREATE TRIGGER items_t AFTER DELETE ON items BEGIN SELECT 1; END;");
    TableDesign design(mDb.get(), "items");
    // The copy and the stored index text still say "label", so RENAME COLUMN has to follow both;
    // SQLite then rewrites the index along with the column. The foreign key check comes before
    // COMMIT, while a rollback is still possible.
    design.rows[1].name = "title";
    design.rows.move(design.addColumn(), 0);
    const QString preview = design.BuildSQL();
    const QStringList expected{
        "PRAGMA foreign_keys = 0;",
        "BEGIN TRANSACTION;",
        R"(CREATE TABLE "tmp" ("column1" TEXT, "id" INTEGER, "label" TEXT DEFAULT 'yes');)",
        R"(INSERT INTO "tmp" (rowid,"id","label") SELECT rowid,"id","label" FROM "items";)",
        R"(DROP TABLE "items";)",
        "PRAGMA legacy_alter_table = ON;",
        R"(ALTER TABLE "tmp" RENAME TO "items";)",
        "PRAGMA legacy_alter_table = OFF;",
        "CREATE INDEX items_label ON items(label);",
        "CREATE TRIGGER items_t AFTER DELETE ON items BEGIN SELECT 1; END;",
        R"(ALTER TABLE "items" RENAME COLUMN "label" TO "title";)",
        R"(PRAGMA foreign_key_check("items");)",
        "COMMIT;",
        "PRAGMA foreign_keys = 1;",
    };
    EXPECT_EQ(normalised(design.mSQL), expected);
    EXPECT_EQ(preview, design.mSQL.join("\n") + "\n");  // the preview shows what Save runs
}

TEST(TableDesignerOpen, MissingTableBuildsNothing) {
    TestSupport::TempDir dir;
    SQLite3Database db(dir.file("empty.sqlite"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    TableDesign design(&db, "nowhere");
    EXPECT_FALSE(design.loaded());
    // With a table name that was not found, an added row must not turn the design into a CREATE
    // TABLE for that name.
    design.addColumn();
    EXPECT_TRUE(design.BuildSQL().isEmpty());
    EXPECT_TRUE(design.mSQL.isEmpty());
}

}  // namespace
