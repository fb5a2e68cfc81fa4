#pragma once
// What an export or an import tells the person waiting and asks whether to stop. The
// engines call tick() once per row; it costs a counter test, and only every 50 ms or so
// does it show the count and poll Escape (WProgressTransfer runs pending events then), so
// polling never dominates the work however small the rows are.
//
// Event-loop thread only.

#include <QString>

#include "platform/Clock.h"

class WProgress;

class TransferProgress {
public:
    virtual ~TransferProgress() = default;

    // A new stage ("Exporting data for table t...").
    virtual void setMessage(const QString&) {}
    // Answers true once the user asked to stop; count is the rows done so far.
    bool tick(qint64 count);

protected:
    // Shows count and polls the user; answers true to stop. Called about every 50 ms.
    virtual bool poll(qint64) { return false; }

private:
    static constexpr int kRowsBetweenClockReads = 256;
    static constexpr qint64 kPollMilliseconds = 50;
    int mSinceClock = 0;
    bool mStopped = false;
    Stopwatch mClock;
};

// The progress window: the stage in its message line, the count in its second line, and
// Escape held down as the request to stop.
class WProgressTransfer final : public TransferProgress {
public:
    explicit WProgressTransfer(WProgress& window) : mWindow(window) {}
    void setMessage(const QString& text) override;

protected:
    bool poll(qint64 count) override;

private:
    WProgress& mWindow;
};
