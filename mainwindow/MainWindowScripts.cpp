/*
 * Runs, opens and creates Lua scripts for the Script menu. Each handler takes a name from the menu
 * item's caption or from a dialog, checks it through ScriptFolder, and returns true even after a
 * refusal, so the command counts as handled. run() hands the text to the window's engine and
 * reports a failure; edit() and create() both end in openEditor().
 */
#include "mainwindow/MainWindowScripts.h"

#include <QFileInfo>
#include <QPointer>

#include "app/dialogs/Dialogs.h"
#include "app/dialogs/ScriptRunStop.h"
#include "app/prefs/ScriptFolder.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "platform/Text.h"
#include "platform/lua/LuaScript.h"
#include "app/menus/AppMenuBar.h"
#include "platform/menus/MenuItem.h"

namespace {

// When Path() is empty the form of the name alone decides. Otherwise FilePath() must also give a
// path for it, which fails for a file that leads out of the folder.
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

bool MainWindowScripts::run(qint64 index) {
    const QString name = TextOfCaption(mWindow.ScriptItem(index)->caption());
    // A listed script whose file leads out of the folder (a link elsewhere) is refused.
    if (!ScriptFolder::Path().isEmpty() && ScriptFolder::FilePath(name).isEmpty()) {
        Dialogs::ShowError(QStringLiteral("The script ") + name + QStringLiteral(" cannot be run."),
                           QStringLiteral("Its file is not inside the scripts folder: only scripts kept in the "
                                          "folder itself run, never a link to a file elsewhere."),
                           &mWindow);
        return true;
    }
    const QString text = Text::toPlatformLineEndings(ScriptFolder::Load(name));
    // An empty text gets a beep and does not reach the engine.
    if (text.isEmpty()) {
        if (mWindow.SystemBeep) mWindow.SystemBeep();
        return true;
    }
    LuaScript* engine = mWindow.Lua();
    // The window may be gone when LoadScript() returns, so this pointer is tested before mWindow
    // is used again.
    const QPointer<WDatabase> self(&mWindow);
    // Has to exist before the script starts: closeEvent() finds the run through
    // ScriptRunStop::within() and leaves the closing to it.
    ScriptRunStop stop(*engine, &mWindow);
    const bool ok = engine->LoadScript(text, name);
    if (!self) return true;
    // A script stopped because its window is closing needs no box: the window goes.
    if (!ok && !stop.stoppedByClose())
        Dialogs::ShowError(QStringLiteral("An error occurred while executing script ") + name,
                           engine->GetLastErrorMessage(), &mWindow);
    // Comes after the error box, which still needs the window: a close the user agreed to during
    // the run is carried out here.
    stop.closeAsAnswered();
    return true;
}

bool MainWindowScripts::edit(qint64 index) {
    const QString name = TextOfCaption(mWindow.ScriptEditItem(index)->caption());
    if (!acceptableScriptName(name)) {
        refuseScriptName(&mWindow);
        return true;
    }
    // A script file past the editor's paste limits is not read into the editor: its size is
    // judged before it is read, its text after.
    QString why = FormattedText::whyBytesExceedLimits(QFileInfo(ScriptFolder::FilePath(name)).size());
    // An empty why means no objection so far; the first reason found skips the later steps and is
    // the one shown.
    const QString text = why.isEmpty() ? ScriptFolder::Load(name) : QString();
    if (why.isEmpty()) why = FormattedText::whyTextExceedsLimits(text, FormattedText::TabItems::OnLongLines);
    if (!why.isEmpty()) {
        FormattedText::refuseOpening(&mWindow, QStringLiteral("Edit Script"),
                                     QStringLiteral("The script \u201C%1\u201D").arg(name), why);
        return true;
    }
    return openEditor(name, text);
}

bool MainWindowScripts::create() {
    QString name;
    if (!Dialogs::ShowEdit(QStringLiteral("New Lua Script"), QStringLiteral("Please enter a script name"), &mWindow,
                           name))
        return true;
    if (!acceptableScriptName(name)) {
        refuseScriptName(&mWindow);
        return true;
    }
    // A Yes opens an empty editor under the existing name; the old text is not loaded into it.
    if (ScriptFolder::Exists(name) &&
        !Dialogs::ShowYesNo(QStringLiteral("Script already exists"),
                            QStringLiteral("Script ") + name +
                                QStringLiteral(" already exists. Would you like to replace it?"),
                            &mWindow))
        return true;
    return openEditor(name, QString());
}

bool MainWindowScripts::openEditor(const QString& name, const QString& text) {
    // need() throws when the hook is unset, so an empty function is never called.
    MainWindowHooks::need(MainWindowHooks::instance().OpenScriptEditor, "OpenScriptEditor")(mWindow, name, text);
    return true;
}
