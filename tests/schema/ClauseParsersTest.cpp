// The clause parsers on statements with quotes, mixed case, nested parentheses, comments,
// table constraints and generated columns.

#include "schema/CreateTableParser.h"
#include "schema/DatabaseExtensions.h"

#include <gtest/gtest.h>

using namespace DatabaseExtensions;

namespace {

const char* const kSimple = "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME TEXT UNIQUE)";

TEST(ClauseParsers, CheckSQLFieldFindsWholeWordsOfTheColumnsOwnDefinition) {
    struct Case { const char* sql; const char* column; const char* keyword; bool expected; };
    // NAMES, NAME_2 and PID contain the name asked for and stand before it, so a plain text search
    // would hit the wrong definition. A keyword inside a literal, a comment or a quoted name does
    // not count, nor does a UNIQUE over several columns. The emoji takes two UTF-16 units, and
    // NAÏVE matching naïve needs case folding beyond ASCII.
    const Case cases[] = {
        {kSimple, "ID", "AUTOINCREMENT", true},
        {kSimple, "NAME", "UNIQUE", true},
        {kSimple, "ID", "UNIQUE", false},
        {kSimple, "id", "autoincrement", true},                               // case ignored
        {"CREATE TABLE T (NAMES TEXT UNIQUE, NAME TEXT)", "NAME", "UNIQUE", false},
        {"CREATE TABLE T (NAME_2 TEXT UNIQUE, NAME TEXT)", "NAME", "UNIQUE", false},
        {"CREATE TABLE T (PID INTEGER UNIQUE, ID INTEGER)", "ID", "UNIQUE", false},
        {"CREATE TABLE T (A INT, B INT, UNIQUE (A, B))", "A", "UNIQUE", false},  // composite: neither
        {"CREATE TABLE T (A INT, B INT, UNIQUE (A, B))", "B", "UNIQUE", false},
        {"CREATE TABLE T (A TEXT DEFAULT 'UNIQUE')", "A", "UNIQUE", false},    // inside a literal
        {"CREATE TABLE T (A TEXT /* UNIQUE */, B)", "A", "UNIQUE", false},      // inside a comment
        {"CREATE TABLE T (\"My Col\" TEXT UNIQUE)", "my col", "UNIQUE", true},  // quoted name
        {"CREATE TABLE T ([a,b] TEXT UNIQUE, c)", "a,b", "UNIQUE", true},
        {"CREATE TABLE T (UNIQUE_ INT, \"UNIQUE\" INT)", "UNIQUE", "UNIQUE", false},
        {"CREATE TABLE T (A INT CHECK (A IN (1, 2)) UNIQUE)", "A", "UNIQUE", true},  // past nested commas
        {"CREATE TABLE T (A PRIMARY KEY)", "A", "PRIMARY KEY", true},
        {"CREATE TABLE T (naïve😀 TEXT UNIQUE, naïve TEXT)", "NAÏVE😀", "UNIQUE", true},  // non-ASCII names
        {"CREATE TABLE T (naïve😀 TEXT UNIQUE, naïve TEXT)", "naïve", "UNIQUE", false},
        {"", "A", "UNIQUE", false},
        {"CREATE VIEW V AS SELECT 1 AS A", "A", "UNIQUE", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckSQLField(c.sql, c.column, c.keyword), c.expected) << c.sql << " / " << c.column;
}

TEST(ClauseParsers, CollationNames) {
    struct Case { const char* sql; const char* column; const char* expected; };
    // A collation name comes back without its quotes and otherwise as written. In the last case
    // COLLATE stands inside the parentheses of CHECK, where it belongs to the comparison and says
    // nothing about the column.
    const Case cases[] = {
        {"CREATE TABLE T (A TEXT COLLATE NOCASE, B TEXT COLLATE RTRIM)", "A", "NOCASE"},
        {"CREATE TABLE T (A TEXT COLLATE NOCASE, B TEXT COLLATE RTRIM)", "B", "RTRIM"},
        {"CREATE TABLE T (A VARCHAR(10), B TEXT COLLATE NOCASE)", "B", "NOCASE"},
        {"CREATE TABLE T (A TEXT collate \"my coll\")", "A", "my coll"},
        {"CREATE TABLE T (AB TEXT COLLATE NOCASE, A TEXT)", "A", ""},
        {"CREATE TABLE T (A TEXT DEFAULT ' COLLATE X')", "A", ""},
        {"CREATE TABLE T (A TEXT)", "A", ""},
        {"CREATE TABLE T (A TEXT CHECK (A COLLATE NOCASE <> 'x'))", "A", ""},  // the expression's, not the column's
    };
    for (const Case& c : cases) EXPECT_EQ(GetCollationName(c.sql, c.column), c.expected) << c.sql;
}

TEST(ClauseParsers, CheckExpressions) {
    struct Case { const char* sql; const char* column; const char* expected; };
    // The result runs from the first opening parenthesis of CHECK to the closing one of the last
    // CHECK. Two clauses therefore give "a > 0) CHECK (a < 9", which put back between "CHECK ("
    // and ")" yields both again. A parenthesis inside a literal does not end the expression.
    const Case cases[] = {
        {"CREATE TABLE t (a INT CHECK (a > 0), b)", "a", "a > 0"},
        {"CREATE TABLE t (a INT CHECK(a IN (1, 2, 3)), b)", "A", "a IN (1, 2, 3)"},
        {"CREATE TABLE t (a TEXT CHECK (a <> ')'), b)", "a", "a <> ')'"},
        {"CREATE TABLE t (a INT CHECK (a > 0) CHECK (a < 9))", "a", "a > 0) CHECK (a < 9"},
        {"CREATE TABLE t (a INT, b INT, CHECK (a < b))", "a", ""},  // table constraints are not a column's
        {"CREATE TABLE t (checked INT)", "checked", ""},
        {"CREATE TABLE t (a TEXT CHECK (a <> 'Mixed Case'))", "a", "a <> 'Mixed Case'"},  // text as written
    };
    for (const Case& c : cases) EXPECT_EQ(GetCheckExpression(c.sql, c.column), c.expected) << c.sql;
}

TEST(ClauseParsers, DeferrableClauses) {
    struct Case { const char* sql; const char* column; const char* expected; };
    // Unlike UNIQUE and CHECK at table level, a table-level FOREIGN KEY does count for its
    // columns: s and u both report the clause that follows it. It is written in lower case here
    // and comes back in capitals. q's clause must not leak into r, which has a reference without
    // one.
    const char* const fk = "CREATE TABLE c (p INT REFERENCES t(id) NOT DEFERRABLE INITIALLY IMMEDIATE, "
                           "q INT REFERENCES t(id) DEFERRABLE INITIALLY DEFERRED, r INT REFERENCES t(id), "
                           "s INT, u INT, FOREIGN KEY (s, u) REFERENCES t (a, b) deferrable)";
    const Case cases[] = {
        {fk, "p", "NOT DEFERRABLE INITIALLY IMMEDIATE"},
        {fk, "Q", "DEFERRABLE INITIALLY DEFERRED"},
        {fk, "r", ""},
        {fk, "s", "DEFERRABLE"},
        {fk, "u", "DEFERRABLE"},
        {fk, "missing", ""},
        {"CREATE TABLE c (p INT REFERENCES t(id) NOT DEFERRABLE)", "p", "NOT DEFERRABLE"},
        {"CREATE TABLE c (p INT REFERENCES t(id) NOT DEFERRABLE INITIALLY DEFERRED)", "p",
         "NOT DEFERRABLE INITIALLY DEFERRED"},
        {"CREATE TABLE c (p INT REFERENCES t(id) DEFERRABLE INITIALLY IMMEDIATE)", "p", "DEFERRABLE INITIALLY IMMEDIATE"},
        {"CREATE TABLE c (p INT DEFAULT 'DEFERRABLE')", "p", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFKOptions(c.sql, c.column), c.expected) << c.column;
}

TEST(ClauseParsers, GeneratedClauses) {
    // The clause is returned as written, with STORED where present and with the short form that
    // omits GENERATED ALWAYS. The nested parentheses in b and the comma inside the literal in c
    // must not cut it short.
    const char* const sql = "CREATE TABLE g (a INT, b INT GENERATED ALWAYS AS (a * (2 + 1)) STORED, "
                            "c AS (a || 'x,y'), d TEXT)";
    EXPECT_EQ(GetGeneratedClause(sql, "b"), "GENERATED ALWAYS AS (a * (2 + 1)) STORED");
    EXPECT_EQ(GetGeneratedClause(sql, "c"), "AS (a || 'x,y')");
    EXPECT_EQ(GetGeneratedClause(sql, "d"), "");
    EXPECT_EQ(GetGeneratedClause(sql, "a"), "");
    // Here AS followed by a parenthesis occurs inside a CHECK expression. Only an AS at the outer
    // level of the column definition starts a generated clause.
    EXPECT_EQ(GetGeneratedClause("CREATE TABLE g (a INT CHECK (CAST(a AS (INT)) > 0))", "a"), "");
}

TEST(ClauseParsers, TokenizerKeepsQuotesAndUnclosedTextBounded) {
    const auto tokens = CreateTableParser::tokenize("a 'it''s' \"x\"\"y\" [b c] `d` -- c\n 1.5e3 'open");
    // The comment yields no token and ends at the line break, so 1.5e3 is still found. The count
    // has to be an ASSERT, because the lines below index up to 6.
    ASSERT_EQ(tokens.size(), 7u);
    EXPECT_EQ(tokens[1].text, "it's");
    EXPECT_EQ(tokens[2].text, "x\"y");
    EXPECT_EQ(tokens[3].text, "b c");
    EXPECT_EQ(tokens[4].text, "d");
    EXPECT_EQ(tokens[5].text, "1.5e3");
    EXPECT_EQ(tokens[6].text, "open");
    const auto table = CreateTableParser::parse("CREATE TABLE t (a INT, CHECK (a > (b), c");  // unclosed
    // The parenthesis of CHECK is never closed, so the comma before c lies inside it and separates
    // nothing. The two parts are "a INT" and everything from CHECK to the end.
    EXPECT_EQ(table.parts.size(), 2u);
}

// The scan without texts finds the tokens tokenize finds, each where it lies.
TEST(ClauseParsers, TheScanFindsTheTokensOfTheTokenizer) {
    // The texts cover doubled quotes, semicolons inside comments and literals, a number starting
    // with a point, an empty quoted name, each kind of unclosed text and input without tokens. No
    // expected tokens are listed: the test demands only that both functions agree, and the test
    // above fixes what tokenize returns.
    const char* texts[] = {
        "a 'it''s' \"x\"\"y\" [b c] `d` -- c\n 1.5e3 'open",
        "PRAGMA key = 'x'; ATTACH 'file:a.db?key=s' AS b KEY x'0A'; /* c; */ SELECT .5, [a]]b], \"\"",
        "'unclosed ''quote", "[unclosed", "/* unclosed", "-- only a comment", "", ";;",
    };
    for (const char* text : texts) {
        const QString sql = QString::fromUtf8(text);
        const auto tokens = CreateTableParser::tokenize(sql);
        std::vector<CreateTableParser::Span> spans;
        CreateTableParser::scan(sql, [&spans](const CreateTableParser::Span& s) { spans.push_back(s); });
        // Must stop the test on a mismatch, since the loop uses one index for both lists.
        ASSERT_EQ(spans.size(), tokens.size()) << text;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].kind, tokens[i].kind) << text << " #" << i;
            EXPECT_EQ(spans[i].start, tokens[i].start) << text << " #" << i;
            EXPECT_EQ(spans[i].end, tokens[i].end) << text << " #" << i;
            EXPECT_EQ(spans[i].unclosed, tokens[i].unclosed) << text << " #" << i;
        }
    }
}

}  // namespace

