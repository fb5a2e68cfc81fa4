#include "mainwindow/QueryHistory.h"

#include <QCursor>

#include "app/util/ExtrasText.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/LogMasking.h"
#include "mainwindow/WDatabase.h"
#include "platform/UiService.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "schema/ExtrasState.h"

void QueryHistory::add(const QString& sql, int keyedStatements) {
    if (!mWindow.dbm) return;
    std::unique_ptr<SQLite3VM> vm = mWindow.dbm->Compile(QStringLiteral("INSERT INTO history (sql) VALUES (?1);"));
    if (!vm) return;
    vm->BindText(1, LogMasking::maskKeys(sql, keyedStatements));
    vm->VMStep();
    vm->Finalize();
}

void QueryHistory::appendMenu(QList<PopupItem>& menu) {
    bool anyHistory = false;
    if (mWindow.dbm) {
        if (auto rs = mWindow.dbm->SQLSelect(QStringLiteral("SELECT sql FROM history ORDER BY id DESC;"))) {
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
    Database* db = mWindow.db.get();
    if (!db) return;
    bool& quiet = mWindow.mDisableTrace;
    const bool traced = quiet;
    quiet = true;
    // Saved queries come from the extras table only when it is one the program can read.
    if (DatabaseExtensions::GetExtrasState(*db) != DatabaseExtensions::ExtrasState::Usable) {
        quiet = traced;
        return;
    }
    // The names alone: a query's SQL is read when it is chosen, within the editor's limits.
    auto saved = db->SQLSelect(
        QStringLiteral("SELECT name, rowid FROM tabloria_extras where kind='SQL' ORDER BY name;"));
    quiet = traced;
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

std::optional<QString> QueryHistory::savedQuery(const QString& rowid) {
    Database* db = mWindow.db.get();
    if (!db) return std::nullopt;
    const ExtrasText::Entry entry = ExtrasText::Read(*db, rowid);  // out of the log
    if (!entry.found) return std::nullopt;
    if (!entry.why.isEmpty()) {
        FormattedText::refuseOpening(&mWindow, QStringLiteral("History"), entry.described(), entry.why);
        return std::nullopt;
    }
    return entry.value;
}

std::optional<QString> QueryHistory::choose(QWidget* anchor) {
    QList<PopupItem> menu;
    appendMenu(menu);
    const std::optional<PopupItem> chosen =
        UiService::instance().popupMenu(anchor ? anchor : &mWindow, QCursor::pos(), menu);
    if (!chosen || chosen->isSeparator()) return std::nullopt;
    // A history entry stands for its own text, a saved query (its row id) for its SQL.
    if (chosen->tag.typeId() == QMetaType::Int && chosen->tag.toInt() == 1) return chosen->text;
    return savedQuery(chosen->tag.toString());
}
