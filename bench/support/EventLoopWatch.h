#pragma once
// The longest pause of the event loop while it is watched, seen as the gaps between the
// turns of a 5 ms timer: from start() to the first turn, between turns, and from the last
// turn to stop(), so work done before a loop first yields or after it last yields counts as
// the window not answering. What the code under test says of its own turns is not asked.
// -1 until a watch has ended; several watches keep the longest. last() is the final gap of
// the last watch, from the loop's last turn to stop(): the wait at the end of the work.

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>

class EventLoopWatch {
public:
    // The timer lives only while watching, so a watch may outlive the application.
    void start() {
        mTicks = std::make_unique<QTimer>();
        mTicks->setInterval(5);
        mTicks->setTimerType(Qt::PreciseTimer);
        QObject::connect(mTicks.get(), &QTimer::timeout, [this] { tick(); });
        mLast = Clock::now();
        mTicks->start();
    }
    void stop() {
        if (!mTicks) return;
        mLastGap = tick();
        mTicks.reset();
    }
    // Seconds.
    double longest() const { return mLongest; }
    double last() const { return mLastGap; }

private:
    using Clock = std::chrono::steady_clock;
    double tick() {
        const auto now = Clock::now();
        const double gap = std::chrono::duration<double>(now - mLast).count();
        mLongest = std::max(mLongest, gap);
        mLast = now;
        return gap;
    }
    std::unique_ptr<QTimer> mTicks;
    Clock::time_point mLast;
    double mLongest = -1;
    double mLastGap = -1;
};
