// The page calls of the window: the toolbar, the page entry methods and the GoTo menu hand
// over to MainWindowPageSwitch; here too the page panel's change, the Escape key and the Data
// page's row-height slider.

#include <QSlider>

#include "app/util/GeneralHelpers.h"
#include "controls/chrome/FooterCanvas.h"
#include "controls/grid/InfiniteListBox.h"
#include "mainwindow/MainWindowPageSwitch.h"
#include "mainwindow/WDatabase.h"
#include "controls/popover/PopOverControl.h"

void WDatabase::DBToolbar_Action(ToolButton& item) { mPageSwitch->toolbarPressed(item); }

void WDatabase::DoPanelDesign() { mPageSwitch->enter(kPageDesign); }
void WDatabase::DoPanelData() { mPageSwitch->enter(kPageData); }
void WDatabase::DoPanelSQL() { mPageSwitch->enter(kPageSQL); }
void WDatabase::DoPanelVerify() { mPageSwitch->enter(kPageVerify); }
void WDatabase::DoPanelAnalyze() { mPageSwitch->enter(kPageAnalyze); }
void WDatabase::DoPanelChart() { mPageSwitch->enter(kPageChart); }
void WDatabase::DoPanelLog() { mPageSwitch->enter(kPageLog); }

bool WDatabase::GoToDesign_Action() { return mPageSwitch->goTo(kPageDesign); }
bool WDatabase::GoToData_Action() { return mPageSwitch->goTo(kPageData); }
bool WDatabase::GoToSQL_Action() { return mPageSwitch->goTo(kPageSQL); }
bool WDatabase::GoToVerify_Action() { return mPageSwitch->goTo(kPageVerify); }
bool WDatabase::GoToAnalyze_Action() { return mPageSwitch->goTo(kPageAnalyze); }
bool WDatabase::GoToChart_Action() { return mPageSwitch->goTo(kPageChart); }
bool WDatabase::GoToLog_Action() { return mPageSwitch->goTo(kPageLog); }

void WDatabase::DBPagePanel_Change() {
    FooterCanvas* footer = FooterField();
    footer->HasTopSeparator = shownPage() > kPageSQL;
    footer->update();
    mPageSwitch->showPageButtons();
}

// Escape closes a cell editor open over the Data or the SQL grid without saving; the key
// goes on to the framework either way.
bool WDatabase::Event_KeyDown(const QString&) {
    if (!Utils::IsESCKeyPressed()) return false;
    for (InfiniteListBox* grid : {DataListBox(), SQLListBox()}) {
        if (!grid->PopOverControlVisible) continue;
        EditCellPopControl()->HidePopOver();
        grid->PopOverControlVisible = false;
    }
    return false;
}

void WDatabase::RowHeightSlider_ValueChanged() { DataListBox()->setRowHeight(RowHeightSlider()->value()); }

bool WDatabase::CheckHidePopOver() {
    const auto grids = {DataListBox(), SQLListBox(), AnalyzeListBox()};
    bool open = false;
    for (InfiniteListBox* grid : grids) open = open || grid->PopOverControlVisible;
    if (!open) return true;
    PopOverControl* pop = EditCellPopControl();
    // What the user typed is never thrown away unasked: the same word a press on another
    // cell gets.
    if (pop->holdsChange()) {
        pop->sayChangePending();
        return false;
    }
    pop->HidePopOver();
    for (InfiniteListBox* grid : grids) grid->PopOverControlVisible = false;
    return true;
}
