// A large table on the Data page: the first screenfuls show at once, the rest is read in
// slices while the grid's row count and the status line grow, a header sort shows its top
// rows first, Escape stops the reading and keeps the rows read, and edits work meanwhile.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include "app/prefs/Pref.h"
#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "controls/grid/GridCanvas.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/db/RecordSet.h"
#include "tests/mainwindow/DataTestSupport.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>
#include <functional>

namespace data_fill_test {

constexpr qint64 kRows = 400000;

const QString kSchema = QStringLiteral(
    "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL);"
    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1)"
    " INSERT INTO t SELECT i * 2, 'item ' || i, i %% 10, (i * 7919) %% 1000 / 10.0 FROM c;"
    "CREATE INDEX t_qty ON t(qty);")
                            .arg(kRows)
                            .replace(QStringLiteral("%%"), QStringLiteral("%"));

// Runs the reading's slices until it ends; answers how many ran.
int fillAll(DataFixture& d) {
    int slices = 0;
    while (d.page().filling() && slices < 100000) {
        d.page().fillSlice();
        ++slices;
    }
    return slices;
}

// The row ids of every row of the grid, in order (asked as a click asks them: no row's
// values are read, so the window's log stays short).
QStringList column0(DataFixture& d) {
    QStringList out;
    for (qint64 r = 0; r < d.grid()->RowCount(); ++r) out << d.page().DataListBox_GetRowID(r);
    return out;
}

// A clock that moves on each time it is read, so that long work reaches the polls of its
// progress call back at once, whatever the machine's speed.
class RacingClock : public Clock {
public:
    qint64 milliseconds() const override { return mNow += 40; }

private:
    mutable qint64 mNow = 1000000;
};

// Input as the window system hands it over: to the window, which passes it on to the
// widget under the pointer unless a modal window blocks the window.
void wheelOver(QWidget* target, int angle) {
    QWidget* top = target->window();
    const QPointF local = target->mapTo(top, target->rect().center());
    QWheelEvent e(local, top->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(top->windowHandle(), &e);
}
void clickOver(QWidget* target, QPoint at) {
    QWidget* top = target->window();
    const QPointF local = target->mapTo(top, at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, local, top->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(top->windowHandle(), &e);
    }
}

// Runs act once, from the first events let through while fillSlice runs; answers whether
// the status line said Escape stops the reading at some time meanwhile.
bool duringTheSlice(DataFixture& d, const std::function<void()>& act) {
    RacingClock clock;
    ScopedClock use(clock);
    QTimer::singleShot(0, act);
    bool told = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { told = told || d.status().endsWith("Escape stops."); });
    watch.start(0);
    d.page().fillSlice();
    watch.stop();
    QApplication::processEvents();  // the act, when the slice let no events through
    return told;
}

TEST(DataFill, TheFirstRowsShowAtOnceAndTheRestGrowsToTheCount) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    EXPECT_TRUE(d.page().filling());
    EXPECT_EQ(d.grid()->RowCount(), QueryRows::kFirstRows) << "a few screenfuls first";
    EXPECT_EQ(d.status(), QStringLiteral("Reading the rows of t... %1 so far. Escape stops.").arg(QueryRows::kFirstRows));
    EXPECT_EQ(d.text(0, 0), "2");
    EXPECT_EQ(d.text(0, 2), "item 1");
    EXPECT_FALSE(d.page().busy()) << "the window takes commands meanwhile";

    d.page().fillSlice();
    EXPECT_GT(d.grid()->RowCount(), QueryRows::kFirstRows);
    if (d.page().filling()) {
        EXPECT_TRUE(d.status().startsWith("Reading the rows of t... ")) << d.status().toStdString();
        EXPECT_TRUE(d.status().endsWith(" so far. Escape stops.")) << d.status().toStdString();
    }

    fillAll(d);
    EXPECT_FALSE(d.page().filling());
    EXPECT_EQ(d.grid()->RowCount(), d.toolNumber("SELECT count(*) FROM t;"));
    EXPECT_TRUE(d.status().startsWith(QStringLiteral("%1 rows and 5 columns in ").arg(kRows))) << d.status().toStdString();
    EXPECT_EQ(column0(d), d.tool("SELECT id FROM t ORDER BY rowid;"));
}

TEST(DataFill, TheEventLoopReadsTheRestOnItsOwn) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    for (int i = 0; i < 100000 && d.page().filling(); ++i) QApplication::processEvents();
    EXPECT_FALSE(d.page().filling());
    EXPECT_EQ(d.grid()->RowCount(), kRows);
}

