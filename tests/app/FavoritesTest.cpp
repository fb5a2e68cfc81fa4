// Favourites of database files and servers in the preferences file.

#include <gtest/gtest.h>

#include <QFile>

#include "app/prefs/Pref.h"
#include "app/prefs/PrefConnection.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/PrefTestSupport.h"

namespace {

// Each test starts with a fresh home folder and opened preferences, so row counts and ids never
// carry over from another test.
class Favorites : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Pref::Init()); }

    // A database file in the test's home.
    QString touch(const QString& name) {
        // The file is empty but must exist, because reading the favourites drops entries whose
        // file is missing. It is closed when f leaves scope.
        const QString path = mHome.home() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

    struct Files {
        QStringList names, paths, ids;
    };
    // Reading is not free of effects: entries that name no existing file are deleted from the
    // table. Tests that count stored rows therefore call rowsIn before files().
    Files files() {
        Files f;
        Pref::GetFavoritesDatabases(f.names, f.paths, f.ids);
        return f;
    }
    struct Servers {
        QStringList labels, descriptions, ids;
    };
    Servers servers() {
        Servers s;
        Pref::GetFavoritesServer(s.labels, s.descriptions, s.ids);
        return s;
    }
    // Counts through a second connection, which sees only committed rows and does not trigger the
    // sweep that files() does. The table name is put into the SQL text as it is, so pass plain
    // literals. A failed query gives -1, which no real count can equal.
    int rowsIn(const char* table) {
        SQLite3Database db(mHome.prefFile());
        db.Connect();
        auto rs = db.SQLSelect(QStringLiteral("SELECT count(*) FROM %1;").arg(table));
        return rs ? int(rs->IdxField(1).IntegerValue()) : -1;
    }

    FreshHome mHome;
};

}  // namespace

TEST_F(Favorites, FilesAreListedNewestFirstAndSavedOnceByPathIgnoringCase) {
    const QString a = touch("a.db"), b = touch("B.db");
    Pref::AddDatabaseToFavorites("a.db", a);
    Pref::AddDatabaseToFavorites("B.db", b);
    EXPECT_EQ(files().names, QStringList({"B.db", "a.db"}));
    EXPECT_EQ(files().paths, QStringList({b, a}));

    // Saving a again moves it to the top with its new name; b.db spelled otherwise is B.db.
    Pref::AddDatabaseToFavorites("renamed", a);
    EXPECT_EQ(files().names, QStringList({"renamed", "B.db"}));
    // The path differs from B.db's only in case, so that row is updated and the count stays at 2.
    // It now holds the lower-case spelling, which names nothing on a case-sensitive file system,
    // so the next read leaves only "renamed".
    Pref::AddDatabaseToFavorites("b lower", mHome.home() + "/b.db");
    EXPECT_EQ(rowsIn("Favorites"), 2);
    EXPECT_EQ(files().ids.size(), 1);   // the lower-case path names no file: dropped
}

TEST_F(Favorites, AFavoriteWhoseFileIsGoneIsDroppedWhenRead) {
    const QString a = touch("a.db"), gone = touch("gone.db");
    Pref::AddDatabaseToFavorites("a.db", a);
    Pref::AddDatabaseToFavorites("gone.db", gone);
    // A relative path is accepted when saved but names no file when read, so it is swept together
    // with the deleted one.
    Pref::AddDatabaseToFavorites("not a path", "relative/x.db");
    ASSERT_TRUE(QFile::remove(gone));
    const auto f = files();
    EXPECT_EQ(f.names, QStringList({"a.db"}));
    EXPECT_EQ(rowsIn("Favorites"), 1);
}

