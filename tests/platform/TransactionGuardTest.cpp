// A guard's rollbackRefusal (TransactionGuard.h) refuses, before anything of it runs, every
// statement whose program as the engine compiled it can roll back the whole open
// transaction, wherever the clause stands: in the statement, in a table's constraint, in a
// trigger it fires (through other triggers, a recursive one, a foreign key's cascade, a table
// of an attached file, a TEMP trigger), or in a virtual table's conflict clause; and lets
// every other statement run as written.

#include "platform/db/SQLite3Database.h"
#include "platform/db/TransactionGuard.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TransactionGuard, RefusesEveryStatementWhoseProgramCanRollBackTheTransaction) {
    const char* const kSchema =
        "PRAGMA foreign_keys = ON; PRAGMA recursive_triggers = ON;"
        "CREATE TABLE t(x);"
        "CREATE TABLE u(a UNIQUE);"
        "CREATE TABLE r(a UNIQUE ON CONFLICT ROLLBACK, b DEFAULT 0 NOT NULL ON CONFLICT ROLLBACK);"
        "CREATE TABLE k(id INTEGER PRIMARY KEY ON CONFLICT ROLLBACK, v);"
        "CREATE TABLE g(a);"
        "CREATE TRIGGER g_raise BEFORE INSERT ON g WHEN new.a > 9 BEGIN SELECT RAISE(ROLLBACK, 'above nine'); END;"
        "CREATE TABLE h(a);"
        "CREATE TRIGGER h_abort BEFORE INSERT ON h WHEN new.a > 9 BEGIN SELECT RAISE(ABORT, 'above nine'); END;"
        "CREATE TABLE fires(a);"
        "CREATE TRIGGER fires_g AFTER INSERT ON fires BEGIN INSERT INTO g VALUES (new.a); END;"
        "CREATE TABLE fires2(a);"
        "CREATE TRIGGER fires2_fires AFTER INSERT ON fires2 BEGIN INSERT INTO fires VALUES (new.a); END;"
        "CREATE TABLE clause(a);"
        "CREATE TRIGGER clause_u AFTER UPDATE ON clause BEGIN INSERT OR ROLLBACK INTO u VALUES (new.a); END;"
        "CREATE TABLE parent(id INTEGER PRIMARY KEY);"
        "CREATE TABLE child(p REFERENCES parent(id) ON DELETE CASCADE);"
        "CREATE TRIGGER child_gone BEFORE DELETE ON child BEGIN SELECT RAISE(ROLLBACK, 'kept'); END;"
        "CREATE TABLE self(n);"
        "CREATE TRIGGER self_on AFTER INSERT ON self WHEN new.n < 3 BEGIN INSERT INTO self VALUES (new.n + 1); END;"
        "CREATE TRIGGER self_raise AFTER INSERT ON self WHEN new.n = 99 BEGIN SELECT RAISE(ROLLBACK, 'n'); END;"
        "CREATE VIRTUAL TABLE ft USING fts5(body);"
        "INSERT INTO parent VALUES (1); INSERT INTO child VALUES (1); INSERT INTO u VALUES (1);"
        "INSERT INTO clause VALUES (1); INSERT INTO self VALUES (5);";
    const struct {
        const char* statement;
        bool refused;
    } cases[] = {
        {"INSERT OR ROLLBACK INTO u VALUES (2)", true},
        {"insert or rollback into u values (2)", true},
        {"UPDATE OR ROLLBACK u SET a = 2", true},
        {"REPLACE INTO t VALUES (0)", false},
        {"INSERT OR ROLLBACK INTO u VALUES (2) RETURNING a", true},
        {"INSERT INTO r(a) VALUES (2)", true},                          // ON CONFLICT ROLLBACK: unique
        {"INSERT INTO r VALUES (7, NULL)", true},                       // and NOT NULL
        {"INSERT INTO k VALUES (5, 'v')", true},                        // and a primary key
        {"INSERT OR ABORT INTO r(a) VALUES (2)", false},                // the statement's clause wins
        {"INSERT INTO g VALUES (1)", true},                             // a RAISE whose condition fails
        {"INSERT INTO h VALUES (1)", false},                            // RAISE(ABORT)
        {"INSERT INTO fires VALUES (1)", true},                         // through a trigger
        {"INSERT INTO fires2 VALUES (1)", true},                        // through two
        {"UPDATE clause SET a = 3", true},                              // a trigger's OR ROLLBACK
        {"DELETE FROM parent", true},                                   // a cascade's trigger
        {"INSERT INTO self VALUES (1)", true},                          // a trigger that fires itself
        {"INSERT OR ROLLBACK INTO ft(body) VALUES ('text')", true},     // a virtual table
        {"INSERT INTO ft(body) VALUES ('text')", false},
        {"INSERT INTO other.og VALUES (1)", true},                      // an attached file's trigger
        {"INSERT INTO other.plain VALUES (1)", false},
        {"INSERT INTO other.ou VALUES (1)", true},                      // a TEMP trigger on an attached table
        {"INSERT INTO t VALUES (1)", false},
        {"DELETE FROM t", false},
        {"SELECT * FROM g", false},
        {"EXPLAIN INSERT OR ROLLBACK INTO u VALUES (2)", false},        // runs nothing
    };
    TestSupport::TempDir dir;
    SqliteTool::run(dir.file("other.db"),
                    QStringLiteral("CREATE TABLE og(a); CREATE TABLE ou(a); CREATE TABLE plain(a); CREATE TRIGGER og_raise "
                                   "BEFORE INSERT ON og WHEN new.a > 9 BEGIN SELECT RAISE(ROLLBACK, 'og'); END;"));
    SQLite3Database db(dir.file("guarded.db"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute(QString::fromLatin1(kSchema));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    ASSERT_TRUE(db.AttachDatabase(dir.file("other.db"), QStringLiteral("other"))) << db.ErrorMessage().toStdString();
    db.SQLExecute(QStringLiteral("CREATE TEMP TRIGGER ou_raise BEFORE INSERT ON other.ou WHEN new.a = 10 BEGIN "
                                 "SELECT RAISE(ROLLBACK, 'ou'); END;"));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    TransactionGuard guard;
    guard.rollbackRefusal = TransactionGuard::rollbackRefusalText(QStringLiteral("the test's transaction."));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        db.SQLExecute(QStringLiteral("BEGIN; INSERT INTO t VALUES ('pending');"));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        const long long changes = db.TotalChanges();
        db.SetTransactionGuard(&guard);
        for (const bool select : {false, true}) {
            if (select) db.SQLSelect(QString::fromLatin1(c.statement));
            else db.SQLExecute(QString::fromLatin1(c.statement));
            const bool refused = db.Error() && db.ErrorMessage() == guard.rollbackRefusal;
            EXPECT_EQ(refused, c.refused) << (select ? "SQLSelect: " : "SQLExecute: ") << db.ErrorMessage().toStdString();
            if (c.refused) {
                EXPECT_EQ(db.TotalChanges(), changes) << "nothing of it ran";
            }
            EXPECT_TRUE(db.InTransaction()) << "the transaction is still open";
            if (!c.refused || !db.InTransaction()) break;  // once is enough: it ran
        }
        db.SetTransactionGuard(nullptr);
        db.Rollback();
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    }
}

}  // namespace