TEST(DataFill, AHeaderSortShowsItsTopRowsThenTheFullOrder) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    fillAll(d);
    d.page().DataListBox_SortBy("price", false);
    EXPECT_EQ(d.sql(), "SELECT rowid, * FROM \"t\"  ORDER BY \"price\" DESC;");
    ASSERT_TRUE(d.query()->firstRows) << "the top rows came first";
    EXPECT_EQ(d.query()->numRecords, QueryRows::kFirstRows);
    EXPECT_EQ(d.grid()->RowCount(), kRows) << "the count known before stands while the order is read";
    const QStringList expected = d.tool("SELECT id FROM t ORDER BY price DESC, id DESC;");
    EXPECT_EQ(column0(d).mid(0, QueryRows::kFirstRows), expected.mid(0, QueryRows::kFirstRows));
    fillAll(d);
    EXPECT_EQ(d.grid()->RowCount(), kRows) << d.status().toStdString();
    EXPECT_EQ(column0(d), expected);
    EXPECT_TRUE(d.status().startsWith(QStringLiteral("%1 rows and 5 columns in ").arg(kRows)));

    // A sort replaced while the rest is read: the new order, from its own top rows.
    d.page().DataListBox_SortBy("qty", true);
    EXPECT_TRUE(d.page().filling());
    d.page().DataListBox_SortBy("name", true);
    fillAll(d);
    EXPECT_EQ(column0(d), d.tool("SELECT id FROM t ORDER BY name, id;"));
}

// The full order of a sort is one long step of the engine. Meanwhile the window is not
// modal: a wheel turn and a click on the scroll bar move the grid over the rows held,
// whose cells paint from memory; other input to the window is held back; the status line
// says Escape stops the reading.
TEST(DataFill, TheGridScrollsAndNoWindowIsModalWhileTheFullSortRuns) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    fillAll(d);
    d.page().DataListBox_SortBy("price", true);
    ASSERT_TRUE(d.page().filling());
    ASSERT_FALSE(d.query()->rs) << "the full order starts with the first slice";
    const QStringList names = d.tool("SELECT name FROM t ORDER BY price, id LIMIT 200;");
    struct {
        bool ran = false, insideSort = false, modal = true;
        qint64 top = -1, afterWheel = -1, afterBar = -1;
        QString cell, shownSql;
    } seen;
    const QString shownSql = d.sql();
    const bool told = duringTheSlice(d, [&] {
        seen.ran = true;
        seen.insideSort = d.query() && !d.query()->rs;
        seen.modal = QApplication::activeModalWidget() != nullptr;
        seen.top = d.grid()->VScrollBarValue();
        wheelOver(d.grid()->CanvasListBox, -120);
        seen.afterWheel = d.grid()->VScrollBarValue();
        QScrollBar* bar = d.grid()->VScrollBar;
        clickOver(bar, QPoint(bar->width() / 2, bar->height() - bar->width() - 4));
        seen.afterBar = d.grid()->VScrollBarValue();
        seen.cell = d.text(seen.afterWheel, 2);
        // A click on the query's text is held back: the page is busy.
        d.w->DataSQL()->setFocus();
        clickOver(d.w->DataSQL(), QPoint(5, 5));
        seen.shownSql = d.sql();
    });
    EXPECT_TRUE(seen.ran);
    EXPECT_TRUE(seen.insideSort) << "events went through while the engine sorted";
    EXPECT_FALSE(seen.modal) << "no window is modal";
    EXPECT_GT(seen.afterWheel, seen.top) << "the wheel moved the view";
    EXPECT_GT(seen.afterBar, seen.afterWheel) << "the scroll bar moved the view";
    ASSERT_GT(names.size(), seen.afterWheel);
    EXPECT_EQ(seen.cell, names.value(int(seen.afterWheel))) << "the rows held paint meanwhile";
    EXPECT_TRUE(told) << "the status line said Escape stops the reading";
    EXPECT_EQ(seen.shownSql, shownSql);
    fillAll(d);
    EXPECT_EQ(d.query()->numRecords, kRows);
}

// Closing the window while the sort runs stops the sort and leaves the window open.
TEST(DataFill, ClosingTheWindowDuringTheSortStopsIt) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    fillAll(d);
    d.page().DataListBox_SortBy("price", true);
    ASSERT_FALSE(d.query()->rs);
    duringTheSlice(d, [&] {
        QCloseEvent close;
        QCoreApplication::sendEvent(d.w->windowHandle(), &close);
    });
    EXPECT_TRUE(d.w->isVisible());
    EXPECT_FALSE(d.page().filling());
    EXPECT_TRUE(d.status().startsWith("Reading the rows of t was stopped")) << d.status().toStdString();
    EXPECT_EQ(d.grid()->RowCount(), d.query()->numRecords);
}

