/*
 * Edits and runs one Lua script in a window that owns its engine. The constructor builds the
 * fields, fills in the text and then gives the engine its database source. Run clears the log and
 * passes the field's text to RunLua, which returns when the script has ended; output arrives
 * meanwhile through Lua_ConsoleOutput, and on failure the chunk name serves to find the line to
 * mark. Run, Escape and closing all consult Lua->isRunning(), so that none of them starts a second
 * run or closes the window under a running script.
 */
#include "scripting/WScript.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include "app/core/StartUp.h"
#include "app/dialogs/DialogKit.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/ScriptRunStop.h"
#include "app/prefs/ScriptFolder.h"
#include "editors/LuaScriptField.h"
#include "editors/SimpleEditField.h"
#include "platform/Clock.h"
#include "platform/EdgeLocks.h"
#include "platform/KeyState.h"
#include "platform/Text.h"
#include "platform/lua/LuaScript.h"
#include "scripting/CodeFields.h"
#include "scripting/LuaEngine.h"
#include "scripting/ScriptUtils.h"

// Wraps the pointer in a function that answers the same connection at each call; the other
// constructor lets the opener answer a different one later.
WScript::WScript(Database* database, const QString& name, const QString& content, QWidget* parent)
    : WScript([database] { return database; }, name, content, parent) {}

