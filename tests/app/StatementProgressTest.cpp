// A stop held while a statement writes inside a transaction the work did not open: only
// Escape pressed anew, after a release, asks whether to stop that statement now. The
// auto-repeats of the Escape still held from the stop ask nothing (the window system sends
// them as release and press pairs marked as repeats).

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "app/dialogs/StatementProgress.h"
#include "app/dialogs/WProgress.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestUiService.h"
#include "tests/support/WorkClock.h"

namespace statement_progress {

// The window that has the keys: the progress window once it shows.
QWidget* keyWindow(QWidget* owner) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<WProgress*>(w) && w->isVisible()) return w;
    return owner;
}

void sendEscape(QWidget* to, QEvent::Type type, bool autoRepeat) {
    QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(to, &key);
}

}  // namespace statement_progress

TEST(StatementProgress, OnlyEscapePressedAgainAfterAReleaseAsksToStopAWriteNow) {
    constexpr int kStopAt = 3, kRepeatsUntil = 30;
    struct Case {
        const char* name;
        int releaseAt;  // the held Escape is let go at this turn (0: held to the end)
        int againAt;    // a new press at this turn (0: none)
        size_t questions;
    } cases[] = {
        {"held: its auto-repeats ask nothing", 0, 0, 0},
        {"let go: its auto-repeats before ask nothing", kRepeatsUntil, 0, 0},
        {"let go and pressed again: asked once", 9, 12, 1},
    };
    using namespace statement_progress;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SqliteTool::File f(QStringLiteral("CREATE TABLE t(a);"));
        f.db.SQLExecute(QStringLiteral("BEGIN; INSERT INTO t VALUES ('user');"));
        ASSERT_FALSE(f.db.Error()) << f.db.ErrorMessage().toStdString();
        TestUiService ui;  // "Stop the running statement now?" answered No
        QWidget owner;
        owner.show();
        WorkClock work;
        ScopedClock use(work);
        int turns = 0;
        QTimer turn;
        QObject::connect(&turn, &QTimer::timeout, [&] {
            ++turns;
            QWidget* to = keyWindow(&owner);
            if (turns == kStopAt) sendEscape(to, QEvent::KeyPress, false);
            const bool held = turns > kStopAt && (c.releaseAt == 0 || turns < c.releaseAt) && turns < kRepeatsUntil;
            if (held) {
                sendEscape(to, QEvent::KeyRelease, true);
                sendEscape(to, QEvent::KeyPress, true);
            }
            if (turns == c.releaseAt) sendEscape(to, QEvent::KeyRelease, false);
            if (turns == c.againAt) sendEscape(to, QEvent::KeyPress, false);
            if (turns == c.againAt + 1) sendEscape(to, QEvent::KeyRelease, false);
        });
        {
            StatementProgress progress(&owner, &f.db, QStringLiteral("Work"));
            progress.SetKeepsTransaction(true);
            turn.start(0);
            f.db.SQLExecute(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                           "WHERE i < 300000) INSERT INTO t SELECT i FROM c;"));
            turn.stop();
            EXPECT_TRUE(progress.cancelled());
        }
        if (KeyStateTracker::instance().isEscapeDown()) sendEscape(&owner, QEvent::KeyRelease, false);
        EXPECT_GE(turns, kRepeatsUntil) << "the statement ran on after the stop";
        EXPECT_FALSE(f.db.Error()) << "No lets the statement end: " << f.db.ErrorMessage().toStdString();
        size_t asked = 0;
        for (const auto& q : ui.askedOf(QStringLiteral("message")))
            asked += q.text == StatementProgress::stopNowQuestion();
        EXPECT_EQ(asked, c.questions);
        ASSERT_TRUE(f.db.InTransaction()) << "the transaction begun before is still open";
        f.db.SQLExecute(QStringLiteral("COMMIT;"));
        EXPECT_EQ(SqliteTool::lines(f.path, QStringLiteral("SELECT count(*), sum(a = 'user') FROM t;")),
                  QStringList{"300001|1"});
    }
}

// A close of the owner while stopped work winds down (its clean-up, or what the engine does
// not stop) is not lost: the owner is to close once the work is over, as Stop and Close does.
TEST(StatementProgress, ACloseAskedAfterAStopClosesTheWindowOnceTheWorkIsOver) {
    constexpr int kEscapeAt = 3;
    constexpr auto kLong = "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300000) "
                           "SELECT count(*) FROM c;";
    SqliteTool::File f(QStringLiteral("CREATE TABLE t(a);"));
    TestUiService ui;
    QWidget owner;
    owner.show();
    WorkClock work;
    ScopedClock use(work);
    int turns = 0;
    bool stopped = false;  // the first statement is over: the second runs after the stop
    bool closeSent = false;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        ++turns;
        if (turns == kEscapeAt) {
            statement_progress::sendEscape(&owner, QEvent::KeyPress, false);
            statement_progress::sendEscape(&owner, QEvent::KeyRelease, false);
        }
        if (stopped && !closeSent) {
            closeSent = true;
            owner.close();
        }
    });
    StatementProgress progress(&owner, &f.db, QStringLiteral("Work"));
    progress.SetAnswerBeforeShown(true);
    QList<int> told;  // a script's run hears it as the answer Stop and Close
    progress.SetCloseOwner([&told](QWidget*, int answer) {
        told << answer;
        return answer;
    });
    turn.start(0);
    f.db.SQLExecute(QString::fromLatin1(kLong));
    ASSERT_TRUE(progress.cancelled());
    stopped = true;
    f.db.SQLExecute(QString::fromLatin1(kLong));
    turn.stop();
    ASSERT_TRUE(closeSent) << "no turn of the event loop after the stop";
    EXPECT_FALSE(f.db.Error()) << "the work after the stop runs unhindered";
    EXPECT_TRUE(ui.askedOf(QStringLiteral("message")).empty()) << "the stop is under way: nothing to ask";
    EXPECT_TRUE(progress.closeWanted());
    EXPECT_EQ(told, QList<int>{0});
}
