// A script window's run and the main window it stands in: a close of the main window during
// the run is asked as the script window's own close is, and done once the run is over (so
// nothing is deleted under the running script); Stop and Close of the last window ends the
// program; the run's progress stays up after Keep Open until the run ends; and another
// window whose input a script's statement holds says that it waits.

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "app/dialogs/ScriptRunStop.h"
#include "app/dialogs/StatementProgress.h"
#include "app/dialogs/WProgress.h"
#include "controls/chrome/FooterCanvas.h"
#include "editors/CodeEditField.h"
#include "platform/menus/QtMenuAdapter.h"
#include "scripting/WScript.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/WindowSystemEvents.h"
#include "tests/support/WorkClock.h"

namespace script_window_run {

// A script window of window, as Script > New Script opens it (a window of its own, owned by
// the main window).
QPointer<WScript> openScriptWindow(WDatabase* window, const QString& text) {
    auto* editor = new WScript(window->connectionSource(), QStringLiteral("run"), text, window);
    editor->Beep = [] {};
    editor->show();
    return editor;
}

size_t closeQuestions(const MainWindowFixture& f) {
    size_t asked = 0;
    for (const auto& q : f.ui.askedOf("message")) asked += q.text == StatementProgress::closeQuestion();
    return asked;
}

bool progressShows(QWidget* owner) {
    for (WProgress* progress : owner->findChildren<WProgress*>())
        if (progress->isVisible()) return true;
    return false;
}

// A file of one table t, its writes waiting on no disk.
QPointer<WDatabase> showFile(MainWindowFixture& f, const QString& name) {
    const QString path = f.file(name);
    SqliteTool::run(path, QStringLiteral("CREATE TABLE t(a INTEGER);"));
    QPointer<WDatabase> w = f.showFile(path);
    w->db->SQLExecute("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;");
    return w;
}

// A script that fills t with rows in one long statement, then prints "filled".
QString fillScript(int rows) {
    return QStringLiteral("Database:SQLExecute('WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < %1) INSERT INTO t SELECT i FROM n')\nprint('filled')")
        .arg(rows);
}

const QString kLuaLoop = QStringLiteral("local s = 0\nfor i = 1, 3000000 do s = s + i end\n");

}  // namespace script_window_run

using namespace script_window_run;

// The main window closed during its script window's Lua work, answered Close When Done: the
// script runs to its end (it reads the database after its loop), and then the main window
// closes with its script window; nothing is deleted under the running script.
TEST(ScriptWindowRun, ItsMainWindowClosedAnsweredCloseWhenDoneClosesOnceTheScriptHasEnded) {
    MainWindowFixture f;
    QPointer<WDatabase> w = showFile(f, QStringLiteral("run.db"));
    QPointer<WScript> editor = openScriptWindow(w, kLuaLoop + QStringLiteral("print(Database:TableExists('t'))"));
    f.ui.buttonAnswers.push_back(1);  // Close When Done
    WorkClock work;
    ScopedClock use(work);
    bool closeSent = false;
    QTimer::singleShot(0, w, [&] {
        closeSent = true;
        closeThroughTheWindowSystem(w);
    });
    editor->RunButton_Action();
    ASSERT_TRUE(closeSent) << "the close came during the run";
    ASSERT_TRUE(editor) << "nothing is deleted under the running script";
    EXPECT_EQ(editor->logText(), QStringLiteral("true\n")) << "the script ran to its end";
    EXPECT_EQ(closeQuestions(f), 1u);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible()) << "the window closes once the run is over";
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_FALSE(editor) << "the script window goes with its main window";
}

