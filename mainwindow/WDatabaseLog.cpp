// The window's short feedback: the status line in its footer, the one tool tip, the log of
// its connection (Log page) with the trace that feeds it, and the statement runner that the
// panels share.

#include <QCursor>
#include <QToolTip>

#include "app/dialogs/Dialogs.h"
#include "controls/chrome/FooterCanvas.h"
#include "mainwindow/LogMasking.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/LogPage.h"
#include "platform/VisibleText.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"

namespace {
// The connections whose statements the window traces: every kind the program opens.
bool isTraced(const Database* db) { return db != nullptr; }
}  // namespace

void WDatabase::SetStatusMessage(const QString& text, int kind) {
    FooterCanvas* footer = FooterField();
    if (kind == kStatusError) footer->SetError(text);
    else if (kind == kStatusWarning) footer->SetWarning(text);
    else footer->SetMessage(text);
}

void WDatabase::ShowInputHeld(const QString& why) {
    FooterCanvas* footer = FooterField();
    if (!why.isEmpty()) {
        if (mInputHeldText.isEmpty()) {
            mStatusBeforeHeld = footer->mMessage;
            mIconBeforeHeld = footer->mIcon;
        }
        mInputHeldText = why;
        footer->SetWarning(why);
        return;
    }
    if (mInputHeldText.isEmpty()) return;
    if (footer->mMessage == mInputHeldText) {
        footer->mMessage = mStatusBeforeHeld;
        footer->mIcon = mIconBeforeHeld;
        footer->update();
    }
    mInputHeldText.clear();
}

void WDatabase::TooltipSet(const QString& text) {
    if (text == mTooltipText) return;
    mTooltipText = text;
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(QCursor::pos() + QPoint(-6, 15), Text::plainToolTip(text));
}

// What a script prints goes to the log as it is (its bytes are UTF-8 already), one entry
// per print: the print's line end is the entry's own.
void WDatabase::Lua_ConsoleOutput(const QString& text) { AddLog(text.endsWith(u'\n') ? text.chopped(1) : text); }

void WDatabase::AddLog(const QString& text) {
    if (mLogPage) mLogPage->Append(text);
}

void WDatabase::SetupTrace() {
    if (!db) return;
    // A change that joined the user's open transaction says so in the status line, after
    // the panels it changed have shown themselves again (which set their own status).
    db->Notice = [this](const QString& text) {
        QMetaObject::invokeMethod(this, [this, text] { SetStatusMessage(text, kStatusWarning); }, Qt::QueuedConnection);
    };
    if (!isTraced(db.get())) return;
    // What other windows run for themselves on the connection stays out of the log too.
    // A statement the engine found bringing a key has its literals masked whole when its
    // text shows none (LogMasking.h).
    db->Trace = [this, traced = db.get()](const QString& sql) {
        if (traced->LogPaused()) return;
        Trace(traced->TracedStatementBringsKey() ? LogMasking::maskKeys(sql, 1) : sql);
    };
    db->SetTraceEnabled(true);
}

void WDatabase::Trace(const QString& sql) {
    if (!mDisableTrace) AddLog(sql);
}

void WDatabase::EnableTrace() {
    mDisableTrace = false;
    if (isTraced(db.get())) db->SetTraceEnabled(true);
}

void WDatabase::DisableTrace() {
    mDisableTrace = true;
    if (isTraced(db.get())) db->SetTraceEnabled(false);
}

bool WDatabase::DoSQLExecute(const QString& sql) {
    if (!db) {
        Dialogs::ShowError(QStringLiteral("The database is closed."), sql, this);
        return false;
    }
    QString why;
    if (!ChangeScope::Execute(*db, QStringLiteral("The statement"), sql, {}, why)) {
        Dialogs::ShowError(why, sql, this);
        return false;
    }
    return true;
}
