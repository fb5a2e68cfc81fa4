// The user's own files: the script store never follows a link out of the scripts folder,
// everything the program writes under the per-user folder is the user's alone, and a
// damaged preferences file is moved aside instead of stopping the program.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>

#include <functional>

#include "app/prefs/ScriptFolder.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/PrefTestSupport.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestFiles.h"

namespace {

// An unreadable file gives "(missing)" rather than an empty array, so a comparison can tell it
// from a file that is there but empty.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

using TestSupport::writeFile;

// The mode bits as ls shows them in octal (0600, 0700).
int modeOf(const QString& path) {
    struct stat info {};
    // lstat looks at the entry itself and would report a link's own mode, not its target's. The -1
    // on failure matches no expected mode, so a missing file fails the comparison.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits, so an
    // unexpected special bit would show as well.
    return int(info.st_mode & 07777);
}

}  // namespace

// Each kind of link is tried against finding, loading, writing and deleting. What decides is where
// the link finally ends, not that it is a link: "alias" stays inside the folder and is used like a
// plain script.
TEST(ScriptFolder, ALinkOutOfTheFolderIsNeitherRunNorWrittenNorDeleted) {
    FreshHome home;
    ASSERT_TRUE(Pref::Init());
    const QString folder = ScriptFolder::Path();
    // Lies above the scripts folder but still within the test's own root, so a write that did
    // escape would hit only this file.
    const QString outside = home.root() + QStringLiteral("/outside.lua");
    writeFile(outside, "print('from outside')");
    const QString inside = folder + QStringLiteral("/inside.lua");
    writeFile(inside, "print('inside')");

    const struct {
        const char* name;
        QString target;  // what the link in the folder points at
        bool followed;   // the store uses it
    } cases[] = {
        {"linked", outside, false},
        {"relative", QStringLiteral("../../../../../outside.lua"), false},
        {"dangling", home.root() + QStringLiteral("/nothing-yet.lua"), false},
        {"chain", folder + QStringLiteral("/linked.lua"), false},  // a link to the link above
        {"alias", inside, true},                                   // a link that stays inside
    };
    // A symbolic link may name a target that does not exist, which is how "dangling" can be made.
    // It matters for writing: opening such a link for writing would create the file outside.
    for (const auto& c : cases) ASSERT_TRUE(QFile::link(c.target, folder + u'/' + c.name + QStringLiteral(".lua")));
    // Five steps up from the scripts folder must really reach the outside file. If they did not,
    // "relative" would be refused merely for being broken and would prove nothing.
    ASSERT_EQ(contentOf(folder + QStringLiteral("/relative.lua")), "print('from outside')") << "the link works";

    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // A refused name gives an empty path, so isEmpty() has to be the opposite of followed.
        EXPECT_EQ(ScriptFolder::FilePath(name).isEmpty(), !c.followed) << c.name;
        EXPECT_EQ(ScriptFolder::Exists(name), c.followed) << c.name;
        EXPECT_EQ(ScriptFolder::Load(name).isEmpty(), !c.followed) << c.name;
        // Comes after Load, so what is loaded through "alias" is still the original text of
        // inside.lua.
        EXPECT_EQ(ScriptFolder::Write(name, "print('rewritten')"), c.followed) << c.name;
    }
    EXPECT_EQ(contentOf(outside), "print('from outside')") << "never rewritten through a link";
    EXPECT_FALSE(QFileInfo::exists(home.root() + QStringLiteral("/nothing-yet.lua"))) << "never made through a link";
    EXPECT_EQ(contentOf(inside), "print('rewritten')") << "a link inside the folder writes its target";

    for (const char* name : {"linked", "dangling", "chain"}) EXPECT_FALSE(ScriptFolder::Delete(name)) << name;
    // isSymLink() examines the link itself. exists() follows it and would be false for "dangling"
    // even with the link still in place.
    for (const char* name : {"linked", "dangling", "chain"})
        EXPECT_TRUE(QFileInfo(folder + u'/' + name + QStringLiteral(".lua")).isSymLink()) << name;
    EXPECT_TRUE(QFileInfo::exists(outside));
}

// Under a common umask of 022 new files would come out as 0644 and folders as 0755, so these modes
// hold only if the program sets them itself.
TEST(UserFiles, EverythingWrittenUnderThePerUserFolderIsTheUsersAlone) {
    FreshHome home;
    ASSERT_TRUE(Pref::Init());
    ASSERT_TRUE(ScriptFolder::Write("mine", "print(1)"));
    const struct {
        QString path;
        int mode;
    } cases[] = {
        {home.folder(), 0700},
        {home.scripts(), 0700},
        {home.extensions(), 0700},
        {home.prefFile(), 0600},
        {home.scripts() + QStringLiteral("/Hello World.lua"), 0600},
        {home.scripts() + QStringLiteral("/Count Records.lua"), 0600},
        {home.scripts() + QStringLiteral("/Lua Version.lua"), 0600},
        {home.scripts() + QStringLiteral("/mine.lua"), 0600},
    };
    for (const auto& c : cases) EXPECT_EQ(modeOf(c.path), c.mode) << c.path.toStdString();
    // Writing a script again keeps it the user's alone, even when it was readable before.
    ASSERT_TRUE(QFile::setPermissions(home.scripts() + "/mine.lua", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                       QFileDevice::ReadOther | QFileDevice::ReadGroup));
    // The file is 0644 at this point, so finding 0600 afterwards shows that Write does not keep
    // the mode of the file it replaces.
    ASSERT_TRUE(ScriptFolder::Write("mine", "print(2)"));
    EXPECT_EQ(modeOf(home.scripts() + "/mine.lua"), 0600);
}