// A jump far down while the full order is read waits there: its cells are empty, nothing
// steps the query from a paint, and they show once the order has read that far.
TEST(DataFill, AFarJumpDuringASortLandsWhenItsRowsAreRead) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    fillAll(d);
    d.page().DataListBox_SortBy("qty", true);
    ASSERT_EQ(d.grid()->RowCount(), kRows);
    ASSERT_TRUE(d.page().filling());
    const qint64 far = kRows - 10;
    ASSERT_LT(d.query()->numRecords, far);
    EXPECT_EQ(d.text(far, 2), "");
    EXPECT_EQ(d.page().DataListBox_GetRowID(far), "");
    EXPECT_FALSE(d.query()->rs) << "a paint or a click starts no reading";
    EXPECT_EQ(d.status(), "Sorting the rows of t... Escape stops.") << "no error in the status line";
    fillAll(d);
    EXPECT_EQ(d.text(far, 2), d.tool(QStringLiteral("SELECT name FROM t ORDER BY qty, id LIMIT 1 OFFSET %1;").arg(far)).value(0));
}

// A sort before the rows were counted: the grid holds the top rows while the engine sorts,
// the status line says it sorts, and a jump to the grid's end meanwhile lands at the real
// end once the order is known, not on the last of the top rows.
TEST(DataFill, ASortSaysSoAndAJumpToTheEndMeanwhileLandsAtTheRealEnd) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    d.page().DataListBox_SortBy("price", true);
    ASSERT_FALSE(d.query()->rs) << "the full order starts with the first slice";
    ASSERT_EQ(d.grid()->RowCount(), QueryRows::kFirstRows) << "no count was known";
    EXPECT_EQ(d.status(), "Sorting the rows of t... Escape stops.");
    QString during;
    bool sorting = false;
    duringTheSlice(d, [&] {
        sorting = !d.query()->rs;
        d.grid()->VScrollBar->triggerAction(QAbstractSlider::SliderToMaximum);
        during = d.status();
    });
    ASSERT_TRUE(sorting) << "the jump came while the engine sorted";
    EXPECT_EQ(during, "Sorting the rows of t... Escape stops.");
    EXPECT_EQ(d.grid()->RowCount(), kRows);
    QScrollBar* bar = d.grid()->VScrollBar;
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_GT(bar->value(), kRows - 100) << "at the real end";
    EXPECT_EQ(d.text(kRows - 1, 2), d.tool("SELECT name FROM t ORDER BY price DESC, id DESC LIMIT 1;").value(0));
    EXPECT_TRUE(d.status().startsWith(QStringLiteral("%1 rows and 5 columns in ").arg(kRows))) << d.status().toStdString();
}

TEST(DataFill, EscapeStopsTheReadingAndKeepsTheRowsRead) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    const qint64 read = d.grid()->RowCount();
    ASSERT_LT(read, kRows);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d.grid(), &press);
    QApplication::sendEvent(d.grid(), &release);
    d.page().fillSlice();
    EXPECT_FALSE(d.page().filling());
    EXPECT_EQ(d.grid()->RowCount(), read);
    EXPECT_EQ(d.status(), QStringLiteral("Reading the rows of t was stopped: %1 rows read.").arg(read));
    const QStringList ids = d.tool(QStringLiteral("SELECT id FROM t ORDER BY rowid LIMIT %1;").arg(read));
    EXPECT_EQ(column0(d), ids);
    // The file is not held: another program writes at once.
    d.tool("INSERT INTO t(name) VALUES ('later');");
}

TEST(DataFill, ACellIsEditedWhileTheRestIsRead) {
    DataFixture d;
    Pref::Set("ENABLE_INLINE_EDIT", "0");
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    ASSERT_TRUE(d.page().filling());
    EXPECT_EQ(d.page().DataListBox_GetRowID(5), "12");
    d.grid()->CellClick(5, 2, d.grid()->columns()[2].type, d.page().DataListBox_GetRowID(5),
                        d.page().DataListBox_GetTableName(), false, true);
    PopOverControl* pop = d.w->EditCellPopControl();
    ASSERT_TRUE(pop->isVisible());
    pop->DataField()->setPlainText("changed");
    pop->UpdateButton()->click();
    EXPECT_EQ(d.tool("SELECT name FROM t WHERE id = 12;"), QStringList{"changed"});
    fillAll(d);
    EXPECT_EQ(d.text(5, 2), "changed");
    EXPECT_EQ(d.grid()->RowCount(), kRows);
}

