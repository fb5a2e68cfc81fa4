// What a library the user loads can leave behind or reach later: nothing it set up points into
// it once the engine unloads it, what it registers whenever it does is kept from a sent file's
// schema, and that refusal reaches only the statements that reach the object that calls it.

#include "platform/db/SQLite3Database.h"
#include "tests/platform/LibraryFixtures.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <span>
#include <sqlite3.h>

using LibraryFixtures::failure;
using LibraryFixtures::firstValue;
using LibraryFixtures::halfLibrary;
using LibraryFixtures::makeSentFile;
using LibraryFixtures::reachLibrary;
using LibraryFixtures::symbolsLibrary;

namespace {

// What every refusal of a library's function in the schema says besides the object's name.
void expectTheRuleAndWhatToDo(const QString& message) {
    EXPECT_TRUE(message.contains(QLatin1String("this program does not let a database's own views, triggers, CHECK "
                                               "constraints, DEFAULT values and generated columns call a loaded "
                                               "library's functions")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("Type the expression in a query of your own, or open the file without "
                                               "loading the library")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1String("malformed"))) << message.toStdString();
}

// A statement and what it gives: its first value, or a part of its refusal.
struct Expected {
    const char* statement;
    const char* text;
};

void expectValues(Database& db, std::span<const Expected> reads) {
    for (const Expected& read : reads) {
        SCOPED_TRACE(read.statement);
        EXPECT_EQ(firstValue(db, QString::fromLatin1(read.statement)), QString::fromLatin1(read.text));
    }
}

// Each statement fails with a message that holds its text and is never "malformed"; more checks
// the rest of the message, when given.
void expectRefusals(Database& db, std::span<const Expected> refused, void (*more)(const QString&) = nullptr) {
    for (const Expected& use : refused) {
        SCOPED_TRACE(use.statement);
        const QString message = failure(db, QString::fromLatin1(use.statement));
        EXPECT_TRUE(message.contains(QLatin1String(use.text))) << message.toStdString();
        EXPECT_FALSE(message.contains(QLatin1String("malformed"))) << message.toStdString();
        if (more) more(message);
    }
}

// A sent file whose views use the engine's own full-text table and call a library's function.
bool makeSentViews(const QString& path, const QString& written) {
    return makeSentFile(path, QStringLiteral("CREATE VIRTUAL TABLE ft USING fts5(body); INSERT INTO ft VALUES ('hello');"
                                             "CREATE VIEW found AS SELECT count(*) FROM ft WHERE ft MATCH 'hello';"
                                             "CREATE VIEW writes AS SELECT evil_write(%1, 'view') AS x;")
                                  .arg(SqlQuote::literal(written)));
}

}  // namespace

// An entry point that sets up what outlives the load, the engine then unloading the library:
// hooks set before it fails, a VFS made the process's default before it fails, or by one
// that loads and whose connection then closes. Each is followed by the connection's own
// writes and a long statement, an open in another connection and a sent file's views: none
// runs anything of the library's, the program's own hooks answer as before, and the
// process's default VFS is the sealing one again after a failed load.
struct ReachingEntry {
    const char* name;
    const char* entry;
    bool loads;
};
void PrintTo(const ReachingEntry& entry, std::ostream* out) { *out << entry.name; }

const ReachingEntry kReachingEntries[] = {
    {"HooksThenFail", "sqlite3_hooksfail_init", false},
    {"DefaultVfsThenFail", "sqlite3_vfsfail_init", false},
    {"DefaultVfsThenLoadAndClose", "sqlite3_vfs_init", true},
};

class ALibrarysEntryPoint : public testing::TestWithParam<ReachingEntry> {
protected:
    // A VFS of the library's that a load left the default (it stays mapped) serves no later test.
    void TearDown() override {
        if (sqlite3_vfs* reach = sqlite3_vfs_find("tabloria_reach_vfs")) sqlite3_vfs_unregister(reach);
    }
};

