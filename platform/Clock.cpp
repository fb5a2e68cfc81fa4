#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>

namespace {
Clock* gClock = nullptr;
}

int Clock::doubleClickInterval() const {
    if (qGuiApp) return QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return 400;
}

QDateTime Clock::wallClock() const { return QDateTime::currentDateTime(); }

Clock& Clock::instance() {
    static SystemClock system;
    return gClock ? *gClock : system;
}

void Clock::setInstance(Clock* c) { gClock = c; }

qint64 SystemClock::milliseconds() const {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
