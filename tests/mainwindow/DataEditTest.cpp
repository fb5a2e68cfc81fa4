// Editing and removing rows in the Data page: a right click opens the cell editor on the
// cell, Update writes the value back through the write-back, removals run in one
// transaction; every change is read back with the sqlite3 tool.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QTimer>

#include "app/dialogs/WProgress.h"
#include "app/prefs/Pref.h"
#include "controls/grid/GridCanvas.h"
#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/Clock.h"
#include "tests/mainwindow/DataTestSupport.h"
#include "tests/support/LateClock.h"

namespace {

const char* const kSchema =
    "CREATE TABLE t(id INTEGER PRIMARY KEY, a TEXT, n INTEGER CHECK (n < 100));"
    "INSERT INTO t VALUES (0, 'zero', 0), (1, 'one', 1), (2, 'two', 2), (3, 'three', 3), (7, 'seven', 7);"
    "CREATE TABLE r(\"rowid\" TEXT, v TEXT);"
    "INSERT INTO r VALUES ('x', 'first'), ('y', 'second'), ('z', 'third');"
    "CREATE TABLE w(k TEXT, j INTEGER, v TEXT, PRIMARY KEY (k, j)) WITHOUT ROWID;"
    "INSERT INTO w VALUES ('a', 1, 'a1'), ('a', 2, 'a2'), ('b', 1, 'b1');";

// A right click on a cell, as the grid raises it (rowid and table asked first).
void rightClick(DataFixture& d, qint64 row, qint64 column) {
    d.grid()->CellClick(row, column, d.grid()->columns()[size_t(column)].type, d.page().DataListBox_GetRowID(row),
                        d.page().DataListBox_GetTableName(), false, true);
}

// Types into the open editor and presses Update.
void typeAndUpdate(DataFixture& d, const QString& text) {
    PopOverControl* pop = d.w->EditCellPopControl();
    ASSERT_TRUE(pop->isVisible());
    pop->DataField()->setPlainText(text);
    pop->UpdateButton()->click();
}

// Closes the progress window as soon as it shows (a cancel); tells whether it showed.
void closeProgressWhenShown(bool& seen) {
    QTimer::singleShot(0, [&seen] {
        for (QWidget* top : QApplication::allWidgets())
            if (auto* progress = dynamic_cast<WProgress*>(top); progress && progress->isVisible()) {
                seen = true;
                progress->close();
            }
    });
}

TEST(DataEdit, APlainClickSelectsARightClickOpensTheEditorAndUpdateWrites) {
    DataFixture d;
    Pref::Set("ENABLE_INLINE_EDIT", "0");
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    ASSERT_FALSE(d.grid()->PopOverEnabled);
    d.grid()->CellClick(1, 2, 92, d.page().DataListBox_GetRowID(1), "t", false, false);
    EXPECT_FALSE(d.w->EditCellPopControl()->isVisible()) << "a plain click only selects";
    EXPECT_TRUE(d.w->DataActionBar()->RemoveButtonEnabled);
    EXPECT_TRUE(d.w->DataActionBar()->customButtons[0]->enabled);

    rightClick(d, 1, 2);
    PopOverControl* pop = d.w->EditCellPopControl();
    ASSERT_TRUE(pop->isVisible());
    EXPECT_TRUE(d.grid()->PopOverControlVisible);
    const CellDataPtr cell = pop->cellData();
    EXPECT_EQ(cell->currentValue, "one");
    EXPECT_EQ(cell->rowID, "1");
    EXPECT_EQ(cell->columnName, "a");
    EXPECT_EQ(cell->listBoxTag, CellData::kDataGrid);
    typeAndUpdate(d, "O'Brien");
    // The editor went on to the next cell (its go-on mode is on at first).
    ASSERT_TRUE(pop->isVisible());
    EXPECT_EQ(pop->cellData()->column, 3);
    EXPECT_EQ(pop->cellData()->currentValue, "1");
    EXPECT_TRUE(d.grid()->PopOverControlVisible);
    d.w->CheckHidePopOver();
    EXPECT_FALSE(pop->isVisible());
    EXPECT_FALSE(d.grid()->PopOverControlVisible);
    EXPECT_EQ(d.tool("SELECT quote(a) FROM t WHERE id = 1;"), QStringList({"'O''Brien'"}));
    EXPECT_EQ(d.text(1, 2), "O'Brien") << "the grid shows the new value";
    EXPECT_EQ(d.tool("SELECT count(*) FROM t WHERE a = 'O''Brien';"), QStringList({"1"}));
}

TEST(DataEdit, TheRowWhoseRowidIsZeroEditsLikeAnyOther) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    ASSERT_EQ(d.page().DataListBox_GetRowID(0), "0");
    rightClick(d, 0, 2);
    ASSERT_TRUE(d.w->EditCellPopControl()->isVisible()) << "rowid 0 opens the editor, not a new record";
    typeAndUpdate(d, "nought");
    EXPECT_EQ(d.tool("SELECT a FROM t WHERE id = 0;"), QStringList({"nought"}));
}

