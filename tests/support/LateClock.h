#pragma once
// A clock a second ahead at every look, so that long work is late at once: a statement's
// progress call back polls for Escape, and shows its window, from the work's first moment.

#include "platform/Clock.h"

class LateClock : public Clock {
public:
    qint64 milliseconds() const override { return mNow += 1000; }

private:
    mutable qint64 mNow = 0;
};