// Stop and Close of the program's last main window during its script window's run ends the
// program, as it does during a run of the SQL page.
TEST(ScriptWindowRun, StopAndCloseOfTheLastMainWindowEndsTheProgram) {
    constexpr int kGiveUpMilliseconds = 15000;  // a guard against a program that never ends
    MainWindowFixture f;
    QPointer<WDatabase> w = showFile(f, QStringLiteral("last.db"));
    ASSERT_EQ(MainWindowFixture::windows().size(), 1);
    QPointer<WScript> editor = openScriptWindow(w, QStringLiteral("while true do end"));
    f.ui.buttonAnswers.push_back(0);  // Stop and Close
    bool ran = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, w, [&] { closeThroughTheWindowSystem(w); });
        ran = true;
        editor->RunButton_Action();
    });
    // As the program runs: it ends when its last main window closes, never on its own.
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    const bool quitLock = QCoreApplication::isQuitLockEnabled();
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setQuitLockEnabled(false);
    const auto asBefore = qScopeGuard([&] {
        QApplication::setQuitOnLastWindowClosed(quitOnLast);
        QCoreApplication::setQuitLockEnabled(quitLock);
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    giveUp.start(kGiveUpMilliseconds);
    EXPECT_EQ(QApplication::exec(), 0) << "the program ended with its last window";
    giveUp.stop();
    ASSERT_TRUE(ran);
    EXPECT_EQ(closeQuestions(f), 1u);
    EXPECT_TRUE(MainWindowFixture::windows().isEmpty());
}

// Keep Open answered during a script's statement: the run's progress shows for the rest of
// the run (the Lua work after the statement included), and Run stays off until the end.
TEST(ScriptWindowRun, AfterKeepOpenTheProgressShowsUntilTheRunEnds) {
    MainWindowFixture f;
    QPointer<WDatabase> w = showFile(f, QStringLiteral("keep.db"));
    QPointer<WScript> editor =
        openScriptWindow(w, fillScript(300000).replace(QStringLiteral("print('filled')"), kLuaLoop) +
                                QStringLiteral("print('done')"));
    f.ui.buttonAnswers.push_back(2);  // Keep Open
    WorkClock work;
    ScopedClock use(work);
    bool closeSent = false;
    int luaTurns = 0;       // turns of the event loop after the answer, in the Lua work
    int turnsShown = 0;     // ... of them with the progress up
    int turnsRunOff = 0;    // ... of them with Run off
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (!editor || !w) return;
        const bool statement = w->db->StatementRunning();
        if (!closeSent && statement && progressShows(editor)) {
            closeSent = true;
            closeThroughTheWindowSystem(editor);
            return;
        }
        if (closeQuestions(f) == 0 || statement) return;
        ++luaTurns;
        turnsShown += progressShows(editor);
        turnsRunOff += !editor->RunButton->isEnabled();
    });
    turn.start(0);
    editor->RunButton_Action();
    turn.stop();
    ASSERT_TRUE(closeSent) << "the statement's progress showed";
    ASSERT_EQ(closeQuestions(f), 1u);
    ASSERT_GT(luaTurns, 0) << "the Lua work let events through after the answer";
    EXPECT_EQ(turnsShown, luaTurns) << "the progress shows until the run ends";
    EXPECT_EQ(turnsRunOff, luaTurns);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->logText(), QStringLiteral("done\n"));
    EXPECT_FALSE(progressShows(editor)) << "the progress goes with the run";
    EXPECT_TRUE(editor->RunButton->isEnabled());
    EXPECT_TRUE(editor->isVisible());
}

// The main window closed during its script window's statement (whose progress holds every
// window's input) is asked about, not dropped: Close When Done lets the statement and the
// script end, and then closes it.
TEST(ScriptWindowRun, ItsMainWindowClosedDuringAStatementIsAskedAndClosedAfterTheRun) {
    constexpr int kRows = 1000000;
    MainWindowFixture f;
    QPointer<WDatabase> w = showFile(f, QStringLiteral("statement.db"));
    const QString path = w->databaseFile();
    QPointer<WScript> editor = openScriptWindow(w, fillScript(kRows));
    f.ui.buttonAnswers.push_back(1);  // Close When Done
    WorkClock work;
    ScopedClock use(work);
    bool closeSent = false;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (closeSent || !w || !editor || !w->db->StatementRunning() || !progressShows(editor)) return;
        closeSent = true;
        closeThroughTheWindowSystem(w);
    });
    turn.start(0);
    editor->RunButton_Action();
    turn.stop();
    ASSERT_TRUE(closeSent) << "the statement's progress showed";
    ASSERT_TRUE(editor);
    EXPECT_EQ(closeQuestions(f), 1u) << "the close is asked, not dropped";
    EXPECT_EQ(editor->logText(), QStringLiteral("filled\n"));
    EXPECT_EQ(SqliteTool::lines(path, "SELECT count(*) FROM t;"), QStringList{QString::number(kRows)});
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!w || !w->isVisible()) << "closed once the run was over";
}

