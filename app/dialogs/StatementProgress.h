#pragma once
// A long statement on a window's connection, run on the event-loop thread with a way out.
//
// While the guard lives, the connection calls it back about every kInstructions steps of
// the engine. Once the work has run for delay milliseconds a progress window (WProgress)
// appears over the owner, window-modal, so the owner takes no input meanwhile; from then on
// each call back lets pending events through (about every kPollMilliseconds), so the
// windows repaint and Escape reaches the key-state tracker. Escape, or closing the progress
// window, asks to cancel: the running statement is interrupted once (it fails with code 9
// and the engine rolls it back); later statements of the same work run unhindered, so the
// caller's clean-up is never cut short, and the call backs go on letting events through.
// Work the engine does not stop goes on so too: a VACUUM that has begun committing its copy
// of the file ends as if no stop had come.
//
// Work the program starts on its own (the reads that follow opening a file) also gets a
// step budget (SetStepBudget): once the engine has run about that many steps under the
// guard, the running statement and every later one under it are interrupted, and
// budgetSpent() says so. Such work is read-only, so nothing needs cleaning up.
//
// A caller with a stop of its own (a script's Escape and window closing) hands it to
// SetStopCheck: once the progress window shows, it is asked at every poll, and true cancels
// as Escape does. A caller whose other windows may use the same connection (a script's
// statements) has every window's input held (SetHoldsEveryWindow, with SetAnswerBeforeShown):
// the input of every window the program shows as the work begins is held back as the
// owner's is, Escape still reaching the key-state tracker whichever window has the focus.
// Such a held window shows that it waits (the wait cursor, and a main window's status line,
// waitingText) from the first click or key it held back, or once the progress window shows,
// until the work ends; a close of it is done then. A close of the owner, or of a window the
// owner stands in (the main window of a script window), asks the close question as for the
// SQL page; a caller whose run answers for closes (a script's run, SetCloseOwner) asks it
// instead, or answers from what it was told before. A run with a progress window of its own
// (a script's run, SetProgressWindow) shows that one instead of a window of the work's.
//
// Escape counts when the key-state tracker gives it to the owner's window (KeyState.h):
// pressed there, in the progress window or a question over it, or in a window that runs
// nothing while this work is the innermost; another window's run, nested on the thread,
// goes on as if nothing was pressed.
//
// A caller whose window must answer from the first moment (SetAnswerBeforeShown: the SQL
// page's run, Verify, Vacuum) lets events through before the progress window shows too:
// from the first call back on, the owner's window repaints and its timers run, while its
// input is held back as in place (Escape still reaches the key-state tracker and cancels).
// The input stays held so after the progress window shows, which then blocks no window: Qt
// drops the window system's keys and closes for a window a modal one blocks, so Escape
// pressed after a click on the owner would never reach the work, nor a close of the owner.
// A close of the owner asks (closeQuestion, closeAnswers) whether to stop the work and close
// the window once it has stopped, to close it when the work is done, or to keep it open;
// closeWanted() then tells the caller to close the owner once its handling of the work is
// over (its reports shown). A close asked once the work was stopped (its clean-up running)
// asks nothing: closeWanted() says so too. stoppedBy() names what stopped the work: Escape, the close of
// the window, the close of the progress window, or the work's own stop check.
//
// In place (SetInPlace), for large work over rows a window already shows (a full sort, a
// count, reading the rest of a result): no progress window and no modality. The owner's
// window keeps painting, and its input reaches only the widget named usable (the grid of
// the rows held, which reads only what is in memory meanwhile: the connection is busy);
// any other input to that window is held back, Escape still reaches the key-state tracker,
// and closing the window cancels the work instead of closing it. Events go through from
// the first call back on; after the delay the message and "Escape stops." go to status
// (the owner's status line).
//
// Inside a transaction the work did not open (SetKeepsTransaction: the user's, begun before
// it), a stop never interrupts a statement that writes: the engine would roll back that
// whole transaction with it, the user's earlier changes included. The statement runs to its
// end, the stop is said at once (to the caller's status line, else on the progress window),
// cancelled() answers true, and no later statement of the connection's text begins, so the
// caller stops before its next one. Escape pressed again while that statement still runs
// asks the user whether to stop it now and give the transaction up; Yes interrupts it.
// Pressed again means a new press, after a release: the window system's auto-repeats of the
// Escape still held from the stop (or from answering the question) ask nothing.
// A statement that only reads is interrupted as elsewhere: that ends no transaction.
//
// The SQLite connections call back as their statements run; a server connection only while
// it waits for the server and between the batches of a result. Time comes from Clock (tests install their own).

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Database;
class QWidget;
class WProgress;
class KeyPressWatch;
class QObject;

class StatementProgress {
public:
    static constexpr int kDelayMilliseconds = 100;
    static constexpr int kInstructions = 1000;
    static constexpr int kPollMilliseconds = 30;

    // message: the progress window's title and text.
    StatementProgress(QWidget* owner, Database* db, const QString& message, int delayMilliseconds = kDelayMilliseconds);
    ~StatementProgress();
    StatementProgress(const StatementProgress&) = delete;
    StatementProgress& operator=(const StatementProgress&) = delete;