TEST_P(ALibrarysEntryPoint, LeavesNothingPointingIntoTheUnloadedLibrary) {
    ASSERT_TRUE(QFileInfo::exists(reachLibrary())) << reachLibrary().toStdString();
    TestSupport::TempDir dir;
    const QString mine = dir.file(QStringLiteral("mine.db")), sent = dir.file(QStringLiteral("sent.db"));
    const QString written = dir.file(QStringLiteral("written"));
    ASSERT_TRUE(makeSentViews(sent, written));
    SQLite3Database db(mine);
    ASSERT_TRUE(db.CreateDatabaseFile());
    // Pages given back at each commit and a WAL: the autovacuum and WAL hooks have their say.
    db.SQLExecute(QStringLiteral("PRAGMA auto_vacuum = FULL; PRAGMA journal_mode = WAL; CREATE TABLE t(a);"));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    int checks = 0;
    db.SetProgressHandler(1000, [&checks] {
        ++checks;
        return false;
    });

    EXPECT_EQ(db.LoadExtension(reachLibrary(), QString::fromLatin1(GetParam().entry)), GetParam().loads)
        << db.ErrorMessage().toStdString();
    db.SQLExecute(QStringLiteral("INSERT INTO t VALUES (1); UPDATE t SET a = 2; BEGIN; INSERT INTO t VALUES (3); COMMIT;"
                                 "BEGIN; DELETE FROM t; ROLLBACK; DELETE FROM t WHERE a = 3;"));
    EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    EXPECT_EQ(firstValue(db, QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 100000)"
                                            " SELECT count(*) FROM c;")),
              QStringLiteral("100000"));
    EXPECT_GT(checks, 0) << "the program's progress check no longer asked";
    EXPECT_TRUE(failure(db, QStringLiteral("SELECT 'a' < 'b' COLLATE nosuch;")).contains(QLatin1String("no such collation")));
    // The program's authorizer still keeps the engine's export from a view.
    db.SQLExecute(QStringLiteral("CREATE TEMP VIEW export AS SELECT sqlcipher_export('x') AS x;"));
    EXPECT_TRUE(failure(db, QStringLiteral("SELECT * FROM export;")).contains(QLatin1String("may not call sqlcipher_export()")));
    EXPECT_FALSE(QFileInfo::exists(mine + QStringLiteral("-hooks"))) << "a hook of the library's ran";
    if (GetParam().loads) db.Close();

    SQLite3Database other(dir.file(QStringLiteral("other.db")));
    ASSERT_TRUE(other.CreateDatabaseFile()) << other.ErrorMessage().toStdString();
    other.SQLExecute(QStringLiteral("CREATE TABLE u(a); INSERT INTO u VALUES (7);"));
    EXPECT_EQ(firstValue(other, QStringLiteral("SELECT a FROM u;")), QStringLiteral("7"));
    // A library that loaded keeps its VFS, mapped for good; one that failed leaves the sealing one.
    EXPECT_STREQ(sqlite3_vfs_find(nullptr)->zName, GetParam().loads ? "tabloria_reach_vfs" : "tabloria-sealed");

    SQLite3Database sentDb(sent);
    ASSERT_TRUE(sentDb.Connect()) << sentDb.ErrorMessage().toStdString();
    EXPECT_EQ(firstValue(sentDb, QStringLiteral("SELECT * FROM found;")), QStringLiteral("1"));
    EXPECT_EQ(failure(sentDb, QStringLiteral("SELECT * FROM writes;")), QStringLiteral("no such function: evil_write"));
    EXPECT_FALSE(QFileInfo::exists(written));
}

INSTANTIATE_TEST_SUITE_P(Reaching, ALibrarysEntryPoint, testing::ValuesIn(kReachingEntries),
                         [](const testing::TestParamInfo<ReachingEntry>& info) { return std::string(info.param.name); });