TEST(DataEdit, AFailedUpdateKeepsTheTypedValueChangesNothingAndCancelUnlocksTheGrid) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    const QString before = SqliteTool::run(d.path, ".dump");
    rightClick(d, 2, 3);
    typeAndUpdate(d, "500");  // breaks the CHECK
    ASSERT_FALSE(d.f.ui.asked.empty());
    EXPECT_TRUE(d.f.ui.asked.back().text.contains("CHECK constraint failed")) << d.f.ui.asked.back().text.toStdString();
    PopOverControl* pop = d.w->EditCellPopControl();
    EXPECT_TRUE(pop->isVisible());
    EXPECT_EQ(pop->DataField()->toPlainText(), "500");
    EXPECT_EQ(SqliteTool::run(d.path, ".dump"), before);
    pop->CancelButton()->click();
    EXPECT_FALSE(d.grid()->PopOverControlVisible) << "the grid takes clicks again";
    EXPECT_EQ(SqliteTool::run(d.path, ".dump"), before);
}

// Two connections on one file, the other one writing (a long Execute in another window):
// an Update the engine refuses as locked keeps the editor open on its cell with the typed
// value, says why, and writes nothing; once the other one has ended, Update again writes
// it. Before, the editor closed and the typed value was gone. On the Data page and the SQL
// page.
TEST(DataEdit, AnUpdateRefusedForAnotherConnectionsLockKeepsTheTypedValueToTryAgain) {
    for (const bool sqlPage : {false, true}) {
        SCOPED_TRACE(sqlPage ? "SQL page" : "Data page");
        DataFixture d;
        d.open(kSchema);
        d.w->db->Local()->SetBusyTimeout(0);
        InfiniteListBox* grid = d.grid();
        if (sqlPage) {
            d.w->DoPanelSQL();
            d.w->sqlPage().setEditorText("SELECT id, a, n FROM t ORDER BY id");
            d.w->SQLExecuteButton()->click();
            grid = d.w->SQLListBox();
        } else {
            ASSERT_TRUE(d.show("t"));
        }
        const qint64 column = sqlPage ? 1 : 2;  // a; the Data page shows the rowid first
        grid->CellClick(1, column, grid->columns()[size_t(column)].type, grid->GetRowID(1), grid->GetTableName(), false,
                        true);
        PopOverControl* pop = d.w->EditCellPopControl();
        ASSERT_TRUE(pop->isVisible());

        SQLite3Database other(d.path);
        ASSERT_TRUE(other.Connect());
        other.SQLExecute("BEGIN IMMEDIATE; INSERT INTO t VALUES (8, 'eight', 8);");
        ASSERT_FALSE(other.Error()) << other.ErrorMessage().toStdString();
        pop->DataField()->setPlainText("typed once");
        pop->UpdateButton()->click();
        const auto messages = d.f.ui.askedOf("message");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains("locked")) << messages[0].text.toStdString();
        ASSERT_TRUE(pop->isVisible()) << "the editor stays open";
        EXPECT_EQ(pop->DataField()->toPlainText(), "typed once");
        EXPECT_EQ(pop->cellData()->row, 1);
        EXPECT_EQ(pop->cellData()->column, column);
        EXPECT_TRUE(pop->holdsChange());
        EXPECT_TRUE(grid->PopOverControlVisible);
        other.SQLExecute("ROLLBACK;");
        EXPECT_EQ(d.tool("SELECT a FROM t WHERE id = 1;"), QStringList{"one"});

        pop->UpdateButton()->click();
        EXPECT_EQ(d.f.ui.askedOf("message").size(), 1u) << "no second message";
        EXPECT_EQ(d.tool("SELECT a FROM t WHERE id = 1;"), QStringList{"typed once"});
        d.w->CheckHidePopOver();
        EXPECT_FALSE(grid->PopOverControlVisible);
    }
}

