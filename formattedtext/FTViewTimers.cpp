#include "formattedtext/FTViewTimers.h"

#include "formattedtext/FormattedText.h"

FTUpdateTimer::FTUpdateTimer(FormattedText* control) : parentControl(control) {
    timer.setInterval(kPeriodMs);
    QObject::connect(&timer, &QTimer::timeout, [this] { Event_Action(); });
}

FTUpdateTimer::~FTUpdateTimer() {
    timer.stop();
    parentControl = nullptr;
}

void FTUpdateTimer::start() {
    on = true;
    timer.start();
    if (parentControl) parentControl->update(true, true);
}

void FTUpdateTimer::stop() {
    on = false;
    timer.stop();
    if (parentControl) parentControl->update(true, true);
}

void FTUpdateTimer::wake() {
    if (on && !timer.isActive()) timer.start();
}

void FTUpdateTimer::Event_Action() {
    if (parentControl) parentControl->updateDraw();
    if (!parentControl || !parentControl->hasPendingDraw()) timer.stop();
}

FTInsertionPointTimer::FTInsertionPointTimer(FormattedText* control) : parentControl(control) {
    timer.setInterval(kPeriodMs);
    QObject::connect(&timer, &QTimer::timeout, [this] { Event_Action(); });
}

void FTInsertionPointTimer::start() {
    timer.start();
    if (parentControl) parentControl->blinkCaret(true);
    state = true;
}

void FTInsertionPointTimer::stop() {
    timer.stop();
    if (parentControl) parentControl->blinkCaret(false);
    state = false;
}

void FTInsertionPointTimer::Event_Action() {
    if (parentControl) parentControl->blinkCaret(state);
    state = !state;
}
