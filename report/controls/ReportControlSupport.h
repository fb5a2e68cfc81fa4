#pragma once
// Small helpers every report control uses: the open step run once on the first show, a
// guard that runs its step on every way out of a scope, and the routing of key presses
// (before Qt's own Tab handling) to the control's key handler.

#include <QEvent>
#include <QKeyEvent>
#include <QString>
#include <utility>

#include "report/controls/ReportControls.h"

// Runs a control's open step once, when it is first shown.
class ReportOpenOnce {
public:
    template <typename F>
    void operator()(F&& step) {
        if (mDone) return;
        mDone = true;
        step();
    }
    bool done() const { return mDone; }

private:
    bool mDone = false;
};

// Runs its step when the scope ends, also when an owner's handler raised.
template <typename F>
class ReportScopeExit {
public:
    explicit ReportScopeExit(F step) : mStep(std::move(step)) {}
    ~ReportScopeExit() { mStep(); }
    ReportScopeExit(const ReportScopeExit&) = delete;
    ReportScopeExit& operator=(const ReportScopeExit&) = delete;

private:
    F mStep;
};

// For a key press: hands the key text to handler (a callable taking QString&) and answers
// true when it consumed the key. Any other event, or a key without text, answers false.
template <typename H>
bool ReportRouteKeyPress(QEvent* event, H&& handler) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QString text = ReportControls::KeyText(key);
    if (text.isEmpty()) return false;
    if (!handler(text)) return false;
    key->accept();
    return true;
}
