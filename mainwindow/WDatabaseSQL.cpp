// The window's SQL services shared by its panels: running a text on the SQL page, the
// history of run texts (QueryHistory), the export window and the detailed analyzer.

#include "mainwindow/WDatabase.h"

#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/QueryHistory.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "mainwindow/pages/sql/WDetailedAnalyzer.h"
#include "platform/db/RecordSet.h"

SQLPage& WDatabase::sqlPage() const { return dynamic_cast<SQLPage&>(page(kPageSQL)); }

void WDatabase::PerformSQLQuery(const QString& sql, qint64 kind) { sqlPage().PerformSQLQuery(sql, kind); }

void WDatabase::HistoryAdd(const QString& sql, int keyedStatements) { mHistory->add(sql, keyedStatements); }

void WDatabase::SetUpHistoryMenu(QList<PopupItem>& menu) { mHistory->appendMenu(menu); }

std::optional<QString> WDatabase::ChooseFromHistory(QWidget* anchor) { return mHistory->choose(anchor); }

void WDatabase::DoExport(const QString& name, const QString& sql, std::function<std::unique_ptr<RecordSet>()> held) {
    MainWindowHooks::need(MainWindowHooks::instance().ShowExport, "ShowExport")(*this, name, sql, {}, std::move(held));
}

// Tracing stays paused until the export window has written an export.
bool WDatabase::FileExport_Action() {
    MainWindowHooks::need(MainWindowHooks::instance().ShowExport, "ShowExport");
    DisableTrace();
    DoExport(QString(), QString());
    return true;
}

bool WDatabase::DatabaseDetailedAnalyzer_Action() {
    WDetailedAnalyzer::OpenFor(*this);
    return true;
}
