// A large result on the SQL page: a query that only reads shows its first screenfuls at
// once and reads the rest in slices, the grid's row count and the status line growing;
// Escape stops it and keeps the rows read; the file is free for others once the reading
// ends; a text that writes is read to its end at once, as before.

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QPushButton>
#include <QElapsedTimer>
#include <QImage>
#include <functional>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "controls/chrome/FooterCanvas.h"
#include "controls/grid/GridCanvas.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/db/RecordSet.h"
#include "platform/Clock.h"
#include "platform/Color.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/SqliteTool.h"

namespace sql_fill_test {

constexpr qint64 kRows = 400000;

class FillFixture {
public:
    FillFixture() {
        path = f.file(QStringLiteral("fill.db"));
        SqliteTool::run(path, QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER);"
                                             "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1)"
                                             " INSERT INTO t SELECT i, 'item ' || i, i % 10 FROM c;")
                                  .arg(kRows));
        w = f.showFile(path);
        w->DoPanelSQL();
    }
    SQLPage& page() const { return w->sqlPage(); }
    InfiniteListBox* grid() const { return w->SQLListBox(); }
    QString status() const { return w->FooterField()->mMessage; }
    void execute(const QString& text) {
        page().setEditorText(text);
        w->SQLExecuteButton()->click();
    }
    QString text(qint64 row, qint64 column) const {
        QString t;
        Color c;
        qint64 dx = 0, dy = 0;
        QImage picture;
        page().SQLListBox_GetData(row, column, 92, t, c, dx, dy, picture);
        return t;
    }
    // SELECT * FROM t run and filled to its end, with a window of rows small enough that far
    // rows are not held.
    void fillWholeTable() {
        execute(QStringLiteral("SELECT * FROM t"));
        page().mSQLQuery->rs->SetWindowBytes(256 * 1024);
        fillAll();
    }
    // Lets what a move of the scroll bar posts run.
    static void settle() {
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
    }
    // The text once a walk toward a far row, when the read starts one, has ended.
    QString textWalked(qint64 row, qint64 column) const {
        QString t = text(row, column);
        for (int i = 0; i < 100000 && page().walking(); ++i) page().walkSlice();
        return page().walking() ? t : text(row, column);
    }
    void fillAll() {
        for (int i = 0; i < 100000 && page().filling(); ++i) page().fillSlice();
    }
    // Another program can take the write lock at once.
    bool otherCanWrite() const {
        SQLite3Database other(path);
        if (!other.Connect()) return false;
        other.SetBusyTimeout(0);
        other.SQLExecute("BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS probe(x); DROP TABLE probe; COMMIT;");
        const bool ok = !other.Error();
        if (!ok) other.Rollback();
        return ok;
    }

    MainWindowFixture f;
    WDatabase* w = nullptr;
    QString path;
};

// A clock whose every reading is 40 ms on: work that lets events through every so often
// does so at each check.
class RacingClock : public Clock {
public:
    qint64 milliseconds() const override { return mNow += 40; }

private:
    mutable qint64 mNow = 1000000;
};

TEST(SQLFill, AReadOnlyQueryShowsItsFirstRowsThenReadsTheRest) {
    FillFixture d;
    d.execute("SELECT * FROM t");
    ASSERT_TRUE(d.page().mSQLQuery);
    EXPECT_TRUE(d.page().filling());
    EXPECT_EQ(d.grid()->RowCount(), QueryRows::kFirstRows);
    EXPECT_EQ(d.status(), QStringLiteral("Reading the rows of the result... %1 so far. Escape stops.").arg(QueryRows::kFirstRows));
    EXPECT_EQ(d.text(0, 1), "item 1");
    EXPECT_FALSE(d.otherCanWrite()) << "the statement is still being read";
    d.fillAll();
    EXPECT_FALSE(d.page().filling());
    EXPECT_EQ(d.grid()->RowCount(), kRows);
    EXPECT_TRUE(d.status().startsWith(QStringLiteral("%1 rows and 3 columns in ").arg(kRows))) << d.status().toStdString();
    EXPECT_EQ(d.text(kRows - 1, 1), SqliteTool::lines(d.path, "SELECT name FROM t ORDER BY id DESC LIMIT 1;").value(0));
    EXPECT_EQ(d.text(5, 0), "6");
    EXPECT_TRUE(d.otherCanWrite()) << "read to its end, the statement is released";
}

