#pragma once
// WScript: the editor of one Lua script: the text, Run, Save, Cancel and a read-only log.
//
// The window has an engine of its own, set up when it opens with the script classes and
// the opener's database as Database (asked anew at each call, so a main window that
// reopens its file hands on the new connection); the engine keeps its globals between runs for the
// window's life. Run empties the log, hands the text (LF line ends) to the engine under the
// script's name, and shows what the script prints as it comes; a failure replaces the log
// with "-- LUA ERROR --" and the engine's message, whose [string "name"]:N: names the line, and
// puts the caret on that line. Escape stops a running script; Run is off while one runs, and
// "Running the script..." shows over the window once it has run a moment (ScriptRunStop); a
// close of the window, or of the main window it stands in, while a script runs asks whether
// to stop it, and the window closes once the run is over, as answered.
//
// Save writes the text (LF line ends) through ScriptFolder (temporary file and rename, so
// a failed save keeps the old script) and then raises Saved (the Script menu is rebuilt).
// The window never asks about unsaved text.

#include <QString>
#include <QWidget>
#include <functional>

class Database;
class EdgeLocks;
class LuaScriptField;
class SimpleEditField;
class LuaScript;
class QPushButton;

class WScript : public QWidget {
public:
    WScript(std::function<Database*()> database, const QString& name, const QString& content,
            QWidget* parent = nullptr);
    WScript(Database* database, const QString& name, const QString& content, QWidget* parent = nullptr);
    ~WScript() override;

    std::function<Database*()> db;
    QString mName;
    QString mContent;

    LuaScript* Lua = nullptr;
    SimpleEditField* LogField = nullptr;
    LuaScriptField* ScriptField = nullptr;
    QPushButton* RunButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void SetUp();
    void RunLua(const QString& text);
    bool SaveAction();
    void RunButton_Action();
    void SaveButton_Action();
    void CancelButton_Action();
    void Lua_ConsoleOutput(const QString& text);

    // The header of a new script: name, program version, date, an empty line.
    static QString Header(const QString& name);
    // The name Lua's messages give a script's text: [string "name"].
    static QString ChunkName(const QString& name);
    // The line that a Lua message "chunk:N: ..." of the chunk names; 0 when none.
    static int ErrorLine(const QString& message, const QString& chunk);

    QString logText() const;
    QString scriptText() const;

    std::function<void()> Saved;  // after a successful save
    std::function<void()> Beep;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    EdgeLocks* mLocks = nullptr;
};
