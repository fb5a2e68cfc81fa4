// A main window's life: its title, what Open sets up (first page and button, width, the
// helper database, the lines Open writes to the log), and what Close leaves behind
// (favourites in the preferences file, the end of the program after the last window).

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <optional>

#include "app/menus/AppMenuBar.h"
#include "app/menus/MainToolbar.h"
#include "app/prefs/Pref.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/db/NimbraServer.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/QtMenuAdapter.h"
#include "platform/toolbar/Toolbar.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/NimbraTestServer.h"

namespace {

// Collects the captions of the pushed items in bar order. Comparing the result with a one-element
// list therefore checks two things at once: the expected button is down and no other is.
QStringList pushedButtons(WDatabase* w) {
    QStringList pushed;
    MainToolbar* bar = w->DBToolbar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->item(i)->isPushed()) pushed << bar->item(i)->caption();
    return pushed;
}

// Reads the table names from sqlite_master, leaving out SQLite's own sqlite_ tables and sorting by
// name so that a list comparison is stable. A null record set gives an empty list. Fields are
// counted from 1.
QStringList tablesOf(SQLite3Database& db) {
    QStringList names;
    auto rs = db.SQLSelect("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name;");
    for (; rs && !rs->AfterLastRow(); rs->MoveNext()) names << rs->IdxField(1).StringValue();
    return names;
}

}  // namespace

// Walks one fixture through the title forms in turn: bare file name, file name with the encryption
// label, full path, and numbered in-memory names.
TEST(MainWindowLifecycle, TitlesNameTheDatabase) {
    MainWindowFixture f;
    // The space and the apostrophe have to reach the title unchanged, with no quoting or escaping
    // added.
    const QString path = f.file("plain it's.db");
    ASSERT_TRUE(MainWindowFixture::plainFile(path));

    WDatabase* plain = f.showFile(path);
    EXPECT_EQ(plain->windowTitle(), "plain it's.db");
    EXPECT_EQ(plain->mDatabaseName, "plain it's.db");

    // This connection opens the same plain file without a key; the label in the title matches the
    // last argument given to show.
    auto keyed = std::make_unique<SQLite3Database>(path);
    ASSERT_TRUE(keyed->Connect());
    EXPECT_EQ(f.show(std::move(keyed), "k", false, "AES256")->windowTitle(), "plain it's.db (AES256)");

    // Set before the window is shown, since the title is read straight from the new window, and
    // put back afterwards so that the rest of the test runs with the short form.
    Pref::Set("SHOW_FULLPATH", true);
    EXPECT_EQ(f.showFile(path)->windowTitle(), path);
    Pref::Set("SHOW_FULLPATH", false);

    // File windows do not count towards the numbering: several were shown above, yet the first
    // in-memory window has no number and the second gets 2.
    QStringList memory;
    for (int i = 0; i < 3; ++i) memory << f.showInMemory()->windowTitle();
    EXPECT_EQ(memory, QStringList({"In-Memory Database", "In-Memory Database 2", "In-Memory Database 3"}));
}

// The second argument of showFile decides the starting page, not the file: both cases use the same
// one.
TEST(MainWindowLifecycle, AnOpenedFileStartsOnItsDataAndANewOneOnItsDesign) {
    MainWindowFixture f;
    const QString path = f.file("pages.db");
    ASSERT_TRUE(MainWindowFixture::plainFile(path));
    const struct {
        bool opened;
        int page;
        const char* button;
    } cases[] = {{true, WDatabase::kPageData, "Data"}, {false, WDatabase::kPageDesign, "Design"}};
    for (const auto& c : cases) {
        WDatabase* w = f.showFile(path, c.opened);
        EXPECT_EQ(w->shownPage(), c.page);
        // The toolbar has to agree with the page shown, with exactly one button down.
        EXPECT_EQ(pushedButtons(w), QStringList({c.button}));
        EXPECT_EQ(w->width(), 800);
        EXPECT_EQ(w->mCurrentEncoding.code(), TextEncoding::Utf8);
        EXPECT_FALSE(w->mDisableTrace);
    }
    // An in-memory database starts on the design page, as a new file does.
    EXPECT_EQ(f.showInMemory()->shownPage(), WDatabase::kPageDesign);
}

