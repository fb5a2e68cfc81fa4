// The pages of a main window, by index. A panel that is built replaces its placeholder here.

#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/LogPage.h"
#include "mainwindow/pages/PlaceholderPage.h"
#include "mainwindow/pages/data/DataPage.h"
#include "mainwindow/pages/design/DesignPage.h"
#include "mainwindow/pages/sql/SQLPage.h"

std::vector<std::unique_ptr<DBPage>> MakeMainWindowPages(WDatabase& window) {
    std::vector<std::unique_ptr<DBPage>> pages;
    auto placeholder = [&](int index, const char* title, const char* missing, const char* editor) {
        if (const auto& make = MainWindowHooks::instance().MakePage; make)
            if (auto page = make(window, index)) {
                pages.push_back(std::move(page));
                return;
            }
        pages.push_back(std::make_unique<PlaceholderPage>(window, index, QString::fromUtf8(title),
                                                          QString::fromUtf8(missing), QString::fromLatin1(editor)));
    };
    pages.push_back(std::make_unique<DesignPage>(window));
    pages.push_back(std::make_unique<DataPage>(window));
    pages.push_back(std::make_unique<SQLPage>(window));
    placeholder(WDatabase::kPageVerify, "Verify",
                "The integrity check and the list of internal settings are not built yet.", "IntegrityCheckField");
    placeholder(WDatabase::kPageAnalyze, "Analyze", "EXPLAIN listings of statements are not built yet.",
                "AnalyzeField");
    placeholder(WDatabase::kPageChart, "Chart", "Charts of query results are not built yet.", "ChartEditField");
    pages.push_back(std::make_unique<LogPage>(window));
    return pages;
}
