#include "app/dialogs/ScriptRunStop.h"

#include <QWidget>

#include "app/dialogs/StatementProgress.h"
#include "platform/KeyState.h"
#include "platform/lua/LuaScript.h"

ScriptRunStop::ScriptRunStop(LuaScript& engine)
    : mEngine(engine), mEscape(std::make_unique<KeyPressWatch>(Qt::Key_Escape)) {
    mEngine.StopRequested = [this] { return reason(); };
    mEngine.CloseAnswered = [this](int answer) { answered(answer); };
}

ScriptRunStop::~ScriptRunStop() {
    mEngine.StopRequested = nullptr;
    mEngine.CloseAnswered = nullptr;
}

QString ScriptRunStop::escapeReason() { return QStringLiteral("Stopped: Escape was pressed."); }

QString ScriptRunStop::closeReason() { return QStringLiteral("Stopped: the window is closing."); }

QString ScriptRunStop::reason() const {
    if (mStop) return closeReason();
    if (mEscape->poll()) return escapeReason();
    return QString();
}

void ScriptRunStop::closeAsked(QWidget* window) {
    if (mStop || mCloseAfter) return;  // already answered: the window closes after the run
    answered(StatementProgress::askAboutClose(window, QStringLiteral("A script is running.")));
}

void ScriptRunStop::answered(int answer) {
    // Escape answers the question (Keep Open): it stops nothing. The watch is set afresh in
    // place: a close between statements is asked while reason() polls that same watch.
    *mEscape = KeyPressWatch(Qt::Key_Escape);
    mStop = mStop || answer == 0;
    mCloseAfter = mCloseAfter || answer == 0 || answer == 1;
}