TEST(SQLFill, EscapeStopsTheReadingAndKeepsTheRowsRead) {
    FillFixture d;
    d.execute("SELECT id, name FROM t WHERE qty < 5");
    ASSERT_TRUE(d.page().filling());
    const qint64 read = d.grid()->RowCount();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d.grid(), &press);
    QApplication::sendEvent(d.grid(), &release);
    d.page().fillSlice();
    EXPECT_FALSE(d.page().filling());
    EXPECT_EQ(d.grid()->RowCount(), read);
    EXPECT_EQ(d.status(), QStringLiteral("Reading the rows of the result was stopped: %1 rows read.").arg(read));
    EXPECT_TRUE(d.otherCanWrite());
    EXPECT_EQ(d.text(read - 1, 1), SqliteTool::lines(d.path, QStringLiteral("SELECT name FROM t WHERE qty < 5 ORDER BY id "
                                                                            "LIMIT 1 OFFSET %1;")
                                                                 .arg(read - 1))
                                         .value(0));
}

// The first rows painted between slices, after they left the result's window, are read
// by a statement of their own: the one reading ahead is never run again (each run of a
// query starts with a trace line).
TEST(SQLFill, PaintingTheFirstRowsNeverRestartsTheReading) {
    FillFixture d;
    int runs = 0;
    const auto logTrace = d.w->db->Trace;
    d.w->db->SetTraceEnabled(true);
    d.w->db->Trace = [&runs, logTrace](const QString& sql) {
        runs += sql == QLatin1String("SELECT * FROM t") ? 1 : 0;
        if (logTrace) logTrace(sql);
    };
    d.execute("SELECT * FROM t");
    ASSERT_TRUE(d.page().filling());
    d.page().mSQLQuery->rs->SetWindowBytes(256 * 1024);
    EXPECT_EQ(runs, 1);
    int slices = 0;
    for (; slices < 100000 && d.page().filling(); ++slices) {
        d.page().fillSlice();
        EXPECT_EQ(d.text(0, 1), "item 1");
        EXPECT_EQ(d.text(40, 0), "41");
    }
    EXPECT_GE(slices, 2);
    EXPECT_EQ(d.grid()->RowCount(), kRows);
    EXPECT_LE(runs, 2) << "one run reading ahead, one for the rows behind it";
    EXPECT_EQ(d.text(kRows - 1, 1), QStringLiteral("item %1").arg(kRows));
    EXPECT_EQ(d.textWalked(kRows / 2, 1), QStringLiteral("item %1").arg(kRows / 2 + 1));
    EXPECT_EQ(d.textWalked(0, 1), "item 1");
    EXPECT_TRUE(d.otherCanWrite());
    d.w->db->Trace = logTrace;
}

// In a finished result, a row far before the window is walked to in slices between
// events, its cells empty meanwhile, never passing over more than a slice's rows in one
// go; a later far row replaces the walk, and the file is let go once the row is read.
TEST(SQLFill, AFarRowBehindTheWindowIsWalkedToBetweenEvents) {
    FillFixture d;
    d.execute("SELECT * FROM t");
    ASSERT_TRUE(d.page().filling());
    d.page().mSQLQuery->rs->SetWindowBytes(256 * 1024);
    d.fillAll();
    ASSERT_EQ(d.grid()->RowCount(), kRows);
    const qint64 first = kRows * 17 / 20, replaced = kRows / 2, further = kRows * 3 / 4;
    EXPECT_EQ(d.text(first, 1), "") << "not placed in one go";
    EXPECT_TRUE(d.page().walking());
    EXPECT_EQ(d.text(replaced, 1), "");
    int slices = 0;
    for (; slices < 100000 && d.page().walking(); ++slices) d.page().walkSlice();
    EXPECT_GE(slices, 1);
    EXPECT_EQ(d.text(replaced, 1), QStringLiteral("item %1").arg(replaced + 1));
    EXPECT_EQ(d.text(replaced + 1, 0), QString::number(replaced + 2));
    EXPECT_EQ(d.text(further, 1), "");
    for (slices = 0; slices < 100000 && d.page().walking(); ++slices) d.page().walkSlice();
    EXPECT_EQ(d.text(further, 1), QStringLiteral("item %1").arg(further + 1));
    EXPECT_EQ(d.text(kRows - 1, 1), QStringLiteral("item %1").arg(kRows));
    EXPECT_EQ(d.text(first, 1), "");
    for (slices = 0; slices < 100000 && d.page().walking(); ++slices) d.page().walkSlice();
    EXPECT_EQ(d.text(first, 1), QStringLiteral("item %1").arg(first + 1));
    EXPECT_LE(d.page().mSQLQuery->rs->longestPass(), 16384);
    EXPECT_EQ(d.text(0, 1), "") << "near the start: read from the timer too, never from a paint";
    EXPECT_EQ(d.textWalked(0, 1), "item 1");
    EXPECT_TRUE(d.otherCanWrite());
}

