/*
 * Drives a control's deferred redraw and its caret blink from two QTimers. Each timeout runs
 * Event_Action, so a direct call does just what a tick does. The redraw timer keeps a flag beside
 * its QTimer: a tick may stop the QTimer while the flag stays set, and wake restarts it only in
 * that state.
 */
#include "formattedtext/FTViewTimers.h"

#include "formattedtext/FormattedText.h"

FTUpdateTimer::FTUpdateTimer(FormattedText* control) : parentControl(control) {
    mTimer.setInterval(kPeriodMs);
    QObject::connect(&mTimer, &QTimer::timeout, [this] { Event_Action(); });
}

FTUpdateTimer::~FTUpdateTimer() {
    mTimer.stop();
    parentControl = nullptr;
}

void FTUpdateTimer::start() {
    mOn = true;
    mTimer.start();
    if (parentControl) parentControl->update(true, true);
}

void FTUpdateTimer::stop() {
    mOn = false;
    mTimer.stop();
    if (parentControl) parentControl->update(true, true);
}

void FTUpdateTimer::wake() {
    if (mOn && !mTimer.isActive()) mTimer.start();
}

void FTUpdateTimer::Event_Action() {
    if (parentControl) parentControl->updateDraw();
    // Asked after the draw, so a request made while updateDraw runs keeps the timer ticking.
    if (!parentControl || !parentControl->hasPendingDraw()) mTimer.stop();
}

FTInsertionPointTimer::FTInsertionPointTimer(FormattedText* control) : parentControl(control) {
    mTimer.setInterval(kPeriodMs);
    QObject::connect(&mTimer, &QTimer::timeout, [this] { Event_Action(); });
}

void FTInsertionPointTimer::start() {
    mTimer.start();
    if (parentControl) parentControl->blinkCaret(true);
    state = true;
}

void FTInsertionPointTimer::stop() {
    mTimer.stop();
    if (parentControl) parentControl->blinkCaret(false);
    state = false;
}

void FTInsertionPointTimer::Event_Action() {
    if (parentControl) parentControl->blinkCaret(state);
    state = !state;
}
