// The application object's start: the menus built from data, the start events, the file
// types and the build date.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>

#include "app/core/FileTypes.h"
#include "app/core/StartUp.h"
#include "app/menus/RecentMenuItem.h"
#include "platform/TextEncoding.h"
#include "platform/menus/MenuBar.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Checks what the application sets up at its start and how its menus follow later changes. The
// fixture registers an application object on a fresh home and runs the start. The menu tests then
// change favourites, scripts or preferences, call the matching build or event method, and compare
// the result. A menu does not have to follow its data until its build method runs, so each change
// comes before that call. The file type test needs no application, only InitFileTypes before its
// first access.
QStringList captions(const std::shared_ptr<MenuItem>& menu) {
    QStringList out;
    for (const auto& child : menu->children()) out << child->caption();
    return out;
}

// WriteOnly creates the file, or empties an existing one, and the QFile destructor closes it on
// return. Handing the path back lets a caller create a file and keep its name in one expression.
QString touch(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    return path;
}

}  // namespace

TEST(AppStart, TheStartBuildsTheMenusFromData) {
    AppFixture f;  // runs InitTabloria
    EXPECT_EQ(f.bar->lookup(u"HelpTabloriaNews")->caption(), "Check for new version...");
    EXPECT_TRUE(f.bar->lookup(u"FileOpenRecent")->children().empty());
    // The three example scripts of the first start, in both script lists.
    EXPECT_EQ(captions(f.bar->lookup(u"ScriptEdit")), QStringList({"Count Records", "Hello World", "Lua Version"}));
    EXPECT_EQ(captions(f.bar->lookup(u"ScriptMenu")),
              QStringList({"New Script...", "Edit Script", "-", "Count Records", "Hello World", "Lua Version"}));
    EXPECT_TRUE(f.bar->lookup(u"ScriptSeparator")->isVisible());
    // Counts scripts, not menu rows: 3 here, although the Script menu holds six entries.
    EXPECT_EQ(f.app.ScriptCounter, 3);

    const auto encodings = f.bar->lookup(u"DatabaseEncoding")->children();
    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(int(encodings.size()), int(TextEncoding::all().size()));
    int checked = 0;
    for (int i = 0; i < int(encodings.size()); ++i) {
        const TextEncoding& e = TextEncoding::all()[i];
        EXPECT_EQ(encodings[i]->name(), "EncodingItem");
        EXPECT_EQ(encodings[i]->index(), i);
        EXPECT_EQ(encodings[i]->caption(), e.ianaName());
        EXPECT_EQ(encodings[i]->tag().toInt(), e.code());
        // The flag adds 0 or 1. A total of 1, together with the check inside the loop, means UTF-8
        // is checked and no other encoding is.
        checked += encodings[i]->isChecked();
        if (encodings[i]->isChecked()) {
            EXPECT_EQ(e.code(), TextEncoding::Utf8);
        }
    }
    EXPECT_EQ(checked, 1);
}

TEST(AppStart, OpenRecentListsFilesThenServersAfterASeparator) {
    AppFixture f;
    const auto recent = f.bar->lookup(u"FileOpenRecent");
    Pref::AddServerToFavorites("sales", "db.example|4430|ann||sales|0|30", false, "");
    Pref::AddServerToFavorites("hr", "db.example|4430|ann||hr|0|30", false, "");
    f.app.BuildRecentMenu();
    // The separator leads even when there are no files, so the servers start at index 1. "sales"
    // was added first but is listed second, so the order is not that of adding.
    EXPECT_EQ(captions(recent), QStringList({"-", "hr on db.example", "sales on db.example"}));
    auto server = std::dynamic_pointer_cast<RecentMenuItem>(recent->item(1));
    // The cast gives null if the row is some other kind of item, and the test must stop before
    // using it.
    ASSERT_TRUE(server);
    EXPECT_EQ(server->Type(), RecentMenuItem::kServer);
    // The stored path is longer than the string passed in: it ends in "|7|".
    EXPECT_EQ(server->Path(), "db.example|4430|ann||hr|0|30|7|");

    // Both servers go, using the row ids held by the menu items, so the next build has only files
    // to list and needs no separator.
    Pref::RemoveFromFavorites(server->RowID(), true);
    Pref::RemoveFromFavorites(std::dynamic_pointer_cast<RecentMenuItem>(recent->item(2))->RowID(), true);
    const QString a = touch(f.file("a&b.db"));
    const QString gone = touch(f.file("gone.db"));
    Pref::AddDatabaseToFavorites("a&b.db", a);
    Pref::AddDatabaseToFavorites("gone.db", gone);
    // Removed after it was added: the favourite remains but its file is gone, so the build must
    // leave it out. That is why one entry is expected, not two.
    QFile::remove(gone);
    f.app.BuildRecentMenu();
    f.app.BuildRecentMenu();  // rebuilt, not doubled
    ASSERT_EQ(recent->count(), 1);
    // The caption is the full path with each "&" doubled, since Qt takes a single one as a
    // mnemonic mark. Path() keeps the real name for opening. QString(a) is a copy because
    // replace() changes the string it is called on.
    EXPECT_EQ(recent->item(0)->caption(), QString(a).replace("&", "&&"));
    EXPECT_EQ(std::dynamic_pointer_cast<RecentMenuItem>(recent->item(0))->Path(), a);
}