TEST(DataEdit, ATableWithAColumnNamedRowidEditsAndRemovesTheRightRow) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("r"));
    EXPECT_EQ(d.grid()->ColumnName(0), "_rowid_") << "the row id under the alias no column takes";
    EXPECT_EQ(d.text(1, 1), "y") << "the column named rowid shows its own values";
    rightClick(d, 1, 2);
    typeAndUpdate(d, "changed");
    rightClick(d, 2, 1);
    typeAndUpdate(d, "zz");
    EXPECT_EQ(d.tool("SELECT _rowid_, \"rowid\", v FROM r ORDER BY _rowid_;"),
              QStringList({"1|x|first", "2|y|changed", "3|zz|third"}));

    d.grid()->setSelected(0, true);
    d.answerYes(true);
    d.page().DataActionBar_RemoveButtonPressed();
    ASSERT_FALSE(d.f.ui.asked.empty());
    EXPECT_EQ(d.f.ui.asked.back().text,
              "Are you sure you want to permanently remove the record with _rowid_ 1 from table r?")
        << "the question names the key the row is found by, not the column called rowid";
    EXPECT_EQ(d.tool("SELECT _rowid_ FROM r ORDER BY _rowid_;"), QStringList({"2", "3"}));
}

TEST(DataEdit, AWithoutRowidTableEditsAndRemovesByItsPrimaryKey) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("w"));
    EXPECT_EQ(d.grid()->ColumnCount(), 3) << "no row id column";
    EXPECT_EQ(d.page().DataListBox_GetRowID(1), "a, 2");
    rightClick(d, 1, 2);
    ASSERT_TRUE(d.w->EditCellPopControl()->isVisible());
    EXPECT_EQ(d.w->EditCellPopControl()->cellData()->userData, "key: a, 2");
    typeAndUpdate(d, "edited");
    EXPECT_EQ(d.tool("SELECT k, j, v FROM w ORDER BY k, j;"), QStringList({"a|1|a1", "a|2|edited", "b|1|b1"}));
    EXPECT_EQ(d.text(1, 2), "edited") << "the rows are read again";

    d.grid()->setSelected(2, true);
    d.answerYes(true);
    d.page().DataActionBar_RemoveButtonPressed();
    ASSERT_FALSE(d.f.ui.asked.empty());
    EXPECT_EQ(d.f.ui.asked.back().text, "Are you sure you want to permanently remove the record with key b, 1 from table w?");
    EXPECT_EQ(d.tool("SELECT k, j FROM w ORDER BY k, j;"), QStringList({"a|1", "a|2"}));
}

TEST(DataEdit, RemovingAsksFirstAndRemovesTheSelectedRowsTogether) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    const qint64 before = d.toolNumber("SELECT count(*) FROM t;");

    d.grid()->setSelected(4, true);
    d.answerYes(false);
    d.page().DataActionBar_RemoveButtonPressed();
    ASSERT_EQ(d.f.ui.asked.size(), 1u);
    EXPECT_EQ(d.f.ui.asked[0].text, "Are you sure you want to permanently remove the record with rowid 7 from table t?");
    EXPECT_EQ(d.f.ui.asked[0].detail,
              "This action cannot be undone, once these records have been removed; there is no way to get them back.");
    EXPECT_EQ(d.toolNumber("SELECT count(*) FROM t;"), before) << "No removes nothing";

    for (qint64 row : {1, 2, 3}) d.grid()->setSelected(row, true);
    d.grid()->setSelected(4, false);
    d.answerYes(true);
    d.page().DataActionBar_RemoveButtonPressed();
    EXPECT_EQ(d.f.ui.asked.back().text, "Are you sure you want to permanently remove all 3 selected records?");
    EXPECT_EQ(d.toolNumber("SELECT count(*) FROM t;"), before - 3);
    EXPECT_EQ(d.tool("SELECT id FROM t ORDER BY id;"), QStringList({"0", "7"}));
    EXPECT_EQ(d.grid()->RowCount(), before - 3) << "the table is shown again";
    EXPECT_TRUE(MainWindowFixture::logText(d.w).contains("removed 3 rows"));
}