// A far jump in a finished result runs the query again from the row it needs: the engine
// passes the rows before it without building them. Here rows on the way could no longer
// be built (a column of theirs fails once the flag is set), so only such a pass gets there.
TEST(SQLFill, AFarJumpBuildsNoRowOnTheWay) {
    FillFixture d;
    SqliteTool::run(d.path, "CREATE TABLE flag(f INTEGER); INSERT INTO flag VALUES (0);");
    d.execute("SELECT id, CASE WHEN id BETWEEN 1000 AND 2000 AND (SELECT f FROM flag) = 1"
              " THEN abs(-9223372036854775807 - 1) ELSE name END AS name FROM t");
    ASSERT_TRUE(d.page().filling());
    d.page().mSQLQuery->rs->SetWindowBytes(256 * 1024);
    d.fillAll();
    ASSERT_EQ(d.grid()->RowCount(), kRows) << d.status().toStdString();
    SqliteTool::run(d.path, "UPDATE flag SET f = 1;");
    const qint64 far = kRows / 2;
    EXPECT_EQ(d.textWalked(far, 1), QStringLiteral("item %1").arg(far + 1));
    EXPECT_EQ(d.textWalked(far + 1, 0), QString::number(far + 2));
    EXPECT_TRUE(d.otherCanWrite());
}

// The query runs again with an OFFSET only as itself: its order, its parameters' values
// and a closing comment or semicolon stay as they were.
TEST(SQLFill, AFarJumpKeepsTheQuerysOrder) {
    FillFixture d;
    d.execute("SELECT id, name FROM t WHERE qty <> 3 ORDER BY qty DESC, id -- the order\n;");
    ASSERT_TRUE(d.page().filling());
    d.page().mSQLQuery->rs->SetWindowBytes(256 * 1024);
    d.fillAll();
    const QStringList ids = SqliteTool::lines(d.path, "SELECT id FROM t WHERE qty <> 3 ORDER BY qty DESC, id;");
    ASSERT_EQ(d.grid()->RowCount(), ids.size());
    for (const qint64 row : {qint64(ids.size()) / 2, qint64(ids.size()) / 3, qint64(5), qint64(ids.size()) - 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(d.textWalked(row, 0), ids.value(int(row)));
    }
}

// Reaching a far row runs in place: events go through the engine's pass (no window is
// modal, the grid scrolls over the rows held), and the status line says Escape stops it.
TEST(SQLFill, TheWindowStaysUsableWhileAFarRowIsReached) {
    FillFixture d;
    d.fillWholeTable();
    const qint64 far = kRows / 2;
    EXPECT_EQ(d.text(far, 1), "");
    ASSERT_TRUE(d.page().walking());
    RacingClock clock;
    ScopedClock use(clock);
    bool ran = false, modal = false, told = false;
    QTimer watch;  // runs whenever events go through
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ran = true;
        modal = modal || QApplication::activeModalWidget() != nullptr;
        told = told || d.status().endsWith("Escape stops.");
    });
    watch.start(0);
    for (int i = 0; i < 1000 && d.page().walking(); ++i) d.page().walkSlice();
    watch.stop();
    EXPECT_TRUE(ran) << "events went through the pass";
    EXPECT_FALSE(modal);
    EXPECT_TRUE(told) << "the status line said Escape stops";
    EXPECT_EQ(d.text(far, 1), QStringLiteral("item %1").arg(far + 1));
    EXPECT_TRUE(d.status().startsWith(QStringLiteral("%1 rows and 3 columns in ").arg(kRows))) << d.status().toStdString();
}

// Dragging the scroll bar's thumb asks for one far row after another; the query runs again
// once, for the row where the thumb is let go, not once for every row it passed.
TEST(SQLFill, AScrollBarDragRunsTheQueryAgainOnce) {
    FillFixture d;
    d.fillWholeTable();
    ASSERT_EQ(d.grid()->RowCount(), kRows);
    const RecordSet& rs = *d.page().mSQLQuery->rs;
    const long long runsBefore = rs.runsBehind();
    QScrollBar* bar = d.grid()->VScrollBar;
    bar->setSliderDown(true);
    const qint64 target = kRows / 2;
    for (int step = 1; step <= 8; ++step) {
        bar->setSliderPosition(int(target * step / 8));
        d.settle();
        d.text(target * step / 8, 1);  // as a paint there would
        d.settle();
    }
    EXPECT_EQ(rs.runsBehind(), runsBefore) << "nothing runs while the thumb moves";
    bar->setSliderDown(false);  // let go
    for (int i = 0; i < 1000 && d.page().walking(); ++i) QApplication::processEvents();
    d.settle();
    EXPECT_EQ(d.text(target, 1), QStringLiteral("item %1").arg(target + 1));
    EXPECT_EQ(rs.runsBehind(), runsBefore + 1);
}

