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

namespace {

constexpr int kCaptionCharacters = 100;

// A menu line for a statement: its white space as single blanks, cut after the first hundred
// characters. A menu laid out a whole script of 100,000 lines as one line, for seconds, when
// it opened and again when it closed; "&" is shown as itself, not as a mnemonic.
QString caption(const QString& sql) {
    QString shown;
    shown.reserve(kCaptionCharacters + 8);
    bool blank = false;
    for (const QChar c : sql) {
        if (c.isSpace()) {
            blank = !shown.isEmpty();
            continue;
        }
        if (shown.size() >= kCaptionCharacters) {
            if (shown.back().isHighSurrogate()) shown.chop(1);  // not half a character
            shown += QChar(0x2026);
            break;
        }
        if (blank) shown += u' ';
        blank = false;
        shown += c;
        if (c == u'&') shown += u'&';
    }
    return shown;
}

}  // namespace

void QueryHistory::appendMenu(QList<PopupItem>& menu) {
    bool anyHistory = false;
    if (mWindow.dbm) {
        if (auto rs = mWindow.dbm->SQLSelect(QStringLiteral("SELECT sql FROM history ORDER BY id DESC;"))) {
            for (; !rs->AfterLastRow(); rs->MoveNext()) {
                PopupItem item;
                item.name = rs->IdxField(1).StringValue();
                item.text = caption(item.name);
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
    // A history entry stands for its own whole text, a saved query (its row id) for its SQL.
    if (chosen->tag.typeId() == QMetaType::Int && chosen->tag.toInt() == 1) return chosen->name;
    return savedQuery(chosen->tag.toString());
}
