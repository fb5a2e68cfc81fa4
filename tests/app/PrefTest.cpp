// The preferences file: first start, later starts, settings, and the fatal-error path.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <map>

#include "app/prefs/ExampleScripts.h"
#include "app/prefs/Pref.h"
#include "platform/db/SQLite3Database.h"
#include "platform/lua/LuaCompile.h"
#include "tests/support/PrefTestSupport.h"

namespace {

// Rows of a query on a file, read with a connection of its own; each row's columns joined
// by "|".
QStringList rowsOf(const QString& file, const QString& sql) {
    // The connection belongs to this function and ends with it, so the rows come from the file and
    // not from anything Pref holds in memory.
    SQLite3Database db(file);
    EXPECT_TRUE(db.Connect()) << db.ErrorMessage().toStdString();
    auto rs = db.SQLSelect(sql);
    EXPECT_TRUE(rs) << db.ErrorMessage().toStdString();
    QStringList rows;
    // A failed query gives a null result, which EXPECT_TRUE only records. The test of rs before
    // each use then ends the loop, and the caller gets an empty list.
    for (; rs && !rs->AfterLastRow(); rs->MoveNext()) {
        QStringList columns;
        // Columns are counted from 1, so the last one is FieldCount() itself.
        for (int c = 1; c <= rs->FieldCount(); ++c) columns << rs->IdxField(c).StringValue();
        rows << columns.join(u'|');
    }
    return rows;
}

// Every file below a folder with the hash of its bytes and its modification time.
std::map<QString, QString> snapshot(const QString& folder) {
    std::map<QString, QString> files;
    // Folders and hidden entries are listed too, so a folder that is created, or whose entries
    // change, shows up in a comparison as well.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QByteArray hash;
        // A folder cannot be opened for reading like a file. Its hash stays empty and only its
        // modification time tells two snapshots apart.
        if (f.open(QIODevice::ReadOnly)) hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        files[path] = QString::fromLatin1(hash) + u' ' +
                      QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
    }
    return files;
}