TEST(AppStart, TheScriptMenuFollowsTheScriptsFolder) {
    AppFixture f;
    const QString folder = f.home.scripts();
    // Clears out the example scripts the start put here, so that only the files made below count.
    for (const QString& name : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + "/" + name);
    // Four entries, two of them scripts: the suffix matches in either letter case, while a text
    // file and a folder named like a script are passed over. "b" is made before "a" to show that
    // the menu does not follow the order of creation.
    touch(folder + "/b.LUA");
    touch(folder + "/a.lua");
    touch(folder + "/notes.txt");
    QDir(folder).mkdir("folder.lua");
    f.app.BuildScriptsMenu();
    // The second run must replace the script entries of the first and start the counter afresh, or
    // the lists would double and the counter would reach 4.
    f.app.BuildScriptsMenu();
    EXPECT_EQ(captions(f.bar->lookup(u"ScriptEdit")), QStringList({"a", "b"}));
    EXPECT_EQ(captions(f.bar->lookup(u"ScriptMenu")), QStringList({"New Script...", "Edit Script", "-", "a", "b"}));
    EXPECT_EQ(f.app.ScriptCounter, 2);

    QFile::remove(folder + "/a.lua");
    QFile::remove(folder + "/b.LUA");
    f.app.BuildScriptsMenu();
    EXPECT_TRUE(f.bar->lookup(u"ScriptEdit")->children().empty());
    // The separator is still a child of the menu and so still listed; it is only hidden, as the
    // next check shows.
    EXPECT_EQ(captions(f.bar->lookup(u"ScriptMenu")), QStringList({"New Script...", "Edit Script", "-"}));
    EXPECT_FALSE(f.bar->lookup(u"ScriptSeparator")->isVisible());
    EXPECT_EQ(f.app.ScriptCounter, 0);
}

TEST(AppStart, NewDocumentShowsTheWizardOnlyWhenThePreferenceSaysSo) {
    AppFixture f;
    int shown = 0;
    // A counter stands in for the wizard, so no window opens and each request can be counted.
    f.app.menuHandlers().services().ShowWizard = [&shown] { ++shown; };
    f.app.Event_NewDocument();
    EXPECT_EQ(shown, 1);
    // On a fresh home the wizard was shown, so the preference counts as on until it is set to
    // false here. The count then stays at 1.
    Pref::Set("SHOW_STARTUP_WIZARD", false);
    f.app.Event_NewDocument();
    EXPECT_EQ(shown, 1);
}

TEST(AppStart, WithoutAnyWindowTheMenuBarWindowShows) {
    AppFixture f;
    f.app.ensureVisibleWindow();
    QMainWindow* bar = f.app.menuBarWindow();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->menuBar()->actions().size(), 7);
    // A database window takes its place.
    QString error;
    ASSERT_EQ(f.app.OpenDatabase(QString(), error), OpenResult::Opened);
    EXPECT_FALSE(bar->isVisible());
    // Asking again must not bring the menu bar window back while a database window is visible.
    f.app.ensureVisibleWindow();
    EXPECT_FALSE(bar->isVisible());
}

TEST(AppStart, NoSpecialPlaceExistsOnThisPlatform) {
    AppFixture f;
    EXPECT_EQ(f.app.SelectSpecial(), "");
}

// The inner block ends the fixture before the last checks. Its destructor registers nullptr and
// resets the hooks, so instance() has no object to return and the OpenDatabase hook is empty.
TEST(AppStart, TheInstanceIsTheRegisteredObjectAndItsHooks) {
    {
        AppFixture f;
        EXPECT_EQ(&App::instance(), &f.app);
        QString error;
        // Goes through the hook instead of the object, which shows that the hook reaches the
        // application and passes both the result and the error text back.
        EXPECT_EQ(AppHooks::instance().OpenDatabase(f.file("none.db"), error), OpenResult::Failed);
        EXPECT_EQ(error, "unable to open database file");
    }
    EXPECT_FALSE(App::exists());
    EXPECT_THROW(App::instance(), NilObjectException);
    EXPECT_FALSE(AppHooks::instance().OpenDatabase);
}

