#include "app/dialogs/StatementProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "app/core/DatabaseWindow.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WProgress.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/UiService.h"
#include "platform/db/SQLite3Database.h"

namespace {

// While a question is asked over windows that show they wait, the pointer is an arrow again.
class ArrowWhileAsking {
public:
    ArrowWhileAsking() : mPushed(QGuiApplication::overrideCursor() != nullptr) {
        if (mPushed) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~ArrowWhileAsking() {
        if (mPushed) QGuiApplication::restoreOverrideCursor();
    }
    ArrowWhileAsking(const ArrowWhileAsking&) = delete;
    ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;

private:
    bool mPushed;
};

// Holds back the input of one window but for one widget of it while work runs in place;
// with every window, the input and closes of every window the program shows when the work
// begins too (not the progress window, nor a question asked meanwhile). A close of the
// window, or of a window it stands in, is noted for the work to answer (closeAsked); a close
// of another held window is done once the gate goes. A held window shows that it waits (the
// wait cursor, a main window's status line) from the first input it held back, or from
// showWaiting() on, until the gate goes.
class InputGate : public QObject {
public:
    InputGate(QWidget* window, QWidget* usable, bool everyWindow = false, QString waitText = QString())
        : mWindow(window), mUsable(usable), mWaitText(std::move(waitText)) {
        // A progress window over the work's window (its run's) answers as the work's does.
        if (everyWindow)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top != window &&
                    !(qobject_cast<WProgress*>(top) && StatementProgress::standsIn(top, window)))
                    mOthers.push_back(top);
        QCoreApplication::instance()->installEventFilter(this);
        // The key-state tracker goes before the gate again, so it sees Escape and the
        // modifiers whatever the gate holds back (the filter installed last runs first).
        QCoreApplication::instance()->installEventFilter(&KeyStateTracker::instance());
    }
    ~InputGate() override {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
        if (mWaiting) {
            QGuiApplication::restoreOverrideCursor();
            for (const QPointer<QWidget>& other : mOthers)
                if (auto* main = dynamic_cast<DatabaseWindow*>(other.data())) main->ShowInputHeld(QString());
        }
        for (const QPointer<QWidget>& window : mClosesHeld) StatementProgress::closeLater(window);
    }
    bool closeAsked = false;
    QPointer<QWidget> closeOf;  // the window whose close was asked

    void showWaiting() {
        if (mWaiting || mOthers.empty()) return;
        mWaiting = true;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        for (const QPointer<QWidget>& other : mOthers)
            if (auto* main = dynamic_cast<DatabaseWindow*>(other.data())) main->ShowInputHeld(mWaitText);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!held(event->type()) || !mWindow) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        if (w->window() != mWindow) {
            // Closing a window the work's window stands in would take the work's window along.
            if (event->type() == QEvent::Close && w->isWindow() && StatementProgress::standsIn(mWindow, w)) return noteClose(w, event);
            return heldOther(w, event);
        }
        if (event->type() == QEvent::Close) {
            if (w != mWindow) return false;
            return noteClose(w, event);  // stops the work; the window stays open
        }
        if (mUsable && (w == mUsable || mUsable->isAncestorOf(w))) return false;
        // A key a shortcut would take counts as used here, so the shortcut does not run.
        if (event->type() == QEvent::ShortcutOverride) event->accept();
        else event->ignore();
        return true;
    }

private:
    bool noteClose(QWidget* window, QEvent* event) {
        closeAsked = true;
        closeOf = window;
        event->ignore();
        return true;
    }

    bool heldOther(QWidget* w, QEvent* event) {
        for (const QPointer<QWidget>& other : mOthers)
            if (other && w->window() == other) {
                if (event->type() == QEvent::Close) {
                    // Remembered, and done once the gate goes.
                    if (w == other && !mClosesHeld.contains(other)) mClosesHeld.push_back(other);
                } else if (asksForAttention(event->type())) {
                    showWaiting();
                }
                if (event->type() == QEvent::ShortcutOverride) event->accept();
                else event->ignore();
                return true;
            }
        return false;
    }

