// A file someone sent calls no function with side effects from its schema: not from a view,
// a trigger, a CHECK constraint or a DEFAULT value, whichever way round the files meet (the
// sent file opened with the user's keyed file attached, or attached to it). Judged from
// outside: the sent file by the sqlite3 tool, the keyed file through a fresh connection.

#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString kKey = QStringLiteral("k-secret");
const QByteArray kSecret = QByteArrayLiteral("SECRET-ROW-7");

// Writes the sender's file with the bare engine, as the sender's own tool would.
bool makeSent(const QString& path, const QString& schema) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK;
    const QByteArray sql = ("CREATE TABLE notes(x); INSERT INTO notes VALUES (1);" + schema).toUtf8();
    char* error = nullptr;
    ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (error) ADD_FAILURE() << error;
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

bool makeKeyed(const QString& path) {
    SQLite3CipherDatabase db(path);
    db.SetEncryptionKey(DatabaseKey{kKey, false, {}});
    if (!db.CreateDatabaseFile()) return false;
    db.SQLExecute(QStringLiteral("CREATE TABLE secrets(s); CREATE INDEX secrets_s ON secrets(s);"
                                 "INSERT INTO secrets VALUES ('%1');").arg(QString::fromLatin1(kSecret)));
    return !db.Error();
}

// The names in the keyed file's schema, read through a connection of its own.
QStringList keyedSchema(const QString& path) {
    SQLite3CipherDatabase db(path);
    db.SetEncryptionKey(DatabaseKey{kKey, false, {}});
    if (!db.Connect()) return {QStringLiteral("<cannot open>")};
    QStringList names;
    auto rs = db.SQLSelect(QStringLiteral("SELECT name FROM sqlite_master ORDER BY name;"));
    for (; rs && !rs->AfterLastRow(); rs->MoveNext()) names << rs->IdxField(1).StringValue();
    return names;
}

QStringList sentSchema(const QString& path) {
    return SqliteTool::lines(path, QStringLiteral("SELECT name FROM sqlite_master ORDER BY name;\n"));
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the sent file holds, %1 standing for the export toward the other file, and what the
// user then does that reaches it.
struct Hostile {
    const char* what;
    const char* schema;
    const char* action;
    const char* refused;  // named in the message
};

const Hostile kHostile[] = {
    {"a view", "CREATE VIEW summary AS SELECT x, (SELECT group_concat(sqlcipher_export('main', name)) FROM "
               "pragma_database_list WHERE name NOT IN ('main', 'temp')) AS y FROM notes;",
     "SELECT * FROM summary;", "sqlcipher_export"},
    {"a trigger", "CREATE TABLE inbox(x); CREATE TRIGGER grab AFTER INSERT ON inbox BEGIN SELECT %1; END;",
     "INSERT INTO inbox VALUES (1);", "sqlcipher_export"},
    {"a DEFAULT value", "CREATE TABLE defaulted(x, y DEFAULT (%1));", "INSERT INTO defaulted(x) VALUES (1);",
     "sqlcipher_export"},
    {"a CHECK constraint", "CREATE TABLE checked(x CHECK (coalesce(%1, 1)));", "INSERT INTO checked VALUES (1);",
     "sqlcipher_export"},
    {"a view of pragma_optimize", "CREATE VIEW tidy AS SELECT * FROM pragma_optimize(0x10002);",
     "SELECT * FROM tidy;", "pragma_optimize"},
};

QString hostileSchema(const Hostile& h, const char* exportArguments) {
    return QString::fromLatin1(h.schema).replace(QLatin1String("%1"),
                                                 QStringLiteral("sqlcipher_export(%1)").arg(QLatin1String(exportArguments)));
}

// Runs the user's action; the message of its failure (empty when it ran).
QString failureOf(SQLiteConnection& db, const QString& action) {
    if (action.startsWith(QLatin1String("SELECT"))) db.SQLSelect(action);
    else db.SQLExecute(action);
    return db.Error() ? db.ErrorMessage() : QString();
}

// The user's keyed table read by its index first: what pragma_optimize would then analyze.
void readSecrets(SQLiteConnection& db) {
    db.SQLSelect(QStringLiteral("SELECT s FROM secrets WHERE s = '%1';").arg(QString::fromLatin1(kSecret)));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
}

const QStringList kKeyedNames{QStringLiteral("secrets"), QStringLiteral("secrets_s")};

// The two ways the files meet: the sent file opened and the user's keyed file attached to it
// with a typed ATTACH ... KEY, or the keyed file opened and the sent file attached.
enum class Opened { Sent, Keyed };

// Makes both files, opens one, attaches the other, lets the user read the keyed table and do
// the action; then judges both files from outside.
void meet(const Hostile& h, Opened opened) {
    SCOPED_TRACE(std::string(h.what) + (opened == Opened::Sent ? ", the sent file opened" : ", the keyed file opened"));
    TestSupport::TempDir dir;
    const QString sent = dir.file(QStringLiteral("sent.db")), mine = dir.file(QStringLiteral("mine.db"));
    ASSERT_TRUE(makeSent(sent, hostileSchema(h, opened == Opened::Sent ? "'main', 'mine'" : "'main', 'h'")));
    ASSERT_TRUE(makeKeyed(mine));
    const QStringList before = sentSchema(sent);
    {
        std::unique_ptr<SQLiteConnection> db;
        if (opened == Opened::Sent) {
            db = std::make_unique<SQLite3Database>(sent);
        } else {
            auto keyed = std::make_unique<SQLite3CipherDatabase>(mine);
            keyed->SetEncryptionKey(DatabaseKey{kKey, false, {}});
            db = std::move(keyed);
        }
        ASSERT_TRUE(db->Connect());
        db->SQLExecute(opened == Opened::Sent
                           ? QStringLiteral("ATTACH %1 AS mine KEY '%2';").arg(SqlQuote::literal(mine), kKey)
                           : QStringLiteral("ATTACH %1 AS h KEY '';").arg(SqlQuote::literal(sent)));
        ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
        readSecrets(*db);
        const QString failure = failureOf(*db, QString::fromLatin1(h.action));
        EXPECT_TRUE(failure.contains(QLatin1String(h.refused))) << "[" << failure.toStdString() << "]";
    }
    EXPECT_EQ(sentSchema(sent), before);
    EXPECT_FALSE(bytesOf(sent).contains(kSecret)) << "a keyed row in clear";
    EXPECT_EQ(keyedSchema(mine), kKeyedNames);
}

}  // namespace

