/*
 * Answers with the installed clock or, without one, a system clock that lives as long as the
 * process.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QThread>

namespace {
Clock* gClock = nullptr;
}

int Clock::doubleClickInterval() const {
    // Before an application object exists there are no style hints to ask, so 400 ms stands in.
    if (qGuiApp) return QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return 400;
}

QDateTime Clock::wallClock() const { return QDateTime::currentDateTime(); }

void Clock::pause(int ms) {
    // Cast to unsigned, a negative ms would become a huge wait.
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

Clock& Clock::instance() {
    static SystemClock system;
    return gClock ? *gClock : system;
}

void Clock::setInstance(Clock* c) { gClock = c; }

namespace {
const QElapsedTimer& processTimer() {
    // Started by the first reading; both counts share this start.
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
}  // namespace

qint64 SystemClock::milliseconds() const { return processTimer().elapsed(); }

qint64 SystemClock::microseconds() const { return processTimer().nsecsElapsed() / 1000; }