    static bool asksForAttention(QEvent::Type type) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TabletPress: return true;
        default: return false;
        }
    }

    static bool held(QEvent::Type type) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Close: return true;
        default: return false;
        }
    }

    QPointer<QWidget> mWindow;
    QPointer<QWidget> mUsable;
    QString mWaitText;
    std::vector<QPointer<QWidget>> mOthers;
    QList<QPointer<QWidget>> mClosesHeld;
    bool mWaiting = false;
};

// Notes a new press of Escape: not one of the auto-repeats the window system sends while the
// key stays held, which the key-state tracker counts as presses too. A new press follows a
// release, even one the tracker never saw (a modal window took it). Installed after the
// in-place gate, it sees the keys the gate holds back.
class EscapeAgain : public QObject {
public:
    // Only the presses the key-state tracker gives to owner count (KeyState.h).
    explicit EscapeAgain(QWidget* owner) : mOwner(owner) { QCoreApplication::instance()->installEventFilter(this); }
    ~EscapeAgain() override {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    }
    bool pressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A key a shortcut takes arrives only as ShortcutOverride.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
                const QWidget* to = KeyStateTracker::instance().ownerOfPress(watched);
                if (!mOwner || !to || to == mOwner) pressed = true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> mOwner;
};

}  // namespace

StatementProgress::StatementProgress(QWidget* owner, Database* db, const QString& message, int delayMilliseconds)
    : mOwner(owner), mConnection(db), mMessage(message),
      mDelay(delayMilliseconds), mStart(Clock::instance().milliseconds()),
      mEscape(std::make_unique<KeyPressWatch>(Qt::Key_Escape, ownerWindow())) {
    if (mConnection) mConnection->SetProgressHandler(kInstructions, [this] { return check(); });
    if (SQLiteConnection* sqlite = mConnection ? mConnection->Local() : nullptr)
        sqlite->SetStopBeforeStatements([this] { return mHeld; });
}

StatementProgress::~StatementProgress() {
    mEscapeAgain.reset();
    if (mConnection) mConnection->SetProgressHandler(0, nullptr);
    if (SQLiteConnection* sqlite = mConnection ? mConnection->Local() : nullptr) sqlite->SetStopBeforeStatements({});
    mGate.reset();
    if (!mBorrowed) delete mWindow.data();
    else if (mWindow) mWindow->SetMessage(mMessage);  // the run's window goes on showing the run
}

bool StatementProgress::standsIn(const QWidget* inner, const QWidget* window) {
    for (const QWidget* w = inner; w; w = w->parentWidget())
        if (w == window) return true;
    return false;
}

QWidget* StatementProgress::ownerWindow() const { return mOwner ? mOwner->window() : nullptr; }

QString StatementProgress::waitingText(const QString& window) {
    return QStringLiteral("Waiting for \u201C%1\u201D, whose work holds this window's clicks and keys until it is done. "
                          "Escape stops it.")
        .arg(window);
}

void StatementProgress::SetInPlace(QWidget* usable, std::function<void(const QString&)> status) {
    mInPlace = true;
    mStatus = std::move(status);
    QWidget* window = mOwner ? mOwner->window() : nullptr;
    if (window) mGate = std::make_unique<InputGate>(window, usable);
}

QString StatementProgress::inPlaceText(const QString& message) { return message + QStringLiteral(" Escape stops."); }