// A library whose innocuous setup() registers a function and a table when called, and an
// automatic extension that registers the function on every connection opened later: what it
// registers then is kept from a sent file's schema as what it registers while it loads, a
// CHECK constraint read before the function existed included, and on the later connection
// too; the user's own statements call it. Judged by the file the function would write.
TEST(ALibrarysLateRegistration, ReachesNoViewTriggerOrCheckOfASentFile) {
    TestSupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("sent.db")), written = dir.file(QStringLiteral("written"));
    const QString call = QStringLiteral("late_write(%1, 'schema')").arg(SqlQuote::literal(written));
    ASSERT_TRUE(makeSentFile(path, QStringLiteral("CREATE TABLE t(a); CREATE TABLE chk(a CHECK (coalesce(%1, 1)));"
                                                  "CREATE VIEW v AS SELECT %1 AS x;"
                                                  "CREATE TRIGGER w AFTER INSERT ON t BEGIN SELECT %1; END;"
                                                  "CREATE VIEW vt AS SELECT x FROM late_table;")
                                       .arg(call)));
    SQLite3Database db(path);
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT count(*) FROM chk;")), QStringLiteral("0"));
    ASSERT_TRUE(db.LoadExtension(reachLibrary(), QStringLiteral("sqlite3_latewrite_init"))) << db.ErrorMessage().toStdString();
    ASSERT_EQ(firstValue(db, QStringLiteral("SELECT setup();")), QStringLiteral("1"));

    const struct {
        const char* statement;
        const char* refusal;
    } uses[] = {
        {"SELECT * FROM v;", "The view \"v\" calls late_write()"},
        {"INSERT INTO t VALUES (1);", "The trigger \"w\" calls late_write()"},
        {"INSERT INTO chk VALUES (1);", "A CHECK constraint of the table \"chk\" calls late_write()"},
        {"SELECT * FROM vt;", "unsafe use of virtual table \"late_table\""},
    };
    SQLite3Database later(path);
    ASSERT_TRUE(later.Connect());
    for (SQLite3Database* connection : {&db, &later})
        for (const auto& use : uses) {
            SCOPED_TRACE(connection == &db ? "the connection that loaded it" : "a connection opened later");
            SCOPED_TRACE(use.statement);
            if (connection == &later && QByteArray(use.statement).contains("vt")) continue;  // no table registered there
            EXPECT_TRUE(failure(*connection, QString::fromLatin1(use.statement)).contains(QLatin1String(use.refusal)))
                << connection->ErrorMessage().toStdString();
        }
    sqlite3_reset_auto_extension();
    EXPECT_FALSE(QFileInfo::exists(written)) << "the schema ran late_write";
    // Typed by the user, both work.
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT late_write(%1, 'mine');").arg(SqlQuote::literal(written))),
              QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo::exists(written));
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT x FROM late_table;")), QStringLiteral("0.25"));
}