TEST(DataEdit, AFailingRemovalRemovesNothingAndNamesTheStatement) {
    DataFixture d;
    d.open(QString::fromUtf8(kSchema) +
           "CREATE TRIGGER keep BEFORE DELETE ON t WHEN old.id = 2 BEGIN SELECT RAISE(ABORT, 'two stays'); END;");
    ASSERT_TRUE(d.show("t"));
    const QString before = SqliteTool::run(d.path, "SELECT * FROM t;");
    for (qint64 row : {1, 2, 3}) d.grid()->setSelected(row, true);
    d.answerYes(true);
    d.page().DataActionBar_RemoveButtonPressed();
    EXPECT_EQ(SqliteTool::run(d.path, "SELECT * FROM t;"), before) << "one transaction: all rows stay";
    ASSERT_EQ(d.f.ui.asked.size(), 2u) << "the question, then one error";
    EXPECT_EQ(d.f.ui.asked[1].text, "two stays");
    EXPECT_EQ(d.f.ui.asked[1].detail, "DELETE FROM \"t\" WHERE \"rowid\" IS ?;");
    EXPECT_TRUE(d.query()) << "the table is shown again";
    EXPECT_EQ(d.grid()->RowCount(), 5);
}

TEST(DataEdit, MovesForTheirOwnPurposesLeaveNoStaleSeek) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    EXPECT_EQ(d.text(3, 2), "three");
    ASSERT_EQ(d.query()->currentSeek, 3);
    d.grid()->setSelected(1, true);
    d.answerYes(false);
    d.page().DataActionBar_RemoveButtonPressed();
    EXPECT_EQ(d.query()->currentSeek, -1) << "the record set moved for the question";
    EXPECT_EQ(d.text(3, 2), "three");
    EXPECT_EQ(d.text(1, 2), "one");
}

TEST(DataEdit, GoingOnPastTheLastRowAsksForANewRecord) {
    DataFixture d;
    d.open(kSchema);
    ASSERT_TRUE(d.show("t"));
    rightClick(d, 4, 3);
    PopOverControl* pop = d.w->EditCellPopControl();
    ASSERT_TRUE(pop->isVisible());
    if (!pop->goToNextRecord()) pop->ActionCanvas()->CustomButtonPressed("GoToNextRecord");  // the go-on mode
    ASSERT_TRUE(pop->goToNextRecord());
    QStringList asked;
    MainWindowHooks::instance().RecordEditor = [&asked](WDatabase&, const QString& table, const QString& rowid) {
        asked << table << rowid;
        return false;
    };
    pop->UpdateButton()->click();  // unchanged, go on
    EXPECT_EQ(asked, QStringList({"t", "0"}));  // a new record of the table
    EXPECT_FALSE(d.grid()->PopOverControlVisible);
}

// Presses Escape over the grid as soon as events go through long work in place (no
// progress window, the status line saying Escape stops it); tells whether it was so.
void escapeWhenInPlace(DataFixture& d, bool& seen) {
    QTimer::singleShot(0, [&d, &seen] {
        bool window = false;
        for (QWidget* top : QApplication::allWidgets())
            if (auto* progress = dynamic_cast<WProgress*>(top); progress && progress->isVisible()) window = true;
        seen = !window && d.status().endsWith(QStringLiteral("Escape stops."));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d.grid(), &press);
        QApplication::sendEvent(d.grid(), &release);
    });
}

