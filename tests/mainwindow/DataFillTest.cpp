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
#include "platform/KeyState.h"
#include "tests/mainwindow/DataTestSupport.h"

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

TEST(DataFill, TheFirstRowsShowAtOnceAndTheRestGrowsToTheCount) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    EXPECT_TRUE(d.page().filling());
    EXPECT_EQ(d.grid()->RowCount(), QueryRows::kFirstRows) << "a few screenfuls first";
    EXPECT_EQ(d.status(), QStringLiteral("Reading the rows of t... %1 so far").arg(QueryRows::kFirstRows));
    EXPECT_EQ(d.text(0, 0), "2");
    EXPECT_EQ(d.text(0, 2), "item 1");
    EXPECT_FALSE(d.page().busy()) << "the window takes commands meanwhile";

    d.page().fillSlice();
    EXPECT_GT(d.grid()->RowCount(), QueryRows::kFirstRows);
    if (d.page().filling()) {
        EXPECT_TRUE(d.status().startsWith("Reading the rows of t... ")) << d.status().toStdString();
        EXPECT_TRUE(d.status().endsWith(" so far"));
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
    EXPECT_EQ(d.grid()->RowCount(), QueryRows::kFirstRows);
    const QStringList expected = d.tool("SELECT id FROM t ORDER BY price DESC, id DESC;");
    EXPECT_EQ(column0(d), expected.mid(0, QueryRows::kFirstRows));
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