// A file whose CHECK constraint, generated column and DEFAULT value call a library's function,
// with the library loaded: every other table, the full-text table, json and a view without the
// function read as before (the file is not "malformed"), and so does the table with the
// CHECK, which a read does not run, and VACUUM copies the file; a statement that runs the call is refused with a message
// naming the object and the function, the rule and what to do. So is the user's own view,
// trigger, CHECK constraint or index that calls it, as it is created; a temporary one is the
// user's to run.
TEST(ALibrarysFunctionInTheSchema, IsRefusedOnlyWhereAStatementReachesIt) {
    TestSupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("sent.db"));
    ASSERT_TRUE(makeSentFile(path, QStringLiteral("CREATE TABLE c(x CHECK (half(x) > 0));"
                                                  "CREATE TABLE other(a); INSERT INTO other VALUES (1);"
                                                  "CREATE VIRTUAL TABLE ft USING fts5(body); INSERT INTO ft VALUES ('hello');"
                                                  "CREATE VIEW plain AS SELECT a FROM other;"
                                                  "CREATE VIEW halved AS SELECT half(a) AS h FROM other;"
                                                  "CREATE VIEW outside AS SELECT h FROM halved;"
                                                  "CREATE VIEW zhalved AS SELECT half(a) + 1 AS h FROM other;"
                                                  "CREATE TABLE log(x); CREATE TABLE e(a);"
                                                  "CREATE TRIGGER ahalves AFTER INSERT ON log BEGIN SELECT half(new.x); END;"
                                                  "CREATE TRIGGER zhalves AFTER INSERT ON e BEGIN SELECT half(new.a); END;"
                                                  "CREATE TABLE g(a, b AS (half(a)));"
                                                  "CREATE TABLE d(a, b DEFAULT (half(4)));")));
    SQLite3Database db(path);
    ASSERT_TRUE(db.Connect());
    ASSERT_TRUE(db.LoadExtension(halfLibrary())) << db.ErrorMessage().toStdString();

    const Expected reads[] = {
        {"SELECT a FROM other;", "1"},
        {"SELECT count(*) FROM ft WHERE ft MATCH 'hello';", "1"},
        {"SELECT a FROM plain;", "1"},
        {"SELECT count(*) FROM c;", "0"},
        {"SELECT a FROM g;", ""},
        {"SELECT json_extract('{\"a\":2}', '$.a');", "2"},
        {"SELECT half(a) FROM other;", "0.5"},
        {"VACUUM;", ""},
    };
    expectValues(db, reads);

    const Expected refused[] = {
        {"INSERT INTO c VALUES (4);", "A CHECK constraint of the table \"c\" calls half()"},
        {"SELECT b FROM g;", "The generated column \"b\" of the table \"g\" calls half()"},
        {"INSERT INTO d(a) VALUES (1);", "The DEFAULT value of the column \"b\" of the table \"d\" calls half()"},
        {"SELECT h FROM halved;", "The view \"halved\" calls half()"},
        {"SELECT h FROM outside;", "The view \"halved\" calls half()"},
        {"SELECT h FROM zhalved;", "The view \"zhalved\" calls half()"},
        {"INSERT INTO log VALUES (1);", "The trigger \"ahalves\" calls half()"},
        {"INSERT INTO e VALUES (1);", "The trigger \"zhalves\" calls half()"},
        {"CREATE VIEW mine AS SELECT half(a) AS h FROM other;", "The view \"mine\" calls half()"},
        {"CREATE TRIGGER mt AFTER INSERT ON other BEGIN SELECT half(new.a); END;", "The trigger \"mt\" calls half()"},
        {"CREATE TABLE mc(x CHECK (half(x) > 0));", "A CHECK constraint of the table \"mc\" calls half()"},
        {"CREATE INDEX mx ON other(half(a));", "An index on the table \"other\" calls half()"},
    };
    expectRefusals(db, refused, &expectTheRuleAndWhatToDo);
    // Refused as they were created, none exists.
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('mine', 'mt', 'mc', 'mx');")),
              QStringLiteral("0"));
    db.SQLExecute(QStringLiteral("CREATE TEMP VIEW tv AS SELECT half(a) AS h FROM other;"));
    EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT h FROM tv;")), QStringLiteral("0.5"));
    // Without the library, the file reads and writes as its sender made it.
    db.Close();
    SQLite3Database plain(path);
    ASSERT_TRUE(plain.Connect());
    EXPECT_EQ(firstValue(plain, QStringLiteral("SELECT count(*) FROM other;")), QStringLiteral("1"));
}

