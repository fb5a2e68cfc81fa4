// What a file someone sent, or a key the user typed, can make the engine do: keyed rows never
// reach a temporary file in clear, and views and triggers call only functions marked for them.

#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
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

// An ATTACH ... KEY typed on the SQL page (or run by a script) passes the program's own attach:
// the sort of the keyed rows, and a temporary table made of them, still write nothing in clear.
TEST(KeyedRows, NeverReachATemporaryFileInClear) {
    TestSupport::TempDir dir, temp;
    const EngineTempFolder redirect(temp.path());
    const QString keyed = dir.file(QStringLiteral("enc.db"));
    {
        SQLite3ChiperDatabase db(keyed);
        db.SetEncryptionKey(typedKey(QStringLiteral("k-secret")));
        ASSERT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute(QStringLiteral(
            "CREATE TABLE big(k, v);"
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 60000)"
            " INSERT INTO big SELECT abs(random()), 'MARKER-ZQX-' || i || printf('%.150c', 'y') FROM c;"));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    }
    SQLite3Database db(dir.file(QStringLiteral("plain.db")));
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute(QStringLiteral("ATTACH DATABASE %1 AS e KEY 'k-secret';").arg(SqlQuote::literal(keyed)));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();

    // ORDER BY on a column without an index: some 10 MB to sort, more than the sorter keeps
    // in memory. Standing on the first row, every run it wrote is still open.
    std::unique_ptr<RecordSet> rs =
        db.SQLSelect(QStringLiteral("SELECT v FROM e.big ORDER BY k;"), {}, RecordSet::Retention::ForwardOnly);
    ASSERT_TRUE(rs) << db.ErrorMessage().toStdString();
    ASSERT_TRUE(rs->IdxField(1).StringValue().startsWith(QLatin1String("MARKER-ZQX-")));
    QList<QByteArray> files = openFilesUnder(temp.path());
    ASSERT_FALSE(files.isEmpty()) << "the sort spilled to temporary files";
    EXPECT_GT(totalSize(files), 1 << 20);
    for (const QByteArray& f : files) EXPECT_FALSE(f.contains("MARKER-ZQX")) << "a sorted row in clear";
    rs.reset();

    db.SQLExecute(QStringLiteral("CREATE TEMP TABLE copy AS SELECT * FROM e.big;"));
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

namespace {

int sideEffects = 0;

// An application function with a side effect and no SQLITE_INNOCUOUS, as an extension's
// writefile() is: registered on every connection while the test runs.
void sideEffect(sqlite3_context* context, int, sqlite3_value**) {
    ++sideEffects;
    sqlite3_result_int(context, 1);
}
int registerSideEffect(sqlite3* db, const char**, const sqlite3_api_routines*) {
    return sqlite3_create_function(db, "side_effect", 0, SQLITE_UTF8, nullptr, sideEffect, nullptr, nullptr);
}
using AutoExtension = void (*)();

}  // namespace

TEST(UntrustedSchema, AViewOrTriggerCallsNoFunctionThatIsNotMarkedForIt) {
    TestSupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("sent.db"));
    struct Registered {
        Registered() { sqlite3_auto_extension(reinterpret_cast<AutoExtension>(registerSideEffect)); }
        ~Registered() { sqlite3_cancel_auto_extension(reinterpret_cast<AutoExtension>(registerSideEffect)); }
    } registered;
    {
        SQLite3Database maker(path);
        ASSERT_TRUE(maker.CreateDatabaseFile());
        maker.SQLExecute(QStringLiteral(
            "CREATE TABLE t(a); CREATE TABLE u(a); CREATE TABLE log(x);"
            "CREATE VIEW bad AS SELECT side_effect() AS x;"
            "CREATE TRIGGER badtrigger AFTER INSERT ON t BEGIN INSERT INTO log VALUES (side_effect()); END;"
            "CREATE VIEW good AS SELECT upper('a') || length('abc') || json_extract('{\"a\":1}', '$.a') ||"
            " printf('%d', 5) || coalesce(NULL, 'x') || abs(-2) || substr('hello', 2, 2) AS x;"
            "CREATE TRIGGER goodtrigger AFTER INSERT ON u BEGIN"
            " INSERT INTO log VALUES (upper(new.a) || length(new.a) || replace(new.a, 'o', '0')); END;"));
        ASSERT_FALSE(maker.Error()) << maker.ErrorMessage().toStdString();
    }
    sideEffects = 0;
    SQLite3Database db(path);
    ASSERT_TRUE(db.Connect());
    const std::unique_ptr<RecordSet> trusted = db.SQLSelect(QStringLiteral("PRAGMA trusted_schema;"));
    ASSERT_TRUE(trusted);
    EXPECT_EQ(trusted->IdxField(1).IntegerValue(), 0);

    EXPECT_EQ(db.SQLSelect(QStringLiteral("SELECT x FROM bad;")), nullptr);
    EXPECT_TRUE(db.ErrorMessage().contains(QLatin1String("unsafe use of side_effect()"))) << db.ErrorMessage().toStdString();
    db.SQLExecute(QStringLiteral("INSERT INTO t VALUES ('x');"));
    EXPECT_TRUE(db.Error());
    EXPECT_EQ(sideEffects, 0) << "the file's view or trigger ran the function";
    // Typed by the user, the same function runs.
    ASSERT_TRUE(db.SQLSelect(QStringLiteral("SELECT side_effect();")));
    EXPECT_EQ(sideEffects, 1);

    // Views and triggers of built-in functions work as before.
    const std::unique_ptr<RecordSet> good = db.SQLSelect(QStringLiteral("SELECT x FROM good;"));
    ASSERT_TRUE(good) << db.ErrorMessage().toStdString();
    EXPECT_EQ(good->IdxField(1).StringValue(), QStringLiteral("A315x2el"));
    db.SQLExecute(QStringLiteral("INSERT INTO u VALUES ('good');"));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    const std::unique_ptr<RecordSet> logged = db.SQLSelect(QStringLiteral("SELECT x FROM log;"));
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->IdxField(1).StringValue(), QStringLiteral("GOOD4g00d"));
}
