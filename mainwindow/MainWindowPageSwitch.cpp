/*
 * Moves the main window between its pages and keeps the toolbar's buttons in step with the page
 * panel. A toolbar press finds its page by caption and goes through enter() unless that page
 * already shows; goTo() goes through enter() regardless. Both finish in showPageButtons(), which
 * reads the shown page back from the window, so a refused switch also puts the buttons right.
 */
#include "mainwindow/MainWindowPageSwitch.h"

#include <QStackedWidget>

#include "app/menus/MainToolbar.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DBPage.h"

namespace {
// The captions of the page buttons, by page index.
const char* const kPageCaptions[] = {"Design", "Data", "SQL", "Verify", "Analyze", "Chart", "Log"};
}  // namespace

ToolButton* MainWindowPageSwitch::pageButton(int index) const {
    MainToolbar* bar = mWindow.DBToolbar();
    switch (index) {
    case WDatabase::kPageDesign: return bar->DesignButton.get();
    case WDatabase::kPageData: return bar->DataButton.get();
    case WDatabase::kPageSQL: return bar->SQLButton.get();
    case WDatabase::kPageVerify: return bar->VerifyButton.get();
    case WDatabase::kPageAnalyze: return bar->AnalyzeButton.get();
    case WDatabase::kPageChart: return bar->ChartButton.get();
    case WDatabase::kPageLog: return bar->LogButton.get();
    default: return nullptr;
    }
}

void MainWindowPageSwitch::showPageButtons() {
    const int shown = mWindow.shownPage();
    for (int i = 0; i < WDatabase::kPageCount; ++i)
        if (ToolButton* button = pageButton(i)) button->setPushed(i == shown);
}

void MainWindowPageSwitch::toolbarPressed(ToolButton& item) {
    // A cell editor that will not close cancels the press. The pressed button may have changed its
    // state by then, so the buttons are set back first.
    if (!mWindow.CheckHidePopOver()) {
        showPageButtons();
        mWindow.DBToolbar()->update();
        return;
    }
    mWindow.TooltipSet(QString());
    const QString caption = item.caption();
    bool isPage = false;
    for (int i = 0; i < WDatabase::kPageCount; ++i) {
        // The place in kPageCaptions is the page index, so the table must keep the order of the
        // page constants: "SQL" at place 2 leads to enter(2).
        if (caption != QLatin1String(kPageCaptions[i])) continue;
        isPage = true;
        if (mWindow.shownPage() != i) enter(i);
    }
    if (!isPage && caption == QLatin1String("Vacuum")) mWindow.DatabaseVacuum_Action();
    else if (!isPage && caption == QLatin1String("Settings")) mWindow.DatabaseSettings_Action();
    showPageButtons();
    mWindow.DBToolbar()->update();
}

void MainWindowPageSwitch::enter(int index) {
    // A cell editor holding a change keeps its page.
    if (!mWindow.CheckHidePopOver()) {
        showPageButtons();
        return;
    }
    DBPage& page = mWindow.page(index);
    mWindow.SetStatusMessage(QString(), WDatabase::kStatusMessage);
    mWindow.DBPagePanel()->setCurrentIndex(index);
    if (index == WDatabase::kPageVerify) {
        // The page refills its list of internal settings: those statements stay out of the log.
        mWindow.mDisableTrace = true;
        // The flag is cleared on a throw too, or later statements would stay out of the log as
        // well.
        try {
            page.Entered();
        } catch (...) {
            mWindow.mDisableTrace = false;
            throw;
        }
        mWindow.mDisableTrace = false;
    } else {
        page.Entered();
    }
    showPageButtons();
}

bool MainWindowPageSwitch::goTo(int index) {
    // Pushed ahead of the switch; if enter() refuses, the button is released again.
    if (ToolButton* button = pageButton(index)) button->setPushed(true);
    enter(index);
    showPageButtons();
    return true;
}
