/*
 * Lets the user stop a running script, or close its window, while it runs. The engine calls
 * reason() through StopRequested: an empty text lets the script go on, any other stops it.
 * reason() also shows the progress window and polls for Escape. A close asked meanwhile goes to
 * closeAsked, which tells the answer to every run that holds the window, and closeAsAnswered later
 * carries out the recorded closes. Runs can nest, so a shared list keeps them in order of start.
 */
#include "app/dialogs/ScriptRunStop.h"

#include <QWidget>
#include <algorithm>

#include "app/dialogs/StatementProgress.h"
#include "app/dialogs/WProgress.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/lua/LuaScript.h"

namespace {

// The runs under way on the window's thread, the innermost last.
std::vector<ScriptRunStop*>& runs() {
    static std::vector<ScriptRunStop*> list;
    return list;
}

}  // namespace

ScriptRunStop::ScriptRunStop(LuaScript& engine, QWidget* window)
    : mEngine(engine), mWindow(window ? window->window() : nullptr),
      mEscape(std::make_unique<KeyPressWatch>(Qt::Key_Escape, mWindow.data())),
      mStart(Clock::instance().milliseconds()) {
    // The hook holds a pointer to this object, so the destructor clears it, and the engine must
    // outlive the run.
    mEngine.StopRequested = [this] { return reason(); };
    runs().push_back(this);
}

ScriptRunStop::~ScriptRunStop() {
    mEngine.StopRequested = nullptr;
    auto& list = runs();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    delete mProgress.data();
}

ScriptRunStop* ScriptRunStop::within(const QWidget* window) {
    const auto& list = runs();
    // Searched from the end, so of nested runs the innermost that holds the window is found.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->holds(window)) return *it;
    return nullptr;
}

ScriptRunStop* ScriptRunStop::of(const LuaScript& engine) {
    const auto& list = runs();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (&(*it)->mEngine == &engine) return *it;
    return nullptr;
}

bool ScriptRunStop::holds(const QWidget* window) const { return window && mWindow && StatementProgress::standsIn(mWindow, window); }

QString ScriptRunStop::escapeReason() { return QStringLiteral("Stopped: Escape was pressed."); }

QString ScriptRunStop::closeReason() { return QStringLiteral("Stopped: the window is closing."); }

QString ScriptRunStop::progressClosedReason() { return QStringLiteral("Stopped: its progress window was closed."); }

QString ScriptRunStop::progressText() { return QStringLiteral("Running the script..."); }

QString ScriptRunStop::reason() {
    if (mStop) return closeReason();
    if (!mShown && Clock::instance().milliseconds() - mStart >= StatementProgress::kDelayMilliseconds) progressWindow();
    if (mEscape->poll()) return escapeReason();
    if (mStop) return closeReason();  // a close answered while events ran
    // mShown stays true once the window was made, so one that is gone or hidden here was closed,
    // and progressWindow makes no second one.
    if (mShown && (!mProgress || !mProgress->isVisible())) return progressClosedReason();
    return QString();
}

WProgress* ScriptRunStop::progressWindow() {
    if (mShown || !mWindow) return mProgress;
    mShown = true;
    mProgress = new WProgress(progressText(), false);
    // Over the window, blocking none: a blocked window's closes and keys never reach the run.
    mProgress->ShowOver(mWindow);
    return mProgress;
}

int ScriptRunStop::answerFor(const QWidget* window) const {
    for (const auto& [w, answer] : mCloses)
        if (w == window) return answer;
    return -1;
}

int ScriptRunStop::closeAsked(QWidget* window, int answer) {
    std::vector<ScriptRunStop*> concerned;
    for (ScriptRunStop* run : runs())
        if (run->holds(window)) concerned.push_back(run);
    // A close already answered for this window is not asked again.
    for (ScriptRunStop* run : concerned)
        if (const int given = run->answerFor(window); given >= 0) return given;
    if (answer < 0) {
        answer = StatementProgress::askAboutClose(window, QStringLiteral("A script is running."));
        // Escape answers the question (Keep Open): it stops nothing. The watches are set
        // afresh in place: the one being polled is among them.
        for (ScriptRunStop* run : runs()) run->mEscape->restart();
    }
    // When one run is nested in another in the same window, an answer of 0 stops both.
    for (ScriptRunStop* run : concerned) run->told(window, answer);
    return answer;
}

void ScriptRunStop::told(QWidget* window, int answer) {
    if (answer != 0 && answer != 1) return;  // Keep Open closes nothing, and a later close asks again
    // 0 stops the run at its next reason(), 1 lets it finish first; a later 1 does not take back a
    // 0.
    mStop = mStop || answer == 0;
    mCloses.emplace_back(window, answer);
}

void ScriptRunStop::closeAsAnswered() {
    for (const auto& [window, answer] : mCloses) {
        if (!window) continue;
        const auto& list = runs();
        // When nested runs share the window, the inner one leaves the close to the outer, which
        // was told the same answer; closing now would take the window from a script still running.
        const bool othersGoOn =
            std::any_of(list.begin(), list.end(), [&](ScriptRunStop* run) { return run != this && run->holds(window); });
        if (!othersGoOn) StatementProgress::closeLater(window);
    }
    mCloses.clear();
}