// A view whose rows never end: the browse holds no more than its budget, the count stops
// there with "more than N rows", and scrolling near the last row read reads more, still
// within the budget.
TEST(DataFill, AViewWithEndlessRowsHoldsABoundedBudget) {
    DataFixture d;
    d.open("CREATE VIEW endless AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
           " SELECT i, printf('%.500c', 'x') || i AS pad FROM n;");
    ASSERT_TRUE(d.show("endless", QueryRows::kView));
    int slices = 0;
    for (; slices < 400 && d.page().filling(); ++slices) d.page().fillSlice();
    EXPECT_FALSE(d.page().filling()) << "the count stopped";
    const qint64 read = d.query()->numRecords;
    EXPECT_GT(read, QueryRows::kFirstRows);
    EXPECT_EQ(d.grid()->RowCount(), read);
    EXPECT_TRUE(d.status().startsWith(QStringLiteral("More than %1 rows and 2 columns in ").arg(read)))
        << d.status().toStdString();
    const std::size_t budget = std::size_t(40) << 20;
    EXPECT_LT(d.query()->rs->BytesHeld(), budget);
    // Near the last row read, more are read once the paint is over.
    EXPECT_EQ(d.text(read - 1, 0), QString::number(read));
    QApplication::processEvents();
    EXPECT_GT(d.query()->numRecords, read);
    EXPECT_EQ(d.grid()->RowCount(), d.query()->numRecords);
    EXPECT_LT(d.query()->rs->BytesHeld(), budget);
    EXPECT_EQ(d.text(0, 0), "1") << "the first rows are read again";
    EXPECT_TRUE(d.text(1, 1).endsWith("x2"));
}

// Escape while a view is read lets go of the rows read ahead; they are read again as the
// grid paints them.
TEST(DataFill, EscapeLetsGoOfTheRowsOfAViewReadAhead) {
    DataFixture d;
    d.open("CREATE VIEW endless AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
           " SELECT i, printf('%.50c', 'x') || i AS pad FROM n;");
    ASSERT_TRUE(d.show("endless", QueryRows::kView));
    for (int i = 0; i < 2 && d.page().filling(); ++i) d.page().fillSlice();
    ASSERT_TRUE(d.page().filling());
    const std::size_t before = d.query()->rs->BytesHeld();
    const qint64 read = d.query()->numRecords;
    ASSERT_GT(before, std::size_t(1) << 20);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d.grid(), &press);
    QApplication::sendEvent(d.grid(), &release);
    d.page().fillSlice();
    EXPECT_FALSE(d.page().filling());
    EXPECT_EQ(d.status(), QStringLiteral("Reading the rows of endless was stopped: %1 rows read.").arg(read));
    EXPECT_LT(d.query()->rs->BytesHeld(), before / 10) << "what was read ahead is let go";
    EXPECT_EQ(d.text(read - 1, 0), QString::number(read));
    EXPECT_EQ(d.text(4, 0), "5");
    EXPECT_EQ(d.grid()->RowCount(), read);
}

// The grid shows a BLOB as an icon: a painted row reads none of the value's bytes, and a
// long text only what a cell shows of it.
TEST(DataFill, APaintedRowReadsOnlyWhatItsCellsShow) {
    DataFixture d;
    d.open("CREATE TABLE t(b BLOB, s TEXT);"
           "INSERT INTO t VALUES (randomblob(3000000), printf('%.3000000c', 'y') || char(0) || 'z');");
    ASSERT_TRUE(d.show("t"));
    const DataFixture::Cell blob = d.cell(0, 1);
    EXPECT_TRUE(blob.isPicture) << "the BLOB icon";
    const QString text = d.text(0, 2);
    EXPECT_EQ(text, QString(512, u'y') + QStringLiteral("..."));
    ASSERT_EQ(d.query()->tempRS.size(), std::size_t(2));
    EXPECT_EQ(d.query()->tempRS[0].Kind(), SqlKind::Blob);
    EXPECT_LT(d.query()->tempRS[0].NativeValue().size(), 4096) << "not the 3 MB value";
    EXPECT_LT(d.query()->tempRS[1].NativeValue().size(), 4096);
}

}  // namespace data_fill_test

namespace data_fill_log_test {

// The grid reads each painted row with a select of its own; those selects are not the
// user's statements and stay out of the window's log, however many rows are painted.
TEST(DataFill, PaintedRowsStayOutOfTheLog) {
    DataFixture d;
    d.open(data_fill_test::kSchema);
    ASSERT_TRUE(d.show("t"));
    const QString before = MainWindowFixture::logText(d.w);
    for (qint64 row = 0; row < 60; ++row) ASSERT_EQ(d.text(row, 2), QStringLiteral("item %1").arg(row + 1));
    EXPECT_EQ(MainWindowFixture::logText(d.w), before);
    EXPECT_FALSE(MainWindowFixture::logText(d.w).contains("rowid=?")) << MainWindowFixture::logText(d.w).right(300).toStdString();
}

}  // namespace data_fill_log_test