namespace {

// Each constraint of column as "kind name order conflict", the empty parts left out.
QString constraintsOf(const char* sql, const char* column) {
    using C = CreateTableParser::ColumnConstraint;
    const auto table = CreateTableParser::parse(sql);
    const auto* def = table.column(column);
    // Kept apart from the empty text, which stands for a column that exists but has no
    // constraints.
    if (!def) return "<no column>";
    // Indexed by c.kind, so the order must be that of the enum in CreateTableParser; a kind added
    // there needs its word at the same place here.
    static const char* const kinds[] = {"key", "not null", "null", "unique", "check", "default", "collate",
                                        "references", "generated"};
    QStringList out;
    for (const C& c : CreateTableParser::columnConstraints(table, *def)) {
        QStringList words{kinds[c.kind]};
        for (const QString& s : {c.name, c.order, c.conflict})
            if (!s.isEmpty()) words << s;
        out << words.join(' ');
    }
    return out.join(", ");
}

TEST(ClauseParsers, ColumnConstraintsWithNamesOrderAndConflictClauses) {
    // Many words here look like constraints but belong to another clause. In c the first NULL is
    // the default's value and only the second a constraint, and the NOT NULL and 'UNIQUE' within
    // CHECK count for nothing. In d SET NULL, SET DEFAULT and NOT DEFERRABLE are all part of the
    // reference. The AS in f's CAST makes no generated column, and the table constraint x is not
    // added to b.
    const char* const sql =
        "CREATE TABLE t (id INTEGER CONSTRAINT \"the key\" PRIMARY KEY desc ON CONFLICT Rollback AUTOINCREMENT, "
        "b TEXT NOT NULL ON CONFLICT IGNORE CONSTRAINT u UNIQUE ON CONFLICT REPLACE, "
        "c INT DEFAULT NULL NULL ON CONFLICT FAIL CHECK (c NOT NULL AND c <> 'UNIQUE') CONSTRAINT [c c] COLLATE NOCASE, "
        "d INT CONSTRAINT r REFERENCES p ON DELETE SET NULL ON UPDATE SET DEFAULT NOT DEFERRABLE, "
        "e INT CONSTRAINT g AS (a) STORED, f INT DEFAULT (CAST(1 AS INT)) PRIMARY KEY ASC, "
        "\"not null\" VARCHAR(10, 2), CONSTRAINT x UNIQUE (b))";
    struct Case { const char* column; const char* expected; };
    // Constraints are listed in the order written. Names keep their quotes or brackets, and desc
    // and Rollback keep their case, so the parts can be put back into a statement unchanged. A
    // constraint name goes with the one constraint after it: in b the name u belongs to UNIQUE and
    // not to NOT NULL.
    const Case cases[] = {
        {"id", "key CONSTRAINT \"the key\" desc ON CONFLICT Rollback"},
        {"b", "not null ON CONFLICT IGNORE, unique CONSTRAINT u ON CONFLICT REPLACE"},
        {"c", "default, null ON CONFLICT FAIL, check, collate CONSTRAINT [c c]"},
        {"d", "references CONSTRAINT r"},
        {"e", "generated CONSTRAINT g"},
        {"f", "default, key ASC"},
        {"not null", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(constraintsOf(sql, c.column), c.expected) << c.column;
}

}  // namespace