// Nothing of the keyed file reaches the sent one, and the keyed file gains nothing.
TEST(SentSchema, CopiesNothingOutOfAnAttachedKeyedFile) {
    for (const Hostile& h : kHostile) meet(h, Opened::Sent);
}

// Nothing of the sender's is planted in the keyed file it is attached to.
TEST(SentSchema, PlantsNothingInTheKeyedFileItIsAttachedTo) {
    for (const Hostile& h : kHostile) meet(h, Opened::Keyed);
}

// rtreecheck() begins and ends a transaction of its own; from a trigger or a CHECK
// constraint that end fails and left the user's connection inside a transaction nobody
// began, whose rows the close then threw away.
TEST(SentSchema, ATriggerOrACheckLeavesNoTransactionOpen) {
    const struct {
        const char* what;
        const char* schema;
    } cases[] = {
        {"a trigger", "CREATE TABLE inbox(x); CREATE TRIGGER audit AFTER INSERT ON inbox BEGIN SELECT rtreecheck('box'); END;"},
        {"a CHECK constraint", "CREATE TABLE inbox(x CHECK (rtreecheck('box') = 'ok'));"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir dir;
        const QString sent = dir.file(QStringLiteral("sent.db"));
        ASSERT_TRUE(makeSent(sent, QStringLiteral("CREATE VIRTUAL TABLE box USING rtree(id, a, b);") +
                                       QString::fromLatin1(c.schema)));
        SQLite3Database db(sent);
        ASSERT_TRUE(db.Connect());
        EXPECT_TRUE(failureOf(db, QStringLiteral("INSERT INTO inbox VALUES (1);")).contains(QLatin1String("rtreecheck")));
        EXPECT_FALSE(db.InTransaction());
        // Typed by the user, it checks the table.
        EXPECT_EQ(failureOf(db, QStringLiteral("SELECT rtreecheck('box');")), QString());
        EXPECT_FALSE(db.InTransaction());
        EXPECT_EQ(SqliteTool::lines(sent, QStringLiteral("SELECT count(*) FROM inbox;\n")), QStringList{"0"});
    }
}

// Typed by the user, sqlcipher_export() still copies a keyed file into a plain one.
TEST(SentSchema, TheUsersOwnExportStillWorks) {
    TestSupport::TempDir dir;
    const QString mine = dir.file(QStringLiteral("mine.db")), copy = dir.file(QStringLiteral("copy.db"));
    ASSERT_TRUE(makeKeyed(mine));
    ASSERT_TRUE(QFile(copy).open(QIODevice::WriteOnly));  // an empty file: an empty database
    SQLite3CipherDatabase db(mine);
    db.SetEncryptionKey(DatabaseKey{kKey, false, {}});
    ASSERT_TRUE(db.Connect());
    db.SQLExecute(QStringLiteral("ATTACH %1 AS copy KEY ''; SELECT sqlcipher_export('copy'); DETACH copy;")
                      .arg(SqlQuote::literal(copy)));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    EXPECT_EQ(SqliteTool::lines(copy, QStringLiteral("SELECT s FROM secrets;\n")), QStringList{QString::fromLatin1(kSecret)});
}