// A drag that passes far rows and ends over rows held (the end of a finished result) runs
// the query again for none of the rows it passed, neither when the thumb rests there nor
// when it is let go.
TEST(SQLFill, ADragThatEndsOverRowsHeldRunsNothingAgain) {
    FillFixture d;
    d.fillWholeTable();
    ASSERT_EQ(d.grid()->RowCount(), kRows);
    const RecordSet& rs = *d.page().mSQLQuery->rs;
    const long long runsBefore = rs.runsBehind();
    QScrollBar* bar = d.grid()->VScrollBar;
    bar->setSliderDown(true);
    for (int step = 1; step <= 4; ++step) {
        bar->setSliderPosition(int(kRows * step / 5));
        d.settle();
        EXPECT_EQ(d.text(kRows * step / 5, 1), "");  // as a paint there would: asked for
        d.settle();
    }
    const qint64 end = bar->maximum();
    bar->setSliderPosition(int(end));
    ASSERT_TRUE(rs.IsHeld(end + 1));
    EXPECT_EQ(d.text(end, 1), QStringLiteral("item %1").arg(end + 1));
    QElapsedTimer rest;  // the thumb rests over the rows held
    rest.start();
    while (rest.elapsed() < 400) QApplication::processEvents();
    bar->setSliderDown(false);  // let go
    for (int i = 0; i < 1000 && d.page().walking(); ++i) QApplication::processEvents();
    d.settle();
    EXPECT_FALSE(d.page().walking());
    EXPECT_EQ(rs.runsBehind(), runsBefore) << "the query ran again for a row the drag passed";
    EXPECT_EQ(d.text(end, 1), QStringLiteral("item %1").arg(end + 1));
}

// A thumb held still shows its rows without being let go.
TEST(SQLFill, AThumbHeldStillShowsItsRows) {
    FillFixture d;
    d.fillWholeTable();
    QScrollBar* bar = d.grid()->VScrollBar;
    bar->setSliderDown(true);
    const qint64 target = kRows / 3;
    bar->setSliderPosition(int(target));
    EXPECT_EQ(d.text(target, 1), "");
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000 && !d.page().mSQLQuery->rs->IsHeld(target + 1)) QApplication::processEvents();
    EXPECT_EQ(d.text(target, 1), QStringLiteral("item %1").arg(target + 1));
    EXPECT_TRUE(bar->isSliderDown());
    bar->setSliderDown(false);
}

// The view taken far away while a walk passes over rows (the thumb grabbed again): the pass
// ends there, and the rows in view are the ones read.
TEST(SQLFill, AWalkGivesWayWhenTheViewMovesFarAway) {
    FillFixture d;
    d.fillWholeTable();
    const RecordSet& rs = *d.page().mSQLQuery->rs;
    const qint64 first = kRows / 2, then = kRows / 5;
    d.grid()->SetScrollbarValues(-1, first);
    EXPECT_EQ(d.text(first, 1), "");
    ASSERT_TRUE(d.page().walking());
    RacingClock clock;
    ScopedClock use(clock);
    bool moved = false;
    QTimer move;  // runs once events go through the pass
    move.setSingleShot(true);
    QObject::connect(&move, &QTimer::timeout, [&] {
        moved = true;
        d.grid()->SetScrollbarValues(-1, then);
    });
    move.start(0);
    d.page().walkSlice();
    ASSERT_TRUE(moved);
    EXPECT_FALSE(rs.IsHeld(first + 1)) << "the pass to the first row was given up";
    for (int i = 0; i < 1000 && d.page().walking(); ++i) d.page().walkSlice();
    EXPECT_EQ(d.text(then, 1), QStringLiteral("item %1").arg(then + 1));
}

