// A value typed into the cell editor is never thrown away unasked: while the editor holds a
// change, a scroll that takes its row out of view leaves it where it was (and it follows its
// row again when the row comes back), and a page switch (toolbar or GoTo), Ctrl+W or File >
// Exit keep the window and the editor, which says "Update or Cancel first" as a press on
// another cell does. An editor without a change goes as it always did.

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include "app/menus/AppMenuBar.h"
#include "app/menus/MainToolbar.h"
#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "mainwindow/MainWindowHooks.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/QtMenuAdapter.h"
#include "platform/toolbar/Toolbar.h"
#include "tests/mainwindow/DataTestSupport.h"

namespace held_cell_edit {

enum class How { Scroll, Toolbar, GoTo, CtrlW, Exit };

struct Case {
    const char* name;
    How how;
    bool typed;  // the user typed a change before
};

const Case kCases[] = {
    {"scroll, with a change", How::Scroll, true},
    {"scroll, without a change", How::Scroll, false},
    {"toolbar page switch, with a change", How::Toolbar, true},
    {"toolbar page switch, without a change", How::Toolbar, false},
    {"GoTo SQL, with a change", How::GoTo, true},
    {"GoTo SQL, without a change", How::GoTo, false},
    {"Ctrl+W, with a change", How::CtrlW, true},
    {"Ctrl+W, without a change", How::CtrlW, false},
    {"File > Exit, with a change", How::Exit, true},
    {"File > Exit, without a change", How::Exit, false},
};

void act(How how, WDatabase& w) {
    switch (how) {
    case How::Scroll: w.DataListBox()->VScrollBar->setValue(60); break;
    case How::Toolbar: w.DBToolbar_Action(*w.DBToolbar()->SQLButton); break;
    case How::GoTo: w.GoToSQL_Action(); break;
    case How::CtrlW: {
        CommandRouter::Context context;
        context.window = &w;
        EXPECT_TRUE(AppCommandRouter().dispatchShortcut(*w.menuBarModel(),
                                                        QKeyCombination(Qt::ControlModifier, Qt::Key_W), context));
        break;
    }
    case How::Exit: QtMenuAdapter::quitApplication(); break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace held_cell_edit

TEST(HeldCellEdit, AChangedCellEditorIsNeverHiddenByAScrollAPageSwitchOrAClose) {
    for (const held_cell_edit::Case& c : held_cell_edit::kCases) {
        SCOPED_TRACE(c.name);
        DataFixture d;
        MainWindowHooks::instance().RecordEditor = [](WDatabase&, const QString&, const QString&) { return false; };
        d.open("CREATE TABLE n(id INTEGER PRIMARY KEY, v TEXT);"
               "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 200) "
               "INSERT INTO n SELECT i, 'v' || i FROM k;");
        QPointer<WDatabase> w = d.w;
        int quits = 0;
        w->QuitApplication = [&quits] { ++quits; };
        ASSERT_TRUE(d.show("n"));
        InfiniteListBox* grid = d.grid();
        qint64 column = -1;
        for (qint64 j = 0; j < grid->ColumnCount(); ++j)
            if (grid->ColumnName(j) == "v") column = j;
        ASSERT_GE(column, 0);
        grid->CellClick(2, column, grid->columns()[size_t(column)].type, grid->GetRowID(2), grid->GetTableName(), false,
                        true);
        PopOverControl* pop = w->EditCellPopControl();
        ASSERT_TRUE(pop->isVisible());
        const QPoint opened = pop->pos();
        if (c.typed) pop->DataField()->setPlainText("typed");

        held_cell_edit::act(c.how, *w);

        if (!c.typed) {
            // Without a change the editor goes, and so does whatever was asked.
            if (w) {
                EXPECT_TRUE(pop->isHidden());
                if (c.how == held_cell_edit::How::Toolbar || c.how == held_cell_edit::How::GoTo) {
                    EXPECT_EQ(w->shownPage(), WDatabase::kPageSQL);
                }
            }
            EXPECT_EQ(!w, c.how == held_cell_edit::How::CtrlW || c.how == held_cell_edit::How::Exit);
            EXPECT_EQ(d.tool("SELECT v FROM n WHERE id = 3;"), QStringList({"v3"}));
            continue;
        }
        ASSERT_TRUE(w) << "the window closed over a changed cell editor";
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->shownPage(), WDatabase::kPageData);
        ASSERT_TRUE(pop->isVisible());
        EXPECT_EQ(pop->DataField()->toPlainText(), "typed");
        EXPECT_EQ(pop->cellData()->rowID, "3");
        if (c.how == held_cell_edit::How::Scroll) {
            EXPECT_EQ(pop->pos(), opened) << "the editor stays where it was while its row is out of view";
            grid->VScrollBar->setValue(1);
            EXPECT_EQ(pop->pos(), opened - QPoint(0, int(grid->RowHeight()))) << "and follows its row again";
        } else {
            EXPECT_EQ(pop->ActionCanvas()->mLabel, "Update or Cancel first");
        }
        // Update still writes the row the editor was opened on.
        pop->UpdateButton()->click();
        w->CheckHidePopOver();
        EXPECT_EQ(d.tool("SELECT id, v FROM n WHERE v NOT LIKE 'v%';"), QStringList({"3|typed"}));
        // With the change written the window closes as before.
        if (c.how == held_cell_edit::How::CtrlW) {
            held_cell_edit::act(held_cell_edit::How::CtrlW, *w);
            EXPECT_FALSE(w);
        }
    }
}
