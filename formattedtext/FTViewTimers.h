#pragma once
// The control's two timers. Both run only while the control has the focus and fire on the
// event-loop thread; tests call Event_Action directly instead of waiting.
//
// FTUpdateTimer (55 ms): carries out the deferred redraw (FormattedText::updateDraw), so
// key strokes that arrive within one period are drawn once. It is on while the control
// has the focus (start, stop; both also update the control at once), but ticks only while
// a redraw, a blink or a scroll to the caret waits: whatever asks for one wakes it
// (wake), and a tick that leaves nothing waiting puts it to sleep. An idle field then
// costs the caret's blink alone.
//
// FTInsertionPointTimer (333 ms): blinks the caret. start shows it and leaves state true,
// so the first tick shows it again: after a start the caret stays visible for two periods
// (666 ms), then hides and shows for one period each.
//
// A timer refers to its control without owning it; the control owns its timers.

#include <QTimer>

class FormattedText;

class FTUpdateTimer {
public:
    static constexpr int kPeriodMs = 55;
    explicit FTUpdateTimer(FormattedText* control);
    ~FTUpdateTimer();
    FTUpdateTimer(const FTUpdateTimer&) = delete;
    FTUpdateTimer& operator=(const FTUpdateTimer&) = delete;

    void start();
    void stop();
    // On: between start and stop, whether ticking or asleep.
    bool isRunning() const { return mOn; }
    // Ticking: a tick is due within a period.
    bool isTicking() const { return mTimer.isActive(); }
    int period() const { return mTimer.interval(); }
    // Something waits for the next tick: a sleeping timer starts ticking (while on).
    void wake();
    void Event_Action();

    FormattedText* parentControl = nullptr;

private:
    QTimer mTimer;
    bool mOn = false;
};

class FTInsertionPointTimer {
public:
    static constexpr int kPeriodMs = 333;
    explicit FTInsertionPointTimer(FormattedText* control);
    FTInsertionPointTimer(const FTInsertionPointTimer&) = delete;
    FTInsertionPointTimer& operator=(const FTInsertionPointTimer&) = delete;

    void start();
    void stop();
    bool isRunning() const { return mTimer.isActive(); }
    int period() const { return mTimer.interval(); }
    void Event_Action();

    FormattedText* parentControl = nullptr;
    // The caret state the next tick hands to the control.
    bool state = false;

private:
    QTimer mTimer;
};
