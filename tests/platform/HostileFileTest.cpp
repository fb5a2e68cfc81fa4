// What a file someone sent, or a key the user typed, can make the engine do: keyed rows never
// reach a temporary file in clear, and views and triggers call only functions marked for them.

#include "platform/db/SQLite3Database.h"
#include "tests/platform/LibraryFixtures.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

DatabaseKey typedKey(const QString& k) { return DatabaseKey{k, false, {}}; }

// Points the engine's temporary files at folder while it lives.
class EngineTempFolder {
public:
    explicit EngineTempFolder(const QString& folder) : mBefore(sqlite3_temp_directory) {
        sqlite3_temp_directory = sqlite3_mprintf("%s", folder.toUtf8().constData());
    }
    ~EngineTempFolder() {
        sqlite3_free(sqlite3_temp_directory);
        sqlite3_temp_directory = mBefore;
    }

private:
    char* mBefore;
};

// The whole content of every file under folder that the process holds open now, those the
// engine deleted at once included (read through /proc/self/fd).
QList<QByteArray> openFilesUnder(const QString& folder) {
    QList<QByteArray> contents;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (!target.startsWith(folder + QLatin1Char('/'))) continue;
        QFile file(fds.filePath(fd));
        if (file.open(QIODevice::ReadOnly)) contents << file.readAll();
    }
    return contents;
}

long long totalSize(const QList<QByteArray>& files) {
    long long n = 0;
    for (const QByteArray& f : files) n += f.size();
    return n;
}

}  // namespace

// However the keyed file's rows came to the connection (its own file opened with the key, a
// key set after opening or typed as a pragma, a key in the file's URI, the program's attach
// with a key, an ATTACH ... KEY typed on the SQL page or run by a script, which passes the
// program's own attach), the sort of its rows spills and writes nothing in clear, nor does a
// temporary table made of them.
struct KeyedEntry {
    const char* name;
    // Opens db's connection on the keyed file (@keyed) or a plain one beside it, and brings
    // the keyed rows in; the schema that holds them.
    QString (*bringIn)(SQLite3CipherDatabase& db, const QString& keyed, const QString& plain);
};

const KeyedEntry kKeyedEntries[] = {
    {"FileOpenedWithItsKey",
     [](SQLite3CipherDatabase& db, const QString& keyed, const QString&) {
         db.SetDatabaseFile(keyed);
         db.SetEncryptionKey(typedKey(QStringLiteral("k-secret")));
         return db.Connect() ? QStringLiteral("main") : QString();
     }},
    {"KeySetAfterOpening",
     [](SQLite3CipherDatabase& db, const QString& keyed, const QString&) {
         db.SetDatabaseFile(keyed);
         return db.Connect() && db.SetKey(typedKey(QStringLiteral("k-secret"))) ? QStringLiteral("main") : QString();
     }},
    {"KeyTypedAsAPragma",
     [](SQLite3CipherDatabase& db, const QString& keyed, const QString&) {
         db.SetDatabaseFile(keyed);
         if (!db.Connect()) return QString();
         db.SQLExecute(QStringLiteral("PRAGMA key = 'k-secret';"));
         return db.Error() ? QString() : QStringLiteral("main");
     }},
    {"KeyInTheFilesUri",
     [](SQLite3CipherDatabase& db, const QString& keyed, const QString&) {
         db.SetDatabaseFile(QStringLiteral("file:%1?key=k-secret").arg(keyed));
         return db.Connect() ? QStringLiteral("main") : QString();
     }},
    {"AttachedWithAKey",
     [](SQLite3CipherDatabase& db, const QString& keyed, const QString& plain) {
         db.SetDatabaseFile(plain);
         return db.CreateDatabaseFile() && db.AttachDatabase(keyed, QStringLiteral("e"), typedKey(QStringLiteral("k-secret")))
                    ? QStringLiteral("e")
                    : QString();
     }},
    {"AttachTypedWithAKey",
     [](SQLite3CipherDatabase& db, const QString& keyed, const QString& plain) {
         db.SetDatabaseFile(plain);
         if (!db.CreateDatabaseFile()) return QString();
         db.SQLExecute(QStringLiteral("ATTACH DATABASE %1 AS e KEY 'k-secret';").arg(SqlQuote::literal(keyed)));
         return db.Error() ? QString() : QStringLiteral("e");
     }},
    {"AttachTypedWithAKeyInTheUri",
     [](SQLite3CipherDatabase& db, const QString& keyed, const QString& plain) {
         db.SetDatabaseFile(plain);
         if (!db.CreateDatabaseFile()) return QString();
         db.SQLExecute(QStringLiteral("ATTACH 'file:%1?key=k-secret' AS e;").arg(keyed));
         return db.Error() ? QString() : QStringLiteral("e");
     }},
};

