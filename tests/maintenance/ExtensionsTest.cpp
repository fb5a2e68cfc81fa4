// Extensions: the test library half(x), built by CMake beside the tests, loads from the
// extensions folder when a window opens and on demand; SQL's load_extension() stays
// refused.

#include <gtest/gtest.h>

#include "controls/chrome/FooterCanvas.h"
#include "maintenance/Extensions.h"
#include "schema/DatabaseExtensions.h"
#include "tests/support/MaintenanceTestSupport.h"

namespace {

// Checks the two ways an SQLite extension reaches a window's connection: the scan of the
// extensions folder when the window opens, and the load action with a file picked in a dialog. A
// test opens a window through the fixture, queues the dialog's answer in ui.fileAnswers before it
// calls the action, and then reads the log, the footer message and the recorded message boxes. The
// proof of loading is the SQL function half, which answers with a number where the library is
// registered and with N/A where it is not. The last test needs no window and checks the choice of
// files alone.
QString halfLibrary() { return QCoreApplication::applicationDirPath() + QStringLiteral("/extensions/libhalf.so"); }

class Extension : public ::testing::Test {
protected:
    // The file is created on the first call and reused afterwards, so a test that opens two
    // windows in turn gets the same database in both. Table t stays empty, which is why a later
    // count of 0 shows a connection that still answers.
    QString database() {
        const QString path = mFixture.path("db.sqlite");
        if (!QFileInfo::exists(path)) {
            EXPECT_TRUE(MaintenanceFixture::sqlite3(path, "CREATE TABLE t(a);"));
        }
        return path;
    }
    // x goes into the statement as SQL text, so "9" runs SELECT half(9); and gives 4.5. Without
    // the function the statement fails and the tests expect N/A from the same call.
    static QString half(WDatabase* w, const char* x) {
        return DatabaseExtensions::SQLString(*w->db, QStringLiteral("SELECT half(%1);").arg(QLatin1String(x)));
    }

    MaintenanceFixture mFixture;
};

}  // namespace

TEST_F(Extension, TheFoldersLibrariesLoadWhenAWindowOpensOneLogLineEach) {
    ASSERT_TRUE(QFileInfo::exists(halfLibrary())) << halfLibrary().toStdString();
    const QString folder = mFixture.home.extensions();
    QDir().mkpath(folder + "/sub.so");  // a folder named like a library
    // The copy gets an upper-case name, so the scan has to match the suffix without regard to
    // case, and the log line has to repeat the name as it stands in the folder.
    ASSERT_TRUE(QFile::copy(halfLibrary(), folder + "/HALF.SO"));
    // Both files hold the same useless bytes and differ in their suffix: notes.txt must be passed
    // over without a line, while broken.so is tried, fails and is logged.
    for (const char* name : {"notes.txt", "broken.so"}) {
        QFile file(folder + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library");
    }
    // Each window loads the folder into its own connection.
    for (int i = 0; i < 2; ++i) {
        WDatabase* w = mFixture.showPlain(database());
        const QString log = MaintenanceFixture::logText(w);
        EXPECT_TRUE(log.contains("Extension " + folder + "/HALF.SO successfully loaded.")) << log.toStdString();
        EXPECT_TRUE(log.contains("Unable to load extension " + folder + "/broken.so.")) << log.toStdString();
        EXPECT_FALSE(log.contains("notes.txt"));
        EXPECT_FALSE(log.contains("sub.so"));
        EXPECT_EQ(half(w, "9"), "4.5");
        w->close();
    }
}

TEST_F(Extension, NoFolderMeansNoLibraryAndNoLine) {
    // The preference has to be set before the window opens, because the folder is read at that
    // point.
    Pref::Set(QStringLiteral("PATH_SQLITE_EXTENSIONS"), mFixture.path("missing"));
    WDatabase* w = mFixture.showPlain(database());
    // Leaving out the first letter lets the text match both "Extension ..." for a success and
    // "Unable to load extension ..." for a failure.
    EXPECT_FALSE(MaintenanceFixture::logText(w).contains("xtension"));
    EXPECT_EQ(half(w, "2"), "N/A");
    w->close();
}

TEST_F(Extension, OnDemandALibraryLoadsOrTheFailureIsShownAndTheConnectionGoesOn) {
    WDatabase* w = mFixture.showPlain(database());
    const QString broken = mFixture.path("broken.so");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library");
    }
    mFixture.ui.fileAnswers.push_back(broken);
    EXPECT_FALSE(w->DatabaseLoadSQLiteExtension_Action());
    // The footer gives the bare file name, while the log lines of the folder scan give the whole
    // path.
    EXPECT_EQ(w->FooterField()->mMessage, "Unable to load extension broken.so.");
    const auto boxes = mFixture.ui.askedOf(QStringLiteral("message"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0].text.isEmpty());
    EXPECT_EQ(DatabaseExtensions::SQLString(*w->db, "SELECT count(*) FROM t;"), "0");

    mFixture.ui.fileAnswers.push_back(halfLibrary());
    EXPECT_TRUE(w->DatabaseLoadSQLiteExtension_Action());
    EXPECT_EQ(w->FooterField()->mMessage, "Extension libhalf.so successfully loaded.");
    EXPECT_EQ(half(w, "3"), "1.5");
    // The dialog asked for libraries of this system.
    const auto opens = mFixture.ui.askedOf(QStringLiteral("open"));
    // Requests pile up over the test: the broken file's dialog is at index 0 and the good
    // library's at index 1.
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[1].title, "Select an sqlite extension to load");
    // A cancelled dialog does nothing.
    EXPECT_TRUE(w->DatabaseLoadSQLiteExtension_Action());
    // No answer is queued for the third call, so the dialog counts as cancelled. The action still
    // returns true, and the message of the last load stays in the footer.
    EXPECT_EQ(w->FooterField()->mMessage, "Extension libhalf.so successfully loaded.");
    w->close();
}