bool StatementProgress::check() {
    if (mBudgetSpent || mLimitReached) return true;
    if (mOver && mOver()) {
        mLimitReached = true;
        return true;
    }
    if (mBudgetCalls > 0 && ++mCalls > mBudgetCalls) {
        mBudgetSpent = true;
        return true;
    }
    // Interrupted once (the clean-up must run), or waiting for a writing statement's end.
    if (mCancelled) {
        const auto closeAfterStop = qScopeGuard([this] { closeAskedAfterStop(); });
        if (mHeld && !mStoppedNow) return stopNow();
        // What runs on after the stop (the work's clean-up, or what the engine cannot stop: a
        // VACUUM committing its copy of the file) runs unhindered, the window answering.
        const qint64 now = Clock::instance().milliseconds();
        if (now - mLastPoll >= kPollMilliseconds) {
            mLastPoll = now;
            QCoreApplication::processEvents();
        }
        return false;
    }
    const qint64 now = Clock::instance().milliseconds();
    const bool inPlace = mInPlace;
    if (!mShown && inPlace && now - mStart >= mDelay) {
        mShown = true;
        if (mStatus) mStatus(inPlaceText(mMessage));
    }
    const bool waiting = !mShown && !inPlace && now - mStart < mDelay;
    if (waiting && !answersBeforeShown()) return false;  // the progress window waits for its delay
    if (waiting && !mGate) makeGate();
    if (!mShown && !inPlace && !waiting) {
        // In place, events go through from the start (a paint waiting for the work among
        // them); a progress window waits for its delay. Work that answered before it showed
        // goes on holding the owner's input back with its gate, and the window blocks no
        // window: the window system's keys and closes for a window Qt blocks never reach the
        // program (Escape pressed after a click on the owner, a close of the owner). Other
        // work's progress window holds the owner's input back itself. A run's own window
        // (SetProgressWindow) is up already, blocking none.
        mShown = true;
        if (mRunWindow) mWindow = mRunWindow();
        mBorrowed = !mWindow.isNull();
        if (answersBeforeShown() && !mGate) makeGate();
        if (!mBorrowed) {
            mWindow = new WProgress(mMessage, false);
            if (answersBeforeShown()) mWindow->ShowOver(mOwner);
            else mWindow->ShowWithin(mOwner);
        }
        if (auto* gate = static_cast<InputGate*>(mGate.get())) gate->showWaiting();
        if (mStepTotal > 0) {
            mWindow->SetProgressMaxValue(mStepTotal);
            showStep();
        }
    }
    if (now - mLastPoll < kPollMilliseconds) return false;
    mLastPoll = now;
    showStep();
    const bool escape = mEscape->poll();  // lets pending events through
    auto* gate = static_cast<InputGate*>(mGate.get());
    bool closeStops = false;
    if (gate && gate->closeAsked && answersBeforeShown()) {
        gate->closeAsked = false;
        closeStops = askAboutClose(gate->closeOf);
    }
    mCloseAsked = mCloseAsked || (gate && gate->closeAsked);
    const bool windowGone = inPlace || waiting ? mCloseAsked : mCloseAsked || !mWindow || !mWindow->isVisible();
    const bool stopCheck = !escape && !windowGone && !closeStops && mStop && mStop();
    if (escape || windowGone || closeStops || stopCheck) {
        mCancelled = true;
        mStoppedBy = escape           ? QStringLiteral("Escape")
                     : closeStops || mCloseAsked ? closeText()
                     : stopCheck      ? QStringLiteral("the work's own stop")
                                      : QStringLiteral("the close of the progress window");
        if (holdStop()) return false;
    }
    return mCancelled;
}

QString StatementProgress::heldText() {
    return QStringLiteral("Stopping after the running statement, which writes in the open transaction (Escape again "
                          "to stop it now).");
}

QString StatementProgress::stopNowQuestion() { return QStringLiteral("Stop the running statement now?"); }

QString StatementProgress::stopNowExplanation() {
    return QStringLiteral("It writes inside the transaction that was open before the work began. Stopped now, it "
                          "makes the database roll back that whole transaction: every change made in it since "
                          "BEGIN is lost. Choose No to let it end; the work stops after it.");
}

bool StatementProgress::holdStop() {
    SQLiteConnection* sqlite = mConnection ? mConnection->Local() : nullptr;
    if (!mKeepsTransaction || !sqlite || !sqlite->InTransaction() || !sqlite->WriteUnderWay()) return false;
    mHeld = true;
    if (QCoreApplication::instance()) mEscapeAgain = std::make_unique<EscapeAgain>(ownerWindow());
    if (mTell) mTell(heldText());
    else if (mWindow) mWindow->SetMessage(heldText());
    return true;
}