// A file keyed 'k-secret' with big(k, v) of 60,000 rows, each v marked MARKER-ZQX-: some 10 MB
// to sort by k, more than the sorter keeps in memory.
static void makeMarkedKeyedFile(const QString& keyed) {
    SQLite3CipherDatabase db(keyed);
    db.SetEncryptionKey(typedKey(QStringLiteral("k-secret")));
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute(QStringLiteral(
        "CREATE TABLE big(k, v);"
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 60000)"
        " INSERT INTO big SELECT abs(random()), 'MARKER-ZQX-' || i || printf('%.150c', 'y') FROM c;"));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
}

class KeyedRowsBroughtIn : public testing::TestWithParam<KeyedEntry> {};

TEST_P(KeyedRowsBroughtIn, NeverReachATemporaryFileInClear) {
    TestSupport::TempDir dir, temp;
    const EngineTempFolder redirect(temp.path());
    const QString keyed = dir.file(QStringLiteral("enc.db"));
    ASSERT_NO_FATAL_FAILURE(makeMarkedKeyedFile(keyed));
    SQLite3CipherDatabase db;
    const QString schema = GetParam().bringIn(db, keyed, dir.file(QStringLiteral("plain.db")));
    ASSERT_FALSE(schema.isEmpty()) << db.ErrorMessage().toStdString();

    // ORDER BY on a column without an index: some 10 MB to sort, more than the sorter keeps
    // in memory. Standing on the first row, every run it wrote is still open.
    std::unique_ptr<RecordSet> rs = db.SQLSelect(QStringLiteral("SELECT v FROM %1.big ORDER BY k;").arg(schema), {},
                                                 RecordSet::Retention::ForwardOnly);
    ASSERT_TRUE(rs) << db.ErrorMessage().toStdString();
    ASSERT_TRUE(rs->IdxField(1).StringValue().startsWith(QLatin1String("MARKER-ZQX-")));
    QList<QByteArray> files = openFilesUnder(temp.path());
    ASSERT_FALSE(files.isEmpty()) << "the sort spilled to temporary files";
    EXPECT_GT(totalSize(files), 1 << 20);
    for (const QByteArray& f : files) EXPECT_FALSE(f.contains("MARKER-ZQX")) << "a sorted row in clear";
    rs.reset();

    db.SQLExecute(QStringLiteral("CREATE TEMP TABLE copy AS SELECT * FROM %1.big;").arg(schema));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    files = openFilesUnder(temp.path());
    ASSERT_FALSE(files.isEmpty()) << "the temporary table lives in a file";
    EXPECT_GT(totalSize(files), 1 << 20);
    for (const QByteArray& f : files) EXPECT_FALSE(f.contains("MARKER-ZQX")) << "a temporary row in clear";
    // The rows read back whole through the sealed file.
    const std::unique_ptr<RecordSet> count =
        db.SQLSelect(QStringLiteral("SELECT count(*), sum(length(v)) FROM temp.copy WHERE v LIKE 'MARKER-ZQX-%';"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->IdxField(1).IntegerValue(), 60000);
}

INSTANTIATE_TEST_SUITE_P(KeyedRows, KeyedRowsBroughtIn, testing::ValuesIn(kKeyedEntries),
                         [](const testing::TestParamInfo<KeyedEntry>& info) { return std::string(info.param.name); });

// A keyed file opened through the system's own VFS (a URI's vfs=), past the seal.
static void openMarkedKeyedFileThroughAnotherVfs(SQLite3CipherDatabase& db, const TestSupport::TempDir& dir) {
    const QString keyed = dir.file(QStringLiteral("enc.db"));
    ASSERT_NO_FATAL_FAILURE(makeMarkedKeyedFile(keyed));
    db.SetDatabaseFile(QStringLiteral("file:%1?vfs=unix&key=k-secret").arg(keyed));
    ASSERT_TRUE(db.Connect()) << db.ErrorMessage().toStdString();
}

// The keyed rows db sorts reach no file under folder.
static void expectSortedRowsReachNoFileUnder(SQLite3CipherDatabase& db, const QString& folder) {
    std::unique_ptr<RecordSet> rs =
        db.SQLSelect(QStringLiteral("SELECT v FROM big ORDER BY k;"), {}, RecordSet::Retention::ForwardOnly);
    ASSERT_TRUE(rs) << db.ErrorMessage().toStdString();
    ASSERT_TRUE(rs->IdxField(1).StringValue().startsWith(QLatin1String("MARKER-ZQX-")));
    for (const QByteArray& f : openFilesUnder(folder)) EXPECT_FALSE(f.contains("MARKER-ZQX")) << "a sorted row in clear";
}

// A file name may choose the VFS its connection opens with (a URI's vfs=), and the
// connection's temporary files then go through that one, past the seal: such a connection
// keeps its sorts in memory, and the keyed rows it sorts reach no file.
TEST(KeyedRows, NeverReachATemporaryFileInClearThroughAnotherVfs) {
    TestSupport::TempDir dir, temp;
    const EngineTempFolder redirect(temp.path());
    SQLite3CipherDatabase db;
    ASSERT_NO_FATAL_FAILURE(openMarkedKeyedFileThroughAnotherVfs(db, dir));
    expectSortedRowsReachNoFileUnder(db, temp.path());
}

// On such a connection a temporary store in files, asked for in any spelling the engine reads
// as files, is refused with a message, and the keyed rows it sorts still reach no file; one the
// engine reads otherwise (memory, the default) is taken. A connection whose temporary files
// are sealed takes it.
TEST(KeyedRows, ATemporaryStoreInFilesIsRefusedWhereTemporaryFilesAreNotSealed) {
    TestSupport::TempDir dir, temp;
    const EngineTempFolder redirect(temp.path());
    SQLite3CipherDatabase db;
    ASSERT_NO_FATAL_FAILURE(openMarkedKeyedFileThroughAnotherVfs(db, dir));
    const struct {
        const char* pragma;
        bool refused;
    } pragmas[] = {
        {"PRAGMA temp_store = FILE;", true},     {"PRAGMA temp_store = 1;", true},
        {"PRAGMA temp_store = 'file';", true},   {"PRAGMA main.temp_store = \"File\";", true},
        {"PRAGMA temp_store(1);", true},         {"PRAGMA temp_store = 1.5;", true},
        {"PRAGMA temp_store = 2;", false},       {"PRAGMA temp_store = MEMORY;", false},
        {"PRAGMA temp_store = 01;", false},      {"PRAGMA temp_store = DEFAULT;", false},
        {"PRAGMA temp_store = -1;", false},
    };
    for (const auto& p : pragmas) {
        SCOPED_TRACE(p.pragma);
        db.SQLExecute(QString::fromLatin1(p.pragma));
        EXPECT_EQ(db.Error(), p.refused) << db.ErrorMessage().toStdString();
        if (p.refused) {
            EXPECT_TRUE(db.ErrorMessage().contains(QLatin1String("PRAGMA temp_store = FILE is refused on this connection")))
                << db.ErrorMessage().toStdString();
        }
        EXPECT_NE(LibraryFixtures::firstValue(db, QStringLiteral("PRAGMA temp_store;")), QStringLiteral("1"));
    }
    db.SQLExecute(QStringLiteral("BEGIN; PRAGMA temp_store = FILE;"));
    EXPECT_TRUE(db.Error());
    db.Rollback();
    expectSortedRowsReachNoFileUnder(db, temp.path());

    SQLite3CipherDatabase sealed;
    sealed.SetDatabaseFile(QStringLiteral("file:%1?key=k-secret").arg(dir.file(QStringLiteral("enc.db"))));
    ASSERT_TRUE(sealed.Connect()) << sealed.ErrorMessage().toStdString();
    sealed.SQLExecute(QStringLiteral("PRAGMA temp_store = MEMORY; PRAGMA temp_store = FILE;"));
    EXPECT_FALSE(sealed.Error()) << sealed.ErrorMessage().toStdString();
    EXPECT_EQ(LibraryFixtures::firstValue(sealed, QStringLiteral("PRAGMA temp_store;")), QStringLiteral("1"));
}

// A sort on a plain file still spills, and its order and rows come back exactly.
TEST(KeyedRows, ASealedSpillSortsExactly) {
    TestSupport::TempDir dir, temp;
    const EngineTempFolder redirect(temp.path());
    SQLite3Database db(dir.file(QStringLiteral("plain.db")));
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute(QStringLiteral(
        "CREATE TABLE t(k, v);"
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 50000)"
        " INSERT INTO t SELECT (i * 7919) % 50000, printf('%.*c', 50 + i % 150, 'z') || i FROM c;"));
    ASSERT_FALSE(db.Error());
    std::unique_ptr<RecordSet> rs =
        db.SQLSelect(QStringLiteral("SELECT k, v FROM t ORDER BY k;"), {}, RecordSet::Retention::ForwardOnly);
    ASSERT_TRUE(rs);
    ASSERT_FALSE(openFilesUnder(temp.path()).isEmpty()) << "the sort spilled";
    long long expected = 0, rows = 0;
    for (; !rs->AfterLastRow(); rs->MoveNext(), ++expected, ++rows) {
        ASSERT_EQ(rs->IdxField(1).IntegerValue(), expected);
        const QString v = rs->IdxField(2).StringValue();
        ASSERT_TRUE(v.startsWith(QLatin1Char('z'))) << v.toStdString();
    }
    EXPECT_FALSE(rs->Error()) << rs->ErrorMessage().toStdString();
    EXPECT_EQ(rows, 50000);
}

