// A key typed as SQL (on the SQL page or by a script) turns core dumps off before the engine
// uses it, and they stay off once the connection has gone. Each case runs in a fresh child
// process whose dumps are on at first, and reads the core limit from /proc/self/limits.

#include "platform/db/CipherKeys.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// The soft "Max core file size" of /proc/self/limits ("unlimited" or a number of bytes).
QString coreLimit() {
    QFile limits(QStringLiteral("/proc/self/limits"));
    if (!limits.open(QIODevice::ReadOnly)) return QStringLiteral("<unreadable>");
    for (const QByteArray& line : limits.readAll().split('\n'))
        if (line.startsWith("Max core file size"))
            return QString::fromLatin1(line.mid(int(qstrlen("Max core file size")))).simplified().section(u' ', 0, 0);
    return QStringLiteral("<missing>");
}

bool hardLimitAllowsDumps() {
    struct rlimit limit {};
    return getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_max != 0;
}

// Turns dumps on as far as the hard limit lets.
void allowDumps() {
    struct rlimit limit {};
    getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_CORE, &limit);
    prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
}

struct Typed {
    const char* sql;  // @file: another file as a literal, @path: its path
    bool keyed;       // the text holds a key
    const char* opened = "@path";  // the file the connection opens (@path: main.db)
    bool runs = true;              // the text runs without an error
};

const Typed kTyped[] = {
    {"ATTACH DATABASE @file AS other KEY 'typed-secret';", true},
    {"attach @file as other key 'typed-secret';", true},
    {"PRAGMA key = 'typed-secret'; CREATE TABLE t(a);", true},
    {"PRAGMA hexkey = '0011223344'; CREATE TABLE t(a);", true},
    {"PRAGMA textkey = 'typed-secret';", true, "@path", false},  // the engine fails it, having taken it
    // Refused on a plain file, but the key came in.
    {"PRAGMA rekey = 'typed-secret';", true, "@path", false},
    {"PRAGMA textrekey = 'typed-secret';", true, "@path", false},
    // A key in the file name: of an ATTACH, of VACUUM INTO, of the file opened.
    {"ATTACH 'file:@path?key=typed-secret' AS other; CREATE TABLE other.t(a);", true},
    {"ATTACH 'file:@path?mode=rwc&hexkey=00112233445566778899' AS other; CREATE TABLE other.t(a);", true},
    {"ATTACH \"file:@path?textkey=typed-secret\" AS other;", true, "@path", false},
    {"ATTACH 'file:@path?%6Bey=typed-secret' AS other; CREATE TABLE other.t(a);", true},
    {"CREATE TABLE t(a); VACUUM INTO 'file:@path?key=typed-secret';", true},
    {"ATTACH 'file:' || @file || '?key=typed-secret' AS other;", true},  // read only when run
    {"CREATE TABLE t(a);", true, "file:@path?key=typed-secret"},
    {"ATTACH DATABASE @file AS other; CREATE TABLE other.t(a);", false},
    {"ATTACH DATABASE @file AS keyring; SELECT 'KEY';", false},
    {"ATTACH 'file:@path?mode=rwc' AS other; CREATE TABLE other.t(a);", false},
    {"CREATE TABLE t(a); VACUUM INTO @file;", false},
    {"CREATE TABLE t(a);", false, "file:@path?mode=rwc"},
};

QString withFiles(const char* text, const QString& path) {
    return QString::fromLatin1(text).replace(QLatin1String("@file"), SqlQuote::literal(path))
        .replace(QLatin1String("@path"), path);
}

}  // namespace

