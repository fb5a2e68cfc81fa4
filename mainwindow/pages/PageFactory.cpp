// The pages of a main window, by index.

#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/LogPage.h"
#include "mainwindow/pages/analyze/AnalyzePage.h"
#include "mainwindow/pages/chart/ChartPage.h"
#include "mainwindow/pages/data/DataPage.h"
#include "mainwindow/pages/design/DesignPage.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "mainwindow/pages/verify/VerifyPage.h"

// The position in the vector is the page index: Analyze lands at 4 and Chart at 5. Each page takes
// the window by reference, so the window must outlive the pages. A line moved here shifts the
// pages after it, while AnalyzePage and ChartPage still pass their fixed kPage constants.
std::vector<std::unique_ptr<DBPage>> MakeMainWindowPages(WDatabase& window) {
    std::vector<std::unique_ptr<DBPage>> pages;
    pages.push_back(std::make_unique<DesignPage>(window));
    pages.push_back(std::make_unique<DataPage>(window));
    pages.push_back(std::make_unique<SQLPage>(window));
    pages.push_back(std::make_unique<VerifyPage>(window));
    pages.push_back(std::make_unique<AnalyzePage>(window));
    pages.push_back(std::make_unique<ChartPage>(window));
    pages.push_back(std::make_unique<LogPage>(window));
    return pages;
}
