// Moving between pages: the toolbar, the GoTo menu and its shortcuts, the buttons that show
// the page shown, the footer's separator, the page classes, the
// Escape key over an open cell editor, and the Data page's row-height slider.

#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>

#include "app/menus/MainToolbar.h"
#include "controls/chrome/FooterCanvas.h"
#include "controls/chrome/SmartBox.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/popover/PopOverControl.h"
#include "mainwindow/pages/DBPage.h"
#include "mainwindow/pages/analyze/AnalyzePage.h"
#include "mainwindow/pages/chart/ChartPage.h"
#include "mainwindow/pages/verify/VerifyPage.h"
#include "platform/KeyState.h"
#include "tests/support/MainWindowTestSupport.h"

namespace {

// The position in this array is the page number, so the order has to agree with the kPage
// constants and with the handler and key arrays further down. Index 3, for example, is "Verify",
// the page the tests also reach as kPageVerify.
const char* const kCaptions[] = {"Design", "Data", "SQL", "Verify", "Analyze", "Chart", "Log"};

// Collects every pushed item in toolbar order, not just the page buttons. Comparing the result
// with a one-element list therefore proves both that the expected button is pushed and that no
// other one is.
QStringList pushedPageButtons(WDatabase* w) {
    QStringList pushed;
    MainToolbar* bar = w->DBToolbar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->item(i)->isPushed()) pushed << bar->item(i)->caption();
    return pushed;
}

// Gives the first item whose caption matches exactly, or null when there is none.
std::shared_ptr<ToolButton> button(WDatabase* w, const QString& caption) {
    MainToolbar* bar = w->DBToolbar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->item(i)->caption() == caption) return bar->item(i);
    return nullptr;
}

// A press of a toolbar button as the toolbar reports it: a toggle button changes its state
// first.
void press(WDatabase* w, const QString& caption) {
    const auto item = button(w, caption);
    // A failed ASSERT leaves press() only: the failure is recorded, but the calling test runs on.
    ASSERT_TRUE(item);
    // Pressing the button of the page already shown thus reaches the action with that button
    // popped up, and the action has to push it back.
    if (item->style() == ToolButton::ToggleButton) item->setPushed(!item->isPushed());
    w->DBToolbar_Action(*item);
}

}  // namespace

TEST(MainWindowPages, TheToolbarShowsAPageAndItsButtonAloneIsPushed) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    // Each page comes up once, and no step asks for the page shown by the step before.
    for (int i : {3, 1, 6, 0, 5, 2, 4}) {
        // Without a message set beforehand, an empty status line after the press would prove
        // nothing.
        w->SetStatusMessage("earlier", WDatabase::kStatusWarning);
        press(w, kCaptions[i]);
        EXPECT_EQ(w->shownPage(), i);
        EXPECT_EQ(pushedPageButtons(w), QStringList({kCaptions[i]}));
        if (i == WDatabase::kPageVerify)  // it fills its list of settings and says when
            EXPECT_TRUE(w->FooterField()->mMessage.startsWith("Internal settings updated at"));
        else
            EXPECT_EQ(w->FooterField()->mMessage, "") << "entering a page clears the status line";
        // True for pages 3 to 6 (Verify, Analyze, Chart, Log), false for 0 to 2.
        EXPECT_EQ(w->FooterField()->HasTopSeparator, i > 2);
    }
}

TEST(MainWindowPages, PressingTheShownPageEntersNothingButGoToDoes) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    w->DoPanelLog();
    // Serves as a marker: entering the Log page overwrites the title, so finding it unchanged
    // shows the page was not entered again.
    w->LogBox()->Title = "old title";
    w->SetStatusMessage("kept", WDatabase::kStatusMessage);
    press(w, "Log");
    EXPECT_EQ(w->LogBox()->Title, "old title");
    EXPECT_EQ(w->FooterField()->mMessage, "kept");
    EXPECT_EQ(pushedPageButtons(w), QStringList({"Log"})) << "the shown page's button stays pushed";
    EXPECT_TRUE(w->GoToLog_Action());
    EXPECT_TRUE(w->LogBox()->Title.startsWith("Log updated at ")) << w->LogBox()->Title.toStdString();
    EXPECT_EQ(w->FooterField()->mMessage, "");
}

TEST(MainWindowPages, VacuumAndSettingsKeepThePageAndRunTheirCommand) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    w->DoPanelSQL();
    QStringList run;
    // Records the item name handed to the hook, which ties each caption to its command.
    MainWindowHooks::instance().RunMaintenanceCommand = [&run](WDatabase&, const QString& item) {
        run << item;
        return true;
    };
    for (const char* caption : {"Vacuum", "Settings"}) {
        press(w, caption);
        EXPECT_EQ(w->shownPage(), WDatabase::kPageSQL);
        EXPECT_EQ(pushedPageButtons(w), QStringList({"SQL"}));
    }
    // Comparing whole lists also checks the order and that each press ran its command exactly
    // once.
    EXPECT_EQ(run, QStringList({"DatabaseVacuum", "DatabaseSettings"}));
}

