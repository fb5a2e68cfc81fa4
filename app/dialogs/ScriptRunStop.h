#pragma once
// A script run on the window's thread (the Script menu's run, a script window's Run), while
// it lasts: what stops it, what it shows, and the one owner of a close asked meanwhile.
//
// Stopping: Escape given to the run's window (KeyState.h says whose a press is: pressed in
// that window, its progress window or a question over it, or in a window that runs nothing
// while this run is the innermost one), and a close answered Stop and Close.
//
// Progress: once the run has lasted StatementProgress::kDelayMilliseconds, "Running the
// script..." shows over the run's window (blocking no window) until the run ends, whatever
// the script does meanwhile: Lua's own work, a statement (whose progress shows this same
// window, progressWindow()), a question answered. Closing it stops the run as Escape does.
//
// Closes: runs live in a stack of the thread (they nest: a run lets events through, and
// another window may start its own). A close of a window that holds a run (the run's own
// window, or a main window whose script window runs) is asked once, over that window, by
// closeAsked(): stop the runs and close the window once they have stopped, close it when they
// are done, or keep it open. The window ignores the close meanwhile. The answer holds for
// every run within that window; the last of them to end closes it (closeAsAnswered()), so
// nothing is deleted under a running script. A close asked during one of the script's
// statements is asked by that statement's progress through closeAsked() too.

#include <QPointer>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class KeyPressWatch;
class LuaScript;
class QWidget;
class WProgress;

class ScriptRunStop {
public:
    // window: the window that runs the script, over which its progress shows.
    ScriptRunStop(LuaScript& engine, QWidget* window);
    ~ScriptRunStop();
    ScriptRunStop(const ScriptRunStop&) = delete;
    ScriptRunStop& operator=(const ScriptRunStop&) = delete;

    // The innermost run under way within window: its own, or of a window that stands in it.
    static ScriptRunStop* within(const QWidget* window);
    // The innermost run of engine.
    static ScriptRunStop* of(const LuaScript& engine);
    // A close of window was asked while runs within it go on: the answer already given for
    // window, else answer when it is given (a stop under way is Stop and Close), else the
    // answer to the question asked now over window. Told to every run within window; answers
    // the index of StatementProgress::closeAnswers().
    static int closeAsked(QWidget* window, int answer = -1);

    // Why the script is to stop now; empty while it may go on. Lets events through.
    QString reason();
    QWidget* window() const { return mWindow; }
    // A window is to close once the run is over.
    bool closeAfter() const { return !mCloses.empty(); }
    // The run was stopped for a close (no error box is wanted then).
    bool stoppedByClose() const { return mStop; }
    // Once the run is over: closes every window whose close was answered to close after it,
    // when no other run within that window goes on, once the events queued now have run.
    void closeAsAnswered();
    // The run's progress window, shown now if it is not yet.
    WProgress* progressWindow();

    static QString escapeReason();
    static QString closeReason();
    static QString progressClosedReason();
    static QString progressText();

private:
    void told(QWidget* window, int answer);
    int answerFor(const QWidget* window) const;
    bool holds(const QWidget* window) const;

    LuaScript& mEngine;
    QPointer<QWidget> mWindow;
    std::unique_ptr<KeyPressWatch> mEscape;
    bool mStop = false;
    std::vector<std::pair<QPointer<QWidget>, int>> mCloses;  // windows asked to close, and the answers
    qint64 mStart = 0;
    bool mShown = false;
    QPointer<WProgress> mProgress;
};