TEST(TypedKeyDeathTest, CoreDumpsAreOffOnceAKeyIsTypedAndStayOff) {
    if (!hardLimitAllowsDumps()) GTEST_SKIP() << "the hard core limit is 0 here: dumps cannot be turned on";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Typed& t : kTyped) {
        SCOPED_TRACE(t.sql);
        EXPECT_EXIT(
            {
                TestSupport::TempDir dir;
                allowDumps();
                if (coreLimit() == QLatin1String("0")) std::exit(3);
                {
                    SQLite3Database db(withFiles(t.opened, dir.file(QStringLiteral("main.db"))));
                    if (!db.CreateDatabaseFile()) std::exit(4);
                    db.SQLExecute(withFiles(t.sql, dir.file(QStringLiteral("o.db"))));
                    if (db.Error() == t.runs) std::exit(5);
                }
                const bool off = coreLimit() == QLatin1String("0") && prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
                std::exit(off == t.keyed ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// The engine repeats a file name it cannot open in its message: a key in it is masked.
TEST(TypedKey, AnEngineMessageNamingAURIShowsNoKey) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    db.SQLExecute(QStringLiteral("ATTACH 'file:/nonexistent-folder/x.db?mode=ro&key=KEYMARK' AS x;"));
    EXPECT_TRUE(db.Error());
    EXPECT_EQ(db.ErrorMessage(), QStringLiteral("unable to open database: file:/nonexistent-folder/x.db?mode=ro&key=*****"));
}

// A URI read as the engine reads it (File > Open Path takes its path and key so): the path the
// engine opens and the parameters it is given, each "%HH" decoded, an empty or "localhost"
// authority, a "%00" ending its part, a parameter without a name skipped, nothing after "#".
TEST(TypedKey, AUriIsReadAsTheEngineReadsIt) {
    TestSupport::TempDir dir;
    const QString d = dir.path();
    const QString names[] = {
        "file:" + d + "/a.db",
        "file://" + d + "/b%20c.db?cache=private&x=1",
        "file://localhost" + d + "/d.db?&&x=%41%42&=skip&y&z=1#frag&w=2",
        "file:" + d + "/e%00tail.db?x=a%00b&y=2",
        "file:" + d + "/%C3%A9.db?n%3Dx=v%26w",
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<CipherKeys::UriParts> parts = CipherKeys::readUri(name);
        ASSERT_TRUE(parts);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(name.toUtf8().constData(), &db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr),
                  SQLITE_OK);
        const char* file = sqlite3_db_filename(db, "main");
        EXPECT_EQ(QString::fromUtf8(file), QFileInfo(QFile::decodeName(parts->path)).absoluteFilePath());
        std::vector<std::pair<QByteArray, QByteArray>> given;
        for (int i = 0; const char* key = sqlite3_uri_key(file, i); ++i)
            given.emplace_back(QByteArray(key), QByteArray(sqlite3_uri_parameter(file, key)));
        EXPECT_EQ(parts->parameters, given);
        sqlite3_close_v2(db);
    }
    EXPECT_FALSE(CipherKeys::readUri(QStringLiteral("file://elsewhere/a.db")));
    EXPECT_FALSE(CipherKeys::readUri(QStringLiteral("FILE:/a.db")));
    EXPECT_FALSE(CipherKeys::readUri(QStringLiteral("/a.db")));
}

// A typed file name is shown with every key parameter's value masked, also one after a second
// "?" (the first query's value runs on over it) or in a folder's name that holds a "?".
TEST(TypedKey, AFileNameShownBackShowsNoKey) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"/d/a.db?key=SEKRIT", "/d/a.db?key=*****"},
        {"/d/a.db?mode=ro&HexKey=5345&cache=shared", "/d/a.db?mode=ro&HexKey=*****&cache=shared"},
        {"file:/d/a.db?textkey=SEKRIT#x", "file:/d/a.db?textkey=*****"},
        {"/d/a.db?mode=ro?key=SEKRIT", "/d/a.db?mode=ro?key=*****"},
        {"/d/q?x/a.db?key=SEKRIT&mode=ro", "/d/q?x/a.db?key=*****&mode=ro"},
        {"/d/a.db?key=SEK?key=RIT", "/d/a.db?key=*****"},
        {"/d/a.db?mode=ro", "/d/a.db?mode=ro"},
        {"/d/why?.db", "/d/why?.db"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CipherKeys::maskFileNameKeys(QString::fromUtf8(c.typed)).toStdString(), c.shown) << c.typed;
}