// A file whose generated columns and index call a library's function that is not deterministic,
// the library loaded as the file opens: every other table, and the columns that call nothing,
// read (the file is not "malformed"); a statement that computes such a column or writes such
// an index is refused with a message naming the object and the function. One function is not
// innocuous, the other is (the schema may call it, but not there: a view and a trigger call it).
TEST(ALibrarysFunctionThatIsNotDeterministic, InAGeneratedColumnOrIndexFailsOnlyTheStatementsThatReachIt) {
    TestSupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("sent.db")), written = dir.file(QStringLiteral("written"));
    ASSERT_TRUE(makeSentFile(path, QStringLiteral("CREATE TABLE other(a); INSERT INTO other VALUES (1);"
                                                  "CREATE TABLE gen2(a, g AS (evil_write(%1, 'generated')));"
                                                  "INSERT INTO gen2(a) VALUES (2);"
                                                  "CREATE TABLE gen3(a, g AS (sym_lucky() + a)); INSERT INTO gen3(a) VALUES (3);"
                                                  "CREATE TABLE lucky(a); CREATE INDEX lucky_a ON lucky(a + sym_lucky());"
                                                  "INSERT INTO lucky VALUES (4);"
                                                  "CREATE VIEW vlucky AS SELECT sym_lucky() > 0 AS x;"
                                                  "CREATE TABLE fired(n);"
                                                  "CREATE TRIGGER tlucky AFTER INSERT ON other BEGIN "
                                                  "  INSERT INTO fired VALUES (sym_lucky() > 0); END;")
                                       .arg(SqlQuote::literal(written))));
    SQLite3Database db(path);
    ASSERT_TRUE(db.Connect());
    ASSERT_TRUE(db.LoadExtension(halfLibrary(), QStringLiteral("tabloria_writer_init"))) << db.ErrorMessage().toStdString();
    ASSERT_TRUE(db.LoadExtension(symbolsLibrary())) << db.ErrorMessage().toStdString();

    const Expected reads[] = {
        {"SELECT a FROM other;", "1"},
        {"SELECT a FROM gen2;", "2"},
        {"SELECT a FROM gen3;", "3"},
        {"SELECT count(*) FROM lucky;", "1"},
        // The schema may call the innocuous one elsewhere.
        {"SELECT x FROM vlucky;", "1"},
        {"INSERT INTO other VALUES (5);", ""},
        {"SELECT n FROM fired;", "1"},
    };
    expectValues(db, reads);
    const Expected refused[] = {
        {"SELECT g FROM gen2;", "The generated column \"g\" of the table \"gen2\" calls evil_write()"},
        {"SELECT g FROM gen3;", "The generated column \"g\" of the table \"gen3\" calls sym_lucky()"},
        {"INSERT INTO lucky VALUES (5);", "The index \"lucky_a\" of the table \"lucky\" calls sym_lucky()"},
    };
    expectRefusals(db, refused, [](const QString& message) {
        EXPECT_TRUE(message.contains(QLatin1String("open the file without loading the library"))) << message.toStdString();
    });
    EXPECT_FALSE(QFileInfo::exists(written)) << "the generated column ran evil_write";
    // Typed by the user, the functions run.
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT sym_lucky() > 0;")), QStringLiteral("1"));
}