TEST(FileTypes, TheSetsHoldTheirTypesInOrder) {
    InitFileTypes();
    struct Row {
        std::shared_ptr<FileType> type;
        const char* name;
        const char* extensions;
        const char* typeCode;
        const char* creatorCode;
    };
    const Row rows[] = {
        {SQLiteExtensionsFileTypes::MacExtension(), "MacExtension", ".dylib", "DYLB", "????"},
        {SQLiteExtensionsFileTypes::WinExtension(), "WinExtension", ".dll", "DLL", "????"},
        {SQLiteExtensionsFileTypes::LinuxExtension(), "LinuxExtension", ".so", "SO", "????"},
        {SQLite3FileTypes::SQLite(), "SQLite", ".sqlite", "SQL3", "????"},
        {SQLite3FileTypes::SQLite3(), "SQLite3", ".sqlite3", "SQL3", "????"},
        {SQLite3FileTypes::RsdDatabase(), "RSD Database", ".rsd", "SQL3", "????"},
        {SQLite3FileTypes::DB(), "DB", ".db", "????", "????"},
        {SQLite3FileTypes::SDB(), "SDB", ".sdb", "????", "????"},
        {SQLite3FileTypes::Any(), "Any", "", "????", "????"},
        {SQLiteReport::SQLiteReport(), "SQLite Report", ".sqlitereport", "", ""},
        {PdfFileTypes::PDF(), "PDF", ".pdf", "PDF", ""},
    };
    for (const Row& r : rows) {
        // A null entry ends the test here, before the checks below dereference it.
        ASSERT_TRUE(r.type) << r.name;
        EXPECT_EQ(r.type->name, r.name);
        EXPECT_EQ(r.type->extensions, r.extensions);
        EXPECT_EQ(r.type->typeCode, r.typeCode);
        EXPECT_EQ(r.type->creatorCode, r.creatorCode);
        EXPECT_EQ(r.type->mimeType, "");
        EXPECT_TRUE(r.type->imported);
        EXPECT_EQ(r.type->conformance, "");
    }
    EXPECT_EQ(SQLite3FileTypes::All().size(), 6u);
    // Shared pointers compare by address, so the list must hold the very object that the accessor
    // returns.
    EXPECT_EQ(SQLite3FileTypes::All()[5], SQLite3FileTypes::Any());
    EXPECT_EQ(SQLite3FileTypes::Any(), SQLite3FileTypes::Any());  // one shared object
    EXPECT_TRUE(SQLite3FileTypes::Any()->admits("anything.bin"));
    // The pattern is "*" followed by the extension: ".dll" gives "*.dll", and the empty extension
    // of Any leaves "*", which matches every name.
    EXPECT_EQ(SQLite3FileTypes::Any()->qtFilter(), "Any (*)");
    EXPECT_TRUE(SQLiteExtensionsFileTypes::LinuxExtension()->admits("libx.SO"));
    EXPECT_FALSE(SQLiteExtensionsFileTypes::LinuxExtension()->admits("x.dll"));
    EXPECT_EQ(SQLiteExtensionsFileTypes::WinExtension()->qtFilter(), "WinExtension (*.dll)");
    // Building again replaces the shared objects without growing the lists.
    InitFileTypes();
    EXPECT_EQ(SQLite3FileTypes::All().size(), 6u);
}

// The build date is the day this build ran: no later than the day the test program was
// linked (after the date was written), and at most one midnight before it (a long build).
// The Feedback window's "Build Date:" shows that day. A new object on every call.
TEST(StartUp, TheBuildDateIsTheDayOfTheBuildAndANewObjectEachTime) {
    AppFixture f;
    QDateTime date = BuildDate(f.app);
    const QDate linked = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date();
    EXPECT_LE(date.date(), linked) << date.date().toString(Qt::ISODate).toStdString();
    // A build that writes its date at 23:50 and links at 00:10 is one day behind the program file,
    // and that still passes.
    EXPECT_GE(date.date(), linked.addDays(-1)) << date.date().toString(Qt::ISODate).toStdString();
    EXPECT_EQ(date.date(), StartUp::BuiltOn());
    EXPECT_EQ(date.time(), QTime(0, 0));
    EXPECT_EQ(date.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(StartUp::ShortBuildDate(), QLocale::system().toString(StartUp::BuiltOn(), QLocale::ShortFormat));
    // Moves only the returned value; the next call must still give the build day, not three days
    // later.
    date = date.addDays(3);
    EXPECT_EQ(BuildDate(f.app).date(), StartUp::BuiltOn());
    EXPECT_EQ(StartUp::ShortVersion(), "4.9.2");
    EXPECT_TRUE(StartUp::LongVersion().startsWith("4.9.2 "));
}
