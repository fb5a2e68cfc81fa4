// A run of the SQL page, and a script's statement, hear the user whichever of the windows has
// the focus: Escape delivered by the window system to the main window (after a click on its
// text or its menu bar, while the progress window shows) stops the run, and a close of the
// main window during the run asks whether to stop it, closing the window once the run is over
// as answered; a run stopped so says what stopped it.

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "app/dialogs/StatementProgress.h"
#include "app/menus/AppMenuBar.h"
#include "app/dialogs/WProgress.h"
#include "controls/chrome/FooterCanvas.h"
#include "editors/CodeEditField.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/lua/LuaScript.h"
#include "platform/menus/MenuBar.h"
#include "platform/menus/MenuItem.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/WindowSystemEvents.h"
#include "tests/support/WorkClock.h"

namespace {

constexpr int kStatements = 10000;
constexpr int kActAtTurn = 100;  // a turn of the event loop during the run, the progress window up

WProgress* shownProgress(QWidget* owner) {
    for (WProgress* progress : owner->findChildren<WProgress*>())
        if (progress->isVisible()) return progress;
    return nullptr;
}

// A click as the window system delivers it: to the window under the pointer, at widget's centre.
void clickThroughTheWindowSystem(QWidget* widget) {
    QWindow* window = widget->window()->windowHandle();
    const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    window->requestActivate();
}

enum Act { EscapeAfterTextClick, EscapeAfterMenuClick, Close };

// What the user does during a run, and what becomes of it.
struct StopCase {
    const char* name;
    Act act;
    int answer;  // to the close question: StatementProgress::closeAnswers()
    bool stopped;
    bool closed;  // the window after the run's reports
};

const StopCase kStopCases[] = {
    {"Escape after a click on the SQL text", EscapeAfterTextClick, -1, true, false},
    {"Escape after a click on the menu bar", EscapeAfterMenuClick, -1, true, false},
    {"a close answered Stop and Close", Close, 0, true, true},
    {"a close answered Close When Done", Close, 1, false, true},
    {"a close answered Keep Open", Close, 2, false, false},
};

// A file of one table t shown on its SQL page, its writes waiting on no disk.
QPointer<WDatabase> showOnSqlPage(MainWindowFixture& f, const QString& path) {
    SqliteTool::run(path, QStringLiteral("CREATE TABLE t(a INTEGER);"));
    QPointer<WDatabase> w = f.showFile(path);
    w->DoPanelSQL();
    w->db->SQLExecute("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;");
    return w;
}

// The questions are answered with the keyboard too: Escape there is the question's.
void answerWithEscape(MainWindowFixture& f) {
    f.ui.whileAsked = [](const QString& kind, QWidget* parent) {
        if (kind == QLatin1String("message") && parent) QTest::keyClick(parent, Qt::Key_Escape);
    };
}

// Runs start (the run, on this thread) and acts as act says at a turn of the event loop while
// running() and the progress window shows; answers whether it acted. Time is the work's.
bool actDuringTheRun(QPointer<WDatabase>& w, Act act, const std::function<bool()>& running,
                     const std::function<void()>& start) {
    WorkClock work;
    ScopedClock use(work);
    int turns = 0;
    bool acted = false;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (!w || !running() || ++turns < kActAtTurn || acted || !shownProgress(w)) return;
        acted = true;
        switch (act) {
        case EscapeAfterTextClick:
        case EscapeAfterMenuClick:
            clickThroughTheWindowSystem(act == EscapeAfterTextClick ? static_cast<QWidget*>(w->SQLField())
                                                                    : w->menuBar());
            QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
            break;
        case Close: closeThroughTheWindowSystem(w); break;
        }
    });
    turn.start(0);
    start();
    turn.stop();
    return acted;
}

}  // namespace

