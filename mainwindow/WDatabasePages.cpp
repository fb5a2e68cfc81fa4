// Moving between the pages: the toolbar, the page entry methods, the GoTo menu, the page
// panel's change, the Escape key and the Data page's row-height slider.
//
// The toolbar's page buttons always show exactly the page shown: after every toolbar press
// and every page entry the buttons are set from the page panel's index, so neither a GoTo
// choice nor pressing the shown page's button again (which would release it) nor Vacuum or
// Settings leaves them out of step.

#include <QSlider>
#include <QStackedWidget>

#include "app/menus/MainToolbar.h"
#include "app/util/GeneralHelpers.h"
#include "controls/chrome/FooterCanvas.h"
#include "controls/grid/InfiniteListBox.h"
#include "mainwindow/WDatabase.h"
#include "controls/popover/PopOverControl.h"
#include "mainwindow/pages/DBPage.h"

namespace {
// The captions of the page buttons, by page index.
const char* const kPageCaptions[] = {"Design", "Data", "SQL", "Verify", "Analyze", "Chart", "Log"};
}  // namespace

ToolButton* WDatabase::pageButton(int index) const {
    MainToolbar* bar = DBToolbar();
    switch (index) {
    case kPageDesign: return bar->DesignTB.get();
    case kPageData: return bar->ManageTB.get();
    case kPageSQL: return bar->SQLTB.get();
    case kPageVerify: return bar->VerifyTB.get();
    case kPageAnalyze: return bar->AnalyzeTB.get();
    case kPageChart: return bar->ChartTB.get();
    case kPageLog: return bar->LogTB.get();
    default: return nullptr;
    }
}

void WDatabase::showPageButtons() {
    const int shown = shownPage();
    for (int i = 0; i < kPageCount; ++i)
        if (ToolButton* button = pageButton(i)) button->setPushed(i == shown);
}

void WDatabase::DBToolbar_Action(ToolButton& item) {
    CheckHidePopOver();
    TooltipSet(QString());
    const QString caption = item.caption();
    bool isPage = false;
    for (int i = 0; i < kPageCount; ++i) {
        if (caption != QLatin1String(kPageCaptions[i])) continue;
        isPage = true;
        if (shownPage() != i) enterPage(i);
    }
    if (!isPage && caption == QLatin1String("Vacuum")) DatabaseVacuum_Action();
    else if (!isPage && caption == QLatin1String("Settings")) DatabaseSettings_Action();
    showPageButtons();
    DBToolbar()->update();
}

void WDatabase::enterPage(int index) {
    switch (index) {
    case kPageDesign: DoPanelDesign(); break;
    case kPageData: DoPanelData(); break;
    case kPageSQL: DoPanelSQL(); break;
    case kPageVerify: DoPanelVerify(); break;
    case kPageAnalyze: DoPanelAnalyze(); break;
    case kPageChart: DoPanelChart(); break;
    case kPageLog: DoPanelLog(); break;
    default: break;
    }
}

void WDatabase::DoPanelDesign() {
    DBPagePanel()->setCurrentIndex(kPageDesign);
    SetStatusMessage(QString(), kStatusMessage);
    page(kPageDesign).Entered();
    showPageButtons();
}

void WDatabase::DoPanelData() {
    SetStatusMessage(QString(), kStatusMessage);
    DBPagePanel()->setCurrentIndex(kPageData);
    page(kPageData).Entered();
    showPageButtons();
}

void WDatabase::DoPanelSQL() {
    SetStatusMessage(QString(), kStatusMessage);
    DBPagePanel()->setCurrentIndex(kPageSQL);
    page(kPageSQL).Entered();
    showPageButtons();
}

void WDatabase::DoPanelVerify() {
    SetStatusMessage(QString(), kStatusMessage);
    DBPagePanel()->setCurrentIndex(kPageVerify);
    // The page refills its list of internal settings: those statements stay out of the log.
    mDisableTrace = true;
    try {
        page(kPageVerify).Entered();
    } catch (...) {
        mDisableTrace = false;
        throw;
    }
    mDisableTrace = false;
    showPageButtons();
}

void WDatabase::DoPanelAnalyze() {
    SetStatusMessage(QString(), kStatusMessage);
    DBPagePanel()->setCurrentIndex(kPageAnalyze);
    page(kPageAnalyze).Entered();
    showPageButtons();
}

void WDatabase::DoPanelChart() {
    SetStatusMessage(QString(), kStatusMessage);
    DBPagePanel()->setCurrentIndex(kPageChart);
    page(kPageChart).Entered();
    showPageButtons();
}

void WDatabase::DoPanelLog() {
    SetStatusMessage(QString(), kStatusMessage);
    DBPagePanel()->setCurrentIndex(kPageLog);
    page(kPageLog).Entered();
    showPageButtons();
}

// GoTo always runs the page's entry, also for the page already shown (Verify refills its
// list, Log renews its title).
bool WDatabase::goTo(int index) {
    if (ToolButton* button = pageButton(index)) button->setPushed(true);
    enterPage(index);
    showPageButtons();
    return true;
}

bool WDatabase::GoToDesign_Action() { return goTo(kPageDesign); }
bool WDatabase::GoToData_Action() { return goTo(kPageData); }
bool WDatabase::GoToSQL_Action() { return goTo(kPageSQL); }
bool WDatabase::GoToVerify_Action() { return goTo(kPageVerify); }
bool WDatabase::GoToAnalyze_Action() { return goTo(kPageAnalyze); }
bool WDatabase::GoToChart_Action() { return goTo(kPageChart); }
bool WDatabase::GoToLog_Action() { return goTo(kPageLog); }

void WDatabase::DBPagePanel_Change() {
    FooterCanvas* footer = FooterField();
    footer->HasTopSeparator = shownPage() > kPageSQL;
    footer->update();
    showPageButtons();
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

void WDatabase::Slider1_ValueChanged() { DataListBox()->setRowHeight(Slider1()->value()); }

void WDatabase::CheckHidePopOver() {
    const auto grids = {DataListBox(), SQLListBox(), AnalyzeListBox()};
    bool open = false;
    for (InfiniteListBox* grid : grids) open = open || grid->PopOverControlVisible;
    if (!open) return;
    EditCellPopControl()->HidePopOver();
    for (InfiniteListBox* grid : grids) grid->PopOverControlVisible = false;
}
