// The table designer window driven through its handlers and the grid's clicks, on real
// files; modal questions answered by TestUiService.

#include "designers/WTable.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "controls/chrome/PushButtonFixed.h"
#include "controls/popover/PopOverControl.h"
#include "designers/TableDesign.h"
#include "tests/support/TestUiService.h"
#include "platform/db/SQLite3Database.h"
#include "schema/DatabaseExtensions.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks how edits in the table designer reach its grid, the SQL preview, the save button and
// finally the database. gtest builds a new fixture for each test, so each window starts from a new
// file holding the same table t. An empty table name opens the window for creating, a name opens
// it for altering. Edits stay in the window until SaveButton_Action runs, and sql() then reads the
// outcome from the file. The grid carries the design as text: name in column 0, type in 1, eight
// flags in 2, default in 4, reference in 6.
class WTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        mDb = std::make_unique<SQLite3Database>(mDir.file("designer.sqlite"));
        ASSERT_TRUE(mDb->CreateDatabaseFile());
        // UNIQUE gives a an index that SQLite makes itself, b has no declared type, and c refers
        // back to t, with the second row pointing at a = 1.
        mDb->SQLExecute("CREATE TABLE t (a integer UNIQUE, b, c TEXT REFERENCES t(a) ON DELETE CASCADE);"
                       "CREATE INDEX t_b ON t(b); INSERT INTO t VALUES (1, 'x', NULL), (2, 'y', 1);");
        ASSERT_FALSE(mDb->Error());
    }
    QString sql(const QString& q) { return DatabaseExtensions::SQLString(*mDb, q); }
    // Members are destroyed in reverse order, so mDb goes before the directory its file lies in.
    // Keep this declaration first.
    TestSupport::TempDir mDir;
    std::unique_ptr<SQLite3Database> mDb;
    TestUiService mUi;
};

TEST_F(WTableTest, CreateModeStartsEmptyAndCreatesTheTable) {
    WTable w(mDb.get(), QString());
    EXPECT_EQ(w.windowTitle(), "Table Editor");
    EXPECT_EQ(w.SaveButton()->text(), "Create");
    EXPECT_FALSE(w.SaveButton()->isEnabled());
    EXPECT_EQ(w.TableListbox()->rowCount(), 0);
    w.TableNameField()->setText("people");
    // A name without a column is not enough to save; the button comes on only after the rows added
    // below.
    EXPECT_FALSE(w.SaveButton()->isEnabled());
    w.TableActionBar_AddButtonPressed();
    w.TableActionBar_AddButtonPressed();
    EXPECT_EQ(w.TableListbox()->item(1, 0)->text(), "column2");
    EXPECT_TRUE(w.SaveButton()->isEnabled());
    w.TableListbox()->item(0, 0)->setText("id");  // typed in place
    w.DoClickConstraint(0, 1);                     // primary key badge
    EXPECT_EQ(w.previewText(), R"(CREATE TABLE "people" ("id" TEXT PRIMARY KEY, "column2" TEXT);)");
    w.SaveButton_Action();
    EXPECT_TRUE(w.result);
    EXPECT_EQ(sql("SELECT count(*) FROM sqlite_master WHERE name = 'people';"), "1");
}

TEST_F(WTableTest, AlterModeLoadsTheColumns) {
    WTable w(mDb.get(), "t");
    EXPECT_EQ(w.windowTitle(), "Alter Table t");
    EXPECT_EQ(w.SaveButton()->text(), "Alter");
    ASSERT_EQ(w.TableListbox()->rowCount(), 3);
    EXPECT_EQ(w.TableListbox()->item(0, 1)->text(), "INTEGER");
    EXPECT_EQ(w.TableListbox()->item(1, 1)->text(), "");
    // The name cell keeps the column's zero-based position in the loaded table, so b, the second
    // column, gives 1.
    EXPECT_EQ(w.TableListbox()->item(1, 0)->data(Qt::UserRole).toLongLong(), 1);
    // The parts between the bars are positional: table, column, and the delete action in fourth
    // place. Unset parts stay empty so the others keep their places.
    EXPECT_EQ(w.TableListbox()->item(2, 6)->text(), "t|a||CASCADE|");
    EXPECT_EQ(w.TableListbox()->item(2, 2)->text().split('|').last(), "1");
    EXPECT_FALSE(w.SaveButton()->isEnabled());
    EXPECT_TRUE(w.previewText().isEmpty());
}

TEST_F(WTableTest, TypeMenuChangesTheTypeAndSaveKeepsRowsAndIndex) {
    WTable w(mDb.get(), "t");
    const int width = w.TableListbox()->columnWidth(1);
    // The queued answer has to survive the first click, which opens no menu, and is used by the
    // second one.
    mUi.popupAnswers.push_back("TEXT");
    EXPECT_FALSE(w.TableListbox_CellClick(0, 1, width - 20, 10));  // the editable part of the cell
    EXPECT_TRUE(mUi.askedOf("popup").empty());
    EXPECT_TRUE(w.TableListbox_CellClick(0, 1, width - 19, 10));   // the indicator
    ASSERT_EQ(mUi.askedOf("popup").size(), 1u);
    EXPECT_EQ(mUi.askedOf("popup")[0].options.size(), 15);
    EXPECT_EQ(w.TableListbox()->item(0, 1)->text(), "TEXT");
    EXPECT_TRUE(w.SaveButton()->isEnabled());
    EXPECT_TRUE(w.previewText().contains(R"(DROP TABLE "t";)"));
    w.SaveButton_Action();
    EXPECT_TRUE(w.result);
    // Both rows survive the drop and rebuild of t, and typeof below shows that the copied values
    // took the new type as well.
    EXPECT_EQ(sql("SELECT group_concat(a || b, ',') FROM t;"), "1x,2y");
    EXPECT_EQ(sql("SELECT typeof(a) FROM t LIMIT 1;"), "text");
    // The index SQLite makes for UNIQUE has a NULL sql, so this filter leaves just the one made by
    // CREATE INDEX.
    EXPECT_EQ(sql("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL;"), "t_b");
}