TEST(RunStop, EscapeAfterAClickOnTheMainWindowAndItsCloseReachTheRun) {
    for (const auto& c : kStopCases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        const QString path = f.file(QStringLiteral("run.db"));
        QPointer<WDatabase> w = showOnSqlPage(f, path);
        QStringList lines;
        for (int i = 1; i <= kStatements; ++i) lines << QStringLiteral("INSERT INTO t VALUES (%1);").arg(i);
        w->sqlPage().setEditorText(lines.join(u'\n'));
        QApplication::processEvents();
        if (c.answer >= 0) f.ui.buttonAnswers.push_back(c.answer);
        // The question answered with the keyboard: Escape there is the question's (Keep Open).
        answerWithEscape(f);

        const bool acted = actDuringTheRun(w, c.act, [&] { return w->sqlPage().running(); },
                                           [&] { w->SQLExecuteButton()->click(); });
        ASSERT_TRUE(acted) << "the progress window showed during the run";
        ASSERT_TRUE(w) << "the window stays while the run and its reports go on";
        const int rows = SqliteTool::lines(path, "SELECT count(*) FROM t;").value(0).toInt();
        const QString status = w->FooterField()->mMessage;
        if (c.stopped) {
            EXPECT_LT(rows, kStatements);
            // What stopped it is said: Escape, or the close answered Stop and Close.
            EXPECT_TRUE(status.startsWith(c.act == Close ? "Stopped by the close of the window before statement"
                                                         : "Stopped by Escape before statement"))
                << status.toStdString();
        } else {
            EXPECT_EQ(rows, kStatements);
            EXPECT_TRUE(status.startsWith(QStringLiteral("%1 affected row(s)").arg(kStatements))) << status.toStdString();
        }
        size_t asked = 0;
        for (const auto& q : f.ui.askedOf("message")) asked += q.text == StatementProgress::closeQuestion();
        EXPECT_EQ(asked, c.act == Close ? 1u : 0u);
        EXPECT_TRUE(w->isVisible()) << "nothing closes before the run's reports are out";
        QApplication::processEvents();
        EXPECT_EQ(!w || !w->isVisible(), c.closed);
    }
}

