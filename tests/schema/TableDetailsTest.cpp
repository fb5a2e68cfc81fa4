// TableDetails records read from a real file: keys, constraints, foreign keys, views,
// indexes, WITHOUT ROWID and generated columns.

#include "platform/Exceptions.h"
#include "schema/DatabaseExtensions.h"
#include "tests/schema/SchemaFixture.h"

using namespace DatabaseExtensions;

namespace {

using TableStructure = SchemaFixture;

// The column's position, by exact name, or -1 when there is none; callers that use it as an index
// must rule out -1.
int columnOf(const TableDetails& d, const QString& name) { return int(d.Name.indexOf(name)); }

// Every array but the index ranks has NumFields entries.
void expectParallel(const TableDetails& d) {
    const qsizetype n = qsizetype(d.NumFields);
    for (qsizetype size : {d.AutoIncrement.size(), d.Check.size(), d.Collate.size(), d.Default.size(), d.FK.size(),
                           d.FKColumnName.size(), d.FKOnDeleteAction.size(), d.FKOnUpdateAction.size(),
                           d.FKOptions.size(), d.FKTableName.size(), d.Name.size(), d.NotNULL.size(),
                           d.PrimaryKey.size(), d.Type.size(), d.TypeInt.size(), d.Unique.size(), d.Generated.size()})
        EXPECT_EQ(size, n);
    // Ranks describe the columns of an index, so a table or a view leaves them empty.
    EXPECT_TRUE(d.IndexRank.isEmpty());
    EXPECT_TRUE(d.TableRank.isEmpty());
}

// The flags stand in this order: primary key, autoincrement, NOT NULL, unique, check, default,
// collation, foreign key. Column 2 has a collation and a foreign key, which gives 0|0|0|0|0|0|1|1.
TEST(TableDetailsRecord, ConstraintFlags) {
    TableDetails d;
    EXPECT_EQ(d.NumFields, 0);
    EXPECT_THROW(d.GetConstraints(0), OutOfBoundsException);
    d.PrimaryKey = {true, false, false, false};
    d.AutoIncrement = {true, false, false, false};
    d.NotNULL = {false, false, false, false};
    d.Unique = {false, false, false, false};
    d.Check = {"", "", "", ""};
    d.Default = {"", "'x'", "", ""};
    d.Collate = {"", "", "NOCASE", ""};
    d.FK = {false, false, true, false};
    // Set by hand, since this record is filled field by field instead of being read from a
    // database.
    d.NumFields = 4;
    EXPECT_EQ(d.GetConstraints(0), "1|1|0|0|0|0|0|0");
    EXPECT_EQ(d.GetConstraints(1), "0|0|0|0|0|1|0|0");
    EXPECT_EQ(d.GetConstraints(2), "0|0|0|0|0|0|1|1");
    EXPECT_EQ(d.GetConstraints(3), "0|0|0|0|0|0|0|0");
    // Eight one-digit flags and seven separators make 15 characters.
    EXPECT_EQ(d.GetConstraints(3).size(), 15);
    EXPECT_THROW(d.GetConstraints(4), OutOfBoundsException);
    EXPECT_THROW(d.GetConstraints(-1), OutOfBoundsException);
}

TEST_F(TableStructure, ParentTable) {
    // The last argument is the kind of object, handed back as Tag: these tests use 1 for a table,
    // 2 for a view and 3 for an index.
    auto d = GetTableDetails(*mDb, "parent", 1);
    ASSERT_TRUE(d);
    expectParallel(*d);
    EXPECT_EQ(d->Tag, 1);
    EXPECT_EQ(d->TableName, "parent");
    EXPECT_EQ(d->RawSQL, GetRawSQL(*mDb, "parent", "", false));
    EXPECT_EQ(d->Name.join(","), "id,code,k1,k2");
    EXPECT_EQ(d->GetConstraints(0), "1|1|0|0|0|0|0|0");
    EXPECT_EQ(d->GetConstraints(1), "0|0|0|1|0|0|0|0");
    // UNIQUE (k1, k2) makes neither column unique by itself.
    EXPECT_EQ(d->GetConstraints(2), "0|0|0|0|0|0|0|0");
    EXPECT_EQ(d->GetConstraints(3), "0|0|0|0|0|0|0|0");
    // id is declared INTEGER, with code 19, and code is declared TEXT, with code 5. REAL gives 7
    // in the composite table below.
    EXPECT_EQ(d->TypeInt[0], 19);
    EXPECT_EQ(d->TypeInt[1], 5);
}

TEST_F(TableStructure, QuotedNamesCollationDefaultNotNull) {
    auto d = GetTableDetails(*mDb, "we\"ird it's", 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Name.join(","), "co\"l,n");
    EXPECT_EQ(d->Collate[0], "NOCASE");
    // The default stays SQL source text, with its quotes and doubled quote, not the value d'q it
    // stands for.
    EXPECT_EQ(d->Default[0], "'d''q'");
    EXPECT_TRUE(d->NotNULL[1]);
    EXPECT_EQ(d->GetConstraints(0), "0|0|0|0|0|1|1|0");
    EXPECT_EQ(d->GetConstraints(1), "0|0|1|0|0|0|0|0");
}

TEST_F(TableStructure, CompositeKeyWithoutRowid) {
    auto d = GetTableDetails(*mDb, "composite", 1);
    ASSERT_TRUE(d);
    expectParallel(*d);
    EXPECT_EQ(d->Name.join(","), "a,b,c");
    EXPECT_EQ(d->PrimaryKey, (QList<bool>{true, true, false}));  // every key column, not only the first
    EXPECT_EQ(d->TypeInt, (QList<qint64>{5, 19, 7}));
    // A starting value that is no expected type code, so a call that left it alone would show.
    qint64 code = -5;
    EXPECT_EQ(GetTablePriKeyNameAndType(*mDb, "composite", code), "a");  // first in table order
    EXPECT_EQ(code, 5);
}

TEST_F(TableStructure, PrimaryKeyNameAndType) {
    qint64 code = -5;
    EXPECT_EQ(GetTablePriKeyNameAndType(*mDb, "parent", code), "id");
    EXPECT_EQ(code, 19);
    code = -5;
    EXPECT_EQ(GetTablePriKeyNameAndType(*mDb, "a", code), "");
    // Without a primary key the name is empty and the caller's code stays as it was, so the name
    // has to be tested first.
    EXPECT_EQ(code, -5);
    EXPECT_EQ(GetTablePriKeyNameAndType(*mDb, "missing", code), "");
}

TEST_F(TableStructure, GeneratedColumnsAndWordBoundedChecks) {
    auto d = GetTableDetails(*mDb, "gen", 1);
    ASSERT_TRUE(d);
    expectParallel(*d);
    EXPECT_EQ(d->Name.join(","), "a,twice,half,P");
    // The clause is kept as written in the table's statement: twice spells out GENERATED ALWAYS,
    // while half has the short form and no type.
    EXPECT_EQ(d->Generated[1], "GENERATED ALWAYS AS (a * 2) STORED");
    EXPECT_EQ(d->Generated[2], "AS (a / 2.0) VIRTUAL");
    EXPECT_EQ(d->Generated[0], "");
    // The outer parentheses of CHECK are dropped, while the inner ones and the string literal
    // stay.
    EXPECT_EQ(d->Check[3], "length(P) > 'PRIMARY' OR P IS NULL");
    EXPECT_EQ(d->GetConstraints(3), "0|0|0|0|1|0|0|0");  // "P" is not found inside "PRIMARY"
}

TEST_F(TableStructure, ForeignKeysWithEveryAction) {
    auto d = GetTableDetails(*mDb, "child", 1);
    ASSERT_TRUE(d);
    expectParallel(*d);
    // What one foreign key column must report. NO ACTION reads as an empty action, whether written
    // out, as for r3 on delete, or left out, as for r6. The composite key on r1 and r2 gives one
    // row per column with the same actions and options. r4 names no parent column, so its target
    // is empty.
    struct Row { const char* column; const char* table; const char* to; const char* onUpdate; const char* onDelete;
                 const char* options; };
    const Row rows[] = {
        {"pid", "parent", "id", "SET NULL", "CASCADE", "DEFERRABLE INITIALLY DEFERRED"},
        {"r1", "parent", "k1", "RESTRICT", "SET DEFAULT", "NOT DEFERRABLE INITIALLY IMMEDIATE"},
        {"r2", "parent", "k2", "RESTRICT", "SET DEFAULT", "NOT DEFERRABLE INITIALLY IMMEDIATE"},
        {"r3", "parent", "code", "CASCADE", "", ""},
        {"r4", "parent", "", "", "RESTRICT", "DEFERRABLE"},
        {"r5", "parent", "id", "", "SET NULL", ""},
        {"r6", "parent", "id", "", "", "NOT DEFERRABLE"},
    };
    for (const Row& r : rows) {
        const int i = columnOf(*d, r.column);
        // Stops before -1 could be used as an index into the arrays.
        ASSERT_GE(i, 0) << r.column;
        EXPECT_TRUE(d->FK[i]) << r.column;
        EXPECT_EQ(d->FKTableName[i], r.table) << r.column;
        EXPECT_EQ(d->FKColumnName[i], r.to) << r.column;
        EXPECT_EQ(d->FKOnUpdateAction[i], r.onUpdate) << r.column;
        EXPECT_EQ(d->FKOnDeleteAction[i], r.onDelete) << r.column;
        EXPECT_EQ(d->FKOptions[i], r.options) << r.column;
    }
    const int id = columnOf(*d, "id");
    EXPECT_FALSE(d->FK[id]);
    EXPECT_EQ(d->FKTableName[id], "");
    EXPECT_EQ(d->Collate[id], "RTRIM");
    // The comma inside the string literal must not be taken for the end of the column's
    // definition.
    EXPECT_EQ(d->Check[id], "id <> 'x, y'");
    // A view reads no foreign keys, even asked as a table.
    QStringList l, t, c, u, del, o{"stale"};
    // Table a has no foreign keys: the call returns false, yet still clears what the caller's list
    // held.
    EXPECT_FALSE(GetTableForeignKeys(*mDb, "a", l, t, c, u, del, o));
    EXPECT_TRUE(o.isEmpty());
}

TEST_F(TableStructure, ViewsAndMissingObjects) {
    auto v = GetTableDetails(*mDb, "v", 2);
    ASSERT_TRUE(v);
    expectParallel(*v);
    EXPECT_EQ(v->Tag, 2);
    EXPECT_EQ(v->Name.join(","), "id,code");
    EXPECT_EQ(v->FK, (QList<bool>{false, false}));
    EXPECT_EQ(v->Collate, (QStringList{"", ""}));
    // Reading a view's details must not leave an error behind on the connection, even though a
    // view has no keys or collations to report.
    EXPECT_FALSE(mDb->Error());
    EXPECT_FALSE(GetTableDetails(*mDb, "missing", 1));
    mDb->SQLExecute("CREATE TEMP TABLE tmp (x)");  // no statement in the main schema table
    // SQLite keeps temporary tables in a separate schema table, so no details are returned for
    // this one although it exists.
    EXPECT_FALSE(GetTableDetails(*mDb, "tmp", 1));
}

TEST_F(TableStructure, IndexDetails) {
    auto d = GetTableDetails(*mDb, "idx_ba", 3);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Tag, 3);
    EXPECT_EQ(d->NumFields, 2);
    EXPECT_EQ(d->Name.join(","), "k2,k1");
    EXPECT_EQ(d->IndexRank, (QList<qint64>{0, 1}));
    // IndexRank is the position within the index and TableRank the position in the table, both
    // from 0. parent holds id, code, k1, k2, so an index on (k2, k1) has table ranks 3 and 2.
    EXPECT_EQ(d->TableRank, (QList<qint64>{3, 2}));
    EXPECT_EQ(d->Type, (QStringList{"", ""}));
    EXPECT_TRUE(d->PrimaryKey.isEmpty());
    // NumFields is 2 here, but the constraint arrays are not filled for an index, so even column 0
    // is out of bounds.
    EXPECT_THROW(d->GetConstraints(0), OutOfBoundsException);

    auto autoIndex = GetIndexDetails(*mDb, "sqlite_autoindex_parent_1");
    ASSERT_TRUE(autoIndex);
    EXPECT_EQ(autoIndex->Name.join(","), "code");
    EXPECT_EQ(autoIndex->RawSQL, "");

    // The index is found regardless of case, and TableName repeats the caller's spelling, not the
    // stored one.
    auto expr = GetIndexDetails(*mDb, "IDX_EXPR");
    ASSERT_TRUE(expr);
    EXPECT_EQ(expr->TableName, "IDX_EXPR");
    // SQLite reports -2 for an index term that is an expression, here lower(code), which has no
    // column name either.
    EXPECT_EQ(expr->TableRank[0], -2);
    EXPECT_EQ(expr->Name[0], "");
    EXPECT_FALSE(GetIndexDetails(*mDb, "missing"));
}

}  // namespace