// ---- trusted schema ------------------------------------------------------------------------

using LibraryFixtures::firstValue;
using LibraryFixtures::halfLibrary;
using LibraryFixtures::makeSentFile;

// After a load that failed, and after one that worked, the engine's own full-text and R*Tree
// tables keep working in the file's views and sync triggers; of what the library added, the
// user may call everything and the schema only what is marked innocuous.
TEST(UntrustedSchema, ALoadKeepsOnlyWhatTheLibraryAddedOutOfTheSchema) {
    ASSERT_TRUE(QFileInfo::exists(halfLibrary())) << halfLibrary().toStdString();
    TestSupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("sent.db"));
    // Written as the sender's own tool would.
    ASSERT_TRUE(makeSentFile(path, QStringLiteral(
        "CREATE TABLE t(a); CREATE TABLE u(a); CREATE TABLE log(x);"
        "CREATE VIEW bad AS SELECT half(4) AS x;"
        "CREATE TRIGGER badtrigger AFTER INSERT ON t BEGIN INSERT INTO log VALUES (half(8)); END;"
        "CREATE VIEW badtable AS SELECT x FROM halves;"
        "CREATE VIEW fine AS SELECT third(9) AS x;"
        "CREATE VIEW finetable AS SELECT round(x, 2) AS x FROM thirds;"
        "CREATE VIEW good AS SELECT upper('a') || length('abc') || json_extract('{\"a\":1}', '$.a') ||"
        " printf('%d', 5) || coalesce(NULL, 'x') || abs(-2) || substr('hello', 2, 2) AS x;"
        "CREATE TRIGGER goodtrigger AFTER INSERT ON u BEGIN"
        " INSERT INTO log VALUES (upper(new.a) || length(new.a) || replace(new.a, 'o', '0')); END;"
        // The engine's own full-text and R*Tree tables, as real files use them: an
        // external-content index kept by a trigger, and views over both.
        "CREATE TABLE doc(id INTEGER PRIMARY KEY, body TEXT);"
        "CREATE VIRTUAL TABLE ft USING fts5(body, content='doc', content_rowid='id');"
        "CREATE TRIGGER doc_ai AFTER INSERT ON doc BEGIN INSERT INTO ft(rowid, body) VALUES (new.id, new.body); END;"
        "CREATE VIEW found AS SELECT rowid, highlight(ft, 0, '[', ']') FROM ft WHERE ft MATCH 'hello';"
        "CREATE VIRTUAL TABLE box USING rtree(id, x0, x1);"
        "INSERT INTO box VALUES (1, 0, 10);"
        "CREATE VIEW boxes AS SELECT count(*) FROM box;")));
    const auto engineTablesWork = [](SQLite3Database& db, const char* what) {
        EXPECT_EQ(firstValue(db, QStringLiteral("PRAGMA trusted_schema;")), QStringLiteral("1")) << what;
        db.SQLExecute(QStringLiteral("INSERT INTO doc(body) VALUES ('hello world');"));
        EXPECT_FALSE(db.Error()) << what << ": " << db.ErrorMessage().toStdString();
        EXPECT_EQ(firstValue(db, QStringLiteral("SELECT count(*) FROM found;")), QStringLiteral("1")) << what;
        EXPECT_EQ(firstValue(db, QStringLiteral("SELECT * FROM boxes;")), QStringLiteral("1")) << what;
        db.SQLExecute(QStringLiteral("DELETE FROM doc; INSERT INTO ft(ft) VALUES ('delete-all');"));
        EXPECT_FALSE(db.Error()) << what << ": " << db.ErrorMessage().toStdString();
    };
    const auto refused = [](SQLite3Database& db, const QString& sql) {
        db.SQLExecute(sql);
        return db.Error() ? db.ErrorMessage() : QStringLiteral("<ran>");
    };

    SQLite3Database db(path);
    ASSERT_TRUE(db.Connect());
    engineTablesWork(db, "no extension");
    for (const char* entry : {"no_such_init", "sqlite3_extension_init"}) {
        SCOPED_TRACE(entry);
        const bool loads = QByteArray(entry) == "sqlite3_extension_init";
        EXPECT_EQ(db.LoadExtension(halfLibrary(), QString::fromLatin1(entry)), loads) << db.ErrorMessage().toStdString();
        engineTablesWork(db, entry);
        if (!loads) continue;
        // Typed by the user, all of it runs.
        EXPECT_EQ(firstValue(db, QStringLiteral("SELECT half(3) || ' ' || x FROM halves;")), QStringLiteral("1.5 0.5"));
        // The file's views, triggers and CHECK constraints may not call what is not innocuous.
        EXPECT_TRUE(refused(db, QStringLiteral("SELECT x FROM bad;")).contains(QLatin1String("The view \"bad\" calls half()")));
        EXPECT_TRUE(refused(db, QStringLiteral("INSERT INTO t VALUES ('x');"))
                        .contains(QLatin1String("The trigger \"badtrigger\" calls half()")));
        EXPECT_TRUE(refused(db, QStringLiteral("SELECT x FROM badtable;"))
                        .contains(QLatin1String("unsafe use of virtual table \"halves\"")));
        EXPECT_EQ(firstValue(db, QStringLiteral("SELECT count(*) FROM log;")), QStringLiteral("0"));
        // What is innocuous, and the built-in functions, work as before.
        EXPECT_EQ(firstValue(db, QStringLiteral("SELECT x FROM fine;")), QStringLiteral("3.0"));
        EXPECT_EQ(firstValue(db, QStringLiteral("SELECT x FROM finetable;")), QStringLiteral("0.33"));
        EXPECT_EQ(firstValue(db, QStringLiteral("SELECT x FROM good;")), QStringLiteral("A315x2el"));
        db.SQLExecute(QStringLiteral("INSERT INTO u VALUES ('good');"));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        EXPECT_EQ(firstValue(db, QStringLiteral("SELECT x FROM log;")), QStringLiteral("GOOD4g00d"));
    }
    // A second load of the same library keeps its functions out of the schema still.
    ASSERT_TRUE(db.LoadExtension(halfLibrary())) << db.ErrorMessage().toStdString();
    EXPECT_TRUE(refused(db, QStringLiteral("SELECT x FROM bad;")).contains(QLatin1String("The view \"bad\" calls half()")));
    EXPECT_TRUE(refused(db, QStringLiteral("SELECT x FROM badtable;")).contains(QLatin1String("halves")));
    engineTablesWork(db, "loaded twice");
}

