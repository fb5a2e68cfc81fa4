// The schema lists and one-query answers on a real file.

#include "schema/DatabaseExtensions.h"
#include "tests/schema/SchemaFixture.h"

using namespace DatabaseExtensions;

namespace {

using SchemaQueries = SchemaFixture;

// One list is passed to call after call and starts with a stale entry, so a function that appended
// instead of replacing would fail. Binary order compares character codes: "B" (66) sorts before
// "a" (97).
TEST_F(SchemaQueries, ListsEachKindInBinaryOrder) {
    QStringList names{"stale"};
    GetTables(*mDb, names);
    EXPECT_EQ(names.join(","), "B,a,child,composite,gen,parent,sqlitefoo,we\"ird it's");
    GetSystemTables(*mDb, names);
    EXPECT_EQ(names.join(","), "sqlite_sequence");
    GetViews(*mDb, names);
    EXPECT_EQ(names.join(","), "v");
    GetTriggers(*mDb, names);
    EXPECT_EQ(names.join(","), "trg");
    GetIndexes(*mDb, names);  // the automatic indexes of UNIQUE constraints have no CREATE text
    EXPECT_EQ(names.join(","), "idx_ba,idx_expr");
}

TEST_F(SchemaQueries, EmptyDatabaseGivesEmptyLists) {
    SQLite3Database empty;
    ASSERT_TRUE(empty.Connect());
    // The stale entry must disappear even when the query finds no rows to put in its place.
    QStringList names{"stale"};
    GetTables(empty, names);
    EXPECT_TRUE(names.isEmpty());
    GetTableColumns(empty, "missing", names);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(SchemaQueries, ColumnsAndCommaSeparatedNames) {
    QStringList names;
    GetTableColumns(*mDb, "we\"ird it's", names);
    // Here the name comes back raw, as co"l with a single quote character, unlike the quoted form
    // in the cases below.
    EXPECT_EQ(names.join(","), "co\"l,n");
    // Quoted, so that the names split back exactly and the list reads as SQL.
    struct Case { const char* table; const char* expected; };
    const Case cases[] = {
        {"a", "\"rowid\",\"x\""},
        {"we\"ird it's", "\"rowid\",\"co\"\"l\",\"n\""},
        {"composite", "\"a\",\"b\",\"c\""},  // WITHOUT ROWID: there is no rowid to ask for
        {"v", "\"id\",\"code\""},              // a view has none either
        {"gen", "\"rowid\",\"a\",\"twice\",\"half\",\"P\""},  // generated columns too
        {"missing", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetCommaSeparatedColNames(*mDb, c.table), c.expected) << c.table;
        // An unknown table gives an empty list, and a SELECT without columns would not parse.
        if (QString(c.expected).isEmpty()) continue;
        auto rs = mDb->SQLSelect("SELECT " + QString(c.expected) + " FROM " + SQLiteEscape(c.table));
        EXPECT_TRUE(rs) << c.table << mDb->ErrorMessage().toStdString();
    }
}

TEST_F(SchemaQueries, CountsAndChanges) {
    EXPECT_EQ(CountRecords(*mDb, "a"), 3);
    EXPECT_EQ(CountRecords(*mDb, "composite"), 0);
    // A missing table gives 0 as well, so this count cannot tell it from an empty one.
    EXPECT_EQ(CountRecords(*mDb, "missing"), 0);
    mDb->SQLExecute("DELETE FROM a WHERE x > 1");
    // Of the rows 1, 2 and 3, the condition x > 1 matches two.
    EXPECT_EQ(Changes(*mDb), 2);
    EXPECT_EQ(GetEncoding(*mDb), "UTF-8");
}

TEST_F(SchemaQueries, Pragmas) {
    EXPECT_EQ(GetPragma(*mDb, "PRAGMA read_uncommitted;", true), "OFF");
    EXPECT_EQ(GetPragma(*mDb, "PRAGMA foreign_keys;", true), "ON");
    EXPECT_EQ(GetPragma(*mDb, "PRAGMA journal_mode", false), "delete");
    EXPECT_EQ(GetPragma(*mDb, "PRAGMA no_such_pragma;", false), "N/A");
    EXPECT_EQ(GetPragma(*mDb, "SELEC", false), "N/A");
}

// "A" is refused although SQLite itself would resolve it to table a. The last name would turn the
// condition true if it were pasted between quotes unescaped.
TEST_F(SchemaQueries, TableExistsIsExactAndTablesOnly) {
    EXPECT_TRUE(TableExists(*mDb, "a"));
    EXPECT_TRUE(TableExists(*mDb, "we\"ird it's"));
    EXPECT_TRUE(TableExists(*mDb, "composite"));
    EXPECT_FALSE(TableExists(*mDb, "A"));
    EXPECT_FALSE(TableExists(*mDb, "v"));
    EXPECT_FALSE(TableExists(*mDb, "missing' OR '1'='1"));
}

TEST_F(SchemaQueries, RawSQL) {
    EXPECT_EQ(GetRawSQL(*mDb, "B", "", false), "CREATE TABLE \"B\" (x)");
    EXPECT_EQ(GetRawSQL(*mDb, "B", "table", true), "CREATE TABLE \"B\" (x);");
    EXPECT_EQ(GetRawSQL(*mDb, "B", "view", false), "");
    // An automatic index exists in the schema with a NULL statement, so the requested terminator
    // stands alone. A name that is not found gives an empty text even with the terminator
    // requested.
    EXPECT_EQ(GetRawSQL(*mDb, "sqlite_autoindex_parent_1", "index", true), ";");
    EXPECT_EQ(GetRawSQL(*mDb, "sqlite_autoindex_parent_1", "index", false), "");
    EXPECT_EQ(GetRawSQL(*mDb, "missing", "", true), "");
    EXPECT_EQ(GetRawSQL(*mDb, "v", "' OR 1=1 --", false), "");  // the type is a value, not SQL
    mDb->SQLExecute("CREATE TABLE t (x);   \n");
    EXPECT_EQ(GetRawSQL(*mDb, "t", "", true), "CREATE TABLE t (x);");
    // A stored text ending in ";" and blanks keeps that ";" alone.
    SQLite3Database mem;
    ASSERT_TRUE(mem.Connect());
    mem.SQLExecute("CREATE TABLE s (x)");
    // writable_schema allows the stored text to be edited directly. It becomes "CREATE TABLE s
    // (x);" followed by two blanks and a line feed, which must not lead to a second ";".
    mem.SQLExecute("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = sql || ';  ' || char(10) "
                   "WHERE name = 's'; PRAGMA writable_schema = OFF;");
    EXPECT_EQ(GetRawSQL(mem, "s", "", true), "CREATE TABLE s (x);");
}

TEST_F(SchemaQueries, IsSQLCipherByClass) {
    // The cipher object is not connected to anything, so the answer cannot depend on an open file.
    SQLite3CipherDatabase cipher;
    EXPECT_TRUE(IsSQLCipher(cipher));
    EXPECT_FALSE(IsSQLCipher(*mDb));
}

// A view and a missing name both answer false, the same as a WITHOUT ROWID table.
TEST_F(SchemaQueries, RowIdsOfEveryKind) {
    EXPECT_TRUE(HasRowID(*mDb, "a"));
    EXPECT_FALSE(HasRowID(*mDb, "composite"));
    EXPECT_FALSE(HasRowID(*mDb, "v"));
    EXPECT_FALSE(HasRowID(*mDb, "missing"));
}

}  // namespace
