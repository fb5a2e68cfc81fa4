// The menus that follow the open database and the scripts: Database > Encoding (the window's
// text encoding), Database > Edit Table (the window's tables) and the Script menu (run,
// edit and create Lua scripts of the scripts folder).
//
// Scripts run in the window's one engine (Lua), on the UI thread, inside the menu handler.
// Their text goes in with every CR LF and CR made LF, so Lua's line numbers are the file's.
// While a script runs, the engine polls Escape, which stops it with an error box.
//
// Script names: a name is refused when it is empty, holds a separator, ".." or NUL, or
// starts with "."; its file must lie in the scripts folder itself (ScriptFolder), so a
// listed script that links to a file elsewhere is refused with an error box. Replacing
// an existing script deletes nothing here: the editor replaces the file when it saves, so
// an editor closed unsaved leaves the old script whole.

#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

#include "app/dialogs/Dialogs.h"
#include "app/menus/AppMenuBar.h"
#include "app/menus/AppMenuItems.h"
#include "app/prefs/ScriptFolder.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "platform/KeyState.h"
#include "platform/Text.h"
#include "platform/lua/LuaScript.h"
#include "platform/menus/MenuBar.h"
#include "schema/DatabaseExtensions.h"

namespace {

bool acceptableScriptName(const QString& name) {
    if (!ScriptFolder::IsValidName(name)) return false;
    return ScriptFolder::Path().isEmpty() || !ScriptFolder::FilePath(name).isEmpty();
}

void refuseScriptName(QWidget* parent) {
    Dialogs::ShowError(QStringLiteral("Invalid script name."),
                       QStringLiteral("A script name cannot be empty, start with \".\", or hold \"/\", \"\\\", \"..\" "
                                      "or a NUL character."),
                       parent);
}

}  // namespace

// ---- Encoding ---------------------------------------------------------------------------

void WDatabase::UpdateEncodingMenu() {
    if (mCurrentEncoding.isNull()) return;
    const auto menu = DatabaseEncoding();
    for (int i = 0; i < menu->count(); ++i)
        if (const auto entry = menu->item(i)) entry->setChecked(entry->tag().toInt() == mCurrentEncoding.code());
}

bool WDatabase::EncodingItem_Action(qint64 index) {
    const auto entry = EncodingItem(index);
    mCurrentEncoding = TextEncoding::fromCode(entry->tag().toInt());
    UpdateEncodingMenu();
    return false;
}

// ---- Edit Table -------------------------------------------------------------------------

void WDatabase::UpdateTablesMenu() {
    const QScopedValueRollback<bool> quiet(mDisableTrace, true);
    const auto menu = DatabaseEditTable();
    for (int i = menu->count() - 1; i >= 0; --i) menu->remove(i);
    QStringList names;
    if (db) DatabaseExtensions::GetTables(*db, names);
    for (const QString& name : names) {
        const auto made = ::EditTableItem::create(menuBarModel());
        made->setCaption(CaptionOf(name));
        made->setTag(1);
        const auto copy = made->clone();
        made->close();
        menu->append(copy);
    }
}

// ---- Script -----------------------------------------------------------------------------

bool WDatabase::ScriptItem_Action(qint64 index) {
    const QString name = TextOfCaption(ScriptItem(index)->caption());
    // A listed script whose file leads out of the folder (a link elsewhere) is refused.
    if (!ScriptFolder::Path().isEmpty() && ScriptFolder::FilePath(name).isEmpty()) {
        Dialogs::ShowError(QStringLiteral("The script ") + name + QStringLiteral(" cannot be run."),
                           QStringLiteral("Its file is not inside the scripts folder: only scripts kept in the "
                                          "folder itself run, never a link to a file elsewhere."),
                           this);
        return true;
    }
    const QString text = Text::toPlatformLineEndings(ScriptFolder::Load(name));
    if (text.isEmpty()) {
        if (SystemBeep) SystemBeep();
        return true;
    }
    LuaScript* engine = Lua();
    const QPointer<WDatabase> self(this);
    const KeyPressWatch escape;
    engine->StopRequested = [&escape, self]() -> QString {
        if (escape.poll()) return QStringLiteral("Stopped: Escape was pressed.");
        if (self && self->mCloseRequested) return QStringLiteral("Stopped: the window is closing.");
        return QString();
    };
    bool ok = false;
    try {
        ok = engine->LoadScript(text, name);
    } catch (...) {
        engine->StopRequested = nullptr;
        throw;
    }
    engine->StopRequested = nullptr;
    if (!self) return true;
    // A script stopped because its window is closing needs no box: the window goes.
    if (!ok && !mCloseRequested)
        Dialogs::ShowError(QStringLiteral("An error occurred while executing script ") + name,
                           engine->GetLastErrorMessage(), this);
    if (mCloseRequested) {
        mCloseRequested = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
    return true;
}

bool WDatabase::ScriptEditItem_Action(qint64 index) {
    const QString name = TextOfCaption(ScriptEditItem(index)->caption());
    if (!acceptableScriptName(name)) {
        refuseScriptName(this);
        return true;
    }
    return openScriptEditor(name, ScriptFolder::Load(name));
}

bool WDatabase::ScriptNew_Action() {
    QString name;
    if (!Dialogs::ShowEdit(QStringLiteral("New Lua Script"), QStringLiteral("Please enter a script name"), this, name))
        return true;
    if (!acceptableScriptName(name)) {
        refuseScriptName(this);
        return true;
    }
    if (ScriptFolder::Exists(name) &&
        !Dialogs::ShowYesNo(QStringLiteral("Script already exists"),
                            QStringLiteral("Script ") + name +
                                QStringLiteral(" already exists. Would you like to replace it?"),
                            this))
        return true;
    return openScriptEditor(name, QString());
}

bool WDatabase::openScriptEditor(const QString& name, const QString& text) {
    MainWindowHooks::need(MainWindowHooks::instance().OpenScriptEditor, "OpenScriptEditor")(*this, name, text);
    return true;
}