// A CHECK constraint read before the load, when there was no such function, calls nothing the
// library added: a statement that would run it is refused, as it would have been had the
// library been loaded first.
TEST(UntrustedSchema, ACheckReadBeforeTheLoadCallsNothingTheLibraryAdded) {
    TestSupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("sent.db"));
    ASSERT_TRUE(makeSentFile(path, QStringLiteral("CREATE TABLE checked(a CHECK (coalesce(half(a), 1)));")));
    SQLite3Database db(path);
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT count(*) FROM checked;")), QStringLiteral("0"));
    ASSERT_TRUE(db.LoadExtension(halfLibrary())) << db.ErrorMessage().toStdString();
    db.SQLExecute(QStringLiteral("INSERT INTO checked VALUES (2);"));
    EXPECT_TRUE(db.ErrorMessage().contains(QLatin1String("A CHECK constraint of the table \"checked\" calls half()")))
        << db.ErrorMessage().toStdString();
    db.Close();
    SQLite3Database plain(path);
    ASSERT_TRUE(plain.Connect());
    EXPECT_EQ(firstValue(plain, QStringLiteral("SELECT count(*) FROM checked;")), QStringLiteral("0"));
}

// A library's function that is not deterministic, or that it marks "direct only", runs for
// no view, trigger, DEFAULT, CHECK constraint or generated column of a sent file, as the
// engine holds it for a deterministic one; typed by the user, it runs. Judged by the file it
// would write.
TEST(UntrustedSchema, TheSchemaCallsALibrarysFunctionNowhere) {
    const struct {
        const char* what;
        const char* schema;  // %1: the call
        const char* action;
        const char* planted = nullptr;  // what the schema held as made, edited to %1 after
    } sites[] = {
        {"a view", "CREATE VIEW v AS SELECT %1 AS x;", "SELECT * FROM v;"},
        {"a trigger", "CREATE TABLE t(a); CREATE TRIGGER w AFTER INSERT ON t BEGIN SELECT %1; END;",
         "INSERT INTO t VALUES (7);"},
        {"a DEFAULT value", "CREATE TABLE d(a, b DEFAULT (%1));", "INSERT INTO d(a) VALUES (7);"},
        {"a CHECK constraint", "CREATE TABLE chk(a CHECK (%1 IS NOT NULL));", "INSERT INTO chk VALUES (7);"},
        {"a stored generated column", "CREATE TABLE g(a, b AS (%1) STORED);", "INSERT INTO g(a) VALUES (7);",
         "abs(a)"},
        {"a virtual generated column", "CREATE TABLE g(a, b AS (%1)); INSERT INTO g(a) VALUES (1);",
         "SELECT b FROM g;", "abs(a)"},
    };
    for (const char* function : {"evil_write", "direct_write"})
        for (const auto& site : sites) {
            SCOPED_TRACE(std::string(site.what) + ", " + function);
            TestSupport::TempDir dir;
            const QString path = dir.file(QStringLiteral("sent.db")), written = dir.file(QStringLiteral("written"));
            const QString call = QStringLiteral("%1(%2, 'ran')").arg(QLatin1String(function), SqlQuote::literal(written));
            const QString schema = QString::fromLatin1(site.schema);
            const bool made = site.planted ? makeSentFile(path, schema.arg(QLatin1String(site.planted)),
                                                          {{QString::fromLatin1(site.planted), call}})
                                           : makeSentFile(path, schema.arg(call));
            ASSERT_TRUE(made);
            SQLite3Database db(path);
            ASSERT_TRUE(db.Connect());
            ASSERT_TRUE(db.LoadExtension(halfLibrary(), QStringLiteral("tabloria_writer_init"))) << db.ErrorMessage().toStdString();
            const QString action = QString::fromLatin1(site.action);
            if (action.startsWith(QLatin1String("SELECT"))) db.SQLSelect(action);
            else db.SQLExecute(action);
            EXPECT_TRUE(db.Error());
            EXPECT_FALSE(QFileInfo::exists(written)) << "the schema ran " << function;
            // Typed by the user, it runs.
            EXPECT_EQ(firstValue(db, QStringLiteral("SELECT %1;").arg(call)), QStringLiteral("1"));
            EXPECT_TRUE(QFileInfo::exists(written));
        }
}