TEST(DataEdit, ACancelledLongDisplayLeavesThePanelAsItWas) {
    DataFixture d;
    d.open("CREATE TABLE big(n INTEGER, t TEXT);"
           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 200000)"
           " INSERT INTO big SELECT i, hex(randomblob(8)) FROM c;"
           "CREATE TABLE small(a); INSERT INTO small VALUES (1), (2);");
    ASSERT_TRUE(d.show("small"));
    DataQuery* shown = d.query();
    LateClock clock;
    ScopedClock useClock(clock);
    bool seen = false;
    escapeWhenInPlace(d, seen);
    EXPECT_FALSE(d.page().SelectDataSourceListBox("big", 1, " ORDER BY \"t\" ASC", true));
    EXPECT_TRUE(seen) << "the display ran in place, the status line telling how to stop it";
    EXPECT_EQ(d.query(), shown) << "the panel is as it was";
    EXPECT_EQ(d.grid()->RowCount(), 2);
    EXPECT_EQ(d.w->DataHeader()->Title, "FILTERS FOR small");
    EXPECT_EQ(d.status(), "Showing big was cancelled.");
    EXPECT_FALSE(d.page().busy());
}

TEST(DataEdit, ACancelledRemovalRollsBack) {
    DataFixture d;
    d.open("CREATE TABLE t(a);"
           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 50) INSERT INTO t SELECT i FROM c;");
    ASSERT_TRUE(d.show("t"));
    for (qint64 row = 0; row < 50; ++row) d.grid()->setSelected(row, true);
    LateClock clock;
    ScopedClock useClock(clock);
    d.answerYes(true);
    bool seen = false;
    closeProgressWhenShown(seen);
    d.page().DataActionBar_RemoveButtonPressed();
    EXPECT_TRUE(seen);
    EXPECT_EQ(d.toolNumber("SELECT count(*) FROM t;"), 50);
    EXPECT_EQ(d.status(), "Removing the rows was cancelled: nothing was removed.");
    EXPECT_FALSE(d.page().busy());
}

}  // namespace

// A BLOB in a column not declared BLOB is bytes all the same: a plain click shows it in
// the BLOB viewer, the editor opens on its dump, and the cell writes back as a BLOB.
TEST(DataEdit, ABlobInAnUntypedColumnIsViewedAndEditedAsBytes) {
    DataFixture d;
    Pref::Set("ENABLE_INLINE_EDIT", "0");
    d.open("CREATE TABLE u(plain, n INTEGER); INSERT INTO u VALUES (x'0041', 1);");
    ASSERT_TRUE(d.show("u"));
    QByteArray viewed;
    MainWindowHooks::instance().ShowBLOBPreview = [&](WDatabase&, const QString&, const QString&, const QString&,
                                                      const QByteArray& value) { viewed = value; };
    // Going on past the one row asks the record editor for a new record; none is added.
    MainWindowHooks::instance().RecordEditor = [](WDatabase&, const QString&, const QString&) { return false; };
    ASSERT_FALSE(d.grid()->PopOverEnabled);
    d.grid()->CellClick(0, 1, d.grid()->columns()[1].type, d.page().DataListBox_GetRowID(0),
                        d.page().DataListBox_GetTableName(), false, false);
    EXPECT_EQ(viewed, QByteArray("\x00\x41", 2));
    viewed.clear();
    d.grid()->CellClick(0, 2, d.grid()->columns()[2].type, d.page().DataListBox_GetRowID(0),
                        d.page().DataListBox_GetTableName(), false, false);
    EXPECT_TRUE(viewed.isEmpty()) << "a number only selects the row";

    rightClick(d, 0, 1);
    PopOverControl* pop = d.w->EditCellPopControl();
    ASSERT_TRUE(pop->isVisible());
    EXPECT_EQ(pop->mode(), PopOverControl::Mode::Hex);
    pop->UpdateButton()->click();  // unchanged: nothing written
    EXPECT_EQ(d.tool("SELECT quote(plain), typeof(plain) FROM u;"), QStringList{"X'0041'|blob"});

    // A month typed into the INTEGER column is stored as that text.
    rightClick(d, 0, 2);
    typeAndUpdate(d, "2024-12");
    EXPECT_EQ(d.tool("SELECT quote(n), typeof(n) FROM u;"), QStringList{"'2024-12'|text"});
}

