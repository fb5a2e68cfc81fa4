// What reaches the window's log: what the user runs, never the reads the window makes only
// to show something (a table's rows on the Data page, its sort, the rest of a result and a
// far row on the SQL page, the schema tree and an object's details).

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "controls/grid/InfiniteListBox.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/db/RecordSet.h"
#include "tests/mainwindow/DataTestSupport.h"

namespace log_feeds_test {

constexpr qint64 kRows = 20000;

const QString kSchema = QStringLiteral(
    "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER);"
    "CREATE TABLE u(b);"
    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1)"
    " INSERT INTO t SELECT i, 'item ' || i, i %% 10 FROM c;")
                            .arg(kRows)
                            .replace(QStringLiteral("%%"), QStringLiteral("%"));

void fillAll(DataFixture& d) {
    for (int i = 0; i < 100000 && d.page().filling(); ++i) d.page().fillSlice();
}

// The grid painted where it stands: its cells are read as a person sees them.
void paintAt(DataFixture& d, qint64 top) {
    d.grid()->SetScrollbarValues(-1, top);
    d.grid()->grab();
}

// The tree selects t (TABLES' first row), then u, then t again; t is read to its end, sorted
// and painted at its top and bottom.
TEST(MainWindowLogFeeds, ATableSelectedOnTheDataPageLogsNoneOfItsReads) {
    DataFixture d;
    d.open(kSchema);
    const QString before = MainWindowFixture::logText(d.w);
    for (int row : {1, 2, 1}) {
        d.tree()->setListIndex(row);
        paintAt(d, 0);
        fillAll(d);
    }
    ASSERT_TRUE(d.query());
    ASSERT_EQ(d.query()->Name, "t");
    ASSERT_EQ(d.grid()->RowCount(), kRows);
    paintAt(d, kRows - 30);
    d.grid()->SortBy("name", false);
    fillAll(d);
    paintAt(d, kRows / 2);
    EXPECT_EQ(d.text(0, 0), "9999") << "the rows are shown";
    const QString added = MainWindowFixture::logText(d.w).mid(before.size());
    EXPECT_EQ(added, "") << added.left(2000).toStdString();
}

// The look for a startup note once the window shows, the schema tree made again after a
// change, and a table's details on the Design page.
TEST(MainWindowLogFeeds, TheSchemaTreeDetailsAndStartupNoteLogNoneOfTheirReads) {
    DataFixture d;
    d.open(kSchema);
    QApplication::processEvents();  // the startup note is looked for from a timer
    const QString before = MainWindowFixture::logText(d.w);
    EXPECT_FALSE(before.contains("sqlite_master")) << before.toStdString();
    d.w->DoPanelDesign();
    d.w->StructModifiedCallback(1);
    d.w->DesignListbox()->setListIndex(1);
    d.w->DesignListbox()->setListIndex(2);
    const QString added = MainWindowFixture::logText(d.w).mid(before.size());
    EXPECT_EQ(added, "") << added.left(2000).toStdString();
}

// The text the user ran is logged once; reading the rest of its result and a far jump
// behind the kept rows (the query run again) add nothing.
TEST(MainWindowLogFeeds, TheSQLPageLogsTheUsersTextOnceAndNotItsReadsOfTheResult) {
    DataFixture d;
    d.open(kSchema);
    d.w->DoPanelSQL();
    SQLPage& page = d.w->sqlPage();
    const QString text = QStringLiteral("SELECT * FROM t WHERE qty >= 0");
    page.setEditorText(text);
    d.w->SQLExecuteButton()->click();
    ASSERT_TRUE(page.mSQLQuery);
    page.mSQLQuery->rs->SetWindowBytes(64 * 1024);
    for (int i = 0; i < 100000 && page.filling(); ++i) page.fillSlice();
    ASSERT_EQ(d.w->SQLListBox()->RowCount(), kRows);
    QString cell;
    Color colour;
    qint64 dx = 0, dy = 0;
    QImage picture;
    page.SQLListBox_GetData(kRows / 4, 1, 92, cell, colour, dx, dy, picture);
    for (int i = 0; i < 100000 && page.walking(); ++i) page.walkSlice();
    page.SQLListBox_GetData(kRows / 4, 1, 92, cell, colour, dx, dy, picture);
    EXPECT_EQ(cell, QStringLiteral("item %1").arg(kRows / 4 + 1)) << "the far row was reached";
    const QString log = MainWindowFixture::logText(d.w);
    EXPECT_EQ(log.count(text), 1) << log.right(2000).toStdString();
    EXPECT_EQ(log.count(QStringLiteral("FROM t")), 1) << log.right(2000).toStdString();
}

}  // namespace log_feeds_test