// A paint shows only rows in memory and steps no statement: the rows around the view stay
// held when the window lets its rows go, and a row of a sorted result that is not held
// (far away, or back at the top after a far move) paints empty, whatever sort the engine
// would have to run again for it, and shows once the walk's timer has read it. A click on
// it reads nothing either. Counted: the engine's progress call backs during the paints.
TEST(SQLFill, APaintStepsNoStatement) {
    FillFixture d;
    d.execute("SELECT * FROM t ORDER BY name");
    ASSERT_TRUE(d.page().filling());
    RecordSet& rs = *d.page().mSQLQuery->rs;
    rs.SetWindowBytes(256 * 1024);
    const auto nameAt = [&](qint64 row) {
        return SqliteTool::lines(d.path, QStringLiteral("SELECT name FROM t ORDER BY name LIMIT 1 OFFSET %1;").arg(row)).value(0);
    };
    long long steps = 0;
    const auto counted = [&](const std::function<void()>& act) {
        d.w->db->SetProgressHandler(1, [&steps] {
            ++steps;
            return false;
        });
        act();
        d.w->db->SetProgressHandler(0, nullptr);
    };
    const auto paintAt = [&](qint64 top) {
        d.grid()->SetScrollbarValues(-1, top);
        QImage screen(d.grid()->CanvasListBox->size(), QImage::Format_RGB32);
        counted([&] { d.grid()->CanvasListBox->render(&screen); });
    };
    for (int i = 0; i < 1000 && d.page().filling() && rs.rowsStepped() < kRows / 4; ++i) d.page().fillSlice();
    ASSERT_GT(rs.BytesStepped(), 4 * rs.BytesHeld()) << "the window let rows go";
    paintAt(0);
    EXPECT_EQ(d.text(0, 1), nameAt(0)) << "the rows in view stayed held";
    EXPECT_EQ(d.text(20, 1), nameAt(20));
    d.fillAll();
    const qint64 middle = kRows / 2;
    const QString key = d.page().SQLListBox_GetRowID(0);  // finds the result's key while row 0 is held
    for (const qint64 top : {middle, qint64(0)}) {
        SCOPED_TRACE(top);
        paintAt(top);
        EXPECT_EQ(d.text(top, 1), "");
        EXPECT_TRUE(d.page().walking()) << "asked for from the timer";
        QString rowID;
        counted([&] { rowID = d.page().SQLListBox_GetRowID(top + 1); });
        EXPECT_EQ(rowID, "") << "a click on a row not held reads nothing";
        EXPECT_EQ(d.textWalked(top, 1), nameAt(top));
    }
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(steps, 0) << "a paint stepped a statement";
}

TEST(SQLFill, ATextThatWritesIsReadToItsEndAtOnce) {
    FillFixture d;
    d.execute("UPDATE t SET qty = qty + 1 RETURNING id");
    ASSERT_TRUE(d.page().mSQLQuery);
    EXPECT_FALSE(d.page().filling());
    EXPECT_EQ(d.grid()->RowCount(), kRows);
    EXPECT_EQ(SqliteTool::lines(d.path, "SELECT sum(qty) FROM t;").value(0).toLongLong(), kRows / 10 * 45 + kRows);
    EXPECT_TRUE(d.otherCanWrite());
}

// An Update pressed in the cell editor while the rest of the result is read between events
// writes nothing then, and keeps the editor open with the typed value, saying why; once the
// reading has ended, Update again writes it. Before, the typed value was dropped unsaid.
TEST(SQLFill, AnUpdateWhileTheRestIsReadKeepsTheTypedValueToTryAgain) {
    FillFixture d;
    d.execute("SELECT * FROM t");
    ASSERT_TRUE(d.page().filling());
    d.grid()->CellClick(0, 1, d.grid()->columns()[1].type, d.page().SQLListBox_GetRowID(0),
                        d.page().SQLListBox_GetTableName(), false, true);
    PopOverControl* pop = d.w->EditCellPopControl();
    ASSERT_TRUE(pop->isVisible());
    pop->DataField()->setPlainText("typed while reading");
    RacingClock clock;
    ScopedClock use(clock);
    bool pressed = false;
    QString said;
    QTimer watch;  // runs whenever events go through
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (pressed || !d.page().running()) return;
        pressed = true;
        pop->UpdateButton()->click();
        said = d.status();
    });
    watch.start(0);
    d.fillAll();
    watch.stop();
    ASSERT_TRUE(pressed) << "events went through the reading";
    EXPECT_TRUE(said.contains("not written")) << said.toStdString();
    ASSERT_TRUE(pop->isVisible());
    EXPECT_EQ(pop->DataField()->toPlainText(), "typed while reading");
    EXPECT_EQ(SqliteTool::lines(d.path, "SELECT name FROM t WHERE id = 1;"), QStringList{"item 1"});
    pop->UpdateButton()->click();
    EXPECT_EQ(SqliteTool::lines(d.path, "SELECT name FROM t WHERE id = 1;"), QStringList{"typed while reading"});
    EXPECT_TRUE(d.f.ui.askedOf("message").empty());
}

}  // namespace sql_fill_test
