// An ATTACH typed on a connection (the SQL page, a script) makes a file that does not exist,
// as the sqlite3 tool does, while opening a connection on a missing file (File > Open) makes
// none; an ATTACH that fails leaves no file behind.

#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The folder's names, one line.
std::string entries(const TestSupport::TempDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name).join(u' ').toStdString();
}

}  // namespace

TEST(TypedAttach, MakesANewFileAsTheToolDoesWhileOpeningAMissingFileMakesNone) {
    TestSupport::TempDir dir;
    const QString main = dir.file("main.db");
    SqliteTool::run(main, "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    const struct {
        const char* name;
        QString sql;
        bool keyed;        // on a keyed main file
        const char* made;  // the new file, or nullptr when the ATTACH must fail
    } cases[] = {
        {"a new file", QStringLiteral("ATTACH '%1' AS a3;").arg(dir.file("new.db")), false, "new.db"},
        {"with a key", QStringLiteral("ATTACH '%1' AS a3 KEY 'k3y';").arg(dir.file("keyed.db")), false, "keyed.db"},
        {"beside a keyed main file", QStringLiteral("ATTACH '%1' AS a3;").arg(dir.file("beside.db")), true, "beside.db"},
        {"in a missing folder", QStringLiteral("ATTACH '%1' AS a3;").arg(dir.file("no/where.db")), false, nullptr},
        {"as main", QStringLiteral("ATTACH '%1' AS main;").arg(dir.file("main2.db")), false, nullptr},
        {"as temp", QStringLiteral("ATTACH '%1' AS temp;").arg(dir.file("temp.db")), false, nullptr},
        {"read-only", QStringLiteral("ATTACH 'file:%1?mode=ro' AS a3;").arg(dir.file("ro.db")), false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.keyed ? dir.file("keyedmain.db") : main;
        SQLite3Database db(file);
        if (c.keyed) {
            db.SetEncryptionKey(DatabaseKey{QStringLiteral("main key"), false, QString()});
            ASSERT_TRUE(db.CreateDatabaseFile());
            db.SQLExecute("CREATE TABLE t(a);");
        } else {
            ASSERT_TRUE(db.Connect());
        }
        const std::string before = entries(dir);
        db.SQLExecute(c.sql);
        EXPECT_EQ(db.Error(), c.made == nullptr) << db.ErrorMessage().toStdString();
        if (c.made) {
            // A file the connection goes on using.
            db.SQLExecute("CREATE TABLE a3.u(b); INSERT INTO a3.u VALUES (2);");
            EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        }
        db.Close();
        if (c.made) EXPECT_TRUE(QFile::exists(dir.file(c.made)));
        else EXPECT_EQ(entries(dir), before);
        if (c.made && !c.keyed && !c.sql.contains("KEY")) {
            EXPECT_EQ(SqliteTool::run(dir.file(c.made), "SELECT b FROM u;"), "2\n");
        }
    }
    // Opening a missing file makes none, and neither does an in-memory connection's ATTACH
    // of a missing folder; its ATTACH of a new file does.
    const std::string before = entries(dir);
    SQLite3Database missing(dir.file("missing.db"));
    EXPECT_FALSE(missing.Connect());
    EXPECT_EQ(missing.ErrorMessage(), "unable to open database file");
    EXPECT_EQ(entries(dir), before);
    SQLite3Database memory;
    ASSERT_TRUE(memory.Connect());
    memory.SQLExecute(QStringLiteral("ATTACH '%1' AS a3;").arg(dir.file("no/where.db")));
    EXPECT_TRUE(memory.Error());
    EXPECT_EQ(entries(dir), before);
    memory.SQLExecute(QStringLiteral("ATTACH '%1' AS a3;").arg(dir.file("from memory.db")));
    EXPECT_FALSE(memory.Error()) << memory.ErrorMessage().toStdString();
    memory.Close();
    EXPECT_TRUE(QFile::exists(dir.file("from memory.db")));
}

// Made at the name of an open database's journal, WAL or shared memory, the new file would
// be taken for that database's own: such an ATTACH or VACUUM INTO is refused and makes none.
TEST(TypedAttach, MakesNoFileAtTheNameOfAnOpenDatabasesJournal) {
    TestSupport::TempDir dir;
    const QString main = dir.file("main.db");
    SQLite3Database db(main);
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    const QString before = QString::fromStdString(entries(dir));
    const QString cases[] = {
        QStringLiteral("ATTACH '%1-journal' AS j;").arg(main),
        QStringLiteral("ATTACH 'file:%1-wal' AS j;").arg(main),
        QStringLiteral("ATTACH '%1/./main.db-shm' AS j;").arg(dir.path()),
        QStringLiteral("VACUUM INTO '%1-journal';").arg(main),
    };
    for (const QString& sql : cases) {
        SCOPED_TRACE(sql.toStdString());
        db.SQLExecute(sql);
        EXPECT_TRUE(db.ErrorMessage().contains("is (or leads to) a database this program has open"))
            << db.ErrorMessage().toStdString();
        EXPECT_EQ(QString::fromStdString(entries(dir)), before);
    }
    // So is a name the authorizer cannot read: computed by the statement, or bound (the
    // program's own ATTACH), which the engine makes as it opens the file.
    for (const QString& sql : {QStringLiteral("ATTACH '%1' || '-journal' AS j;").arg(main),
                               QStringLiteral("ATTACH printf('%s-wal', '%1') AS j;").arg(main)}) {
        SCOPED_TRACE(sql.toStdString());
        db.SQLExecute(sql);
        EXPECT_TRUE(db.Error());
        EXPECT_EQ(entries(dir), before.toStdString());
    }
    EXPECT_FALSE(db.AttachDatabase(main + QStringLiteral("-journal"), QStringLiteral("j")));
    EXPECT_EQ(entries(dir), before.toStdString());
    // Another new name is made as ever.
    db.SQLExecute(QStringLiteral("ATTACH '%1-other' AS j;").arg(main));
    EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    db.Close();
    EXPECT_EQ(SqliteTool::run(main, "SELECT a FROM t;"), "1\n");
}

// A name the statement computes, or the program binds, reaches the engine's open unseen by the
// authorizer; refused there, it says what a literal name's refusal says, not only "unable to
// open database", and makes no file.
TEST(TypedAttach, ARefusedNameComputedAtRunTimeSaysWhyAsALiteralOneDoes) {
    TestSupport::TempDir dir;
    const QString main = dir.file("main.db");
    SQLite3Database db(main);
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    const std::string before = entries(dir);
    const struct {
        const char* literal;
        const char* computed;  // @: the main file's path
    } cases[] = {
        {"ATTACH '@-journal' AS j;", "ATTACH '@' || '-journal' AS j;"},
        {"ATTACH 'file:@-wal' AS j;", "ATTACH printf('file:%s-wal', '@') AS j;"},
        {"ATTACH 'file:@-x.db?textkey=SEKRIT' AS j;", "ATTACH 'file:@-x.db' || '?textkey=SEKRIT' AS j;"},
        {"ATTACH 'file:@-x.db?KEY=SEKRIT' AS j;", "ATTACH 'file:@-x.db?' || 'KEY=SEKRIT' AS j;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.computed);
        db.SQLExecute(QString::fromLatin1(c.literal).replace(u'@', main));
        ASSERT_TRUE(db.Error());
        const QString said = db.ErrorMessage();
        EXPECT_FALSE(said.startsWith("unable to open")) << said.toStdString();
        db.SQLExecute(QString::fromLatin1(c.computed).replace(u'@', main));
        EXPECT_TRUE(db.Error());
        EXPECT_EQ(db.ErrorMessage().toStdString(), said.toStdString());
        EXPECT_EQ(entries(dir), before);
    }
    db.SQLExecute(QStringLiteral("ATTACH '%1-journal' AS j;").arg(main));
    const QString said = db.ErrorMessage();
    EXPECT_FALSE(db.AttachDatabase(main + QStringLiteral("-journal"), QStringLiteral("j")));
    EXPECT_EQ(db.ErrorMessage().toStdString(), said.toStdString());
    // A file that cannot be made for another reason keeps the engine's words.
    db.SQLExecute(QStringLiteral("ATTACH '%1' || '/no/such/folder.db' AS j;").arg(dir.path()));
    EXPECT_TRUE(db.ErrorMessage().startsWith("unable to open database")) << db.ErrorMessage().toStdString();
    EXPECT_EQ(entries(dir), before);
}
