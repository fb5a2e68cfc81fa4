// Every connection's wait for another program's lock, as the program wires it: a window says
// that a statement waits, Escape there stops the wait, and the window goes once it is over.

#include "app/dialogs/LockWait.h"
#include "app/dialogs/WProgress.h"
#include "platform/db/LockWaits.h"
#include "tests/support/SqliteTool.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kTable = QStringLiteral("CREATE TABLE t(a); INSERT INTO t VALUES ('first');\n");

// The shown progress window, or null.
WProgress* shownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<WProgress*>(w); p && p->isVisible()) return p;
    return nullptr;
}

struct WiredWait {
    WiredWait() { LockWaits::SetHook(LockWait::WaitOfEveryConnection); }
    ~WiredWait() { LockWaits::SetHook(nullptr); }
};

}  // namespace

TEST(LockWaitWindow, SaysThatAStatementWaitsUntilTheLockGoes) {
    const WiredWait wired;
    SqliteTool::File f(kTable);
    const SqliteTool::OtherProgram other(f.path, SqliteTool::holdLock("1.0"));
    QString said;
    QTimer::singleShot(600, [&said] {
        if (WProgress* w = shownWindow()) said = w->MsgField->text();
    });
    auto rs = f.db.SQLSelect(QStringLiteral("SELECT count(*) FROM t;"));
    ASSERT_TRUE(rs) << f.db.ErrorMessage().toStdString();
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 2);
    EXPECT_EQ(said, QStringLiteral("Waiting for another program to release the database..."));
    QTest::qWait(4 * LockWait::kCloseAfterMilliseconds);
    EXPECT_EQ(shownWindow(), nullptr);
}

TEST(LockWaitWindow, EscapeStopsTheWait) {
    const WiredWait wired;
    SqliteTool::File f(kTable);
    const SqliteTool::OtherProgram other(f.path, SqliteTool::holdLock("3"));
    QTimer::singleShot(600, [] {
        if (WProgress* w = shownWindow()) QTest::keyClick(w, Qt::Key_Escape);
    });
    // The lock goes before the wait would end: only Escape makes the statement fail.
    EXPECT_EQ(f.db.SQLSelect(QStringLiteral("SELECT count(*) FROM t;")), nullptr);
    EXPECT_EQ(f.db.ErrorCode(), 5);
}