namespace {

// The grid's canvas as the mouse meets it: presses, releases and double clicks at the
// middle of a cell, sent to the canvas as the platform sends them.
struct GridMouse {
    InfiniteListBox* grid;
    QPoint at(qint64 row, const QString& column) const {
        for (qint64 j = 0; j < grid->ColumnCount(); ++j)
            if (grid->ColumnName(j) == column) return grid->cellRect(row, j).center();
        ADD_FAILURE() << "no column " << column.toStdString();
        return QPoint();
    }
    void send(QEvent::Type type, QPoint p, Qt::MouseButtons buttons) const {
        QWidget* canvas = grid->CanvasListBox;
        QCursor::setPos(canvas->mapToGlobal(p));  // the editor opens where the pointer is
        QMouseEvent e(type, QPointF(p), canvas->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &e);
    }
    void doubleClick(qint64 row, const QString& column) const {
        const QPoint p = at(row, column);
        send(QEvent::MouseButtonPress, p, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p, Qt::NoButton);
    }
};

}  // namespace

// With the cell editor open, a double click on another row edits the row clicked: after
// Update (the editor went on to the next cell of the row just saved, holding no change) the
// editor moves to the clicked cell; while it holds a change it stays, says so, and Update
// writes the change to its own row. The sqlite3 tool reads back which rows were written.
TEST(DataEdit, ADoubleClickOnAnotherRowEditsThatRowNeverTheOneShown) {
    DataFixture d;
    d.open("CREATE TABLE n(id INTEGER PRIMARY KEY, c TEXT, v TEXT);"
           "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 8) "
           "INSERT INTO n SELECT i, 'c' || i, 'v' || i FROM k;");
    ASSERT_TRUE(d.show("n"));
    ASSERT_TRUE(d.grid()->PopOverEnabled);
    const GridMouse mouse{d.grid()};
    PopOverControl* pop = d.w->EditCellPopControl();

    // Update on row 3, then a double click on row 6 and what is typed there.
    mouse.doubleClick(2, "c");
    ASSERT_TRUE(pop->isVisible());
    EXPECT_EQ(pop->cellData()->rowID, "3");
    typeAndUpdate(d, "C3");
    ASSERT_TRUE(pop->isVisible());
    EXPECT_EQ(pop->cellData()->rowID, "3") << "the editor went on to row 3's next cell";
    EXPECT_EQ(pop->cellData()->columnName, "v");
    mouse.doubleClick(5, "v");
    ASSERT_TRUE(pop->isVisible());
    EXPECT_EQ(pop->cellData()->rowID, "6");
    EXPECT_EQ(pop->cellData()->columnName, "v");
    typeAndUpdate(d, "V6");
    d.w->CheckHidePopOver();
    EXPECT_EQ(d.tool("SELECT id, c, v FROM n WHERE id IN (3, 6) ORDER BY id;"),
              QStringList({"3|C3|v3", "6|c6|V6"}));

    // A change typed on row 2, then a double click on row 5: the editor keeps row 2 and says
    // why; Update writes row 2 only.
    mouse.doubleClick(1, "v");
    ASSERT_TRUE(pop->isVisible());
    pop->DataField()->setPlainText("typed");
    mouse.doubleClick(4, "v");
    ASSERT_TRUE(pop->isVisible());
    EXPECT_EQ(pop->cellData()->rowID, "2");
    EXPECT_EQ(pop->DataField()->toPlainText(), "typed");
    EXPECT_EQ(pop->ActionCanvas()->mLabel, "Update or Cancel first");
    pop->UpdateButton()->click();
    d.w->CheckHidePopOver();
    EXPECT_EQ(d.tool("SELECT id, v FROM n WHERE id IN (2, 5) ORDER BY id;"), QStringList({"2|typed", "5|v5"}));
    EXPECT_EQ(d.tool("SELECT count(*) FROM n WHERE v <> 'v' || id OR c <> 'c' || id;"), QStringList({"3"}));
}