// Another main window, whose input a script's statement holds, says so: its status line and
// the wait cursor, from the first click it held back until the statement ends; its close
// asked meanwhile is done then, and its status line says what it said before.
TEST(ScriptWindowRun, AnotherWindowWhoseInputIsHeldSaysItWaitsAndClosesAfter) {
    constexpr int kRows = 1000000;
    MainWindowFixture f;
    QPointer<WDatabase> w = showFile(f, QStringLiteral("held.db"));
    QPointer<WDatabase> other = showFile(f, QStringLiteral("other.db"));
    other->DoPanelSQL();
    other->SetStatusMessage(QStringLiteral("before"), WDatabase::kStatusMessage);
    QPointer<WScript> editor = openScriptWindow(w, fillScript(kRows));
    WorkClock work;
    ScopedClock use(work);
    int step = 0;
    QString statusWhileHeld;
    Qt::CursorShape cursorWhileHeld = Qt::ArrowCursor;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (!w || !other || !w->db->StatementRunning()) return;
        if (step == 0) {
            // A click on the other window's SQL text, as the window system delivers it.
            QWidget* field = other->SQLField();
            QTest::mouseClick(other->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              field->mapTo(other, field->rect().center()));
            step = 1;
        } else if (step == 1) {
            statusWhileHeld = other->FooterField()->mMessage;
            if (const QCursor* cursor = QGuiApplication::overrideCursor()) cursorWhileHeld = cursor->shape();
            closeThroughTheWindowSystem(other);
            step = 2;
        }
    });
    turn.start(0);
    editor->RunButton_Action();
    turn.stop();
    ASSERT_EQ(step, 2) << "the statement ran long enough";
    EXPECT_EQ(statusWhileHeld, StatementProgress::waitingText(editor->windowTitle()));
    EXPECT_EQ(cursorWhileHeld, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is itself again";
    EXPECT_EQ(editor->logText(), QStringLiteral("filled\n"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->FooterField()->mMessage, QStringLiteral("before"));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!other || !other->isVisible()) << "its close, held back, is done once the statement ends";
    EXPECT_TRUE(w && w->isVisible());
}

// File > Exit during a script window's Lua work asks what a close of its window asks, and the
// run's progress window goes with that window, not before it: Keep Open lets the script run
// on to its end, every window open; Close When Done lets it end, and then the window asked
// about closes (the script window, or the main window and it with it; Exit goes no further
// than the first window that stays open for now).
TEST(ScriptWindowRun, FileExitDuringTheRunIsAskedAndTheScriptRunsOnAsAnswered) {
    const struct {
        const char* name;
        int answer;
        bool closed;
    } cases[] = {
        {"Keep Open", 2, false},
        {"Close When Done", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        QPointer<WDatabase> w = showFile(f, QStringLiteral("exit.db"));
        QPointer<WScript> editor = openScriptWindow(w, kLuaLoop + QStringLiteral("print(Database:TableExists('t'))"));
        f.ui.buttonAnswers.push_back(c.answer);
        WorkClock work;
        ScopedClock use(work);
        bool exitChosen = false;
        QTimer turn;
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (exitChosen || !editor || !progressShows(editor)) return;
            exitChosen = true;
            QtMenuAdapter::quitApplication();
        });
        turn.start(0);
        editor->RunButton_Action();
        turn.stop();
        ASSERT_TRUE(exitChosen) << "the run's progress showed";
        EXPECT_EQ(closeQuestions(f), 1u);
        ASSERT_TRUE(editor) << "nothing is deleted under the running script";
        EXPECT_EQ(editor->logText(), QStringLiteral("true\n")) << "the script ran to its end";
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!editor, c.closed);
        if (!c.closed) {
            EXPECT_TRUE(w && w->isVisible());
        }
    }
}