// The engine cannot use a key given as textkey= in a file name: it created the file, answered
// "out of memory" and left it empty. Refused with a message before any file is made; a name
// whose key the engine takes from key= or hexkey= works as before.
TEST(TypedKey, AKeyGivenAsTextkeyInAFileNameIsRefusedAndLeavesNoFile) {
    const struct {
        const char* sql;  // @path: the copy's path
        bool works;       // else refused with a message that names textkey=
    } cases[] = {
        {"VACUUM INTO 'file:@path?textkey=SEKRIT';", false},
        {"ATTACH 'file:' || '@path' || '?textkey=SEKRIT' AS c;", false},
        {"VACUUM INTO 'file:' || '@path' || '?textkey=SEKRIT';", false},
        {"VACUUM INTO 'file:@path?hexkey=&textkey=SEKRIT';", false},
        {"ATTACH 'file:@path?mode=rwc&textkey=SEKRIT' AS c;", false},
        {"VACUUM INTO 'file:@path?key=SEKRIT';", true},
        {"VACUUM INTO 'file:@path?textkey=SEKRIT&key=SEKRIT';", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        TestSupport::TempDir dir;
        const QString copy = dir.file(QStringLiteral("copy.db"));
        SQLite3Database db;  // in memory, and makes the files it attaches
        ASSERT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute(QStringLiteral("CREATE TABLE t(a); INSERT INTO t VALUES (1);"));
        const QString sql = QString::fromLatin1(c.sql).replace(QLatin1String("@path"), copy);
        db.SQLExecute(sql);
        EXPECT_EQ(db.Error(), !c.works) << db.ErrorMessage().toStdString();
        // Run for its rows, the same.
        if (!c.works && sql.startsWith(QLatin1String("VACUUM"))) {
            EXPECT_EQ(db.SQLSelect(sql), nullptr);
            EXPECT_EQ(db.ErrorMessage(), CipherKeys::textKeyRefusal());
        }
        if (c.works) {
            EXPECT_TRUE(QFile::exists(copy));
            continue;
        }
        EXPECT_EQ(db.ErrorMessage(), CipherKeys::textKeyRefusal());
        EXPECT_FALSE(QFile::exists(copy));
    }
    // So is such a name for the file the connection opens.
    TestSupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("new.db"));
    SQLite3Database db(QStringLiteral("file:%1?textkey=SEKRIT").arg(path));
    EXPECT_FALSE(db.CreateDatabaseFile());
    EXPECT_EQ(db.ErrorMessage(), CipherKeys::textKeyRefusal());
    EXPECT_FALSE(QFile::exists(path));
}