// Writes to one window's helper database and reads both, which would show at once if two windows
// shared one.
TEST(MainWindowLifecycle, EachWindowHasAHelperDatabaseOfItsOwn) {
    MainWindowFixture f;
    WDatabase* a = f.showInMemory();
    WDatabase* b = f.showInMemory();
    // Both pointers are dereferenced below, so a missing helper database has to stop the test
    // here.
    ASSERT_TRUE(a->dbm && b->dbm);
    for (WDatabase* w : {a, b})
        EXPECT_EQ(tablesOf(*w->dbm), QStringList({"attachments", "charts", "filter", "history"}));
    a->dbm->SQLExecute("INSERT INTO history (sql) VALUES ('SELECT 1');");
    a->dbm->SQLExecute("INSERT INTO history (sql) VALUES ('select 1');");  // the same under NOCASE
    // The second insert differs from the first in letter case alone and must be refused, which is
    // why a's count stays at 1 below.
    EXPECT_TRUE(a->dbm->Error());
    auto count = [](WDatabase* w) { return w->dbm->SQLSelect("SELECT count(*) FROM history;")->IdxField(1).StringValue(); };
    EXPECT_EQ(count(a), "1");
    EXPECT_EQ(count(b), "0");
}

// Prepares a file with notes and a folder of extension files, then opens one window and judges
// both steps by its log and by what the note hook received.
TEST(MainWindowLifecycle, OpenLoadsTheExtensionsAndShowsTheFirstStartupNote) {
    MainWindowFixture f;
    const QString path = f.file("notes.db");
    ASSERT_TRUE(MainWindowFixture::plainFile(path));
    {
        // The setup connection lives in this block alone, so it is destroyed before the window
        // opens the same file.
        SQLite3Database db(path);
        ASSERT_TRUE(db.Connect());
        // The rows are chosen to separate the two rules. 'aaa' sorts first but is of another kind,
        // and 'zeta' is inserted before 'alpha', so the expected "alpha" needs both the filter on
        // kind and the order by name.
        db.SQLExecute("CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);"
                      "INSERT INTO tabloria_extras VALUES ('zeta', 'z', 'StartupNote'), ('alpha', 'a', 'StartupNote'),"
                      " ('aaa', 'n', 'Note');");
        ASSERT_FALSE(db.Error());
    }
    // The folder and its files must exist before showFile, because opening the window is what
    // looks for extensions.
    QDir().mkpath(f.home.extensions());
    // The upper-case name checks that the .so ending is matched without regard to case; the text
    // file checks that other endings are passed over.
    for (const char* name : {"libfirst.so", "readme.txt", "LIBSECOND.SO"}) {
        QFile file(f.home.extensions() + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList shown;
    // Stands in for the real note window and records each call as "title=text", so the note with
    // name 'alpha' and value 'a' arrives as "alpha=a". It has to be set before the window opens.
    MainWindowHooks::instance().ShowStickyNote = [&](WDatabase&, const QString& title, const QString& text,
                                                     const QString&) { shown << title + u'=' + text; };
    WDatabase* w = f.showFile(path);
    QCoreApplication::processEvents();  // the startup note opens once the window shows
    const QString log = MainWindowFixture::logText(w);
    // Empty files are no libraries: each is named as not loaded; other files are not tried.
    EXPECT_TRUE(log.contains("Unable to load extension " + f.home.extensions() + "/libfirst.so.")) << log.toStdString();
    EXPECT_TRUE(log.contains("LIBSECOND.SO")) << log.toStdString();
    EXPECT_FALSE(log.contains("readme.txt"));
    EXPECT_EQ(shown, QStringList({"alpha=a"})) << "the first startup note by name, and only it";
    EXPECT_FALSE(log.contains("failed")) << log.toStdString();
}

// Makes two steps of opening fail, one by a hook that throws and one by a hook that is not set,
// then checks that both are logged and the window is still usable.
TEST(MainWindowLifecycle, AFailingOpenStepIsLoggedAndTheOthersStillRun) {
    MainWindowFixture f;
    const QString path = f.file("steps.db");
    ASSERT_TRUE(MainWindowFixture::plainFile(path));
    {
        SQLite3Database db(path);
        ASSERT_TRUE(db.Connect());
        // The note row gives the startup note step something to open. Without it that step would
        // have no reason to call ShowStickyNote, and its failure could not be seen.
        db.SQLExecute("CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);"
                      "INSERT INTO tabloria_extras VALUES ('first', '', 'StartupNote');");
    }
    // The text of this exception is expected again in the log, after the name of the step:
    // "setting up the script engine failed: no bridge".
    MainWindowHooks::instance().RegisterScriptClasses = [](LuaScript&, DatabaseWindow&) {
        throw NilObjectException(QStringLiteral("no bridge"));
    };
    WDatabase* w = f.showFile(path);
    QCoreApplication::processEvents();  // the startup note opens once the window shows
    const QString log = MainWindowFixture::logText(w);
    EXPECT_TRUE(log.contains("Opening the window: setting up the script engine failed: no bridge")) << log.toStdString();
    EXPECT_TRUE(log.contains("Opening the window: opening the startup note failed: ShowStickyNote is nil"))
        << "the step after it ran, and says what it misses: " << log.toStdString();
    // The remaining checks cover what opening must still deliver after the failures: the helper
    // database with its four tables and the data page in front.
    ASSERT_TRUE(w->dbm);
    EXPECT_EQ(tablesOf(*w->dbm).size(), 4);
    EXPECT_EQ(w->shownPage(), WDatabase::kPageData);
}

TEST(MainWindowLifecycle, ClosingAFileStoresItAsAFavouriteAndClosesTheConnection) {
    MainWindowFixture f;
    const QString path = f.file("fav.db");
    ASSERT_TRUE(MainWindowFixture::plainFile(path));
    // QPointer turns null when the window is destroyed, so the test can ask whether it is gone
    // without touching freed memory.
    QPointer<WDatabase> w = f.showFile(path);
    EXPECT_EQ(WindowMenuManager::Count(), 1);
    w->close();
    // The window is deleted through a posted event. No event loop runs here, so the event has to
    // be delivered by hand before the pointer and the window count are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_EQ(WindowMenuManager::Count(), 0);

    // The lists run in parallel: entry 0 of names and of paths describe the same favourite.
    QStringList names, paths, ids;
    Pref::GetFavoritesDatabases(names, paths, ids);
    EXPECT_EQ(names, QStringList({"fav.db"}));
    EXPECT_EQ(paths, QStringList({path}));
    // The file is free again: a schema change needs no lock held by the window.
    SQLite3Database again(path);
    ASSERT_TRUE(again.Connect());
    // BEGIN EXCLUSIVE fails while another connection holds a lock on the file, so an error here
    // would mean that the closed window's connection is still alive.
    again.SQLExecute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
    EXPECT_FALSE(again.Error()) << again.ErrorMessage().toStdString();
}

// Runs a local test server over a plain file, opens a window on it, closes the window and reads
// the stored favourite from the preferences file.
TEST(MainWindowLifecycle, AServerWindowIsTitledByDatabaseAndHostAndKeepsItsCertificateAsAFavourite) {
    MainWindowFixture f;
    const QString served = f.file("served.sqlite");
    ASSERT_TRUE(MainWindowFixture::plainFile(served));
    NimbraTestServer::Options options;
    // The file is served under the name "main", and that name, not served.sqlite, is what the
    // title and the favourite show.
    options.databases = {{QStringLiteral("main"), served}};
    NimbraTestServer server(options);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();

    auto client = std::make_unique<NimbraServer>();
    server.aim(*client);
    client->LegacyProtocol = false;
    client->SSLCertificate = QStringLiteral("/etc/tabloria/server-ca.pem");  // kept, not used without TLS
    // The client is connected before it is moved into the window; afterwards the test no longer
    // owns it and must not use it.
    ASSERT_TRUE(client->Connect()) << client->ErrorMessage().toStdString();

    WDatabase* w = f.show(std::move(client));
    EXPECT_EQ(w->windowTitle(), "main @ 127.0.0.1");
    EXPECT_EQ(w->mDatabaseName, "main");
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Comes after the window is gone and before the file is read, so that the favourite is already
    // stored and a separate connection reads what was really written.
    Pref::Close();

    // Read back from the preferences file itself.
    SQLite3Database prefs(f.home.prefFile());
    ASSERT_TRUE(prefs.Connect());
    auto rs = prefs.SQLSelect("SELECT name, host, port, username, password, type, sslCertificate FROM FavoritesServer;");
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->AfterLastRow());
    QStringList row;
    // Fields count from 1, so the loop reads the seven selected columns in the order of the
    // SELECT; the port is compared as text.
    for (int c = 1; c <= 7; ++c) row << rs->IdxField(c).StringValue();
    EXPECT_EQ(row, QStringList({"main", "127.0.0.1", QString::number(server.port()), "pekul", "", "7",
                                "/etc/tabloria/server-ca.pem"}));
    // Stepping past the first row must reach the end: closing stored one favourite, not two.
    rs->MoveNext();
    EXPECT_TRUE(rs->AfterLastRow());
}

TEST(MainWindowLifecycle, ClosingTheLastMainWindowEndsTheProgram) {
    MainWindowFixture f;
    int quits = 0;
    WDatabase* first = f.showInMemory();
    WDatabase* second = f.showInMemory();
    // A counter replaces the real quit, which would otherwise end the test program itself.
    for (WDatabase* w : {first, second}) w->QuitApplication = [&quits] { ++quits; };
    // With second still open this close must not quit. The count goes from 0 to 1 at the second
    // close, and it is read without delivering posted events first.
    first->close();
    EXPECT_EQ(quits, 0);
    second->close();
    EXPECT_EQ(quits, 1);
}

// A window closed, or the program ended by File > Exit, while the user holds a transaction
// (BEGIN and an INSERT on the SQL page) asks first, naming it: Commit keeps the row, Roll
// Back drops it, Cancel (or Escape) keeps the window open and the row pending. The sqlite3
// tool is the judge of what reached the file.
TEST(MainWindowLifecycle, ClosingOrExitingWithAnOpenTransactionAsksCommitRollBackOrCancel) {
    // The answer is an index into the buttons: 0 Commit, 1 Roll Back, 2 Cancel. The cancelled
    // cases expect "0" rows although the insert succeeded, because the tool reads the file from
    // outside and cannot see an uncommitted row.
    const struct {
        const char* name;
        bool exit;             // File > Exit rather than closing the window
        std::optional<int> answer;  // none: Escape
        bool closed;
        const char* rows;      // what the tool counts afterwards
    } cases[] = {
        {"commit", false, 0, true, "1"},
        {"roll back", false, 1, true, "0"},
        {"cancel", false, 2, false, "0"},
        {"escape", false, std::nullopt, false, "0"},
        {"exit, commit", true, 0, true, "1"},
        {"exit, roll back", true, 1, true, "0"},
        {"exit, cancel", true, 2, false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case keeps the queued answers, the recorded questions and the
        // file of one case out of the next.
        MainWindowFixture f;
        const QString path = f.file("pending.db");
        ASSERT_TRUE(MainWindowFixture::plainFile(path));
        QPointer<WDatabase> w = f.showFile(path);
        int quits = 0;
        w->QuitApplication = [&quits] { ++quits; };
        w->DoPanelSQL();
        // BEGIN has no matching COMMIT, so the transaction stays open after the click; the
        // assertion below makes sure of it before anything is closed.
        w->sqlPage().setEditorText("BEGIN; INSERT INTO u VALUES ('pending');");
        w->SQLExecuteButton()->click();
        ASSERT_TRUE(w->db->InTransaction());
        // Escape is played by leaving the answer queue empty.
        if (c.answer) f.ui.buttonAnswers.push_back(*c.answer);

        if (c.exit) QtMenuAdapter::quitApplication();
        else w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const auto asked = f.ui.askedOf("message");
        // Exactly one question may appear, on the exit path too. It is an assertion because
        // asked[0] is read next.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, "Open transaction");
        EXPECT_EQ(asked[0].text, "Do you want to commit the open transaction of \"pending.db\" before closing?");
        EXPECT_EQ(asked[0].options, QStringList({"Commit", "Roll Back", "Cancel"}));
        EXPECT_EQ(asked[0].request.cancelIndex(), 2);
        // The window pointer is null exactly when the case expects a close, and since it is the
        // sole window of the case, closing it must also quit once.
        EXPECT_EQ(!w, c.closed);
        EXPECT_EQ(quits, c.closed ? 1 : 0);
        EXPECT_EQ(SqliteTool::lines(path, "SELECT count(*) FROM u;"), QStringList({c.rows}));
        if (w) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->db->InTransaction()) << "the transaction is still pending";
            // Ends the transaction first, so that the final close has nothing to ask; no answer is
            // queued for a second question.
            w->db->SQLExecute("ROLLBACK;");
            w->close();
        }
    }
}