WScript::WScript(std::function<Database*()> database, const QString& name, const QString& content, QWidget* parent)
    : QWidget(parent, Qt::Window), db(std::move(database)), mName(name), mContent(content) {
    setWindowTitle(QStringLiteral("Script"));
    resize(675, 501);
    setMinimumSize(500, 400);
    setAttribute(Qt::WA_DeleteOnClose);
    Beep = [] { QApplication::beep(); };

    Lua = new LuaScript(this);
    Lua->ConsoleOutput = [this](const QString& text) { Lua_ConsoleOutput(text); };

    ScriptField = CodeFields::makeLua(this);
    ScriptField->setGeometry(20, 14, 635, 280);
    QStringList words = ScriptUtils::ReservedKeywordsArray();
    ScriptField->setAutoCompleteOptions(words);
    RunButton = DialogKit::button(this, QStringLiteral("Run"), 575, 299, 80);
    // The cast is unchecked, so it relies on make building a SimpleEditField for PlainText.
    LogField = static_cast<SimpleEditField*>(CodeFields::make(this, CodeFields::Kind::PlainText));
    LogField->setGeometry(20, 333, 635, 116);
    LogField->ReadOnly = true;
    CancelButton = DialogKit::button(this, QStringLiteral("Cancel"), 483, 461, 80);
    SaveButton = DialogKit::button(this, QStringLiteral("Save"), 575, 461, 80);
    SaveButton->setDefault(true);

    mLocks = new EdgeLocks(this);
    mLocks->lock(ScriptField, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
    mLocks->lock(RunButton, EdgeLocks::Right | EdgeLocks::Bottom);
    mLocks->lock(LogField, EdgeLocks::Left | EdgeLocks::Right | EdgeLocks::Bottom);
    mLocks->lock(CancelButton, EdgeLocks::Right | EdgeLocks::Bottom);
    mLocks->lock(SaveButton, EdgeLocks::Right | EdgeLocks::Bottom);

    connect(RunButton, &QPushButton::clicked, this, [this] { RunButton_Action(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });

    SetUp();
    LuaEngine::Setup(*Lua, db);
    DialogKit::centreOnScreen(this);
}

WScript::~WScript() = default;

QString WScript::Header(const QString& name) {
    return QStringLiteral("-- ") + name + QStringLiteral(".lua\n-- Created with Tabloria ") + StartUp::ShortVersion() +
           QStringLiteral("\n-- On ") + QLocale::system().toString(Clock::instance().wallClock().date(), QLocale::LongFormat) +
           QStringLiteral("\n\n");
}

QString WScript::ChunkName(const QString& name) { return QStringLiteral("[string \"%1\"]").arg(name); }

int WScript::ErrorLine(const QString& message, const QString& chunk) {
    // The chunk name holds brackets, so it is escaped; unescaped, [string "demo"] would be read as
    // a character class. A message that starts with [string "demo"]:12: gives 12.
    const QRegularExpression pattern(QStringLiteral("^%1:(\\d+):").arg(QRegularExpression::escape(chunk)));
    const auto match = pattern.match(message);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

void WScript::SetUp() {
    setWindowTitle(mName);
    ScriptField->setText(mContent.isEmpty() ? Header(mName) : mContent);
}

QString WScript::logText() const { return LogField->text(); }
QString WScript::scriptText() const { return ScriptField->text(); }

void WScript::Lua_ConsoleOutput(const QString& text) { LogField->insertText(text, false); }

void WScript::RunButton_Action() {
    if (Lua->isRunning()) {
        if (Beep) Beep();
        return;
    }
    // The old output goes before the empty check, so Run on an empty field clears the log and then
    // beeps.
    LogField->setText(QString());
    ScriptField->showErrorLine(-1);
    const QString text = scriptText();
    if (text.isEmpty()) {
        if (Beep) Beep();
        return;
    }
    RunLua(text);
}

void WScript::RunLua(const QString& text) {
    // The window can be deleted while the script runs; self turns null then, and no member may be
    // touched after that.
    const QPointer<WScript> self(this);
    ScriptRunStop stop(*Lua, this);
    // Run stays off while the script runs; its progress says how to stop it.
    RunButton->setEnabled(false);
    // Runs on every return below, so Run comes back on after success, failure or a stop.
    const auto runOver = qScopeGuard([this, self] {
        if (self) RunButton->setEnabled(true);
    });
    const bool ok = Lua->LoadScript(Text::toPlatformLineEndings(text), ChunkName(mName));
    if (!self) return;
    // This window, or the main window it stands in, closes once the run is over, as answered.
    stop.closeAsAnswered();
    // A run ended by closing is not reported as a script error, so the log keeps its output.
    if (stop.stoppedByClose()) return;
    if (ok) return;
    const QString message = Lua->GetLastErrorMessage();
    if (Beep) Beep();
    LogField->setText(QStringLiteral("-- LUA ERROR --\n") + message);
    // Marks the failing line of the field and puts the caret at its start.
    const qsizetype lines = scriptText().count(QLatin1Char('\n')) + 1;
    if (const int line = ErrorLine(message, ChunkName(mName)); line > 0 && line <= lines) {
        ScriptField->showErrorLine(line - 1);
        ScriptField->setInsertionPoint(line - 1, 0, false);
        ScriptField->setFocus();
    }
}

bool WScript::SaveAction() {
    if (ScriptFolder::Write(mName, Text::toPlatformLineEndings(scriptText()))) return true;
    Dialogs::ShowError(QStringLiteral("Error saving script"),
                       QStringLiteral("An error occurred while saving lua script ") + mName + QStringLiteral(".lua"),
                       this);
    return false;
}

void WScript::SaveButton_Action() {
    // Saved may be unset, and a failed save skips it.
    if (SaveAction() && Saved) Saved();
}

void WScript::CancelButton_Action() { close(); }

void WScript::closeEvent(QCloseEvent* event) {
    // An accepted close deletes the window and its engine (WA_DeleteOnClose), so it is refused
    // while a script runs; the request is passed on, and RunLua acts on the answer after the run.
    if (Lua->isRunning()) {
        if (ScriptRunStop::within(this)) ScriptRunStop::closeAsked(this);
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void WScript::keyPressEvent(QKeyEvent* event) {
    // During a run Escape goes to the base class instead of closing the window.
    if (event->key() == Qt::Key_Escape && !Lua->isRunning()) {
        CancelButton_Action();
        return;
    }
    QWidget::keyPressEvent(event);
}