// The same for a script of the Script menu whose statement runs long: Escape after a click on
// the main window stops the statement and the script, and a close of the window asks the same
// question, the script stopping or running on as answered.
TEST(RunStop, EscapeAfterAClickOnTheMainWindowAndItsCloseReachAScriptsStatement) {
    constexpr int kRows = 2000000;
    for (const auto& c : kStopCases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        const QString path = f.file(QStringLiteral("script.db"));
        QPointer<WDatabase> w = showOnSqlPage(f, path);
        QFile script(f.home.scripts() + QStringLiteral("/fill.lua"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("Database:SQLExecute('WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                    "WHERE i < %1) INSERT INTO t SELECT i FROM n')\nprint('filled')")
                         .arg(kRows)
                         .toUtf8());
        script.close();
        f.app.BuildScriptsMenu();
        qint64 entry = -1;
        w->menuBarModel()->forEachDescendant([&](MenuItem& m) {
            if (m.name() == QLatin1String("ScriptItem") && m.caption() == CaptionOf(QStringLiteral("fill"))) entry = m.index();
            return entry < 0;
        });
        ASSERT_GE(entry, 0);
        if (c.answer >= 0) f.ui.buttonAnswers.push_back(c.answer);
        // Escape on the question is the question's (Keep Open): it stops no script.
        answerWithEscape(f);

        const bool acted = actDuringTheRun(w, c.act, [&] { return w->Lua()->isRunning(); },
                                           [&] { w->ScriptItem_Action(entry); });
        ASSERT_TRUE(acted) << "the progress window showed during the statement";
        ASSERT_TRUE(w) << "the window stays while the script runs";
        const int rows = SqliteTool::lines(path, "SELECT count(*) FROM t;").value(0).toInt();
        EXPECT_EQ(rows, c.stopped ? 0 : kRows) << "a stopped statement is undone whole";
        size_t asked = 0;
        QStringList boxes;
        for (const auto& q : f.ui.askedOf("message")) {
            asked += q.text == StatementProgress::closeQuestion();
            if (q.text != StatementProgress::closeQuestion()) boxes << q.detail;
        }
        EXPECT_EQ(asked, c.act == Close ? 1u : 0u);
        // Escape's stop is said in the script's error box; a window that closes needs none.
        EXPECT_EQ(boxes, c.stopped && !c.closed ? QStringList{QStringLiteral("Stopped: Escape was pressed.")} : QStringList{});
        EXPECT_EQ(MainWindowFixture::logText(w).contains(QLatin1String("filled")), !c.stopped);
        EXPECT_TRUE(w->isVisible()) << "nothing closes before the script is over";
        QApplication::processEvents();
        EXPECT_EQ(!w || !w->isVisible(), c.closed);
    }
}

// Two windows' runs nest on the window's thread (the second begins while the first lets
// events through): Escape pressed in one window stops that window's run only, and the other
// runs to its end as if nothing was pressed, whichever of the two it was pressed in.
TEST(RunStop, EscapeInOneWindowStopsOnlyThatWindowsRun) {
    constexpr int kRows = 1000000;
    const struct {
        const char* name;
        bool inSecond;  // Escape in the window whose run began second, else first
    } cases[] = {
        {"Escape in the window whose run began second", true},
        {"Escape in the window whose run began first", false},
    };
    const QString rows = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                             .arg(kRows);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        const QString writerPath = f.file(QStringLiteral("writer.db"));
        QPointer<WDatabase> writer = showOnSqlPage(f, writerPath);
        QPointer<WDatabase> reader = showOnSqlPage(f, f.file(QStringLiteral("reader.db")));
        writer->sqlPage().setEditorText(QStringLiteral("CREATE TABLE w AS ") + rows + QStringLiteral("SELECT i FROM n;"));
        reader->sqlPage().setEditorText(rows + QStringLiteral("SELECT count(*) FROM n;"));
        QApplication::processEvents();
        WorkClock work;
        ScopedClock use(work);
        bool readerStarted = false;
        bool pressed = false;
        // A timer is not fired again while its own call runs: the second run has its own.
        QTimer inSecond;
        QObject::connect(&inSecond, &QTimer::timeout, [&] {
            if (pressed || !reader || !reader->sqlPage().running() || !shownProgress(reader)) return;
            pressed = true;
            QTest::keyClick((c.inSecond ? reader : writer)->windowHandle(), Qt::Key_Escape);
        });
        QTimer inFirst;
        QObject::connect(&inFirst, &QTimer::timeout, [&] {
            if (readerStarted || !writer || !writer->sqlPage().running() || !shownProgress(writer)) return;
            readerStarted = true;
            inSecond.start(0);
            reader->SQLExecuteButton()->click();
            inSecond.stop();
        });
        inFirst.start(0);
        writer->SQLExecuteButton()->click();
        inFirst.stop();
        ASSERT_TRUE(readerStarted && pressed) << "both runs showed their progress";
        ASSERT_TRUE(writer && reader);
        const QString written = writer->FooterField()->mMessage;
        const QString read = reader->FooterField()->mMessage;
        const QStringList kept = SqliteTool::lines(writerPath, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'w';"));
        if (c.inSecond) {
            EXPECT_TRUE(read.startsWith(QStringLiteral("Stopped by Escape"))) << read.toStdString();
            EXPECT_FALSE(written.startsWith(QStringLiteral("Stopped"))) << written.toStdString();
            EXPECT_EQ(kept, QStringList{QStringLiteral("1")});
            EXPECT_EQ(SqliteTool::lines(writerPath, QStringLiteral("SELECT count(*) FROM w;")),
                      QStringList{QString::number(kRows)});
        } else {
            EXPECT_TRUE(read.startsWith(QStringLiteral("1 row and 1 column"))) << read.toStdString();
            EXPECT_TRUE(written.startsWith(QStringLiteral("Stopped by Escape"))) << written.toStdString();
            EXPECT_EQ(kept, QStringList{QStringLiteral("0")});
        }
    }
}

// Escape that answers a dialog of a window that runs nothing (the key prompt of a file opened
// there, Cancel) is that dialog's: another window's run goes on and keeps its rows.
TEST(RunStop, EscapeAnsweringADialogOfAnIdleWindowStopsNoRun) {
    constexpr int kRows = 1000000;
    MainWindowFixture f;
    const QString writerPath = f.file(QStringLiteral("writer.db"));
    QPointer<WDatabase> writer = showOnSqlPage(f, writerPath);
    QPointer<WDatabase> idle = showOnSqlPage(f, f.file(QStringLiteral("idle.db")));
    writer->sqlPage().setEditorText(
        QStringLiteral("CREATE TABLE w AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %1) SELECT i FROM n;")
            .arg(kRows));
    QApplication::processEvents();
    WorkClock work;
    ScopedClock use(work);
    int answer = -1;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (answer >= 0 || !writer || !writer->sqlPage().running() || !shownProgress(writer)) return;
        QDialog prompt(idle);
        QTimer::singleShot(0, &prompt, [&prompt] { QTest::keyClick(prompt.windowHandle(), Qt::Key_Escape); });
        answer = prompt.exec();
    });
    during.start(0);
    writer->SQLExecuteButton()->click();
    during.stop();
    ASSERT_EQ(answer, int(QDialog::Rejected)) << "Escape answered the dialog during the run";
    ASSERT_TRUE(writer);
    const QString written = writer->FooterField()->mMessage;
    EXPECT_FALSE(written.startsWith(QStringLiteral("Stopped"))) << written.toStdString();
    EXPECT_EQ(SqliteTool::lines(writerPath, QStringLiteral("SELECT count(*) FROM w;")),
              QStringList{QString::number(kRows)});
}