// Without an open transaction nothing is asked.
TEST(MainWindowLifecycle, ClosingWithoutAnOpenTransactionAsksNothing) {
    MainWindowFixture f;
    const QString path = f.file("quiet.db");
    ASSERT_TRUE(MainWindowFixture::plainFile(path));
    QPointer<WDatabase> w = f.showFile(path);
    // The transaction begins and ends within one batch. The file has been changed, but nothing is
    // pending when the window closes.
    w->db->SQLExecute("BEGIN; INSERT INTO u VALUES (1); COMMIT;");
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_TRUE(f.ui.askedOf("message").empty());
}

// An in-memory database that holds the user's objects is never closed away unasked: Ctrl+W,
// the window's close button and File > Exit ask first, naming what would be lost; Close lets
// it go (the program ends with its last window), Cancel or Escape keep the window and every
// row. One without objects of the user's closes as a file does, without a word; with a
// transaction open as well, the one question covers both.
TEST(MainWindowLifecycle, ClosingAnInMemoryDatabaseWithTheUsersObjectsAsksFirst) {
    enum How { CtrlW, CloseButton, Exit };
    // Here the answer indexes Close (0) and Cancel (1). The last case changes user_version but
    // creates no table or view, so it counts as empty and closes without a question.
    const struct {
        const char* name;
        How how;
        const char* sql;            // run on the in-memory database first
        std::optional<int> answer;  // none: Escape
        bool asked;
        bool closed;
    } cases[] = {
        {"Ctrl+W, close", CtrlW, "CREATE TABLE work(x); INSERT INTO work VALUES (1), (2);", 0, true, true},
        {"Ctrl+W, cancel", CtrlW, "CREATE TABLE work(x); INSERT INTO work VALUES (1), (2);", 1, true, false},
        {"close button, close", CloseButton, "CREATE TABLE work(x); INSERT INTO work VALUES (1), (2);", 0, true, true},
        {"close button, escape", CloseButton, "CREATE TABLE work(x); INSERT INTO work VALUES (1), (2);", std::nullopt,
         true, false},
        {"exit, close", Exit, "CREATE TABLE work(x); INSERT INTO work VALUES (1), (2);", 0, true, true},
        {"exit, cancel", Exit, "CREATE TABLE work(x); INSERT INTO work VALUES (1), (2);", 1, true, false},
        {"a view alone", CloseButton, "CREATE VIEW seen AS SELECT 1;", 1, true, false},
        {"inside a transaction", CloseButton, "BEGIN; CREATE TABLE work(x); INSERT INTO work VALUES (1);", 1, true,
         false},
        {"empty", CtrlW, "", std::nullopt, false, true},
        {"empty, exit", Exit, "PRAGMA user_version = 3;", std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        QPointer<WDatabase> w = f.showInMemory();
        int quits = 0;
        w->QuitApplication = [&quits] { ++quits; };
        if (*c.sql) w->db->SQLExecute(QString::fromLatin1(c.sql));
        ASSERT_FALSE(w->db->Error()) << w->db->ErrorMessage().toStdString();
        if (c.answer) f.ui.buttonAnswers.push_back(*c.answer);

        switch (c.how) {
        case CtrlW: {
            // Sends the shortcut through the window's own menu model, with the window as context,
            // rather than calling close. The braces keep this variable inside its case, as later
            // labels may not jump past its initialisation.
            CommandRouter::Context context;
            context.window = w;
            EXPECT_TRUE(AppCommandRouter().dispatchShortcut(*w->menuBarModel(),
                                                            QKeyCombination(Qt::ControlModifier, Qt::Key_W), context));
            break;
        }
        case CloseButton: w->close(); break;
        case Exit: QtMenuAdapter::quitApplication(); break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const auto asked = f.ui.askedOf("message");
        // The case with an open transaction also expects a single question, so the transaction
        // prompt must not follow or precede this one.
        ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(asked[0].title, "In-memory database");
            EXPECT_EQ(asked[0].text, "Do you want to close \"In-Memory Database\" and lose what it holds?");
            EXPECT_EQ(asked[0].options, QStringList({"Close", "Cancel"}));
            EXPECT_EQ(asked[0].request.cancelIndex(), 1);
            // Cancel is both the escape and the default button, so losing the data takes a
            // deliberate choice of Close.
            EXPECT_EQ(asked[0].request.defaultButton, 1);
            // Among the cases that ask, one creates the view "seen" and the others the table
            // "work", so the SQL text tells which wording to expect.
            const QString named = QString::fromLatin1(c.sql).contains("VIEW") ? "1 view (seen)" : "1 table (work)";
            EXPECT_TRUE(asked[0].detail.contains("closing loses " + named)) << asked[0].detail.toStdString();
            // The transaction is mentioned exactly when the case's SQL opens one, which those
            // statements do at their very start.
            EXPECT_EQ(asked[0].detail.contains("the open transaction"), QString::fromLatin1(c.sql).startsWith("BEGIN"));
        }
        EXPECT_EQ(!w, c.closed);
        EXPECT_EQ(quits, c.closed ? 1 : 0);
        if (w) {
            EXPECT_TRUE(w->isVisible());
            // The view case is skipped here because it has no table to count. For the others the
            // table must still answer through the same connection, as an in-memory database would
            // vanish with it.
            if (QString::fromLatin1(c.sql).contains("work")) {
                auto rs = w->db->SQLSelect("SELECT count(*) FROM work;");
                ASSERT_TRUE(rs);
                EXPECT_GE(rs->IdxField(1).IntegerValue(), 1) << "every row is still there";
            }
        }
    }
}

// Work in memory is asked for wherever the window holds it: a TEMP table and an attached
// in-memory database count as the main database of an in-memory window does, named with
// their schema; a file attached to the window is saved as it goes and is not asked for.
TEST(MainWindowLifecycle, ClosingAsksForTheUsersObjectsInEveryInMemorySchema) {
    // Objects in the main database are named bare, those elsewhere with their schema. With one
    // table in each the expected text is "2 tables (work, scratch.work)", so the count spans all
    // in-memory schemas.
    const struct {
        const char* name;
        bool fileWindow;
        const char* sql;    // "%1": a file beside the window's, for ATTACH
        const char* named;  // what the question names; empty: not asked
    } cases[] = {
        {"attached in memory", false, "ATTACH ':memory:' AS scratch; CREATE TABLE scratch.work(x);",
         "1 table (scratch.work)"},
        {"temp table", false, "CREATE TEMP TABLE notes(x); INSERT INTO notes VALUES (1);", "1 table (temp.notes)"},
        {"main and attached", false, "CREATE TABLE work(x); ATTACH ':memory:' AS scratch; CREATE TABLE scratch.work(y);",
         "2 tables (work, scratch.work)"},
        {"attached file", false, "ATTACH '%1' AS kept; CREATE TABLE kept.work(x);", ""},
        {"file window, temp view", true, "CREATE TEMP VIEW recent AS SELECT 1;", "1 view (temp.recent)"},
        {"file window, attached in memory", true, "ATTACH ':memory:' AS scratch; CREATE TABLE scratch.work(x);",
         "1 table (scratch.work)"},
        {"file window, attached file", true, "ATTACH '%1' AS kept; CREATE TABLE kept.work(x);", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        const QString path = f.file("own.db"), beside = f.file("beside.db");
        ASSERT_TRUE(MainWindowFixture::plainFile(path));
        ASSERT_TRUE(MainWindowFixture::plainFile(beside));
        QPointer<WDatabase> w = c.fileWindow ? f.showFile(path) : f.showInMemory();
        w->QuitApplication = [] {};
        // Puts the path of the second file into the ATTACH statements; SQL without the marker
        // passes through unchanged.
        w->db->SQLExecute(QString::fromLatin1(c.sql).replace(QLatin1String("%1"), beside));
        ASSERT_FALSE(w->db->Error()) << w->db->ErrorMessage().toStdString();
        const bool asks = *c.named != 0;
        if (asks) f.ui.buttonAnswers.push_back(1);  // Cancel first: the window and its work stay
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto asked = f.ui.askedOf("message");
        ASSERT_EQ(asked.size(), asks ? 1u : 0u);
        // The first answer is Cancel, so a window that asks is still there, while one that had
        // nothing to ask is already destroyed.
        EXPECT_EQ(!w, !asks);
        // The cases that do not ask end here, since their window no longer exists.
        if (!asks) continue;
        EXPECT_EQ(asked[0].title, "In-memory database");
        // A file window adds "in memory" to the question, because the tables in its file survive
        // the close and just the in-memory part is lost.
        EXPECT_EQ(asked[0].text, c.fileWindow ? "Do you want to close \"own.db\" and lose what it holds in memory?"
                                              : "Do you want to close \"In-Memory Database\" and lose what it holds?");
        // The full stop belongs to the pattern: it makes sure the list ends there and names no
        // further objects.
        EXPECT_TRUE(asked[0].detail.contains(QStringLiteral("closing loses %1.").arg(c.named)))
            << asked[0].detail.toStdString();
        ASSERT_TRUE(w);
        // A cancelled close is not remembered: the second attempt asks again, and this time Close
        // lets the window go.
        f.ui.buttonAnswers.push_back(0);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w);
    }
}