// Regression: each stale favourite was deleted in a transaction of its own, a disk wait
// apiece (200,000 of them kept the first window away for two minutes). The file's change
// counter (header bytes 24-27), which every committed write transaction advances, tells how
// many transactions the sweep made.
TEST_F(Favorites, StaleFavoritesAreSweptInOneTransaction) {
    // The counter is stored with its highest byte first: bytes 0, 0, 1, 2 give 1 * 256 + 2 = 258.
    // The quint8 casts keep bytes above 127 from turning negative before the shift. A file that
    // can't be opened or is too short gives -1, which the check on before catches.
    const auto changeCounter = [&] {
        QFile f(mHome.prefFile());
        if (!f.open(QIODevice::ReadOnly)) return -1LL;
        const QByteArray header = f.read(28);
        if (header.size() < 28) return -1LL;
        return (qint64(quint8(header[24])) << 24) | (qint64(quint8(header[25])) << 16) |
               (qint64(quint8(header[26])) << 8) | qint64(quint8(header[27]));
    };
    const QString kept = touch("kept.db");
    Pref::AddDatabaseToFavorites("kept.db", kept);
    SQLite3Database* prefs = Pref::detail::connection();
    ASSERT_TRUE(prefs && prefs->BeginTransaction());  // the fixture's own saves, at once
    for (int i = 0; i < 200; ++i)
        Pref::AddDatabaseToFavorites(QStringLiteral("gone%1.db").arg(i), mHome.home() + QStringLiteral("/gone%1.db").arg(i));
    ASSERT_TRUE(prefs->Commit());
    // The 200 paths without a file and the kept one are all still stored, because nothing has read
    // the list yet.
    ASSERT_EQ(rowsIn("Favorites"), 201);
    // Taken after the commit and before the first read, so that the difference below covers the
    // sweep alone.
    const qint64 before = changeCounter();
    ASSERT_GE(before, 0);
    EXPECT_EQ(files().names, QStringList({"kept.db"}));
    EXPECT_EQ(rowsIn("Favorites"), 1);
    EXPECT_EQ(changeCounter() - before, 1);
}

TEST_F(Favorites, ListsAppendWithoutClearing) {
    Pref::AddDatabaseToFavorites("a.db", touch("a.db"));
    Files f;
    // The lists are filled by appending, so a caller that reuses them for a refresh must clear
    // them first or each entry appears twice.
    Pref::GetFavoritesDatabases(f.names, f.paths, f.ids);
    Pref::GetFavoritesDatabases(f.names, f.paths, f.ids);
    EXPECT_EQ(f.names, QStringList({"a.db", "a.db"}));
}

TEST_F(Favorites, RemoveFromFavoritesDeletesOneByIdAndIgnoresOthers) {
    Pref::AddDatabaseToFavorites("a.db", touch("a.db"));
    Pref::AddDatabaseToFavorites("b.db", touch("b.db"));
    Pref::AddServerToFavorites("db", "host|1|u||db|0|30", false, "");
    const QString serverId = servers().ids.value(0);
    // The newest entry comes first, so index 0 is b.db and a.db is left. The second argument picks
    // the table: false for files, true for servers.
    Pref::RemoveFromFavorites(files().ids.value(0), false);
    EXPECT_EQ(files().names, QStringList({"a.db"}));
    Pref::RemoveFromFavorites("999", false);
    // An id that is SQL text must match no row; were it pasted into the statement as a condition,
    // it would delete every favourite.
    Pref::RemoveFromFavorites("1 OR 1=1", false);
    EXPECT_EQ(files().names, QStringList({"a.db"}));
    Pref::RemoveFromFavorites(serverId, true);
    EXPECT_TRUE(servers().ids.isEmpty());
}

