/*
 * Checks the text functions behind the designers: those that build CREATE INDEX and CREATE
 * TRIGGER, those that split a CREATE VIEW into head and clause, and the one that tells a single
 * statement from several. Most tests run tables of input and expected text without a database. The
 * last one hands built statements to a real SQLite file and compares them with what the engine
 * stored, so that the expected strings are also known to be valid SQL.
 */
#include <gtest/gtest.h>

#include "designers/ObjectStatements.h"
#include "tests/designers/DesignerFixture.h"

using namespace ObjectStatements;

TEST(ObjectStatements, BuildIndexQuotesEveryNameAndKeepsTheColumnOrder) {
    struct Case {
        QString name, table;
        QStringList columns;
        bool unique;
        QString expected;
    };
    // A quote inside a name is doubled, so i"x becomes "i""x". A name of two blanks is passed
    // through untouched, because the builder neither trims nor refuses it. Columns b, a stay in
    // that order, since the order decides which lookups an index can serve.
    const Case cases[] = {
        {"i", "t", {"a"}, false, R"(CREATE INDEX "i" ON "t" ("a");)"},
        {"i", "t", {"b", "a"}, true, R"(CREATE UNIQUE INDEX "i" ON "t" ("b","a");)"},
        {"  ", "t", {"a"}, false, R"(CREATE INDEX "  " ON "t" ("a");)"},
        {"i\"x", "my \"t\"", {"c\"1", "d"}, false, R"(CREATE INDEX "i""x" ON "my ""t""" ("c""1","d");)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildIndex(c.name, c.table, c.columns, c.unique), c.expected) << c.expected.toStdString();
}

TEST(ObjectStatements, BuildTriggerForEachEventAndTiming) {
    struct Case {
        QString timing, event;
        QStringList columns;
        QString table, expected;
    };
    // The action brings its own closing semicolon, and the builder adds nothing after it. The
    // timing arrives in mixed case and leaves in capitals, while columns are written only for
    // UPDATE OF.
    const QString action = "BEGIN\n-- note\nSELECT 1;\nEND;";
    const Case cases[] = {
        {"After", "INSERT", {}, "t", "CREATE TRIGGER \"tr\" AFTER INSERT ON \"t\" \n" + action},
        {"Before", "DELETE", {}, "t", "CREATE TRIGGER \"tr\" BEFORE DELETE ON \"t\" \n" + action},
        {"After", "UPDATE", {}, "t", "CREATE TRIGGER \"tr\" AFTER UPDATE ON \"t\" \n" + action},
        {"After", "UPDATE OF", {"a", "c"}, "t", "CREATE TRIGGER \"tr\" AFTER UPDATE OF \"a\",\"c\" ON \"t\" \n" + action},
        {"Instead Of", "INSERT", {}, "v\"w", "CREATE TRIGGER \"tr\" INSTEAD OF INSERT ON \"v\"\"w\" \n" + action},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildTrigger("tr", c.timing, c.event, c.columns, c.table, action), c.expected) << c.expected.toStdString();
}

TEST(ObjectStatements, ParseSQLFindsTheClauseAfterEachSeparator) {
    struct Case {
        const char* statement;
        const char* name;
        bool found;
        const char* clause;
    };
    // AS may be set off by blanks, tabs or any kind of line end, or follow a bracket or closing
    // quote directly. The name is compared without regard to letter case, so "V" finds v. An empty
    // name, another view's name, a missing AS and a CREATE TABLE all count as not found.
    const Case cases[] = {
        {"CREATE VIEW v AS SELECT * FROM t", "v", true, "SELECT * FROM t"},
        {"CREATE VIEW v\nAS\nSELECT 1", "v", true, "SELECT 1"},
        {"CREATE VIEW v\rAS\rSELECT 1", "v", true, "SELECT 1"},
        {"CREATE VIEW v\r\nAS\r\nSELECT 1", "v", true, "SELECT 1"},
        {"CREATE VIEW v AS\nSELECT 1", "v", true, "SELECT 1"},
        {"CREATE VIEW v AS\rSELECT 1", "v", true, "SELECT 1"},
        {"CREATE VIEW v AS\r\nSELECT 1", "v", true, "SELECT 1"},
        {"CREATE VIEW v\nAS SELECT 1", "v", true, "SELECT 1"},
        {"CREATE VIEW v\rAS SELECT 1", "v", true, "SELECT 1"},
        {"CREATE VIEW v\r\nAS SELECT 1", "v", true, "SELECT 1"},
        {"create view v as select 1", "v", true, "select 1"},
        {"CREATE VIEW v(a, b) AS SELECT x, y FROM t", "v", true, "SELECT x, y FROM t"},
        {"CREATE VIEW v(a)AS SELECT 1", "v", true, "SELECT 1"},
        // Names in quotes are read whole: doubled quotes inside, no blank before AS.
        {"CREATE VIEW \"my \"\"v\"\" 1\" AS SELECT 1", "my \"v\" 1", true, "SELECT 1"},
        {"CREATE VIEW \"v\"AS SELECT 1", "v", true, "SELECT 1"},
        {"CREATE VIEW [as select] AS SELECT 'AS'", "as select", true, "SELECT 'AS'"},
        {"CREATE VIEW `v``x`(\"a\" , b)AS\tSELECT 1, 2", "v`x", true, "SELECT 1, 2"},
        {"CREATE TEMP VIEW IF NOT EXISTS main.v /* c */ AS SELECT 1", "V", true, "SELECT 1"},
        {"CREATE VIEW v SELECT 1", "v", false, ""},
        {"CREATE TABLE v AS SELECT 1", "v", false, ""},
        {"CREATE VIEW \"name\" AS SELECT name FROM t", "name", true, "SELECT name FROM t"},
        {"CREATE VIEW w AS VALUES (1)", "w", true, "VALUES (1)"},
        {"CREATE VIEW v AS SELECT 1", "", false, ""},
        {"CREATE VIEW v AS SELECT 1", "zz", false, ""},
    };
    for (const Case& c : cases) {
        QString head, clause;
        EXPECT_EQ(SplitView(c.statement, c.name, head, clause), c.found) << c.statement;
        if (c.found) {
            EXPECT_EQ(clause, QString(c.clause)) << c.statement;
            // Head and clause together must give back the statement with nothing lost, so that a
            // new clause can be put behind the old head.
            EXPECT_EQ(head + clause, QString(c.statement));
        }
    }
}

TEST(ObjectStatements, ParseSQLCountsPositionsFromOne) {
    qint64 position = 0, length = 0;
    // The name "v" also stands inside "VIEW"; only the head's name counts.
    ASSERT_TRUE(ParseSQL("CREATE VIEW v AS SELECT 1", "v", position, length));
    // Position 14 is the blank after v, and the 4 characters are " AS ". The clause therefore
    // starts at 14 + 4 = 18, the S of SELECT.
    EXPECT_EQ(position, 14);
    EXPECT_EQ(length, 4);
    ASSERT_TRUE(ParseSQL("CREATE VIEW v\r\nAS\r\nSELECT 1", "v", position, length));
    EXPECT_EQ(position, 14);
    // Each line end here is two characters, so the separator is 2 + 2 + 2 = 6 long and the clause
    // starts at 20.
    EXPECT_EQ(length, 6);
}

TEST(ObjectStatements, OneStatementLooksOutsideQuotesAndComments) {
    // A semicolon ends a statement only outside quotes, brackets and comments, and blanks,
    // comments or further semicolons may follow it. In 'it''s' the doubled quote stays within the
    // string, so the semicolon after it is real and SELECT 2 makes a second statement.
    const std::pair<const char*, bool> cases[] = {
        {"SELECT 1", true},
        {"SELECT 1;", true},
        {"SELECT 1; -- done\n  ;", true},
        {"SELECT 1; DROP TABLE x", false},
        {"SELECT ';' AS a, \"b;\" FROM [c;d]", true},
        {"SELECT 1 -- ; DROP TABLE x\n", true},
        {"SELECT 1 /* ; */ ; /* end */", true},
        {"SELECT 'it''s'; SELECT 2", false},
    };
    for (const auto& [sql, one] : cases) EXPECT_EQ(IsOneStatement(sql), one) << sql;
}

TEST(ObjectStatements, TheEngineStoresWhatTheBuildersMake) {
    DesignerFile f("CREATE TABLE \"my \"\"t\"\"\"(a, \"b\"\"c\");");
    const QString index = BuildIndex("i\"1", "my \"t\"", {"b\"c", "a"}, true);
    f.run(index);
    // chopped(1) takes off the closing semicolon, which SQLite does not store.
    EXPECT_EQ(f.sqlOf("i\"1"), index.chopped(1));
    const QString trigger = BuildTrigger("tr", "After", "INSERT", {}, "my \"t\"",
                                         "BEGIN\n-- write your trigger action here\nUPDATE \"my \"\"t\"\"\" SET a = 2;\nEND;");
    f.run(trigger);
    EXPECT_EQ(f.sqlOf("tr"), trigger.chopped(1));
    // The row goes in with a = 1 and the trigger sets it to 2, so reading 2 proves that the
    // trigger body ran.
    f.run("INSERT INTO \"my \"\"t\"\"\"(a) VALUES (1);");
    EXPECT_EQ(f.column("SELECT a FROM \"my \"\"t\"\"\";"), QStringList{"2"}) << "the note line ends at its line";
}
