#pragma once
// A clock that moves on a millisecond each time the program reads it: the time it shows
// counts the program's work (every call-back of the engine reads it), not the machine's
// speed, so a test's delays and polls come after the same work on any machine.

#include <atomic>

#include "platform/Clock.h"

class WorkClock : public Clock {
public:
    qint64 milliseconds() const override { return ++mReads; }

private:
    mutable std::atomic<qint64> mReads{0};
};