TEST_F(Favorites, ServersAreKeyedByHostAndDatabaseAndKeepNoPassword) {
    Pref::AddServerToFavorites("sales", "db.example|4430|ann|c2VjcmV0|sales|1|30", false, "");
    // Same host and database as the line before, so this replaces that row: port, user, encryption
    // and timeout become 5000, bob, 0 and 10. The password field is emptied on saving.
    Pref::AddServerToFavorites("sales", "db.example|5000|bob|c2VjcmV0|sales|0|10", true, "CERT");
    Pref::AddServerToFavorites("o'brien", "db.example|4430|ann||o'brien|0|30", false, "");
    Pref::AddServerToFavorites("o'brien", "db.example|4431|ann||o'brien|0|30", false, "");
    const auto s = servers();
    EXPECT_EQ(s.labels, QStringList({"o'brien on db.example", "sales on db.example"}));
    // The two fields after the timeout come from the other arguments: false is listed as 7 and
    // true as 1, followed by the certificate text. The newest save leads, and the quote in o'brien
    // must survive the SQL.
    EXPECT_EQ(s.descriptions, QStringList({"db.example|4431|ann||o'brien|0|30|7|", "db.example|5000|bob||sales|0|10|1|CERT"}));
    EXPECT_EQ(rowsIn("FavoritesServer"), 2);
}

TEST_F(Favorites, AServerSavedByTheMainWindowListsItsFieldsBack) {
    Pref::AddServerToFavorites("main", "10.0.0.7|4430|admin||main|2|45", false, "");
    const QStringList f = servers().descriptions.value(0).split('|');
    ASSERT_EQ(f.size(), 9);
    EXPECT_EQ(f.mid(0, 7), QStringList({"10.0.0.7", "4430", "admin", "", "main", "2", "45"}));
    EXPECT_EQ(f[7], "7");
    EXPECT_EQ(f[8], "");
    // A short description fills the missing fields with empty texts.
    Pref::AddServerToFavorites("x", "onlyhost", false, "");
    // Only the host was given. The fifth field still holds x because the database name comes from
    // the first argument, not from the description.
    EXPECT_EQ(servers().descriptions.value(0), "onlyhost||||x|||7|");
}

TEST_F(Favorites, AStoredPasswordOfAnOlderFileIsListedAsStored) {
    {
        SQLite3Database db(mHome.prefFile());
        ASSERT_TRUE(db.Connect());
        // Written with plain SQL because AddServerToFavorites would empty the password, and this
        // test needs a row that has one.
        db.SQLExecute("INSERT INTO FavoritesServer (name, host, port, username, password, encryption, timeout, type, "
                      "laststamp) VALUES ('old', 'h', '1', 'u', 'AAAA', '0', '30', 7, 1);");
        ASSERT_FALSE(db.Error());
    }
    EXPECT_EQ(servers().descriptions, QStringList({"h|1|u|AAAA|old|0|30|7|"}));
}

TEST_F(Favorites, ABookmarkFavoriteNamesNoFileHereAndIsDroppedByEitherList) {
    // The row is stored, yet its path text names no file for either list, so the first read by any
    // of the two deletes it. The count is checked before the read to show that saving worked.
    Pref::AddDatabaseToFavoritesSSB(touch("a.db"));
    EXPECT_EQ(rowsIn("Favorites"), 1);
    Files ssb;
    Pref::GetFavoritesDatabasesSSB(ssb.names, ssb.paths, ssb.ids);
    EXPECT_TRUE(ssb.names.isEmpty());
    EXPECT_EQ(rowsIn("Favorites"), 0);

    Pref::AddDatabaseToFavoritesSSB(touch("b.db"));
    EXPECT_TRUE(files().names.isEmpty());
    EXPECT_EQ(rowsIn("Favorites"), 0);
    EXPECT_TRUE(mHome.messages.isEmpty());
}

TEST_F(Favorites, ClosedPreferencesListNothingAndSaveNothing) {
    Pref::Close();
    Pref::AddDatabaseToFavorites("a.db", touch("a.db"));
    Pref::AddServerToFavorites("db", "h|1|u||db|0|30", false, "");
    EXPECT_TRUE(files().names.isEmpty());
    EXPECT_TRUE(servers().labels.isEmpty());
    // Opening again is needed to look at the tables: both must be empty, which shows that the
    // saves were dropped and not held back until the next start.
    ASSERT_TRUE(Pref::Init());
    EXPECT_EQ(rowsIn("Favorites") + rowsIn("FavoritesServer"), 0);
}