bool StatementProgress::stopNow() {
    const qint64 now = Clock::instance().milliseconds();
    if (now - mLastPoll < kPollMilliseconds) return false;
    mLastPoll = now;
    QCoreApplication::processEvents();  // Escape's presses reach the watch
    auto* again = static_cast<EscapeAgain*>(mEscapeAgain.get());
    if (!again || !again->pressed) return false;
    SQLiteConnection* sqlite = mConnection ? mConnection->Local() : nullptr;
    if (!sqlite || !sqlite->WriteUnderWay()) return false;
    QWidget* parent = mWindow ? static_cast<QWidget*>(mWindow.data()) : mOwner.data();
    const ArrowWhileAsking arrow;
    // No, the default, keeps the transaction.
    const bool yes =
        UiService::instance().askYesNo(parent, Dialogs::boxTitle(), stopNowQuestion(), stopNowExplanation(), false);
    again->pressed = false;  // the question's own keys ask nothing more
    mStoppedNow = yes;
    return yes;
}

WProgress* StatementProgress::window() const { return mWindow; }

void StatementProgress::closeAskedAfterStop() {
    // The stop is under way: a close of the owner asked meanwhile is Stop and Close, and the
    // gate that held it back must not lose it.
    auto* gate = static_cast<InputGate*>(mGate.get());
    if (!gate || !gate->closeAsked || !answersBeforeShown()) return;
    gate->closeAsked = false;
    mCloseWanted = true;
    if (mCloseOwner) mCloseOwner(gate->closeOf ? gate->closeOf.data() : ownerWindow(), 0);
}

QString StatementProgress::closeQuestion() { return QStringLiteral("Stop the running work and close the window?"); }

QStringList StatementProgress::closeAnswers() {
    return {QStringLiteral("Stop and Close"), QStringLiteral("Close When Done"), QStringLiteral("Keep Open")};
}

void StatementProgress::closeLater(QWidget* window) {
    if (window) QTimer::singleShot(0, window, [window] { window->close(); });
}

QString StatementProgress::closeText() { return QStringLiteral("the close of the window"); }

bool StatementProgress::askAboutClose(QWidget* window) {
    const ArrowWhileAsking arrow;
    int answer = 2;
    if (mCloseOwner) answer = mCloseOwner(window ? window : ownerWindow(), -1);  // the run asks, or knows
    else if (mCloseWanted) return false;  // answered already: the window closes after the work
    else answer = askAboutClose(mWindow ? static_cast<QWidget*>(mWindow.data()) : mOwner.data(), mMessage);
    // Escape answers the question (Keep Open): it stops nothing.
    mEscape->restart();
    mCloseWanted = mCloseWanted || answer == 0 || answer == 1;
    return answer == 0;
}

void StatementProgress::makeGate() {
    QWidget* window = ownerWindow();
    mGate = std::make_unique<InputGate>(window, nullptr, mEveryWindow,
                                        waitingText(window ? window->windowTitle() : QString()));
}

int StatementProgress::askAboutClose(QWidget* parent, const QString& work) {
    MessageBoxRequest question;
    question.title = Dialogs::boxTitle();
    question.icon = MessageBoxRequest::Question;
    question.text = closeQuestion();
    question.explanation = QStringLiteral("%1\nStop and Close stops it now, as Escape does, and closes the window once "
                                          "it has stopped. Close When Done lets it run to its end and closes the "
                                          "window then. Keep Open closes nothing.")
                               .arg(work);
    question.buttons = closeAnswers();
    question.defaultButton = 1;  // nothing is lost
    question.cancelButton = 2;
    return UiService::instance().messageBox(parent, question);
}

QString StatementProgress::stepText(qint64 done, qint64 total) {
    return QStringLiteral("Running statement %1 of %2...").arg(done).arg(total);
}

void StatementProgress::showStep() {
    if (!mWindow || mStepTotal <= 0 || mStepDone == mStepShown) return;
    mStepShown = mStepDone;
    mWindow->SetMessage(stepText(mStepDone, mStepTotal));
    mWindow->ProgressValue = mStepDone;
}

bool StatementProgress::answersBeforeShown() const { return mAnswerBeforeShown && mOwner; }
