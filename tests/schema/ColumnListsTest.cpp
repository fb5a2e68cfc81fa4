// Column lists that read back exactly, columns without a declared type, and reading a view
// as a table, on real files made by the engine.

#include "schema/DatabaseExtensions.h"
#include "tests/support/TestSupport.h"

#include "platform/db/SQLite3Database.h"

#include <gtest/gtest.h>

using namespace DatabaseExtensions;

namespace {

class ColumnLists : public ::testing::Test {
protected:
    void SetUp() override {
        mDb = std::make_unique<SQLite3Database>(mDir.file("lists.sqlite"));
        ASSERT_TRUE(mDb->CreateDatabaseFile());
        mDb->SQLExecute(R"sql(
            CREATE TABLE commas ("a,b" TEXT, "c""d" INT, " e " REAL, "" BLOB);
            CREATE TABLE ownrowid (rowid TEXT, a INT);
            CREATE TABLE allthree (rowid TEXT, "_ROWID_" TEXT, oid TEXT);
            CREATE TABLE gen (a INTEGER, twice INT GENERATED ALWAYS AS (a * 2) STORED, half AS (a / 2.0));
            CREATE TABLE untyped (a, b);
            CREATE VIRTUAL TABLE ft USING fts5(title, body);
            CREATE VIEW exprs AS SELECT a, a || 'x' AS joined, b + 1 AS plus FROM untyped;
            CREATE TABLE copied AS SELECT a, joined, CAST(2.5 AS REAL) AS r FROM exprs;
            INSERT INTO ownrowid VALUES ('own', 1);
            INSERT INTO untyped VALUES ('text in a', x'00ff');
            INSERT INTO ft VALUES ('a title', 'a body');
        )sql");
        ASSERT_FALSE(mDb->Error()) << mDb->ErrorMessage().toStdString();
    }

    TestSupport::TempDir mDir;
    std::unique_ptr<SQLite3Database> mDb;
};

QStringList columnsOf(Database& db, const QString& table) {
    QStringList names{"stale"};
    GetTableColumns(db, table, names);
    return names;
}

QStringList schemaNamesOf(Database& db, const QString& table) {
    QStringList names;
    auto rs = db.FieldSchema(table);
    for (bool on = rs && !rs->AfterLastRow(); on; on = rs->MoveNext()) names << rs->IdxField(1).StringValue();
    return names;
}

}  // namespace

TEST_F(ColumnLists, NamesSplitBackExactlyAndEveryListHasTheSameColumns) {
    struct Case {
        const char* table;
        const char* rowID;    // the name the row id is listed under, "" for none
        QStringList columns;  // every list's columns
    };
    const Case cases[] = {
        {"commas", "rowid", {"a,b", "c\"d", " e ", ""}},
        {"ownrowid", "_rowid_", {"rowid", "a"}},  // the table's own rowid column stays
        {"allthree", "", {"rowid", "_ROWID_", "oid"}},  // no name is left for the row id
        {"gen", "rowid", {"a", "twice", "half"}},
        {"ft", "rowid", {"title", "body"}},  // not the hidden columns of the virtual table
        {"exprs", "", {"a", "joined", "plus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString list = GetCommaSeparatedColNames(*mDb, c.table);
        QStringList listed = c.columns;
        if (*c.rowID) listed.prepend(c.rowID);
        EXPECT_EQ(SplitColumnNames(list), listed) << list.toStdString();
        EXPECT_EQ(columnsOf(*mDb, c.table), c.columns);
        EXPECT_EQ(schemaNamesOf(*mDb, c.table), c.columns);
        // The list is SQL that reads the same columns, the row id under its free name.
        auto rs = mDb->SQLSelect("SELECT " + list + " FROM " + SQLiteEscape(c.table));
        ASSERT_TRUE(rs) << mDb->ErrorMessage().toStdString();
        EXPECT_EQ(rs->FieldCount(), listed.size());
    }
    // The alias reaches the real row id, not the column that hides "rowid".
    auto rs = mDb->SQLSelect("SELECT " + GetCommaSeparatedColNames(*mDb, "ownrowid") + " FROM ownrowid");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 1);
    EXPECT_EQ(rs->IdxField(2).StringValue(), "own");
}

TEST_F(ColumnLists, SplittingReadsQuotedAndPlainNames) {
    const struct {
        const char* list;
        QStringList names;
    } cases[] = {
        {"", {}},
        {"a,b", {"a", "b"}},
        {"\"a,b\",\"\"\"q\"\"\"", {"a,b", "\"q\""}},
        {"\"rowid\", [x y] ,`z`", {"rowid", "x y", "z"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitColumnNames(c.list), c.names) << c.list;
    const QStringList odd{"a,b", "", " ", "\"", "x\"\"y", "ü😀"};
    EXPECT_EQ(SplitColumnNames(JoinColumnNames(odd)), odd);
    EXPECT_EQ(RowIDAlias({"ROWID"}), "_rowid_");
    EXPECT_EQ(RowIDAlias({"x"}), "rowid");
    EXPECT_EQ(RowIDAlias({"rowid", "_rowid_"}), "oid");
}

TEST_F(ColumnLists, AColumnWithoutADeclaredTypeIsNeverBinary) {
    // Untyped table columns, FTS5 columns, view expressions and CREATE TABLE ... AS columns
    // hold any value: the "other" class for the column, each value's own class per value.
    const struct {
        const char* table;
        const char* column;
        int valueClass;
    } cases[] = {
        {"untyped", "a", 92}, {"untyped", "b", 92}, {"ft", "title", 92},  {"exprs", "joined", 92},
        {"exprs", "plus", 92}, {"copied", "joined", 92}, {"copied", "r", 90}, {"commas", "", 91},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        auto rs = mDb->FieldSchema(c.table);
        ASSERT_TRUE(rs);
        int code = -1;
        for (bool on = !rs->AfterLastRow(); on; on = rs->MoveNext())
            if (rs->IdxField(1).StringValue() == c.column) code = int(rs->IdxField(2).IntegerValue());
        EXPECT_EQ(DatabaseIntTypeToSQLite(code), c.valueClass);
        const auto details = GetTableDetails(*mDb, c.table, QString(c.table) == "exprs" ? 2 : 1);
        ASSERT_TRUE(details);
        const qsizetype i = details->Name.indexOf(c.column);
        ASSERT_GE(i, 0);
        EXPECT_EQ(DatabaseIntTypeToSQLite(int(details->TypeInt[i])), c.valueClass);
    }
    auto values = mDb->SQLSelect("SELECT a, b FROM untyped");
    ASSERT_TRUE(values);
    EXPECT_EQ(DatabaseIntTypeToSQLite(values->ColumnType(0)), 92);  // its text is text
    EXPECT_EQ(DatabaseIntTypeToSQLite(values->ColumnType(1)), 91);  // its BLOB a BLOB
}

TEST_F(ColumnLists, AViewReadAsATableLeavesNoErrorOnTheConnection) {
    for (qint64 kind : {1, 2}) {
        SCOPED_TRACE(kind);
        const auto details = GetTableDetails(*mDb, "exprs", kind);
        ASSERT_TRUE(details);
        EXPECT_EQ(details->Name, QStringList({"a", "joined", "plus"}));
        EXPECT_EQ(details->Collate, QStringList({"", "", ""}));
        EXPECT_FALSE(mDb->Error()) << mDb->ErrorMessage().toStdString();
    }
}
