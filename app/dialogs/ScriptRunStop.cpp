#include "app/dialogs/ScriptRunStop.h"

#include <QWidget>

#include "app/dialogs/StatementProgress.h"
#include "platform/KeyState.h"

ScriptRunStop::ScriptRunStop() : mEscape(std::make_unique<KeyPressWatch>(Qt::Key_Escape)) {}

ScriptRunStop::~ScriptRunStop() = default;

QString ScriptRunStop::escapeReason() { return QStringLiteral("Stopped: Escape was pressed."); }

QString ScriptRunStop::closeReason() { return QStringLiteral("Stopped: the window is closing."); }

QString ScriptRunStop::reason() const {
    if (mStop) return closeReason();
    if (mEscape->poll()) return escapeReason();
    return QString();
}

void ScriptRunStop::closeAsked(QWidget* window) {
    if (mStop || mCloseAfter) return;  // already answered: the window closes after the run
    const int answer = StatementProgress::askAboutClose(window, QStringLiteral("A script is running."));
    // Escape answers the question (Keep Open): it stops nothing.
    mEscape = std::make_unique<KeyPressWatch>(Qt::Key_Escape);
    mStop = answer == 0;
    mCloseAfter = answer == 0 || answer == 1;
}