// A file that is missing or unreadable gives the same empty array as an empty file. A test that
// expects empty contents must therefore show in another way that the file exists.
QByteArray contentsOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(Pref, FirstStartInAnEmptyHomeCreatesTheFileTablesRowsFoldersAndScripts) {
    FreshHome home;
    ASSERT_TRUE(Pref::Init());
    EXPECT_TRUE(Pref::IsOpen());
    EXPECT_TRUE(home.fatal.empty());
    EXPECT_TRUE(home.messages.isEmpty());
    Pref::Close();

    // The sqlite% filter drops what SQLite adds by itself: the sequence table behind AUTOINCREMENT
    // and the automatic indexes behind UNIQUE. Sorting by rowid lists the tables in the order they
    // were created.
    EXPECT_EQ(rowsOf(home.prefFile(), "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite%' ORDER BY rowid;"),
              QStringList({
                  "table|Preferences|CREATE TABLE Preferences (key TEXT UNIQUE, value TEXT)",
                  "table|Favorites|CREATE TABLE Favorites (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, path TEXT "
                  "UNIQUE COLLATE NOCASE, type INTEGER DEFAULT 0, laststamp REAL)",
                  "table|FavoritesServer|CREATE TABLE FavoritesServer (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
                  "host TEXT, port TEXT, username TEXT, password TEXT, encryption TEXT, timeout TEXT, type INTEGER, "
                  "sslCertificate TEXT, laststamp REAL)",
              }));
    // The table has no integer key of its own, so the hidden rowid gives the order of insertion,
    // and the expected list fixes that order along with the values.
    EXPECT_EQ(rowsOf(home.prefFile(), "SELECT key, value FROM Preferences ORDER BY rowid;"),
              QStringList({"PREF_VERSION|17", "SHOW_STARTUP_WIZARD|1", "SHOW_FULLPATH|0", "ENABLE_INLINE_EDIT|1",
                           "PATH_SQLITE_EXTENSIONS|" + home.extensions(), "PATH_LUA_SCRIPTS|" + home.scripts()}));
    EXPECT_TRUE(rowsOf(home.prefFile(), "SELECT * FROM Favorites;").isEmpty());
    EXPECT_TRUE(rowsOf(home.prefFile(), "SELECT * FROM FavoritesServer;").isEmpty());

    // Mode 0600: the owner reads and writes, group and others nothing.
    const auto ownerGroupOther = QFileDevice::Permissions::fromInt(0x7077);
    // Qt may also report the rights of the current user in the 0x0700 bits. The mask 0x7077 leaves
    // those out, so only the owner, group and other digits are compared, and an execute bit among
    // them would fail the test too.
    EXPECT_EQ(QFileInfo(home.prefFile()).permissions() & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(QFileInfo(home.extensions()).isDir());
    EXPECT_EQ(QDir(home.scripts()).entryList(QDir::Files, QDir::Name),
              QStringList({"Count Records.lua", "Hello World.lua", "Lua Version.lua"}));
    // The text of each example is turned into UTF-8 before comparing, so the installed file has to
    // match byte for byte, line ends included.
    for (const auto& s : ExampleScripts::all())
        EXPECT_EQ(contentsOf(home.scripts() + "/" + s.resource), ExampleScripts::text(s.resource).toUtf8());
    // Nothing else is left beside the file (no temporary file of the creation).
    EXPECT_EQ(QDir(home.folder()).entryList(QDir::Files | QDir::Hidden), QStringList({"Tabloria4.pref"}));
}

TEST(Pref, ASecondStartCreatesAndWritesNothing) {
    FreshHome home;
    ASSERT_TRUE(Pref::Init());
    // The default is 1. Storing 0 makes a second start that writes the defaults again visible,
    // both in Get and in the snapshot.
    Pref::Set("SHOW_STARTUP_WIZARD", false);
    Pref::Close();
    // The script is removed before the snapshot is taken, so a start that installs it again would
    // add an entry and change the time of its folder.
    ASSERT_TRUE(QFile::remove(home.scripts() + "/Hello World.lua"));
    // Taken after Close, so that nothing the first session still had to write can fall between the
    // two snapshots.
    const auto before = snapshot(home.home());

    ASSERT_TRUE(Pref::Init());
    EXPECT_EQ(Pref::Get("SHOW_STARTUP_WIZARD").toString(), "0");
    Pref::Close();
    // The modification times are part of the comparison. Rewriting a file with the very same bytes
    // would therefore still be noticed.
    EXPECT_EQ(snapshot(home.home()), before);
    EXPECT_FALSE(QFileInfo::exists(home.scripts() + "/Hello World.lua"));
}

// New preferences made over a scripts folder the user has worked in: the examples the user
// changed stay theirs, the ones they deleted come back.
void changeScript(const QString& path, const QByteArray& text) {
    // A failing ASSERT leaves only this helper, and the calling test goes on. The QFile closes
    // when the helper returns, which flushes the text before the caller starts Pref again.
    QFile changed(path);
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write(text);
}

TEST(Pref, ADeletedFileIsMadeAgainWithItsDefaultsAndTheUsersScriptsStay) {
    FreshHome home;
    ASSERT_TRUE(Pref::Init());
    // A value other than the default is needed here: the 0 read after the second Init then proves
    // that the row was made anew and not carried over.
    Pref::Set("SHOW_FULLPATH", true);
    Pref::Close();
    ASSERT_TRUE(QFile::remove(home.prefFile()));
    // One example is edited, one is deleted and the third is left alone, which covers the three
    // states an example can be in when the preferences are made again.
    changeScript(home.scripts() + "/Lua Version.lua", "-- mine\n");
    ASSERT_TRUE(QFile::remove(home.scripts() + "/Hello World.lua"));

    ASSERT_TRUE(Pref::Init());
    EXPECT_EQ(Pref::Get("SHOW_FULLPATH").toString(), "0");
    EXPECT_EQ(contentsOf(home.scripts() + "/Lua Version.lua"), "-- mine\n");
    EXPECT_EQ(contentsOf(home.scripts() + "/Hello World.lua"), ExampleScripts::text("Hello World.lua").toUtf8());
    EXPECT_EQ(contentsOf(home.scripts() + "/Count Records.lua"), ExampleScripts::text("Count Records.lua").toUtf8());
}

// An array keeps its full length for sizeof. A QByteArray built from a plain pointer would stop at
// the NUL in the middle, and the bytes after it would never be tested. The caller subtracts 1 for
// the terminator.
const char kHostileScript[] = "-- \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \0 end\n";

TEST(Pref, PreferencesRebuiltAfterDamageKeepTheUsersEditedScripts) {
    const struct {
        const char* name;
        const char* script;   // the example the user edited
        QByteArray text;      // what they wrote (a NUL and Arabic text among it)
    } cases[] = {
        {"plain edit", "Count Records", "print('my count')\n"},
        {"hostile bytes", "Hello World", QByteArray(kHostileScript, sizeof kHostileScript - 1)},
        {"emptied", "Lua Version", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a home of its own, so the message count and the script count below start
        // from nothing.
        FreshHome home;
        ASSERT_TRUE(Pref::Init());
        Pref::Close();
        const QString script = home.scripts() + "/" + c.script + ".lua";
        changeScript(script, c.text);
        QFile junk(home.prefFile());
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file has to hold something: an empty one is treated as missing and gives no message,
        // while these 4096 bytes are read as a damaged database.
        junk.write(QByteArray(4096, 'x'));
        junk.close();

        ASSERT_TRUE(Pref::Init());
        EXPECT_EQ(home.messages.size(), 1);  // moved aside, and said so
        EXPECT_EQ(contentsOf(script), c.text);
        // Three files mean that no example is missing and none was written beside the edited one.
        // For the emptied script this also shows that the empty contents come from a real file.
        EXPECT_EQ(QDir(home.scripts()).entryList(QDir::Files).size(), 3);
    }
}

TEST(Pref, AnEmptyFileIsMadeLikeAMissingOne) {
    FreshHome home;
    // Opening a QFile for writing creates the file but not the folders above it.
    ASSERT_TRUE(QDir().mkpath(home.folder()));
    QFile empty(home.prefFile());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Guards the starting point: with any bytes in the file, the test would run the path for
    // damaged files instead.
    ASSERT_EQ(QFileInfo(home.prefFile()).size(), 0);

    ASSERT_TRUE(Pref::Init());
    EXPECT_TRUE(home.fatal.empty());
    EXPECT_TRUE(home.messages.isEmpty());
    EXPECT_EQ(Pref::Get("SHOW_STARTUP_WIZARD").toString(), "1");
    Pref::Set("SHOW_FULLPATH", true);  // the tables are there to take it
    EXPECT_TRUE(home.messages.isEmpty());
    Pref::Close();
    EXPECT_EQ(rowsOf(home.prefFile(), "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%';"),
              QStringList({"Preferences", "Favorites", "FavoritesServer"}));
    const auto ownerGroupOther = QFileDevice::Permissions::fromInt(0x7077);
    EXPECT_EQ(QFileInfo(home.prefFile()).permissions() & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(QFileInfo(home.extensions()).isDir());
    EXPECT_EQ(QDir(home.scripts()).entryList(QDir::Files, QDir::Name),
              QStringList({"Count Records.lua", "Hello World.lua", "Lua Version.lua"}));
    EXPECT_EQ(QDir(home.folder()).entryList(QDir::Files | QDir::Hidden), QStringList({"Tabloria4.pref"}));
}

TEST(Pref, GetAndSetKeepOneRowPerKey) {
    FreshHome home;
    ASSERT_TRUE(Pref::Init());
    // A new file has no row for this key, and a missing row reads as empty text and as false.
    EXPECT_EQ(Pref::Get("DISABLE_SQL_SYNTAX").toString(), "");
    EXPECT_FALSE(Pref::Get("DISABLE_SQL_SYNTAX").toBool());
    EXPECT_TRUE(Pref::Get("SHOW_STARTUP_WIZARD").toBool());
    EXPECT_EQ(Pref::Get("PREF_VERSION").toInt(), 17);
    EXPECT_EQ(Pref::Get("NO_SUCH_KEY").toString(), "");

    // The stored text is fixed for each type. A bool has to become 1 or 0, although QVariant's own
    // text for it is true or false, and a quote has to arrive as plain data.
    const struct {
        QVariant value;
        QString stored;
    } cases[] = {
        {1, "1"}, {0, "0"}, {true, "1"}, {false, "0"}, {2.5, "2.5"}, {QString("/home/o'brien/x"), "/home/o'brien/x"},
        {QString("a'); DROP TABLE Preferences; --"), "a'); DROP TABLE Preferences; --"},
    };
    // All seven values go to the same key, each over the one before, so the count after the loop
    // is 1 only if Set replaces the row.
    for (const auto& c : cases) {
        Pref::Set("DISABLE_SQL_SYNTAX", c.value);
        EXPECT_EQ(Pref::Get("DISABLE_SQL_SYNTAX").toString(), c.stored);
    }
    Pref::Close();
    EXPECT_EQ(rowsOf(home.prefFile(), "SELECT count(*) FROM Preferences WHERE key='DISABLE_SQL_SYNTAX';"),
              QStringList({"1"}));
    EXPECT_TRUE(home.messages.isEmpty());
}

TEST(Pref, AKeyWithAQuoteIsAPlainKey) {
    FreshHome home;
    ASSERT_TRUE(Pref::Init());
    Pref::Set("IT'S", "value");
    EXPECT_EQ(Pref::Get("IT'S").toString(), "value");
    // If the key were pasted into the SQL text, this condition would be true for every row and Get
    // would return some stored value. Empty text shows that it is compared as a key.
    EXPECT_EQ(Pref::Get("' OR '1'='1").toString(), "");
}

TEST(Pref, AFailingSetShowsTheMessageAndKeepsTheValue) {
    FreshHome home;
    ASSERT_TRUE(Pref::Init());
    {
        // The second connection lives only in this block, so it is closed again before Set writes.
        SQLite3Database other(home.prefFile());
        ASSERT_TRUE(other.Connect());
        other.SQLExecute("CREATE TRIGGER refuse BEFORE INSERT ON Preferences BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        ASSERT_FALSE(other.Error());
    }
    // The row exists already, yet the insert trigger fires, so Set writes with an INSERT for known
    // keys too. ABORT undoes the whole statement, which is why the default 0 is still there
    // afterwards.
    Pref::Set("SHOW_FULLPATH", "1");
    EXPECT_EQ(home.messages, QStringList({"refused"}));
    EXPECT_EQ(Pref::Get("SHOW_FULLPATH").toString(), "0");
}

TEST(Pref, AHomeWhosePathHoldsAQuoteGetsBothPathRows) {
    // The folder name ends up in both path rows that Init writes, and its quote would end a string
    // literal in SQL built by joining text.
    FreshHome home("o'brien");
    ASSERT_TRUE(Pref::Init());
    EXPECT_EQ(Pref::Get("PATH_LUA_SCRIPTS").toString(), home.scripts());
    EXPECT_EQ(Pref::Get("PATH_SQLITE_EXTENSIONS").toString(), home.extensions());
    EXPECT_TRUE(home.scripts().contains("o'brien"));
    EXPECT_EQ(QDir(home.scripts()).entryList(QDir::Files).size(), 3);
}

// (The other damaged files, and a busy one that is left alone: UserFilesTest.cpp.)
TEST(Pref, AFileThatIsNoDatabaseIsMovedAsideAndTheStartGoesOn) {
    FreshHome home;
    QDir().mkpath(home.folder());
    QFile junk(home.prefFile());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();

    EXPECT_TRUE(Pref::Init());
    EXPECT_TRUE(Pref::IsOpen());
    EXPECT_TRUE(home.fatal.empty());
    EXPECT_EQ(Pref::Get("SHOW_FULLPATH").toString(), "0");
    // Exactly one message is required: the user hears of the damage once, and making the new file
    // adds nothing to it.
    ASSERT_EQ(home.messages.size(), 1);
    EXPECT_TRUE(home.messages[0].contains("file is not a database")) << home.messages[0].toStdString();
    // The damaged file is kept under a new name in the same folder, so its contents are not lost.
    EXPECT_EQ(QDir(home.folder()).entryList({"Tabloria4.pref.damaged-*"}, QDir::Files).size(), 1);
}

TEST(Pref, NoPerUserFolderEndsInTheFatalError) {
    FreshHome home;
    home.makeHomeUnusable();

    // Without a usable home there is no path, and Init takes the empty path as its reason to stop.
    EXPECT_EQ(Pref::GetPreferenceFile(), "");
    EXPECT_FALSE(Pref::Init());
    // The report lands in the list kept by FreshHome and Init returns false, so the test process
    // lives on to check it.
    ASSERT_EQ(home.fatal.size(), 1u);
    EXPECT_EQ(home.fatal[0].first, "GetPreferenceFile is nil in Pref.Init");
    EXPECT_EQ(home.fatal[0].second, "");
}

TEST(Pref, CloseTwiceOrWithoutInitDoesNothing) {
    FreshHome home;
    Pref::Close();
    EXPECT_FALSE(Pref::IsOpen());
    // The home has no preferences file yet, and Get answers with empty text instead of opening
    // one.
    EXPECT_EQ(Pref::Get("SHOW_FULLPATH").toString(), "");
    Pref::Set("SHOW_FULLPATH", "1");   // closed: nothing happens
    ASSERT_TRUE(Pref::Init());
    Pref::Close();
    Pref::Close();
    EXPECT_FALSE(Pref::IsOpen());
    // This answer does not depend on an open file.
    EXPECT_EQ(Pref::AppStoreEditionString(), "0");
}

TEST(Pref, ExampleScriptsCompileAsLua) {
    // The fixed count also keeps the loop from passing with nothing to check.
    ASSERT_EQ(ExampleScripts::all().size(), 3);
    for (const auto& s : ExampleScripts::all()) {
        const QString text = ExampleScripts::text(s.resource);
        ASSERT_FALSE(text.isEmpty()) << s.resource.toStdString();
        EXPECT_EQ(Lua::compileError(text.toUtf8(), s.name), "") << s.resource.toStdString();
        // The script engine receives its line ends as CR.
        QString cr = text;
        // Lua ends a line at CR as well as at LF. That matters for line comments, which would
        // otherwise swallow the rest of the script.
        cr.replace("\n", "\r");
        EXPECT_EQ(Lua::compileError(cr.toUtf8(), s.name), "") << s.resource.toStdString();
    }
}