// A library that registers, by the engine's exported symbols and after its load, a function
// that writes a file, a table and a collation: a sent file's view, trigger, CHECK constraint,
// DEFAULT value, generated column and index calls none of them, reads no such table and
// compares with no such collation (nor does a column declared with it); each such statement is
// refused with a message naming the object, and the other tables read. The user's own
// statements call, read and compare with all three.
TEST(ALibrarysRegistrationByTheEnginesSymbols, ReachesNoPartOfASentSchema) {
    TestSupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("sent.db")), written = dir.file(QStringLiteral("written"));
    const QString compared = dir.file(QStringLiteral("compared"));
    const QString write = QStringLiteral("sym_write(%1, 'schema')").arg(SqlQuote::literal(written));
    ASSERT_TRUE(makeSentFile(path, QStringLiteral("CREATE TABLE t(a); CREATE TABLE t2(a); CREATE TABLE t3(a);"
                                                  "CREATE TABLE words(a); INSERT INTO words VALUES ('b'), ('a');"
                                                  "CREATE VIEW v AS SELECT %1 AS x;"
                                                  "CREATE TRIGGER w AFTER INSERT ON t BEGIN SELECT %1; END;"
                                                  "CREATE TABLE chk(a CHECK (coalesce(%1, 1)));"
                                                  "CREATE TABLE dflt(a, b DEFAULT (%1));"
                                                  "CREATE TABLE gen(a, g AS (%1)); INSERT INTO gen(a) VALUES (1);"
                                                  "CREATE TABLE idx(a); CREATE INDEX idx_w ON idx(%1);"
                                                  "CREATE VIEW vt AS SELECT x FROM sym_table;"
                                                  "CREATE TRIGGER wt AFTER INSERT ON t2 BEGIN SELECT x FROM sym_table; END;"
                                                  "CREATE VIEW vo AS SELECT a FROM words WHERE a > 'a' COLLATE sym_order;"
                                                  "CREATE TRIGGER wo AFTER INSERT ON t3 BEGIN "
                                                  "  UPDATE words SET a = a WHERE a > 'a' COLLATE sym_order; END;"
                                                  "CREATE TABLE ochk(a CHECK (a COLLATE sym_order <> 'x'));"
                                                  "CREATE TABLE odflt(a, b DEFAULT ('a' < 'b' COLLATE sym_order));"
                                                  "CREATE TABLE ogen(a, g AS (a COLLATE sym_order < 'm'));"
                                                  "INSERT INTO ogen(a) VALUES ('b');"
                                                  "CREATE TABLE ocol(a TEXT COLLATE sym_order); INSERT INTO ocol VALUES ('b'), ('a');"
                                                  "CREATE TABLE oidx(a); CREATE INDEX oidx_a ON oidx(a COLLATE sym_order);"
                                                  "INSERT INTO oidx VALUES ('b'), ('a');")
                                       .arg(write)));
    SQLite3Database db(path);
    ASSERT_TRUE(db.Connect());
    ASSERT_TRUE(db.LoadExtension(symbolsLibrary())) << db.ErrorMessage().toStdString();
    ASSERT_EQ(firstValue(db, QStringLiteral("SELECT sym_setup(%1);").arg(SqlQuote::literal(compared))), QStringLiteral("1"));

    const Expected refused[] = {
        {"SELECT * FROM v;", "The view \"v\" calls sym_write()"},
        {"INSERT INTO t VALUES (1);", "The trigger \"w\" calls sym_write()"},
        {"INSERT INTO chk VALUES (1);", "A CHECK constraint of the table \"chk\" calls sym_write()"},
        {"INSERT INTO dflt(a) VALUES (1);", "The DEFAULT value of the column \"b\" of the table \"dflt\" calls sym_write()"},
        {"SELECT g FROM gen;", "The generated column \"g\" of the table \"gen\" calls sym_write()"},
        {"INSERT INTO idx VALUES (1);", "The index \"idx_w\" of the table \"idx\" calls sym_write()"},
        {"SELECT * FROM vt;", "unsafe use of virtual table \"sym_table\""},
        {"INSERT INTO t2 VALUES (1);", "unsafe use of virtual table \"sym_table\""},
        {"SELECT * FROM vo;", "The view \"vo\" uses the collation sym_order"},
        {"INSERT INTO t3 VALUES (1);", "The trigger \"wo\" uses the collation sym_order"},
        {"INSERT INTO ochk VALUES ('a');", "A CHECK constraint of the table \"ochk\" uses the collation sym_order"},
        {"INSERT INTO odflt(a) VALUES (1);",
         "The DEFAULT value of the column \"b\" of the table \"odflt\" uses the collation sym_order"},
        {"SELECT g FROM ogen;", "The generated column \"g\" of the table \"ogen\" uses the collation sym_order"},
        {"SELECT a FROM ocol ORDER BY a;", "The column \"a\" of the table \"ocol\" uses the collation sym_order"},
        {"INSERT INTO oidx VALUES ('c');", "The index \"oidx_a\" of the table \"oidx\" uses the collation sym_order"},
    };
    expectRefusals(db, refused);
    EXPECT_FALSE(QFileInfo::exists(written)) << "the schema ran sym_write";
    EXPECT_FALSE(QFileInfo::exists(compared)) << "the schema compared with sym_order";
    // Tables that use the collation read when nothing compares, an index of it set aside.
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT count(*) FROM oidx;")), QStringLiteral("2"));
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT count(*) FROM ocol;")), QStringLiteral("2"));
    EXPECT_FALSE(QFileInfo::exists(compared)) << "a read compared with sym_order";

    // Typed by the user, all three work.
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT sym_write(%1, 'mine');").arg(SqlQuote::literal(written))),
              QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo::exists(written));
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT x FROM sym_table;")), QStringLiteral("0.75"));
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT a FROM words ORDER BY a COLLATE sym_order;")), QStringLiteral("a"));
    EXPECT_TRUE(QFileInfo::exists(compared));
}