TEST_F(WTableTest, BadgesSwitchFlagsAndMissesAreSwallowed) {
    WTable w(mDb.get(), "t");
    const struct {
        int x, y;
        bool consumed;
        QString flags;
    } cases[] = {
        {9, 10, true, "0|0|0|0|0|0|0|0"},    // left of the first badge
        {10, 10, true, "1|0|0|0|0|0|0|0"},   // badge 1
        {32, 10, true, "1|0|0|0|0|0|0|0"},   // between badges 1 and 2
        {60, 4, false, "1|0|0|0|0|0|0|0"},   // above the band
        {60, 21, true, "1|0|1|0|0|0|0|0"},   // badge 3, bottom of the band
        {10, 5, true, "0|0|1|0|0|0|0|0"},    // badge 1 again
    };
    // The clicks share one window, so order matters and flags carry over: badge 1 is still set
    // when badge 3 goes on, and the last click clears badge 1 alone, leaving 0|0|1|0|0|0|0|0.
    for (const auto& c : cases) {
        EXPECT_EQ(w.TableListbox_CellClick(1, 2, c.x, c.y), c.consumed) << c.x << "," << c.y;
        EXPECT_EQ(w.TableListbox()->item(1, 2)->text(), c.flags) << c.x << "," << c.y;
    }
}

TEST_F(WTableTest, PopOverUpdateWritesTheCellAndItsFlag) {
    WTable w(mDb.get(), "t");
    w.DoClickConstraint(1, 6);
    EXPECT_TRUE(w.PopOverControlVisible);
    EXPECT_TRUE(w.TableListbox_CellClick(1, 2, 10, 10));  // swallowed while open
    EXPECT_EQ(w.TableListbox()->item(1, 2)->text(), "0|0|0|0|0|0|0|0");
    auto data = std::make_shared<CellData>();
    data->row = 1;
    // Tags count badges from one while the flag text splits from zero, so tag 6 sets the sixth
    // flag, at index 5.
    data->tag = 6;
    data->changed = true;
    data->newValue = "CURRENT_TIMESTAMP";
    w.ListBoxCellUpdateCallback(data);
    EXPECT_FALSE(w.PopOverControlVisible);
    EXPECT_EQ(w.TableListbox()->item(1, 4)->text(), "CURRENT_TIMESTAMP");
    EXPECT_EQ(w.TableListbox()->item(1, 2)->text(), "0|0|0|0|0|1|0|0");
    EXPECT_TRUE(w.previewText().contains("DEFAULT CURRENT_TIMESTAMP"));
}

TEST_F(WTableTest, FailedSaveShowsTheMessageAndStaysOpen) {
    WTable w(mDb.get(), "t");
    w.TableActionBar_AddButtonPressed();
    w.DoClickConstraint(3, 3);            // NOT NULL without a default
    // The drag moves the selected row, so the new one has to be selected first. Its tag of -1
    // marks a column that was never loaded from the table.
    w.TableListbox()->selectRow(3);
    w.TableListbox_DragReorderRows(0);    // moved to the top: a rebuild
    ASSERT_EQ(w.design().rows[0].tag, -1);
    w.SaveButton_Action();
    EXPECT_FALSE(w.result);
    ASSERT_EQ(mUi.askedOf("message").size(), 1u);
    EXPECT_TRUE(mUi.askedOf("message")[0].text.contains("NOT NULL"));
    // The two existing rows have no value for the new NOT NULL column, so the save fails, and both
    // must still be there afterwards.
    EXPECT_EQ(sql("SELECT count(*) FROM t;"), "2");
    EXPECT_TRUE(w.SaveButton()->isEnabled());
}

TEST_F(WTableTest, RemovingRecordsTheLoadedColumn) {
    WTable w(mDb.get(), "t");
    w.TableListbox()->selectRow(2);
    w.TableActionBar_RemoveButtonPressed();
    // Removal is recorded by loaded position, 2 for c, not by the row's current place in the grid.
    EXPECT_EQ(w.design().mRemoved, QList<qint64>{2});
    EXPECT_EQ(w.TableListbox()->rowCount(), 2);
    w.SaveButton_Action();
    EXPECT_TRUE(w.result);
    EXPECT_EQ(sql("SELECT count(*) FROM pragma_table_info('t');"), "2");
}

}  // namespace

namespace {

TEST_F(WTableTest, UnreadableTableShowsTheErrorAndKeepsSaveDisabled) {
    WTable w(mDb.get(), "nowhere");
    ASSERT_EQ(mUi.askedOf("message").size(), 1u);
    EXPECT_EQ(mUi.askedOf("message")[0].text, "Table Details Error");
    EXPECT_EQ(w.TableNameField()->text(), "nowhere");
    w.TableActionBar_AddButtonPressed();
    // In create mode a name and a column enable saving; after a failed load the same state must
    // not, as the real columns are unknown.
    EXPECT_FALSE(w.SaveButton()->isEnabled());
    EXPECT_TRUE(w.previewText().isEmpty());
}

TEST_F(WTableTest, CancelLeavesTheDatabaseAlone) {
    WTable w(mDb.get(), "t");
    w.TableActionBar_AddButtonPressed();
    w.CancelButton_Action();
    EXPECT_FALSE(w.result);
    EXPECT_EQ(sql("SELECT count(*) FROM pragma_table_info('t');"), "3");
}

}  // namespace
