// A run of the SQL page hears the user whichever of its windows has the focus: Escape
// delivered by the window system to the main window (after a click on its text or its menu
// bar, while the progress window shows) stops the run, and a close of the main window during
// the run asks whether to stop it, closing the window once the run is over as answered.

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/dialogs/StatementProgress.h"
#include "app/dialogs/WProgress.h"
#include "controls/chrome/FooterCanvas.h"
#include "editors/CodeEditField.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/SqliteTool.h"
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

// A close of the window asked for by the window manager, as Qt hands it to the window.
void closeThroughTheWindowSystem(QWidget* widget) {
    QCloseEvent close;
    QCoreApplication::sendEvent(widget->windowHandle(), &close);
}

}  // namespace

TEST(RunStop, EscapeAfterAClickOnTheMainWindowAndItsCloseReachTheRun) {
    enum Act { EscapeAfterTextClick, EscapeAfterMenuClick, Close };
    const struct {
        const char* name;
        Act act;
        int answer;  // to the close question: StatementProgress::closeAnswers()
        bool stopped;
        bool closed;  // the window after the run's reports
    } cases[] = {
        {"Escape after a click on the SQL text", EscapeAfterTextClick, -1, true, false},
        {"Escape after a click on the menu bar", EscapeAfterMenuClick, -1, true, false},
        {"a close answered Stop and Close", Close, 0, true, true},
        {"a close answered Close When Done", Close, 1, false, true},
        {"a close answered Keep Open", Close, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        const QString path = f.file(QStringLiteral("run.db"));
        SqliteTool::run(path, QStringLiteral("CREATE TABLE t(a INTEGER);"));
        QPointer<WDatabase> w = f.showFile(path);
        w->DoPanelSQL();
        w->db->SQLExecute("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;");  // no disk waits
        QStringList lines;
        for (int i = 1; i <= kStatements; ++i) lines << QStringLiteral("INSERT INTO t VALUES (%1);").arg(i);
        w->sqlPage().setEditorText(lines.join(u'\n'));
        QApplication::processEvents();
        if (c.answer >= 0) f.ui.buttonAnswers.push_back(c.answer);
        // The question answered with the keyboard: Escape there is the question's (Keep Open).
        f.ui.whileAsked = [](const QString& kind, QWidget* parent) {
            if (kind == QLatin1String("message") && parent) QTest::keyClick(parent, Qt::Key_Escape);
        };

        WorkClock work;
        ScopedClock use(work);
        int turns = 0;
        bool acted = false;
        QTimer turn;
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (!w || !w->sqlPage().running() || ++turns < kActAtTurn || acted || !shownProgress(w)) return;
            acted = true;
            switch (c.act) {
            case EscapeAfterTextClick:
            case EscapeAfterMenuClick:
                clickThroughTheWindowSystem(c.act == EscapeAfterTextClick ? static_cast<QWidget*>(w->SQLField())
                                                                          : w->menuBar());
                QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
                break;
            case Close: closeThroughTheWindowSystem(w); break;
            }
        });
        turn.start(0);
        w->SQLExecuteButton()->click();
        turn.stop();
        ASSERT_TRUE(acted) << "the progress window showed during the run";
        ASSERT_TRUE(w) << "the window stays while the run and its reports go on";
        const int rows = SqliteTool::lines(path, "SELECT count(*) FROM t;").value(0).toInt();
        const QString status = w->FooterField()->mMessage;
        if (c.stopped) {
            EXPECT_LT(rows, kStatements);
            EXPECT_TRUE(status.startsWith("Stopped by Escape before statement")) << status.toStdString();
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