// The engine reads a file name as a URI only when it begins with "file:" in lower case, and a
// key only from a parameter named in lower case: a key spelt otherwise it wrote into the name
// of a plain file it made ("FILE:m30.db?KEY=SEKRIT-M30"), or left out of a plain file. Refused
// with a message, and no file is made; the spellings it reads work as before.
TEST(TypedKey, AKeyTheEngineWouldNotReadIsRefusedAndLeavesNoFile) {
    const struct {
        const char* sql;  // names relative to a folder of its own
        const char* made = nullptr;  // the file the statement makes; none when refused, saying why
    } cases[] = {
        {"ATTACH 'FILE:m30.db?KEY=SEKRIT-M30' AS m;"},
        {"ATTACH 'File:m30.db?key=SEKRIT' AS m;"},
        {"ATTACH 'FILE:m30.db?textkey=SEKRIT' AS m;"},
        {"ATTACH 'fILE:m30.db?mode=rwc&HexKey=00112233' AS m;"},
        {"ATTACH 'm30.db?key=SEKRIT' AS m;"},
        {"ATTACH 'm30.db?Textkey=SEKRIT' AS m;"},
        {"ATTACH 'file:m30.db?KEY=SEKRIT' AS m;"},
        {"ATTACH 'file:m30.db?Hexkey=00112233' AS m;"},
        {"ATTACH 'file:m30.db%3Fkey=SEKRIT' AS m;"},
        {"ATTACH 'file:m30.db?%4Bey=SEKRIT' AS m;"},
        {"VACUUM INTO 'FILE:m30.db?KEY=SEKRIT';"},
        {"VACUUM INTO 'm30.db?key=SEKRIT';"},
        {"ATTACH 'FILE:m30.db' || '?KEY=SEKRIT' AS m;"},
        {"ATTACH 'file:m30.db?' || 'KEY=SEKRIT' AS m;"},
        {"ATTACH 'file:m30.db?key=SEKRIT' AS m;", "m30.db"},
        {"ATTACH 'file:m30.db?hexkey=00112233' AS m;", "m30.db"},
        {"ATTACH 'm30.db' AS m;", "m30.db"},
        {"ATTACH 'monkey=1.db' AS m;", "monkey=1.db"},
    };
    const QString before = QDir::currentPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        TestSupport::TempDir dir;
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        {
            SQLite3Database db;
            ASSERT_TRUE(db.CreateDatabaseFile());
            db.SQLExecute(QStringLiteral("CREATE TABLE t(a);"));
            db.SQLExecute(QString::fromLatin1(c.sql));
            EXPECT_EQ(db.Error(), c.made == nullptr) << db.ErrorMessage().toStdString();
            if (!c.made) {
                EXPECT_EQ(db.ErrorMessage(), CipherKeys::unreadKeyRefusal());
            }
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  c.made ? QStringList{QString::fromLatin1(c.made)} : QStringList());
        ASSERT_TRUE(QDir::setCurrent(before));
    }
    // So is such a name for the file the connection opens, or attaches itself.
    TestSupport::TempDir dir;
    const QString named = QStringLiteral("FILE:%1?KEY=SEKRIT").arg(dir.file(QStringLiteral("new.db")));
    SQLite3Database opened(named);
    EXPECT_FALSE(opened.CreateDatabaseFile());
    EXPECT_EQ(opened.ErrorMessage(), CipherKeys::unreadKeyRefusal());
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    EXPECT_FALSE(db.AttachDatabase(dir.file(QStringLiteral("new.db?key=SEKRIT")), QStringLiteral("m")));
    EXPECT_EQ(db.ErrorMessage(), CipherKeys::unreadKeyRefusal());
    EXPECT_FALSE(db.AttachDatabase(dir.file(QStringLiteral("new.db?key=SEKRIT")), QStringLiteral("m"),
                                   DatabaseKey{QStringLiteral("k"), false, {}}));
    EXPECT_EQ(db.ErrorMessage(), CipherKeys::unreadKeyRefusal());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// The engine names a key pragma and the file of an ATTACH however they are spelt: the trace
// says which statements brought a key, and the connection counts them.
TEST(TypedKey, TheTraceSaysWhichStatementsBroughtAKeyWhateverTheirSpelling) {
    const struct {
        const char* sql;  // @path: another file's path
        bool keyed;
    } cases[] = {
        {"PRAGMA main.'key' = 'SEKRIT';", true},
        {"PRAGMA [hexkey] = '0011223344';", true},
        {"ATTACH 'file:@path' || char(63) || 'key=SEKRIT' AS c;", true},
        {"ATTACH printf('file:@path%ckey=%s', 63, 'SEKRIT') AS c;", true},
        {"ATTACH '@path' AS c KEY 'SEKRIT';", true},
        {"PRAGMA 'key';", false},
        {"ATTACH '@path' AS c;", false},
        {"SELECT 'key', 'PRAGMA key = 1';", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        TestSupport::TempDir dir;
        SQLite3Database db(dir.file(QStringLiteral("main.db")));
        ASSERT_TRUE(db.CreateDatabaseFile());
        QList<bool> traced;
        db.Trace = [&](const QString&) { traced << db.TracedStatementBringsKey(); };
        db.SetTraceEnabled(true);
        const long long before = db.KeyedStatements();
        db.SQLExecute(QString::fromLatin1(c.sql).replace(QLatin1String("@path"), dir.file(QStringLiteral("o.db"))));
        EXPECT_EQ(traced, QList<bool>{c.keyed}) << db.ErrorMessage().toStdString();
        EXPECT_EQ(db.KeyedStatements() - before, c.keyed ? 1 : 0);
        EXPECT_FALSE(db.TracedStatementBringsKey());
    }
}
