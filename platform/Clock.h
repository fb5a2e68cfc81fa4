#pragma once
// Time source for code that counts ticks or double-click intervals, the wall clock of code
// that stamps or shows dates, and the pauses of code that waits before trying again.
// Production code asks Clock::instance(); tests install a ManualClock and move it by hand.

#include <QDateTime>
#include <QtGlobal>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds from an arbitrary fixed start; never goes backwards.
    virtual qint64 milliseconds() const = 0;
    // Microseconds from the same start; a clock that counts only milliseconds gives their
    // thousands.
    virtual qint64 microseconds() const { return milliseconds() * 1000; }
    // The system's double-click interval in milliseconds.
    virtual int doubleClickInterval() const;
    // The local date and time now, with its offset from UTC.
    virtual QDateTime wallClock() const;
    // Pauses the calling thread for ms milliseconds.
    virtual void pause(int ms);

    static Clock& instance();
    // Installs c (not owned; nullptr restores the system clock).
    static void setInstance(Clock* c);
};

class SystemClock : public Clock {
public:
    qint64 milliseconds() const override;
    qint64 microseconds() const override;
};

class ManualClock : public Clock {
public:
    qint64 milliseconds() const override { return mNow; }
    int doubleClickInterval() const override { return mDoubleClick; }
    // The pinned wall clock; the system's until one is set.
    QDateTime wallClock() const override { return mWall.isValid() ? mWall : Clock::wallClock(); }
    void setWallClock(const QDateTime& dt) { mWall = dt; }
    // Moves on by ms instead of pausing, so a test counts the pauses without waiting them.
    void pause(int ms) override { mNow += ms; }
    void advance(qint64 ms) { mNow += ms; }
    void set(qint64 ms) { mNow = ms; }
    void setDoubleClickInterval(int ms) { mDoubleClick = ms; }

private:
    qint64 mNow = 1000000;
    int mDoubleClick = 500;
    QDateTime mWall;
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
public:
    explicit ScopedClock(Clock& c) { Clock::setInstance(&c); }
    ~ScopedClock() { Clock::setInstance(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

// The time since a start, read from Clock::instance() at each look, so tests that move the
// clock move it too. Not started until start(), as a QElapsedTimer.
class Stopwatch {
public:
    void start() { mStart = Clock::instance().microseconds(); }
    bool isValid() const { return mStart >= 0; }
    qint64 elapsedMicroseconds() const { return Clock::instance().microseconds() - mStart; }
    qint64 elapsed() const { return elapsedMicroseconds() / 1000; }
    // Starts again; the milliseconds that had passed.
    qint64 restart() {
        const qint64 now = Clock::instance().microseconds();
        const qint64 passed = (now - mStart) / 1000;
        mStart = now;
        return passed;
    }

private:
    qint64 mStart = -1;
};
