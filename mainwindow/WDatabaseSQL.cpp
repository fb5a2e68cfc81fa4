// The window's SQL services shared by its panels: running a text on the SQL page, the
// history of run texts in dbm with its pop-up menu, the export window and the detailed
// analyzer.

#include "mainwindow/WDatabase.h"

#include <QCursor>

#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "mainwindow/pages/sql/WDetailedAnalyzer.h"
#include "platform/UiService.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "schema/ExtrasState.h"

SQLPage& WDatabase::sqlPage() const { return dynamic_cast<SQLPage&>(page(kPageSQL)); }

void WDatabase::PerformSQLQuery(const QString& sql, qint64 kind) { sqlPage().PerformSQLQuery(sql, kind); }

// A text already in the table (in any letter case) is refused by its UNIQUE constraint and
// keeps its earlier place; failures are ignored.
void WDatabase::HistoryAdd(const QString& sql) {
    if (!dbm) return;
    std::unique_ptr<SQLite3VM> vm = dbm->Compile(QStringLiteral("INSERT INTO history (sql) VALUES (?1);"));
    if (!vm) return;
    vm->BindText(1, sql);
    vm->VMStep();
    vm->Finalize();
}

void WDatabase::SetUpHistoryMenu(QList<PopupItem>& menu) {
    bool anyHistory = false;
    if (dbm) {
        if (auto rs = dbm->SQLSelect(QStringLiteral("SELECT sql FROM history ORDER BY id DESC;"))) {
            for (; !rs->AfterLastRow(); rs->MoveNext()) {
                PopupItem item;
                item.text = rs->IdxField(1).StringValue();
                item.name = item.text;
                item.tag = 1;
                menu << item;
                anyHistory = true;
            }
        }
    }
    if (!db) return;
    const bool traced = mDisableTrace;
    mDisableTrace = true;
    // Saved queries come from the extras table only when it is one the program can read.
    if (DatabaseExtensions::GetExtrasState(*db) != DatabaseExtensions::ExtrasState::Usable) {
        mDisableTrace = traced;
        return;
    }
    auto saved = db->SQLSelect(
        QStringLiteral("SELECT name, value FROM tabloria_extras where kind='SQL' ORDER BY name;"));
    mDisableTrace = traced;
    if (!saved || saved->AfterLastRow()) return;
    if (anyHistory) menu << PopupItem{QStringLiteral("-"), QString(), QVariant(), true, false, {}};
    for (; !saved->AfterLastRow(); saved->MoveNext()) {
        PopupItem item;
        item.text = saved->IdxField(1).StringValue();
        item.name = item.text;
        item.tag = saved->IdxField(2).StringValue();
        menu << item;
    }
}

std::optional<QString> WDatabase::ChooseFromHistory(QWidget* anchor) {
    QList<PopupItem> menu;
    SetUpHistoryMenu(menu);
    const std::optional<PopupItem> chosen =
        UiService::instance().popupMenu(anchor ? anchor : this, QCursor::pos(), menu);
    if (!chosen || chosen->isSeparator()) return std::nullopt;
    // A history entry stands for its own text, a saved query for its SQL.
    if (chosen->tag.typeId() == QMetaType::Int && chosen->tag.toInt() == 1) return chosen->text;
    return chosen->tag.toString();
}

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
