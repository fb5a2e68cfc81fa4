// The per-user folders and the places beside the program.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "app/prefs/Folders.h"
#include "tests/support/PrefTestSupport.h"

TEST(Folders, TheUserFolderIsMadeOnDemandOnceAndThePreferencesFileNever) {
    FreshHome home;
    EXPECT_FALSE(QFileInfo::exists(home.home() + "/.local"));
    // The first call creates the folder and the second must find it and give the same path. The
    // listing afterwards is empty, so asking for the user folder adds nothing inside it.
    EXPECT_EQ(Folders::UserData(), home.folder());
    EXPECT_TRUE(QFileInfo(home.folder()).isDir());
    EXPECT_EQ(Folders::UserData(), home.folder());
    EXPECT_EQ(QDir(home.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // Only the path is given here; the database file itself appears when the preferences are
    // opened.
    EXPECT_EQ(Folders::Preferences(), home.prefFile());
    EXPECT_FALSE(QFileInfo::exists(home.prefFile()));
}

TEST(Folders, ScriptsAndExtensionsAreMadeWithTheUserFolder) {
    FreshHome home;
    EXPECT_EQ(Folders::LuaScripts(), home.scripts());
    EXPECT_TRUE(QFileInfo(home.scripts()).isDir());
    EXPECT_EQ(Folders::SQLiteExtensions(), home.extensions());
    EXPECT_TRUE(QFileInfo(home.extensions()).isDir());
}

TEST(Folders, NothingWhereNoFolderCanBeMade) {
    FreshHome home;
    home.makeHomeUnusable();
    // An empty text is the sign of failure, and it passes on to each path built below the user
    // folder, so callers must test for it before use.
    EXPECT_EQ(Folders::UserData(), "");
    EXPECT_EQ(Folders::Preferences(), "");
    EXPECT_EQ(Folders::SQLiteExtensions(), "");
    EXPECT_EQ(Folders::LuaScripts(), "");
}

TEST(Folders, AFileInPlaceOfTheScriptsFolderGivesNothing) {
    FreshHome home;
    QDir().mkpath(home.folder());
    QFile plain(home.scripts());
    // A plain file under the folder's name blocks mkpath. The failure stays with that one folder:
    // the extensions folder beside it is still made.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(Folders::LuaScripts(), "");
    EXPECT_EQ(Folders::SQLiteExtensions(), home.extensions());
}

TEST(Folders, ThePlacesBesideTheProgramAreNamedNotMade) {
    const QString program = QCoreApplication::applicationDirPath();
    EXPECT_EQ(Folders::Analyzer(), program + "/Data");
    EXPECT_EQ(Folders::Docs(), program + "/Data/Tabloria.pdf");
    EXPECT_EQ(Folders::Help(), program + "/Help");
    EXPECT_FALSE(QFileInfo::exists(Folders::Docs()));
}