    // The user asked to cancel (and the statement running then was interrupted).
    bool cancelled() const { return mCancelled; }
    // Steps of the engine after which every statement under the guard is interrupted; 0 (the
    // default) sets no budget.
    void SetStepBudget(qint64 steps) { mBudgetCalls = steps > 0 ? (steps + kInstructions - 1) / kInstructions : 0; }
    bool budgetSpent() const { return mBudgetSpent; }
    // Asked at every poll once the progress window shows; true cancels.
    void SetStopCheck(std::function<bool()> stop) { mStop = std::move(stop); }
    // A caller whose run answers for a close asked during the work takes it: called with the
    // window asked to close and the answer known (0, Stop and Close, once the work was
    // stopped) or -1 to ask; returns the index of closeAnswers() that holds.
    void SetCloseOwner(std::function<int(QWidget* window, int answer)> owner) { mCloseOwner = std::move(owner); }
    // A caller whose run shows a progress window of its own: asked once the delay has passed,
    // the window the work shows instead of one of its own (it stays up after the work).
    void SetProgressWindow(std::function<WProgress*()> window) { mRunWindow = std::move(window); }
    // Asked at every call back from the start: true interrupts the running statement and
    // every later one under the guard, as a spent budget does (a script's memory cap).
    void SetLimitCheck(std::function<bool()> over) { mOver = std::move(over); }
    bool limitReached() const { return mLimitReached; }
    // Before the work starts: see the file comment.
    void SetHoldsEveryWindow(bool on) { mEveryWindow = on; }
    // Before the work starts: see the file comment.
    void SetAnswerBeforeShown(bool on) { mAnswerBeforeShown = on; }
    // Before each statement (see the file comment): whether the transaction open now is one
    // the work did not open.
    void SetKeepsTransaction(bool on) { mKeepsTransaction = on; }
    // Takes the words said at a held stop (else the progress window shows them).
    void SetHeldStopTell(std::function<void(const QString&)> tell) { mTell = std::move(tell); }
    static QString heldText();
    static QString stopNowQuestion();
    static QString stopNowExplanation();
    // Before the work starts: see the file comment.
    void SetInPlace(QWidget* usable, std::function<void(const QString&)> status);
    // The status text in place: the message and how to stop.
    static QString inPlaceText(const QString& message);
    // Between the statements of work made of many short ones (which may never reach the
    // connection's call back): the same check, answering whether to stop.
    bool Poll() { return check() || mCancelled || mBudgetSpent || mLimitReached; }
    // Work made of many statements (a script): how far it has come, shown in the progress
    // window as "Running statement done of total..." with its bar. Only noted here; the
    // window's text follows where events go through, so a step costs no repaint.
    void SetStep(qint64 done, qint64 total) {
        mStepDone = done;
        mStepTotal = total;
    }
    static QString stepText(qint64 done, qint64 total);
    // The progress window, once it has appeared.
    WProgress* window() const;
    // The user asked to close the owner while the work ran and chose to close it (see the
    // file comment): the caller closes it once the work's reports are shown.
    bool closeWanted() const { return mCloseWanted; }
    static QString closeQuestion();
    static QStringList closeAnswers();  // stop and close, close when done, keep open
    // Asks the close question over parent for the work named; answers the index of
    // closeAnswers() chosen.
    static int askAboutClose(QWidget* parent, const QString& work);
    // After a stop: what stopped the work, as "Escape" or "the close of the window".
    QString stoppedBy() const { return mStoppedBy; }
    static QString closeText();
    // inner is window, or lies in it: a window of its own whose parents lead to it (a script
    // window in its main window) counts.
    static bool standsIn(const QWidget* inner, const QWidget* window);
    // The status line of a main window whose input work in window holds.
    static QString waitingText(const QString& window);
    // Closes window once the events queued now have run.
    static void closeLater(QWidget* window);

private:
    // The connection's call back: true interrupts the running statement.
    bool check();
    // The step noted last, on the progress window.
    void showStep();
    bool answersBeforeShown() const;
    // A stop came while a writing statement of a kept transaction runs: it waits (true).
    bool holdStop();
    // While a stop waits: true when Escape came again and the user chose to stop now.
    bool stopNow();
    // window (the owner's, or one it stands in) was asked to close: asks what to do (or the
    // caller's run does); true when the work is to stop now.
    bool askAboutClose(QWidget* window);
    QWidget* ownerWindow() const;
    void makeGate();
    // After a stop: a close of the owner the gate held back is to close it once the work is over.
    void closeAskedAfterStop();

    QPointer<QWidget> mOwner;
    Database* mConnection = nullptr;
    QString mMessage;
    int mDelay;
    qint64 mStart = 0;
    qint64 mLastPoll = 0;
    bool mCancelled = false;
    bool mShown = false;
    qint64 mBudgetCalls = 0;  // call backs allowed; 0: no budget
    qint64 mCalls = 0;
    bool mBudgetSpent = false;
    std::function<bool()> mStop;
    std::function<int(QWidget*, int)> mCloseOwner;
    std::function<WProgress*()> mRunWindow;
    bool mBorrowed = false;  // mWindow is the run's (SetProgressWindow)
    std::function<bool()> mOver;
    bool mLimitReached = false;
    bool mEveryWindow = false;
    QString mStoppedBy;
    bool mAnswerBeforeShown = false;
    bool mInPlace = false;
    bool mCloseAsked = false;  // the owner's window was asked to close while its input was held
    bool mCloseWanted = false;  // ... and the user chose to close it after the work
    std::function<void(const QString&)> mStatus;  // in place: the owner's status line
    std::unique_ptr<QObject> mGate;                // in place: holds back the owner's other input
    QPointer<WProgress> mWindow;  // the owner deletes it with itself
    std::unique_ptr<KeyPressWatch> mEscape;
    std::unique_ptr<QObject> mEscapeAgain;  // while a stop waits: notes a new press of Escape
    qint64 mStepDone = 0;
    qint64 mStepTotal = 0;  // 0: no steps to show
    qint64 mStepShown = -1;
    bool mKeepsTransaction = false;
    std::function<void(const QString&)> mTell;
    bool mHeld = false;        // a stop waits for the writing statement's end
    bool mStoppedNow = false;  // the user chose to stop that statement after all
};
