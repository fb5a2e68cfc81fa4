#pragma once
// PreviewBuildTimer: the build timer of the print preview. It is no thread: Run executes
// the report's build at once, on the caller's (the event-loop) thread, and then arms
// a one-shot 1 ms timer; the finished report reaches the receiver when that timer fires, from
// the event loop, after the code that started the build has returned.
//
// One build, one delivery: the receiver gets the report exactly once, and never with build
// code on the stack. Terminate (a cancel) only marks the timer cancelled: during a build the
// report sees the process-wide cancel flag at its next test, Run then arms the timer as usual;
// before Run or after it, Terminate arms the timer itself when nothing is armed yet. Whoever
// holds the timer lets go of it with deleteLater, never delete: it may be running a build.
//
// States: made (mode off) -> building (inside Run) -> armed (single shot) -> delivered.
// A cancelled timer skips the build when Run comes after Terminate.

#include <QPointer>
#include <QTimer>
#include <memory>

#include "report/document/ReportOutcome.h"

class ReportDocument;

// What receives the report at the end of a build; the preview implements it.
class BuildReceiver {
public:
    virtual ~BuildReceiver() = default;
    // The report as far as it was built (null when the host gave none). The receiver takes
    // it over and ends the build on its side.
    virtual void ReceiveMessage(std::shared_ptr<ReportDocument> report) = 0;
};

class PreviewBuildTimer : public QTimer {
public:
    // The receiver is called only while guard (the QObject the receiver is) lives.
    PreviewBuildTimer(BuildReceiver* receiver, QObject* guard);
    ~PreviewBuildTimer() override;

    // The report to build; the owner stores it after construction.
    std::shared_ptr<ReportDocument> mCurrentReport;

    // Builds the report now (unless cancelled), then arms the timer. A failure that leaves
    // the build is passed on after the timer is armed, so the receiver still gets the report.
    void Run();
    // Marks the build cancelled; arms the delivery when no build runs and none is armed.
    void Terminate();

    bool Active() const { return mActive; }
    bool Cancelled() const { return mCancelRequested; }
    bool Delivered() const { return mDelivered; }
    // What the report's Execute answered (done before Run).
    const ReportOutcome& Outcome() const { return mOutcome; }

private:
    void CoreAction();
    void Event_Action();
    void arm();

    bool mActive = false;
    bool mCancelRequested = false;
    bool mDelivered = false;
    BuildReceiver* mMessageReceiver = nullptr;
    QPointer<QObject> mGuard;
    ReportOutcome mOutcome = ReportOutcome::done();
};
