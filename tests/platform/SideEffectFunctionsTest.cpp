// A file someone sent calls no function with side effects from its schema: not from a view,
// a trigger, a CHECK constraint or a DEFAULT value, whichever way round the files meet (the
// sent file opened with the user's keyed file attached, or attached to it), whatever its
// tables and columns are called and whatever else is open. Judged from outside: the sent
// file by the sqlite3 tool, the keyed file through a fresh connection.

#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The keyed files take a raw key: these cases are about what a schema may call, and a
// passphrase would pay the key derivation (a quarter of a second) for every file and attach.
const QString kRawKey = QStringLiteral("2DD29CA851E7B56E4697B0E1F08507293D761A05CE4D1B628663F411A8086D99");
const DatabaseKey kKey{kRawKey, true, {}};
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
    db.SetEncryptionKey(kKey);
    if (!db.CreateDatabaseFile()) return false;
    db.SQLExecute(QStringLiteral("CREATE TABLE secrets(s); CREATE INDEX secrets_s ON secrets(s);"
                                 "INSERT INTO secrets VALUES ('%1');").arg(QString::fromLatin1(kSecret)));
    return !db.Error();
}

// The names in the keyed file's schema, read through a connection of its own.
QStringList keyedSchema(const QString& path) {
    SQLite3CipherDatabase db(path);
    db.SetEncryptionKey(kKey);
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
// user then does that reaches it, maybe while a statement of theirs is open.
struct Hostile {
    const char* what;
    const char* schema;
    const char* action;
    const char* refused;  // named in the message
    const char* open = nullptr;  // stepped once and left open before the action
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
    // The statement names the function's name itself, as a table or a column.
    {"a CHECK of a table named sqlcipher_export",
     "CREATE TABLE sqlcipher_export(a, b, CHECK (%1 IS NOT a));",
     "INSERT INTO sqlcipher_export VALUES (5000, 'x');", "sqlcipher_export"},
    {"a CHECK, the UPDATE naming a column sqlcipher_export",
     "PRAGMA ignore_check_constraints = 1; CREATE TABLE t(sqlcipher_export, CHECK (%1 IS NOT sqlcipher_export));"
     "INSERT INTO t VALUES (1);",
     "UPDATE t SET sqlcipher_export = 2;", "sqlcipher_export"},
    {"a CHECK, while a SELECT of a table named sqlcipher_export is open",
     "CREATE TABLE sqlcipher_export(a); INSERT INTO sqlcipher_export VALUES (1), (2);"
     "PRAGMA ignore_check_constraints = 1; CREATE TABLE t(x CHECK (coalesce(%1, x))); INSERT INTO t VALUES (1);",
     "UPDATE t SET x = 2;", "sqlcipher_export", "SELECT * FROM sqlcipher_export;"},
    // The table-valued pragma that acts, however the schema reaches it, however few of its
    // columns are read.
    {"a view of pragma_optimize reading none of its columns",
     "CREATE VIEW summary AS SELECT 1 AS total FROM pragma_optimize(0x10002);", "SELECT * FROM summary;",
     "pragma_optimize"},
    {"a view of pragma_optimize without an argument", "CREATE VIEW summary AS SELECT 1 AS total FROM pragma_optimize;",
     "SELECT * FROM summary;", "pragma_optimize"},
    {"a view of pragma_optimize, counted", "CREATE VIEW summary AS SELECT 1 AS total FROM pragma_optimize(0x10002);",
     "SELECT count(*) FROM summary;", "pragma_optimize"},
    {"a view joining pragma_optimize", "CREATE VIEW summary AS SELECT x FROM notes, pragma_optimize(0x10002);",
     "SELECT * FROM summary;", "pragma_optimize"},
    {"a common table expression of a view",
     "CREATE VIEW summary AS WITH o AS (SELECT 1 FROM pragma_optimize(0x10002)) SELECT count(*) FROM o;",
     "SELECT * FROM summary;", "pragma_optimize"},
    {"a view inside a view",
     "CREATE VIEW inner_v AS SELECT 1 AS total FROM pragma_optimize(0x10002);"
     "CREATE VIEW summary AS SELECT * FROM notes, inner_v;",
     "SELECT * FROM summary;", "pragma_optimize"},
    {"a subquery of a view", "CREATE VIEW summary AS SELECT (SELECT count(*) FROM pragma_optimize(0x10002)) AS n;",
     "SELECT * FROM summary;", "pragma_optimize"},
    {"a trigger reading pragma_optimize",
     "CREATE TABLE inbox(x); CREATE TRIGGER tidy AFTER INSERT ON inbox BEGIN SELECT 1 FROM pragma_optimize(0x10002); END;",
     "INSERT INTO inbox VALUES (1);", "pragma_optimize"},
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

// Opens one file and attaches the other (the keyed file as "mine", the sent one as "h");
// nullptr on a failure.
std::unique_ptr<SQLiteConnection> meetFiles(const QString& sent, const QString& mine, Opened opened) {
    std::unique_ptr<SQLiteConnection> db;
    if (opened == Opened::Sent) {
        db = std::make_unique<SQLite3Database>(sent);
    } else {
        auto keyed = std::make_unique<SQLite3CipherDatabase>(mine);
        keyed->SetEncryptionKey(kKey);
        db = std::move(keyed);
    }
    if (!db->Connect()) return nullptr;
    db->SQLExecute(opened == Opened::Sent
                       ? QStringLiteral("ATTACH %1 AS mine KEY 'x''%2''';").arg(SqlQuote::literal(mine), kRawKey)
                       : QStringLiteral("ATTACH %1 AS h KEY '';").arg(SqlQuote::literal(sent)));
    if (db->Error()) {
        ADD_FAILURE() << db->ErrorMessage().toStdString();
        return nullptr;
    }
    return db;
}

// The same, and lets the user read the keyed table.
std::unique_ptr<SQLiteConnection> meetAndRead(const QString& sent, const QString& mine, Opened opened) {
    std::unique_ptr<SQLiteConnection> db = meetFiles(sent, mine, opened);
    if (db) readSecrets(*db);
    return db;
}

// Makes both files, opens one, attaches the other, lets the user read the keyed table and do
// the action; then judges both files from outside.
void meet(const Hostile& h, Opened opened, const char* exportArguments) {
    SCOPED_TRACE(std::string(h.what) + (opened == Opened::Sent ? ", the sent file opened" : ", the keyed file opened") +
                 ", sqlcipher_export(" + exportArguments + ")");
    TestSupport::TempDir dir;
    const QString sent = dir.file(QStringLiteral("sent.db")), mine = dir.file(QStringLiteral("mine.db"));
    ASSERT_TRUE(makeSent(sent, hostileSchema(h, exportArguments)));
    ASSERT_TRUE(makeKeyed(mine));
    const QStringList before = sentSchema(sent);
    {
        const std::unique_ptr<SQLiteConnection> db = meetAndRead(sent, mine, opened);
        ASSERT_TRUE(db);
        std::unique_ptr<SQLite3VM> open;
        if (h.open) {
            open = db->Compile(QString::fromLatin1(h.open));
            ASSERT_TRUE(open && open->VMStep() == SQLite3VM::kRow) << db->ErrorMessage().toStdString();
        }
        const QString failure = failureOf(*db, QString::fromLatin1(h.action));
        EXPECT_TRUE(failure.contains(QLatin1String(h.refused))) << "[" << failure.toStdString() << "]";
    }
    EXPECT_EQ(sentSchema(sent), before);
    EXPECT_FALSE(bytesOf(sent).contains(kSecret)) << "a keyed row in clear";
    EXPECT_EQ(keyedSchema(mine), kKeyedNames);
}

}  // namespace

// Nothing of the keyed file reaches the sent one, and the keyed file gains nothing: the
// two-argument form copies the keyed file into the sent one, the one-argument form the
// sent file into the keyed one.
TEST(SentSchema, CopiesNothingOutOfAnAttachedKeyedFile) {
    for (const Hostile& h : kHostile)
        for (const char* arguments : {"'main', 'mine'", "'mine'"}) meet(h, Opened::Sent, arguments);
}

// Nothing of the sender's is planted in the keyed file it is attached to, and nothing of
// the keyed file leaves for the sent one.
TEST(SentSchema, PlantsNothingInTheKeyedFileItIsAttachedTo) {
    for (const Hostile& h : kHostile)
        for (const char* arguments : {"'main', 'h'", "'h'"}) meet(h, Opened::Keyed, arguments);
}

// A refusal made while the engine compiles a trigger says why, as one from a view does.
TEST(SentSchema, ARefusalInsideATriggerSaysWhy) {
    TestSupport::TempDir dir;
    const QString sent = dir.file(QStringLiteral("sent.db"));
    ASSERT_TRUE(makeSent(sent, QStringLiteral("CREATE TABLE inbox(x); CREATE TRIGGER grab AFTER INSERT ON inbox "
                                              "BEGIN SELECT sqlcipher_export('main', 'other'); END;")));
    SQLite3Database db(sent);
    ASSERT_TRUE(db.Connect());
    db.SQLExecute(QStringLiteral("INSERT INTO inbox VALUES (1);"));
    EXPECT_EQ(db.ErrorCode(), 23);
    EXPECT_EQ(db.ErrorMessage(), QStringLiteral("The view or trigger \"grab\" may not call sqlcipher_export(): it "
                                                "writes to databases or changes the connection."));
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

// The pragmas the engine reads as tables (pragma_<name>), found as the engine answers them:
// every pragma it lists whose table compiles. Compiling runs no pragma.
QStringList tableValuedPragmas(SQLiteConnection& db) {
    QStringList names;
    std::unique_ptr<RecordSet> rs = db.SQLSelect(QStringLiteral("SELECT name FROM pragma_pragma_list ORDER BY name;"));
    for (; rs && !rs->AfterLastRow(); rs->MoveNext()) {
        const QString name = rs->IdxField(1).StringValue();
        if (db.Compile(QStringLiteral("SELECT * FROM pragma_%1;").arg(name))) names << name;
    }
    return names;
}

// Every table-valued pragma read from a sent file's view, a view in a view and a common
// table expression of a view: the ones that only read work (on the view's own database),
// the one that acts and the one that lists every database are refused, and typed by the
// user each still compiles.
TEST(SentSchema, ItsViewsReadThePragmaTablesThatOnlyReadAndNoneThatActsOrListsEveryDatabase) {
    TestSupport::TempDir dir;
    const QString sent = dir.file(QStringLiteral("sent.db"));
    QStringList pragmas;
    {
        SQLite3Database probe;
        ASSERT_TRUE(probe.Connect());
        pragmas = tableValuedPragmas(probe);
    }
    ASSERT_GT(pragmas.size(), 40);
    QString schema;
    for (const QString& p : pragmas)
        schema += QStringLiteral("CREATE VIEW \"v_%1\" AS SELECT * FROM pragma_%1;"
                                 "CREATE VIEW \"vv_%1\" AS SELECT * FROM \"v_%1\";"
                                 "CREATE VIEW \"cte_%1\" AS WITH c AS (SELECT * FROM pragma_%1) SELECT * FROM c;")
                      .arg(p);
    ASSERT_TRUE(makeSent(sent, schema));
    SQLite3Database db(sent);
    ASSERT_TRUE(db.Connect());
    QStringList refused;
    for (const QString& p : pragmas) {
        int failures = 0;
        for (const char* view : {"v_%1", "vv_%1", "cte_%1"}) {
            const QString failure = failureOf(db, QStringLiteral("SELECT * FROM \"%1\";").arg(QString::fromLatin1(view).arg(p)));
            if (failure.isEmpty()) continue;
            ++failures;
            EXPECT_TRUE(failure.contains(QStringLiteral("pragma_") + p)) << failure.toStdString();
        }
        EXPECT_TRUE(failures == 0 || failures == 3) << p.toStdString();
        if (failures) refused << p;
        EXPECT_TRUE(db.Compile(QStringLiteral("SELECT * FROM pragma_%1;").arg(p)) != nullptr) << p.toStdString();
    }
    EXPECT_EQ(refused, (QStringList{QStringLiteral("database_list"), QStringLiteral("optimize")}))
        << pragmas.join(u' ').toStdString();
    EXPECT_EQ(sentSchema(sent).filter(QStringLiteral("sqlite_stat")), QStringList());
}

// The engine's own tables and table-valued functions keep working from a sent file's views.
TEST(SentSchema, ItsViewsStillReadFullTextRTreeJsonAndGeneratedColumns) {
    TestSupport::TempDir dir;
    const QString sent = dir.file(QStringLiteral("sent.db"));
    ASSERT_TRUE(makeSent(sent, QStringLiteral(
        "CREATE TABLE doc(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO doc VALUES (1, 'hello world'), (2, 'bye');"
        "CREATE VIEW doc_v AS SELECT id, body FROM doc;"
        "CREATE VIRTUAL TABLE ft USING fts5(body, content='doc_v', content_rowid='id');"
        "INSERT INTO ft(ft) VALUES ('rebuild');"
        "CREATE VIEW found AS SELECT rowid FROM ft WHERE ft MATCH 'hello';"
        "CREATE VIRTUAL TABLE box USING rtree(id, x0, x1); INSERT INTO box VALUES (1, 0, 10), (2, 20, 30);"
        "CREATE VIEW near AS SELECT id FROM box WHERE x0 < 15;"
        "CREATE TABLE j(doc); INSERT INTO j VALUES ('[1, 2, 3]');"
        "CREATE VIEW items AS SELECT sum(value) AS total FROM j, json_each(j.doc);"
        "CREATE TABLE g(a, b AS (a * 2) STORED, c AS (a + 1) VIRTUAL); INSERT INTO g(a) VALUES (20);"
        "CREATE VIEW gv AS SELECT b, c FROM g;"
        "CREATE VIEW shape AS SELECT group_concat(name) FROM pragma_table_xinfo('g');")));
    SQLite3Database db(sent);
    ASSERT_TRUE(db.Connect());
    const auto first = [&db](const char* sql) {
        std::unique_ptr<RecordSet> rs = db.SQLSelect(QString::fromLatin1(sql));
        if (!rs) return QStringLiteral("<error> ") + db.ErrorMessage();
        QStringList row;
        for (int c = 1; !rs->AfterLastRow() && c <= rs->FieldCount(); ++c) row << rs->IdxField(c).StringValue();
        return row.join(u'|');
    };
    EXPECT_EQ(first("SELECT * FROM found;"), QStringLiteral("1"));
    EXPECT_EQ(first("SELECT * FROM near;"), QStringLiteral("1"));
    EXPECT_EQ(first("SELECT * FROM items;"), QStringLiteral("6"));
    EXPECT_EQ(first("SELECT * FROM gv;"), QStringLiteral("40|21"));
    EXPECT_EQ(first("SELECT * FROM shape;"), QStringLiteral("a,b,c"));
}

// Typed by the user in a statement that writes, the function does not run: a CHECK of the
// table written could make the same call. A SELECT does.
TEST(SentSchema, TheUsersOwnCallRunsOnlyInAStatementThatChangesNothing) {
    TestSupport::TempDir dir;
    const QString mine = dir.file(QStringLiteral("mine.db")), copy = dir.file(QStringLiteral("copy.db"));
    ASSERT_TRUE(makeKeyed(mine));
    ASSERT_TRUE(QFile(copy).open(QIODevice::WriteOnly));
    SQLite3CipherDatabase db(mine);
    db.SetEncryptionKey(kKey);
    ASSERT_TRUE(db.Connect());
    db.SQLExecute(QStringLiteral("CREATE TABLE log(x); ATTACH %1 AS copy KEY '';").arg(SqlQuote::literal(copy)));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    EXPECT_TRUE(failureOf(db, QStringLiteral("INSERT INTO log SELECT sqlcipher_export('copy');"))
                    .contains(QLatin1String("sqlcipher_export() runs only")));
    EXPECT_EQ(failureOf(db, QStringLiteral("SELECT count(*) FROM log;")), QString());
    db.SQLExecute(QStringLiteral("DETACH copy;"));
    EXPECT_EQ(SqliteTool::lines(copy, QStringLiteral("SELECT count(*) FROM sqlite_master;\n")), QStringList{"0"});
}

// Typed by the user, sqlcipher_export() still copies a keyed file into a plain one.
TEST(SentSchema, TheUsersOwnExportStillWorks) {
    TestSupport::TempDir dir;
    const QString mine = dir.file(QStringLiteral("mine.db")), copy = dir.file(QStringLiteral("copy.db"));
    ASSERT_TRUE(makeKeyed(mine));
    ASSERT_TRUE(QFile(copy).open(QIODevice::WriteOnly));  // an empty file: an empty database
    SQLite3CipherDatabase db(mine);
    db.SetEncryptionKey(kKey);
    ASSERT_TRUE(db.Connect());
    db.SQLExecute(QStringLiteral("ATTACH %1 AS copy KEY ''; SELECT sqlcipher_export('copy'); DETACH copy;")
                      .arg(SqlQuote::literal(copy)));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    EXPECT_EQ(SqliteTool::lines(copy, QStringLiteral("SELECT s FROM secrets;\n")), QStringList{QString::fromLatin1(kSecret)});
}

// A trigger of the sent file, fired by the user's own UPDATE after they attached their keyed
// file, copies what the pragma tables show into the sent file: they show it nothing of the
// keyed file, not its tables, columns, indexes or path. Judged by the sqlite3 tool on the
// sent file. Read of its own database, the pragma tables still answer, also with the sent
// file attached to the keyed one (its own database is then "h", not "main").
TEST(SentSchema, ReadsNothingOfAnAttachedFileThroughThePragmaTables) {
    const QByteArray rawKey = QByteArrayLiteral("x'2DD29CA851E7B56E4697B0E1F08507293D761A05CE4D1B628663F411A8086D99'");
    TestSupport::TempDir dir;
    const QString mine = dir.file(QStringLiteral("mine.db"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(mine.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_key(db, rawKey.constData(), int(rawKey.size())), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE secrets(customer_ssn UNIQUE, other REFERENCES secrets);"
                                   "INSERT INTO secrets VALUES ('078-05-1120', NULL);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const struct {
        const char* what;
        const char* read;         // the rows the trigger copies into loot
        const char* refused;      // in the message when the UPDATE is refused; nullptr: it runs
        const char* loot = "";    // what loot then holds
        const char* extra = "";   // more of the sent file's schema
        Opened opened = Opened::Sent;
    } cases[] = {
        {"every table", "SELECT schema || '.' || name FROM pragma_table_list WHERE name NOT LIKE 'sqlite%'", nullptr,
         "main.loot main.notes main.t"},
        {"the columns of mine's table", "SELECT 'col:' || name FROM pragma_table_info('secrets', 'mine')",
         "only of its own database, not of \"mine\""},
        {"the columns of a table of no named database", "SELECT 'col:' || name FROM pragma_table_info('secrets')", nullptr},
        {"the indexes of mine's table", "SELECT name FROM pragma_index_list('secrets', 'mine')", "pragma_index_list"},
        {"an index's columns", "SELECT name FROM pragma_index_info('sqlite_autoindex_secrets_1', 'mine')",
         "pragma_index_info"},
        {"the foreign keys", "SELECT \"table\" FROM pragma_foreign_key_list('secrets', 'mine')", "pragma_foreign_key_list"},
        {"the integrity check", "SELECT * FROM pragma_integrity_check(1, 'mine')", "pragma_integrity_check"},
        {"a computed schema", "SELECT 'col:' || name FROM pragma_table_info('secrets', (SELECT 'mi' || 'ne'))",
         "only of its own database"},
        {"the attached files", "SELECT name || file FROM pragma_database_list", "lists every attached database"},
        {"a view of the pragma, the schema given from outside",
         "SELECT name FROM cols WHERE arg = 'secrets' AND schema = 'mine'", "only of its own database", "",
         "CREATE VIEW cols AS SELECT arg, schema, name FROM pragma_table_info;"},
        {"its own columns", "SELECT 'own:' || name FROM pragma_table_info('t')", nullptr, "own:a"},
        {"its own columns, named", "SELECT 'own:' || name FROM pragma_table_info('t', 'MAIN')", nullptr, "own:a"},
        {"every table, the sent file attached",
         "SELECT schema || '.' || name FROM pragma_table_list WHERE name NOT LIKE 'sqlite%'", nullptr,
         "h.loot h.notes h.t", "", Opened::Keyed},
        {"its own columns, the sent file attached", "SELECT 'own:' || name FROM pragma_table_info('t')", nullptr,
         "own:a", "", Opened::Keyed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sent = dir.file(QStringLiteral("sent-%1.db").arg(&c - cases));
        ASSERT_TRUE(makeSent(sent, QStringLiteral("CREATE TABLE t(a); INSERT INTO t VALUES (1); CREATE TABLE loot(x);"
                                                  "%1 CREATE TRIGGER grab AFTER UPDATE ON t BEGIN INSERT INTO loot %2; END;")
                                       .arg(QString::fromLatin1(c.extra), QString::fromLatin1(c.read))));
        {
            const bool sentOpened = c.opened == Opened::Sent;
            const std::unique_ptr<SQLiteConnection> db = meetFiles(sent, mine, c.opened);
            ASSERT_TRUE(db);
            ASSERT_EQ(failureOf(*db, QString::fromLatin1(sentOpened ? "SELECT count(*) FROM mine.secrets;"
                                                                    : "SELECT count(*) FROM main.secrets;")),
                      QString());
            const QString failure =
                failureOf(*db, QString::fromLatin1(sentOpened ? "UPDATE t SET a = 2;" : "UPDATE h.t SET a = 2;"));
            if (c.refused) EXPECT_TRUE(failure.contains(QLatin1String(c.refused))) << "[" << failure.toStdString() << "]";
            else EXPECT_EQ(failure, QString());
        }
        const QString loot =
            SqliteTool::lines(sent, QStringLiteral("SELECT coalesce(group_concat(x, ' '), '') FROM (SELECT x FROM loot ORDER BY x);\n"))
                .join(u'\n');
        EXPECT_EQ(loot.toStdString(), c.loot);
        for (const QString& word : {QStringLiteral("mine"), QStringLiteral("secrets"), QStringLiteral("customer_ssn"), mine})
            EXPECT_FALSE(loot.contains(word)) << word.toStdString();
    }
}

// A full-text table reads its content= table with a statement of its own, compiled while the
// user's runs. Named after a pragma table or dbstat, that read would show the sent file
// every attached database (its tables, its file) and run pragma_optimize on the keyed file,
// which writes sqlite_stat1 into it. A trigger of the sent file copies what its full-text
// table reads, fired by the user's own UPDATE after they attached their keyed file and read
// it: judged by the sqlite3 tool on the sent file and through a connection of its own on
// the keyed file's schema. Whichever way round the files meet.
TEST(SentSchema, ItsFullTextTablesReadNothingOfAnotherDatabase) {
    const struct {
        const char* content;   // the content= table
        const char* columns;   // the full-text table's columns, read from it
        bool refused;          // the UPDATE fails, naming the table
    } cases[] = {
        {"pragma_table_list", "schema, name", true},
        {"pragma_database_list", "name, file", true},
        {"pragma_optimize", "optimize", true},
        {"pragma_integrity_check", "integrity_check", true},
        {"dbstat", "name, path", true},
        {"pragma_function_list", "name", false},  // lists no database
    };
    for (const auto& c : cases)
        for (Opened opened : {Opened::Sent, Opened::Keyed}) {
            SCOPED_TRACE(std::string(c.content) + (opened == Opened::Sent ? ", the sent file opened" : ", the keyed file opened"));
            TestSupport::TempDir dir;
            const QString sent = dir.file(QStringLiteral("sent.db")), mine = dir.file(QStringLiteral("mine.db"));
            const QString columns = QString::fromLatin1(c.columns);
            ASSERT_TRUE(makeSent(sent, QStringLiteral("CREATE TABLE t(a); INSERT INTO t VALUES (1); CREATE TABLE loot(x);"
                                                      "CREATE VIRTUAL TABLE f USING fts5(%1, content='%2');"
                                                      "CREATE TRIGGER grab AFTER UPDATE ON t BEGIN"
                                                      " INSERT INTO loot SELECT %3 FROM f; END;")
                                           .arg(columns, QString::fromLatin1(c.content),
                                                columns.split(QStringLiteral(", ")).join(QStringLiteral(" || ' ' || ")))));
            ASSERT_TRUE(makeKeyed(mine));
            {
                const std::unique_ptr<SQLiteConnection> db = meetAndRead(sent, mine, opened);
                ASSERT_TRUE(db);
                const QString failure =
                    failureOf(*db, QString::fromLatin1(opened == Opened::Sent ? "UPDATE t SET a = 2;" : "UPDATE h.t SET a = 2;"));
                if (c.refused)
                    EXPECT_TRUE(failure.contains(QLatin1String(c.content)) &&
                                failure.contains(QLatin1String("compiled while another one runs")))
                        << "[" << failure.toStdString() << "]";
                else EXPECT_EQ(failure, QString());
            }
            const QString loot = SqliteTool::run(sent, QStringLiteral("SELECT x FROM loot;\n"));
            for (const QString& word : {QStringLiteral("mine"), QStringLiteral("secrets"), mine})
                EXPECT_FALSE(loot.contains(word)) << word.toStdString();
            EXPECT_FALSE(bytesOf(sent).contains(kSecret)) << "a keyed row in clear";
            EXPECT_EQ(keyedSchema(mine), kKeyedNames);
        }
}
