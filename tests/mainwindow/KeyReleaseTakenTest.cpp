// A question or a menu that takes the release of Escape never leaves Escape held: before,
// the key counted as down until its next press, so every read after it was cancelled
// ("Showing customers was cancelled."), a query said Escape stopped it, and the first key
// typed into the cell editor closed it without writing. Escape is pressed through the
// window system here, and the release goes where the real window system sends it: to the
// window the key was pressed in, which the question blocks (Qt drops it), or nowhere once
// the menu that grabbed the keyboard is gone.

#include <gtest/gtest.h>

#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "app/prefs/Pref.h"
#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "records/RecordModel.h"
#include "records/WRecordEditor.h"
#include "tests/mainwindow/DataTestSupport.h"
#include "tests/support/LateClock.h"
#include "wiring/Wiring.h"

namespace key_release_taken {

const char* const kTables =
    "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);"
    "INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three');"
    "CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT);"
    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000)"
    " INSERT INTO customers SELECT i, 'customer ' || i FROM c;";

// Makes window the active one, so that its shortcuts take keys.
void activate(QWidget* window) {
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// A message box as the real one is: a modal window over parent, shown while the release of
// the key that asked arrives at the window it was pressed in.
void boxTakesTheRelease(QWidget* parent) {
    QWidget* pressedIn = parent->window();
    QDialog box(pressedIn);
    box.setModal(true);
    box.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::keyRelease(pressedIn->windowHandle(), Qt::Key_Escape);
    box.hide();
}

// A pop-up menu as the real one is: Escape pressed while it has the keyboard closes it, and
// its release has no window to go to once the menu is gone.
void menuClosedByEscape(QWidget* parent) {
    QMenu menu(parent);
    menu.addAction(QStringLiteral("SELECT 1"));
    menu.popup(parent->mapToGlobal(QPoint(0, parent->height())));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyPress(menu.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(menu.isVisible()) << "Escape closes the menu";
}

// What the issue saw fail afterwards: another table shown, a query run, a cell edited.
void readsQueriesAndEditsWork(DataFixture& d) {
    EXPECT_FALSE(KeyStateTracker::instance().isEscapeDown());
    {
        LateClock clock;  // every read and query is long at once, so each watches for Escape
        ScopedClock useClock(clock);
        d.w->DoPanelData();
        EXPECT_TRUE(d.page().SelectDataSourceListBox("customers", 1, " ORDER BY \"name\" DESC", true))
            << d.status().toStdString();
        EXPECT_FALSE(d.status().contains("cancelled")) << d.status().toStdString();
        EXPECT_EQ(d.text(0, 2), "customer 9999");

        d.w->DoPanelSQL();
        d.w->sqlPage().setEditorText(QStringLiteral("SELECT count(*), max(name) FROM customers"));
        d.w->SQLExecuteButton()->click();
        EXPECT_FALSE(d.status().contains("Escape")) << d.status().toStdString();
        EXPECT_FALSE(d.status().contains("interrupted")) << d.status().toStdString();
        EXPECT_EQ(d.w->SQLListBox()->RowCount(), 1) << d.status().toStdString();
    }

    d.w->DoPanelData();
    ASSERT_TRUE(d.show("t"));
    d.grid()->CellClick(0, 2, d.grid()->columns()[2].type, d.page().DataListBox_GetRowID(0),
                        d.page().DataListBox_GetTableName(), false, true);
    PopOverControl* pop = d.w->EditCellPopControl();
    ASSERT_TRUE(pop->isVisible());
    pop->DataField()->moveCursor(QTextCursor::End);
    QTest::keyClicks(pop->DataField(), QStringLiteral("s!"));
    ASSERT_TRUE(pop->isVisible()) << "a typed key closed the cell editor";
    EXPECT_EQ(pop->DataField()->toPlainText(), "ones!");
    pop->UpdateButton()->click();
    d.w->CheckHidePopOver();
    EXPECT_EQ(d.tool("SELECT name FROM t WHERE id = 1;"), QStringList{"ones!"});
}

}  // namespace key_release_taken

TEST(KeyReleaseTaken, AfterTheRecordEditorsQuestionAnsweredNoReadsQueriesAndEditsWork) {
    DataFixture d;
    Pref::Set("ENABLE_INLINE_EDIT", "1");
    d.open(key_release_taken::kTables);
    Wiring::WireWindows();
    ASSERT_TRUE(d.show("t"));
    bool asked = false;
    d.f.ui.whileAsked = [&](const QString& kind, QWidget* parent) {
        if (kind != "message" || !parent) return;
        asked = true;
        key_release_taken::boxTakesTheRelease(parent);
    };
    d.answerYes(false);  // "Record with rowid 2 has been modified": No
    d.f.ui.dialogAnswers.push_back([](QDialog* dialog) {
        auto* editor = dynamic_cast<WRecordEditor*>(dialog);
        EXPECT_NE(editor, nullptr);
        if (!editor) return int(QDialog::Rejected);
        key_release_taken::activate(editor);
        editor->model().setText(1, QStringLiteral("changed"));
        QTest::keyPress(editor->windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(editor->isVisible()) << "No closes the editor";
        return int(QDialog::Rejected);
    });
    MainWindowHooks::instance().RecordEditor(*d.w, "t", "2");
    d.f.ui.whileAsked = nullptr;
    ASSERT_TRUE(asked);
    const auto messages = d.f.ui.askedOf("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Record with rowid 2 has been modified.\nDo you want to save changes ?");
    EXPECT_EQ(d.tool("SELECT name FROM t WHERE id = 2;"), QStringList{"two"}) << "No keeps the row";
    key_release_taken::activate(d.w);
    key_release_taken::readsQueriesAndEditsWork(d);
}

TEST(KeyReleaseTaken, AfterTheHistoryMenuClosedByEscapeReadsQueriesAndEditsWork) {
    DataFixture d;
    Pref::Set("ENABLE_INLINE_EDIT", "1");
    d.open(key_release_taken::kTables);
    key_release_taken::activate(d.w);
    d.w->DoPanelSQL();
    d.w->sqlPage().setEditorText(QStringLiteral("SELECT 1"));
    d.w->SQLExecuteButton()->click();
    bool asked = false;
    d.f.ui.whileAsked = [&](const QString& kind, QWidget* parent) {
        if (kind != "popup" || !parent) return;
        asked = true;
        key_release_taken::menuClosedByEscape(parent);
    };
    d.w->SQLHistoryButton()->click();
    d.f.ui.whileAsked = nullptr;
    ASSERT_TRUE(asked);
    key_release_taken::readsQueriesAndEditsWork(d);
}