// A library that registers functions, a table (and reads it), a module (and makes a table
// with it and reads that) and a collation (and a function of the name of one loaded before)
// and then fails is unloaded by the engine: whatever of it
// stayed registered would call into nothing, at the next call or at the close. Nothing stays;
// what it replaced is as it was; the engine's own tables work on.
TEST(UntrustedSchema, AFailedLoadLeavesNothingOfTheLibrary) {
    for (const bool loadedBefore : {false, true}) {
        SCOPED_TRACE(loadedBefore ? "half() loaded before" : "nothing loaded before");
        TestSupport::TempDir dir;
        const QString written = dir.file(QStringLiteral("written"));
        SQLite3Database db(dir.file(QStringLiteral("mine.db")));
        ASSERT_TRUE(db.CreateDatabaseFile());
        if (loadedBefore) {
            ASSERT_TRUE(db.LoadExtension(halfLibrary())) << db.ErrorMessage().toStdString();
        }
        EXPECT_FALSE(db.LoadExtension(halfLibrary(), QStringLiteral("tabloria_failing_init")));
        EXPECT_TRUE(db.ErrorMessage().contains(QLatin1String("fails on purpose"))) << db.ErrorMessage().toStdString();
        const auto failure = [&db](const QString& sql) {
            db.SQLSelect(sql);
            return db.Error() ? db.ErrorMessage() : QStringLiteral("<ran>");
        };
        EXPECT_EQ(failure(QStringLiteral("SELECT evil_write(%1, 'ran');").arg(SqlQuote::literal(written))),
                  QStringLiteral("no such function: evil_write"));
        EXPECT_FALSE(QFileInfo::exists(written));
        EXPECT_EQ(failure(QStringLiteral("SELECT * FROM evil_table;")), QStringLiteral("no such table: evil_table"));
        EXPECT_EQ(failure(QStringLiteral("SELECT * FROM temp.evil_made;")), QStringLiteral("no such module: evil_tables"));
        EXPECT_EQ(failure(QStringLiteral("SELECT 'a' < 'b' COLLATE evil;")), QStringLiteral("no such collation sequence: evil"));
        EXPECT_EQ(loadedBefore ? firstValue(db, QStringLiteral("SELECT half(4);")) : failure(QStringLiteral("SELECT half(4);")),
                  loadedBefore ? QStringLiteral("2.0") : QStringLiteral("no such function: half"));
        db.SQLExecute(QStringLiteral("CREATE VIRTUAL TABLE ft USING fts5(body); INSERT INTO ft VALUES ('hello');"));
        EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        EXPECT_EQ(firstValue(db, QStringLiteral("SELECT count(*) FROM ft WHERE ft MATCH 'hello';")), QStringLiteral("1"));
        db.Close();  // calls none of the library's destructors
    }
}

