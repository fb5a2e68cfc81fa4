#pragma once
// What stops a script run on the window's thread (the Script menu's run, a script window's
// Run): Escape, whichever of the program's windows has the focus (the key-state tracker sees
// the key before any window, its statements' progress window or not), and a close of the
// run's window, which asks what a close during a long statement asks (StatementProgress):
// stop the run and close the window once it has stopped, close it once the run ends, or keep
// it open. While it lives it is the engine's StopRequested and CloseAnswered (a close asked
// during one of the script's statements, whose progress asks the question). While its script
// runs, the window's closeEvent calls closeAsked() and ignores the close; once the run is
// over, the run closes the window when closeAfter() says so.

#include <QString>
#include <memory>

class KeyPressWatch;
class LuaScript;
class QWidget;

class ScriptRunStop {
public:
    explicit ScriptRunStop(LuaScript& engine);
    ~ScriptRunStop();
    ScriptRunStop(const ScriptRunStop&) = delete;
    ScriptRunStop& operator=(const ScriptRunStop&) = delete;

    // Why the script is to stop now; empty while it may go on.
    QString reason() const;
    // The window was asked to close: asks over window what to do.
    void closeAsked(QWidget* window);
    // The window is to close once the run is over.
    bool closeAfter() const { return mCloseAfter; }
    // The run was stopped for the window's close (no error box is wanted then).
    bool stoppedByClose() const { return mStop; }

    static QString escapeReason();
    static QString closeReason();

private:
    // The answer to the close question (StatementProgress::closeAnswers()).
    void answered(int answer);

    LuaScript& mEngine;
    std::unique_ptr<KeyPressWatch> mEscape;
    bool mStop = false;
    bool mCloseAfter = false;
};