// A file that is no extension: the message names the file chosen and why it did not load,
// never the name with ".so" after it that the engine tried last; a file the engine would
// load in place of the chosen one, and the open database itself, are refused unloaded.
TEST_F(Extension, AFailedLoadNamesTheChosenFileAndTheReason) {
    WDatabase* w = mFixture.showPlain(database());
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(mFixture.path("ragged.csv"), "a,b\n1,2,3\n");
    write(mFixture.path("empty.so"), "");
    // twin is no library but twin.so beside it works. If the engine were left to retry with ".so"
    // added, it would report success for a file that was not chosen; the N/A from half(3) at the
    // end rules this out.
    write(mFixture.path("twin"), "not a library");
    ASSERT_TRUE(QFile::copy(halfLibrary(), mFixture.path("twin.so")));
    QDir().mkpath(mFixture.path("folder"));
    const struct {
        const char* chosen;
        const char* reason;
    } cases[] = {
        {"ragged.csv", ": it is not a shared library, and an SQLite extension must be one."},
        {"empty.so", ": it is not a shared library, and an SQLite extension must be one."},
        {"missing.so", ": there is no such file."},
        {"folder", ": it is a folder, not a library."},
        {"twin", ": not loaded, because twin.so beside it would be loaded in its place if it failed."},
        {"db.sqlite", ": it is a database open in this program, not an extension."},
    };
    for (const auto& c : cases) {
        const QString chosen = mFixture.path(QLatin1String(c.chosen));
        mFixture.ui.fileAnswers.push_back(chosen);
        EXPECT_FALSE(w->DatabaseLoadSQLiteExtension_Action()) << c.chosen;
        EXPECT_EQ(w->FooterField()->mMessage, QStringLiteral("Unable to load extension %1.").arg(QLatin1String(c.chosen)));
        const auto boxes = mFixture.ui.askedOf(QStringLiteral("message"));
        // The boxes of earlier cases are still in the list, so the last one belongs to this case.
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, QDir::toNativeSeparators(chosen) + QLatin1String(c.reason)) << c.chosen;
    }
    EXPECT_EQ(half(w, "3"), "N/A") << "twin.so was not loaded in twin's place";
    EXPECT_EQ(DatabaseExtensions::SQLString(*w->db, "SELECT count(*) FROM t;"), "0");
    w->close();
}

TEST_F(Extension, SqlsLoadExtensionStaysRefused) {
    WDatabase* w = mFixture.showPlain(database());
    mFixture.ui.fileAnswers.push_back(halfLibrary());
    // The load through the action has to succeed first. The refusal after it then shows that
    // loading a library this way does not leave load_extension() open to SQL on the same
    // connection.
    ASSERT_TRUE(w->DatabaseLoadSQLiteExtension_Action());
    w->db->SQLSelect(QStringLiteral("SELECT load_extension('%1');").arg(halfLibrary()));
    EXPECT_TRUE(w->db->Error());
    EXPECT_EQ(w->db->ErrorMessage(), "not authorized");
    w->close();
}

TEST(ExtensionLibrary, TheNameAndTheKindOfTheItemDecide) {
    TestSupport::TempDir dir;
    QDir().mkpath(dir.file("folder.so"));
    // Only the last suffix counts, in either case: c.so.1 ends in "1", and the name "so" has no
    // dot and so no suffix. The link to a.so passes because its target is a file, while folder.so
    // fails in spite of its name.
    for (const char* name : {"a.so", "B.So", "c.so.1", "d.dll", "e.dylib", "so"}) {
        QFile file(dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile::link(dir.file("a.so"), dir.file("link.so"));
    const struct {
        const char* name;
        bool library;
    } cases[] = {{"a.so", true},    {"B.So", true},     {"link.so", true}, {"c.so.1", false},
                 {"d.dll", false},  {"e.dylib", false}, {"so", false},     {"folder.so", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Extensions::IsExtensionLibrary(QFileInfo(dir.file(c.name))), c.library) << c.name;
}