// A load while a statement of the connection is still being stepped (one the program's record
// sets do not hold): the schema cannot be read again under it, so that a CHECK constraint read
// before the load is checked for what the library added, and none of the schema is trusted
// from then on. The statement reads on.
TEST(UntrustedSchema, ALoadWhileAStatementRunsTrustsTheSchemaNoMore) {
    TestSupport::TempDir dir;
    SQLite3Database db(dir.file(QStringLiteral("mine.db")));
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute(QStringLiteral("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2), (3);"));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    const std::unique_ptr<SQLite3VM> open = db.Compile(QStringLiteral("SELECT a FROM t ORDER BY a;"));
    ASSERT_TRUE(open && open->VMStep() == SQLite3VM::kRow) << db.ErrorMessage().toStdString();
    ASSERT_TRUE(db.LoadExtension(halfLibrary())) << db.ErrorMessage().toStdString();
    EXPECT_EQ(firstValue(db, QStringLiteral("PRAGMA trusted_schema;")), QStringLiteral("0"));
    ASSERT_EQ(open->VMStep(), SQLite3VM::kRow);
    EXPECT_EQ(open->Column(0).IntegerValue(), 2);
}

// A library that makes itself an automatic extension would register its functions, unkept
// from the schema, on every connection opened afterwards, by the program or not: a sent
// file's view opened later would run them. Loaded or failed, it reaches no later connection.
TEST(UntrustedSchema, ALibrarysAutomaticExtensionReachesNoLaterConnection) {
    for (const char* entry : {"tabloria_auto_init", "tabloria_auto_failing_init"}) {
        SCOPED_TRACE(entry);
        TestSupport::TempDir dir;
        const QString sent = dir.file(QStringLiteral("sent.db")), written = dir.file(QStringLiteral("written"));
        const QString call = QStringLiteral("evil_write(%1, 'ran')").arg(SqlQuote::literal(written));
        ASSERT_TRUE(makeSentFile(sent, QStringLiteral("CREATE TABLE t(a); CREATE VIEW v AS SELECT %1 AS x;"
                                                   "CREATE TRIGGER w AFTER INSERT ON t BEGIN SELECT %1; END;")
                                        .arg(call)));
        SQLite3Database first(dir.file(QStringLiteral("mine.db")));
        ASSERT_TRUE(first.CreateDatabaseFile());
        EXPECT_EQ(first.LoadExtension(halfLibrary(), QString::fromLatin1(entry)), QByteArray(entry) == "tabloria_auto_init");
        SQLite3Database later(sent);
        ASSERT_TRUE(later.Connect());
        EXPECT_TRUE(firstValue(later, QStringLiteral("SELECT x FROM v;")).startsWith(QLatin1String("<error>")));
        later.SQLExecute(QStringLiteral("INSERT INTO t VALUES (1);"));
        EXPECT_TRUE(later.Error());
        EXPECT_FALSE(QFileInfo::exists(written)) << "a later connection ran the library's function";
        // Nor a connection the program does not make.
        sqlite3* bare = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &bare), SQLITE_OK);
        EXPECT_NE(sqlite3_exec(bare, QStringLiteral("SELECT %1;").arg(call).toUtf8().constData(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(bare);
        EXPECT_FALSE(QFileInfo::exists(written));
    }
}

// A full-text table reads its content= table with a statement of its own while the user's
// runs: a library's table read so is the schema's use of it, refused unless it calls itself
// innocuous.
TEST(UntrustedSchema, AFullTextTableReadsALibrarysTableOnlyWhenItIsInnocuous) {
    TestSupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("sent.db"));
    ASSERT_TRUE(makeSentFile(path, QStringLiteral("CREATE VIRTUAL TABLE fh USING fts5(x, content='halves');"
                                               "CREATE VIRTUAL TABLE ft USING fts5(x, content='thirds');")));
    SQLite3Database db(path);
    ASSERT_TRUE(db.Connect());
    ASSERT_TRUE(db.LoadExtension(halfLibrary())) << db.ErrorMessage().toStdString();
    EXPECT_TRUE(firstValue(db, QStringLiteral("SELECT x FROM fh;")).contains(QLatin1String("halves may not be read")));
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT round(x, 2) FROM ft;")), QStringLiteral("0.33"));
    EXPECT_EQ(firstValue(db, QStringLiteral("SELECT x FROM halves;")), QStringLiteral("0.5"));
}