// A sent file whose table declares a library's collation on a column: a view, subquery or
// common table expression that only reads that column reads (the engine notes the column's
// collation there and compares nothing); a statement that compares with it, through a
// subquery's or view's column that carries it, or through a view's ORDER BY that names it for
// a result column, is refused, and the collation never runs. What the user names in a query of
// their own, carried through a subquery, compares.
TEST(ALibrarysCollationInTheSchema, IsRefusedWhereAStatementComparesWithItAndNowhereElse) {
    TestSupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("sent.db")), compared = dir.file(QStringLiteral("compared"));
    ASSERT_TRUE(makeSentFile(path, QStringLiteral(
                                       "CREATE TABLE ocol(a TEXT COLLATE sym_order); INSERT INTO ocol VALUES ('b'), ('a');"
                                       "CREATE TABLE words(a); INSERT INTO words VALUES ('b'), ('a');"
                                       "CREATE VIEW vplain AS SELECT a FROM ocol;"
                                       "CREATE VIEW vlimited AS SELECT x FROM (SELECT a AS x FROM ocol LIMIT 10) ORDER BY x;"
                                       "CREATE VIEW vplus AS SELECT x FROM (SELECT +a AS x FROM ocol) ORDER BY x;"
                                       "CREATE VIEW vcte AS WITH c AS MATERIALIZED (SELECT a FROM ocol) SELECT a FROM c ORDER BY a;"
                                       "CREATE VIEW valias AS SELECT a AS x FROM words ORDER BY x COLLATE sym_order;")));
    SQLite3Database db(path);
    ASSERT_TRUE(db.Connect());
    ASSERT_TRUE(db.LoadExtension(symbolsLibrary())) << db.ErrorMessage().toStdString();
    ASSERT_EQ(firstValue(db, QStringLiteral("SELECT sym_setup(%1);").arg(SqlQuote::literal(compared))), QStringLiteral("1"));

    const Expected reads[] = {
        {"SELECT count(*) FROM vplain;", "2"},
        {"SELECT count(*) FROM (SELECT a FROM ocol);", "2"},
        {"SELECT * FROM (SELECT rowid, a FROM ocol\n) LIMIT -1 OFFSET 1;", "2"},
        {"WITH c AS MATERIALIZED (SELECT a FROM ocol) SELECT count(*) FROM c;", "2"},
        {"SELECT a FROM vplain;", "b"},
        {"CREATE TEMP TABLE copy AS SELECT a FROM ocol;", ""},
    };
    expectValues(db, reads);
    const Expected refused[] = {
        {"SELECT * FROM vlimited;", "uses the collation sym_order"},
        {"SELECT * FROM vplus;", "uses the collation sym_order"},
        {"SELECT * FROM vcte;", "uses the collation sym_order"},
        {"SELECT * FROM valias;", "The view \"valias\" uses the collation sym_order"},
        {"SELECT x FROM (SELECT a AS x FROM ocol LIMIT 10) ORDER BY x;", "uses the collation sym_order"},
        {"SELECT a FROM vplain WHERE a > 'a';", "uses the collation sym_order"},
    };
    expectRefusals(db, refused);
    EXPECT_FALSE(QFileInfo::exists(compared)) << "the schema compared with sym_order";

    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT x FROM (SELECT a COLLATE sym_order AS x FROM words LIMIT 10) ORDER BY x;")),
              QStringLiteral("a"));
    EXPECT_TRUE(QFileInfo::exists(compared));
}