TEST(MainWindowPages, GoToAndItsShortcutsShowEachPageWithOnlyItsButtonPushed) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    // Listed in page order, so handlers[i] must show page i.
    bool (WDatabase::*const handlers[])() = {&WDatabase::GoToDesign_Action, &WDatabase::GoToData_Action,
                                             &WDatabase::GoToSQL_Action,    &WDatabase::GoToVerify_Action,
                                             &WDatabase::GoToAnalyze_Action, &WDatabase::GoToChart_Action,
                                             &WDatabase::GoToLog_Action};
    for (int i : {6, 2, 0, 4, 1, 5, 3}) {
        EXPECT_TRUE((w->*handlers[i])());
        EXPECT_EQ(w->shownPage(), i);
        EXPECT_EQ(pushedPageButtons(w), QStringList({kCaptions[i]}));
    }
    // Qt's window shortcuts fire only in the active window.
    w->activateWindow();
    // The digit is one more than the page number: Ctrl+1 shows page 0 and Ctrl+7 page 6.
    const Qt::Key keys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7};
    // The loop above ended on page 3, so starting with 6 makes the very first key change the page.
    for (int i : {6, 0, 3, 1, 5, 2, 4}) {
        // The receiver is looked up again each time, because the previous key switched the current
        // page.
        QTest::keyClick(w->DBPagePanel()->currentWidget(), keys[i], Qt::ControlModifier);
        EXPECT_EQ(w->shownPage(), i) << "Ctrl+" << i + 1;
        EXPECT_EQ(pushedPageButtons(w), QStringList({kCaptions[i]}));
    }
}

TEST(MainWindowPages, EveryPageIsItsOwnClassWithoutAnyWiring) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    for (int i = 0; i < WDatabase::kPageCount; ++i) {
        // Switches the stack directly, past the toolbar and the GoTo handlers.
        w->DBPagePanel()->setCurrentIndex(i);
        EXPECT_TRUE(w->DBPagePanel()->widget(i)->isVisible()) << kCaptions[i];
        EXPECT_EQ(w->page(i).index(), i) << kCaptions[i];
    }
    // A dynamic_cast of a pointer gives null for the wrong class, which fails the check.
    EXPECT_TRUE(dynamic_cast<VerifyPage*>(&w->page(WDatabase::kPageVerify)));
    EXPECT_TRUE(dynamic_cast<AnalyzePage*>(&w->page(WDatabase::kPageAnalyze)));
    EXPECT_TRUE(dynamic_cast<ChartPage*>(&w->page(WDatabase::kPageChart)));
    EXPECT_EQ(w->page(WDatabase::kPageAnalyze).Editor(), w->AnalyzeField());
    EXPECT_EQ(w->page(WDatabase::kPageChart).Editor(), w->ChartEditField());
}

TEST(MainWindowPages, EscapeClosesACellEditorOverTheDataAndSQLGridsOnly) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    // The three grids share one popover, so each turn sets the grid's flag and shows the popover
    // by hand. The Analyze grid comes last because its editor stays open.
    for (InfiniteListBox* grid : {w->DataListBox(), w->SQLListBox(), w->AnalyzeListBox()}) {
        grid->PopOverControlVisible = true;
        w->EditCellPopControl()->show();
        QTest::keyPress(w, Qt::Key_Escape);
        const bool closes = grid != w->AnalyzeListBox();
        EXPECT_EQ(grid->PopOverControlVisible, !closes);
        EXPECT_EQ(w->EditCellPopControl()->isVisible(), !closes);
        // Released only after the checks, so they show that the press alone closes the editor.
        QTest::keyRelease(w, Qt::Key_Escape);
    }
    // Another key changes nothing.
    w->DataListBox()->PopOverControlVisible = true;
    QTest::keyClick(w, Qt::Key_A);
    EXPECT_TRUE(w->DataListBox()->PopOverControlVisible);
    // Any toolbar press closes the editor over every grid.
    w->AnalyzeListBox()->PopOverControlVisible = true;
    MainWindowHooks::instance().RunMaintenanceCommand = [](WDatabase&, const QString&) { return true; };
    // Vacuum switches no page, so the closing must come from the press itself. At this point the
    // Data and Analyze flags are both set.
    press(w, "Vacuum");
    for (InfiniteListBox* grid : {w->DataListBox(), w->SQLListBox(), w->AnalyzeListBox()})
        EXPECT_FALSE(grid->PopOverControlVisible);
    EXPECT_FALSE(w->EditCellPopControl()->isVisible());
}

TEST(MainWindowPages, TheSliderSetsTheDataGridsRowHeight) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    EXPECT_EQ(w->RowHeightSlider()->minimum(), 20);
    EXPECT_EQ(w->RowHeightSlider()->maximum(), 256);
    w->RowHeightSlider()->setValue(256);
    EXPECT_EQ(w->DataListBox()->RowHeight(), 256);
    // The SQL grid keeps its height of 20, so the slider reaches the Data grid alone.
    EXPECT_EQ(w->SQLListBox()->RowHeight(), 20);
    w->RowHeightSlider()->setValue(33);
    EXPECT_EQ(w->DataListBox()->RowHeight(), 33);
}
