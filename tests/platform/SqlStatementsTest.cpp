// Splitting a text into the statements the engine sees, its first word, and whether a
// text can write.

#include <gtest/gtest.h>

#include "platform/db/SQLite3Database.h"
#include "platform/db/SqlStatements.h"

// Semicolons inside string literals, quoted names, comments and a trigger's BEGIN ... END do not
// end a statement. Each part is trimmed and keeps its own semicolon, and the last may lack one.
// What holds no statement gives no part, so "  ;  ; " yields an empty list and the comment after
// "SELECT 1;" is dropped.
TEST(SqlStatements, SplitsWhereTheEngineSeesAStatementEnd) {
    struct Case {
        const char* text;
        QStringList parts;
    };
    const Case cases[] = {
        {"SELECT 1; SELECT 2;", {"SELECT 1;", "SELECT 2;"}},
        {"SELECT 'a;b'; SELECT \"c;d\" FROM t", {"SELECT 'a;b';", "SELECT \"c;d\" FROM t"}},
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE t SET a = 1; DELETE FROM u; END; SELECT 1;",
         {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE t SET a = 1; DELETE FROM u; END;", "SELECT 1;"}},
        {"SELECT 1; -- done\n", {"SELECT 1;"}},
        {"  ;  ; ", {}},
        {"", {}},
        {"SELECT 1 /* ; */ ;", {"SELECT 1 /* ; */ ;"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SqlStatements::Split(QString::fromUtf8(c.text)), c.parts) << c.text;
}

// The word comes back in the case it was written in, unlike LeadingKeyword, which answers in
// capitals. Two dashes open a comment even with no blank after them, so "--list" is skipped whole.
TEST(SqlStatements, FirstWordSkipsBlanksAndComments) {
    EXPECT_EQ(SqlStatements::FirstWord("  -- a note\n/* more */ select\n*"), "select");
    EXPECT_EQ(SqlStatements::FirstWord("--list\nSELECT 1"), "SELECT");
    EXPECT_EQ(SqlStatements::FirstWord("-- only a comment"), "");
}

// What a statement is, read without the engine: a PRAGMA is known before anything compiles it.
TEST(SqlStatements, LeadingKeywordAndTheStatementInsideExplain) {
    struct Case {
        const char* text;
        const char* keyword;  // of the statement itself
        const char* inner;    // without EXPLAIN [QUERY PLAN]
    };
    // Text that does not start with EXPLAIN comes back untouched, leading blanks and comments
    // included. Where EXPLAIN is taken off, the blanks and comments behind it go too. QUERY is
    // removed only together with PLAN, so "EXPLAIN QUERY SELECT 1" leaves QUERY as the keyword. A
    // quoted name is no keyword and gives an empty one.
    const Case cases[] = {
        {"PRAGMA foreign_keys = ON;", "PRAGMA", "PRAGMA foreign_keys = ON;"},
        {"  -- note\n pragma(key)", "PRAGMA", "  -- note\n pragma(key)"},
        {"/* x */Pragma\"key\"='s'", "PRAGMA", "/* x */Pragma\"key\"='s'"},
        {"PRAGMAS", "PRAGMAS", "PRAGMAS"},
        {"EXPLAIN PRAGMA rekey = 'x'", "PRAGMA", "PRAGMA rekey = 'x'"},
        {"explain query plan /* c */ SELECT 1", "SELECT", "SELECT 1"},
        {"EXPLAIN QUERY SELECT 1", "QUERY", "QUERY SELECT 1"},
        {"EXPLAINED", "EXPLAINED", "EXPLAINED"},
        {"\"pragma\"", "", "\"pragma\""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const QString inner = SqlStatements::WithoutExplain(QString::fromUtf8(c.text));
        EXPECT_EQ(inner, QString::fromUtf8(c.inner)) << c.text;
        EXPECT_EQ(SqlStatements::LeadingKeyword(inner), QString::fromUtf8(c.keyword)) << c.text;
    }
}

TEST(SqlStatements, AllReadOnlyCompilesWithoutRunning) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    db.SQLExecute("CREATE TABLE t(a);");
    struct Case {
        const char* text;
        bool readOnly;
    };
    // The table must exist by now, since a statement naming an unknown one does not compile and
    // counts as not read-only. Returning rows is not enough: INSERT ... RETURNING does so and
    // still writes. One writing statement makes the whole text false, and so does an empty text.
    const Case cases[] = {
        {"SELECT * FROM t", true},
        {"SELECT 1; SELECT a FROM t;", true},
        {"INSERT INTO t VALUES (1) RETURNING a", false},
        {"SELECT 1; DELETE FROM t", false},
        {"SELECT * FROM missing", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SqlStatements::AllReadOnly(db, QString::fromUtf8(c.text)), c.readOnly) << c.text;
    // A count of 0 shows that the INSERT case was compiled but never stepped. IdxField counts
    // columns from 1.
    auto rs = db.SQLSelect("SELECT count(*) FROM t;");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 0) << "nothing ran";
}
