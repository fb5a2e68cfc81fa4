// The schema lists and one-query answers on a real file.

#include "schema/DatabaseExtensions.h"
#include "tests/schema/SchemaFixture.h"

using namespace DatabaseExtensions;

namespace {

using SchemaQueries = SchemaFixture;

TEST_F(SchemaQueries, ListsEachKindInBinaryOrder) {
    QStringList names{"stale"};
    GetTables(*db, names);
    EXPECT_EQ(names.join(","), "B,a,child,composite,gen,parent,sqlitefoo,we\"ird it's");
    GetSystemTables(*db, names);
    EXPECT_EQ(names.join(","), "sqlite_sequence");
    GetViews(*db, names);
    EXPECT_EQ(names.join(","), "v");
    GetTriggers(*db, names);
    EXPECT_EQ(names.join(","), "trg");
    GetIndexes(*db, names);  // the automatic indexes of UNIQUE constraints have no CREATE text
    EXPECT_EQ(names.join(","), "idx_ba,idx_expr");
}

TEST_F(SchemaQueries, EmptyDatabaseGivesEmptyLists) {
    SQLite3Database empty;
    ASSERT_TRUE(empty.Connect());
    QStringList names{"stale"};
    GetTables(empty, names);
    EXPECT_TRUE(names.isEmpty());
    GetTableColumns(empty, "missing", names);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(SchemaQueries, ColumnsAndCommaSeparatedNames) {
    QStringList names;
    GetTableColumns(*db, "we\"ird it's", names);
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
        EXPECT_EQ(GetCommaSeparatedColNames(*db, c.table), c.expected) << c.table;
        if (QString(c.expected).isEmpty()) continue;
        auto rs = db->SQLSelect("SELECT " + QString(c.expected) + " FROM " + SQLiteEscape(c.table));
        EXPECT_TRUE(rs) << c.table << db->ErrorMessage().toStdString();
    }
}

TEST_F(SchemaQueries, CountsAndChanges) {
    EXPECT_EQ(CountRecords(*db, "a"), 3);
    EXPECT_EQ(CountRecords(*db, "composite"), 0);
    EXPECT_EQ(CountRecords(*db, "missing"), 0);
    db->SQLExecute("DELETE FROM a WHERE x > 1");
    EXPECT_EQ(Changes(*db), 2);
    EXPECT_EQ(GetEncoding(*db), "UTF-8");
}

TEST_F(SchemaQueries, Pragmas) {
    EXPECT_EQ(GetPragma(*db, "PRAGMA read_uncommitted;", true), "OFF");
    EXPECT_EQ(GetPragma(*db, "PRAGMA foreign_keys;", true), "ON");
    EXPECT_EQ(GetPragma(*db, "PRAGMA journal_mode", false), "delete");
    EXPECT_EQ(GetPragma(*db, "PRAGMA no_such_pragma;", false), "N/A");
    EXPECT_EQ(GetPragma(*db, "SELEC", false), "N/A");
}

TEST_F(SchemaQueries, TableExistsIsExactAndTablesOnly) {
    EXPECT_TRUE(TableExists(*db, "a"));
    EXPECT_TRUE(TableExists(*db, "we\"ird it's"));
    EXPECT_TRUE(TableExists(*db, "composite"));
    EXPECT_FALSE(TableExists(*db, "A"));
    EXPECT_FALSE(TableExists(*db, "v"));
    EXPECT_FALSE(TableExists(*db, "missing' OR '1'='1"));
}

TEST_F(SchemaQueries, RawSQL) {
    EXPECT_EQ(GetRawSQL(*db, "B", "", false), "CREATE TABLE \"B\" (x)");
    EXPECT_EQ(GetRawSQL(*db, "B", "table", true), "CREATE TABLE \"B\" (x);");
    EXPECT_EQ(GetRawSQL(*db, "B", "view", false), "");
    EXPECT_EQ(GetRawSQL(*db, "sqlite_autoindex_parent_1", "index", true), ";");
    EXPECT_EQ(GetRawSQL(*db, "sqlite_autoindex_parent_1", "index", false), "");
    EXPECT_EQ(GetRawSQL(*db, "missing", "", true), "");
    EXPECT_EQ(GetRawSQL(*db, "v", "' OR 1=1 --", false), "");  // the type is a value, not SQL
    db->SQLExecute("CREATE TABLE t (x);   \n");
    EXPECT_EQ(GetRawSQL(*db, "t", "", true), "CREATE TABLE t (x);");
    // A stored text ending in ";" and blanks keeps that ";" alone.
    SQLite3Database mem;
    ASSERT_TRUE(mem.Connect());
    mem.SQLExecute("CREATE TABLE s (x)");
    mem.SQLExecute("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = sql || ';  ' || char(10) "
                   "WHERE name = 's'; PRAGMA writable_schema = OFF;");
    EXPECT_EQ(GetRawSQL(mem, "s", "", true), "CREATE TABLE s (x);");
}

TEST_F(SchemaQueries, IsSQLCipherByClass) {
    SQLite3CipherDatabase cipher;
    EXPECT_TRUE(IsSQLCipher(cipher));
    EXPECT_FALSE(IsSQLCipher(*db));
}

TEST_F(SchemaQueries, RowIdsOfEveryKind) {
    EXPECT_TRUE(HasRowID(*db, "a"));
    EXPECT_FALSE(HasRowID(*db, "composite"));
    EXPECT_FALSE(HasRowID(*db, "v"));
    EXPECT_FALSE(HasRowID(*db, "missing"));
}

}  // namespace
