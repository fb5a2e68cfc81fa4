// The scripts folder by name: which names are refused, where a name's file lies, reading a
// script, and writing one only inside the folder.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <QDir>
#include <QFile>

#include "app/menus/AppMenuBar.h"
#include "app/prefs/ScriptFolder.h"
#include "tests/support/PrefTestSupport.h"

// Pins the rule that a script is reached only by a plain name and lives as a .lua file directly in
// the scripts folder. The first test puts names through IsValidName alone. The other ScriptFolder
// tests start from a FreshHome and Pref::Init, since the folder is asked for only after that, then
// write, load, list and delete by name and look at the disk directly through QDir and QFile. A
// small test of menu captions sits among them.
TEST(ScriptFolder, NamesThatCouldLeaveTheFolderOrHideAreRefused) {
    const struct {
        QString name;
        bool valid;
    } cases[] = {
        {"Hello World", true}, {"a.b", true},       {"Zähler", true},    {"", false},
        {".hidden", false},    {".", false},        {"..", false},       {"../up", false},
        {"a/b", false},        {"/tmp/x", false},   {"a\\b", false},     {"x..y", false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptFolder::IsValidName(c.name), c.valid) << c.name.toStdString();
}

TEST(ScriptFolder, ScriptsAreReadAndWrittenByNameInsideTheFolderOnly) {
    FreshHome home;
    ASSERT_TRUE(Pref::Init());
    const QString folder = ScriptFolder::Path();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(ScriptFolder::FilePath("mine"), QDir(folder).filePath("mine.lua"));
    EXPECT_TRUE(ScriptFolder::FilePath("../mine").isEmpty());

    ASSERT_TRUE(ScriptFolder::Write("mine", "print('ü')"));
    EXPECT_TRUE(ScriptFolder::Exists("mine"));
    EXPECT_EQ(ScriptFolder::Load("mine"), QString::fromUtf8("print('ü')"));
    EXPECT_FALSE(ScriptFolder::Exists("yours"));
    EXPECT_EQ(ScriptFolder::Load("yours"), "");

    QFile bom(QDir(folder).filePath("bom.lua"));
    ASSERT_TRUE(bom.open(QIODevice::WriteOnly));
    // The mark is written as raw bytes through QFile, so that it is Load alone that has to take it
    // off.
    bom.write("\xEF\xBB\xBFprint(1)");
    bom.close();
    EXPECT_EQ(ScriptFolder::Load("bom"), "print(1)") << "a byte-order mark is no part of the script";

    // A name that reaches into a subfolder is refused.
    ASSERT_TRUE(QDir(folder).mkdir("sub"));
    // The subfolder exists by now, so the refusal comes from the name and not from a missing
    // directory.
    EXPECT_FALSE(ScriptFolder::Write("sub/inner", "x"));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("sub/inner.lua")));
}

TEST(MenuCaptions, ACaptionReadsBackToItsText) {
    for (const QString& text : {QString("plain"), QString("a&b"), QString("&&"), QString("x & y &")})
        EXPECT_EQ(TextOfCaption(CaptionOf(text)), text) << text.toStdString();
    EXPECT_EQ(TextOfCaption("&File"), "File");
    EXPECT_EQ(TextOfCaption("E&xit"), "Exit");
}

TEST(ScriptFolder, AScriptListedFromAnUpperCaseEndingIsThatFileAndDeleteStaysInside) {
    FreshHome home;
    ASSERT_TRUE(Pref::Init());
    const QString folder = ScriptFolder::Path();
    QFile upper(QDir(folder).filePath("Loud.LUA"));
    ASSERT_TRUE(upper.open(QIODevice::WriteOnly));
    upper.write("print('loud')");
    upper.close();
    EXPECT_TRUE(ScriptFolder::Names().contains("Loud"));
    EXPECT_EQ(ScriptFolder::Load("Loud"), "print('loud')");
    // The write has to land in Loud.LUA, the file the name was listed from. The check for Loud.lua
    // below would find a second script of the same name, on a file system that tells upper from
    // lower case.
    ASSERT_TRUE(ScriptFolder::Write("Loud", "print('changed')"));
    EXPECT_EQ(ScriptFolder::Load("Loud"), "print('changed')");
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("Loud.lua")));

    QFile outside(QDir(folder).filePath("../outside.lua"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    for (const QString& name : {QString("../outside"), QString(".x"), QString("a/b"), QString("missing")})
        EXPECT_FALSE(ScriptFolder::Delete(name)) << name.toStdString();
    EXPECT_TRUE(QFile::exists(outside.fileName()));
    EXPECT_TRUE(ScriptFolder::Delete("Loud"));
    EXPECT_FALSE(ScriptFolder::Exists("Loud"));
}

// A write the file system refuses halfway (here: over the process's file size limit) keeps
// the old script whole and leaves no temporary file beside it.
TEST(ScriptFolder, AFailedWriteKeepsTheOldScript) {
    FreshHome home;
    ASSERT_TRUE(Pref::Init());
    const QString folder = ScriptFolder::Path();
    ASSERT_TRUE(ScriptFolder::Write("kept", "print('old')"));

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write past the limit
    // come back as an ordinary error.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = ScriptFolder::Write("kept", QString(64 * 1024, u'x'));
    // Put back before any expectation runs, because the limit holds for the whole process and
    // would also stop other files from growing.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_FALSE(written);
    EXPECT_EQ(ScriptFolder::Load("kept"), "print('old')");
    EXPECT_EQ(QDir(folder).entryList({"kept*", ".kept*"}, QDir::Files | QDir::Hidden), QStringList{"kept.lua"});
}