TEST(Pref, ADamagedPreferencesFileIsMovedAsideAndTheProgramStartsAfresh) {
    const struct {
        const char* what;
        // Puts the damaged thing at the path of the preferences file; the folder around it exists
        // already, the file does not.
        std::function<void(const QString& path)> make;
        QByteArray keptStart;  // how the moved file begins; empty for a folder
    } cases[] = {
        {"random bytes", [](const QString& p) { writeFile(p, QByteArray(4096, '\x9c')); }, QByteArray(16, '\x9c')},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p + "/inside")); }, QByteArray()},
        {"a database cut short",
         [](const QString& p) {
             // 500 rows of 400 hex characters make at least 200,000 bytes, far more than the 3,100
             // left after the cut. The page size has to be set before the first table is created
             // to take effect.
             SqliteTool::run(p, "PRAGMA page_size=1024; CREATE TABLE Preferences (key TEXT UNIQUE, value TEXT);"
                                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT 500) "
                                "INSERT INTO Preferences SELECT 'K' || x, hex(randomblob(200)) FROM c;");
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // An SQLite file starts with a 100-byte header. Keeping it makes the file pass for a
             // database at first sight, so the damage shows only when its pages are read.
             const QByteArray header = f.read(100);
             // Shrinking the file also moves the position back to 0, so the header is written at
             // the start again.
             f.resize(0);
             f.write(header);  // the header still says 500 pages
             f.write(QByteArray(3000, '\x01'));
         },
         QByteArray("SQLite format 3")},
    };
    for (const auto& c : cases) {
        // A new home for each case, so exactly one moved file and one message can be expected
        // every time.
        FreshHome home;
        ASSERT_TRUE(QDir().mkpath(home.folder()));
        c.make(home.prefFile());

        EXPECT_TRUE(Pref::Init()) << c.what;
        EXPECT_TRUE(Pref::IsOpen()) << c.what;
        EXPECT_TRUE(home.fatal.empty()) << c.what;
        EXPECT_EQ(Pref::Get("SHOW_STARTUP_WIZARD").toString(), "1") << c.what << ": fresh preferences";
        EXPECT_EQ(modeOf(home.prefFile()), 0600) << c.what;

        // AllEntries is needed because in one case the thing moved aside is a folder.
        const QStringList kept = QDir(home.folder()).entryList({"Tabloria4.pref.damaged-*"}, QDir::AllEntries);
        ASSERT_EQ(kept.size(), 1) << c.what;
        // The name ends in eight digits, a dash and six digits, as in damaged-00000000-000000.
        EXPECT_TRUE(QRegularExpression("^Tabloria4\\.pref\\.damaged-\\d{8}-\\d{6}$").match(kept[0]).hasMatch())
            << kept[0].toStdString();
        const QString keptPath = home.folder() + u'/' + kept[0];
        if (!c.keptStart.isEmpty()) EXPECT_TRUE(contentOf(keptPath).startsWith(c.keptStart)) << c.what;
        else EXPECT_TRUE(QFileInfo(keptPath + "/inside").isDir()) << c.what;
        // The user is told once, with the full path of what was kept, while the list of fatal
        // errors stays empty: the damage is reported but does not stop the start.
        ASSERT_EQ(home.messages.size(), 1) << c.what;
        EXPECT_TRUE(home.messages[0].contains(keptPath)) << home.messages[0].toStdString();
    }
}

// A locked file also fails to open properly but is not damaged. Moving it aside would lose good
// settings and take the file away from the program using it.
TEST(Pref, APreferencesFileThatIsOnlyBusyIsLeftWhereItIs) {
    FreshHome home;
    ASSERT_TRUE(Pref::Init());
    Pref::Set("SHOW_FULLPATH", "1");
    // Closed so that the second connection can get its exclusive lock and Init has to open the
    // file anew.
    Pref::Close();
    // Another program holds the file in an exclusive transaction.
    SQLite3Database other(home.prefFile());
    ASSERT_TRUE(other.Connect());
    // The transaction is left open until the ROLLBACK below, so Init meets the lock for as long as
    // it tries.
    other.SQLExecute("BEGIN EXCLUSIVE; UPDATE Preferences SET value = '1' WHERE key = 'PREF_VERSION';");
    ASSERT_FALSE(other.Error()) << other.ErrorMessage().toStdString();

    EXPECT_FALSE(Pref::Init());
    ASSERT_EQ(home.fatal.size(), 1u);
    EXPECT_EQ(home.fatal[0].second, "Pref.Init");
    EXPECT_TRUE(QDir(home.folder()).entryList({"Tabloria4.pref.damaged-*"}, QDir::AllEntries).isEmpty());
    // Releases the lock and discards the update, so the same file opens normally and still holds
    // the value set at the beginning.
    other.SQLExecute("ROLLBACK;");
    other.Close();
    EXPECT_TRUE(Pref::Init());
    EXPECT_EQ(Pref::Get("SHOW_FULLPATH").toString(), "1") << "the settings are still there";
}
