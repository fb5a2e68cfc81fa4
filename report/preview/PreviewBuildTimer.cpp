#include "report/preview/PreviewBuildTimer.h"

#include <exception>

#include "report/document/ReportDocument.h"

PreviewBuildTimer::PreviewBuildTimer(BuildReceiver* receiver, QObject* guard)
    : mMessageReceiver(receiver), mGuard(guard) {
    setInterval(1);
    setSingleShot(true);
    connect(this, &QTimer::timeout, this, [this] { Event_Action(); });
}

PreviewBuildTimer::~PreviewBuildTimer() {
    mCurrentReport = nullptr;
    mMessageReceiver = nullptr;
}

void PreviewBuildTimer::Run() { CoreAction(); }

void PreviewBuildTimer::CoreAction() {
    mActive = true;
    // The report stays alive for the build even when its holders let go of it meanwhile.
    const std::shared_ptr<ReportDocument> report = mCurrentReport;
    std::exception_ptr failure;
    if (report && !mCancelRequested) {
        try {
            mOutcome = report->Execute();
        } catch (...) {
            failure = std::current_exception();
            mOutcome = ReportOutcome::failedBy(failure);
        }
    }
    mActive = false;
    // Cancelled or not, the report goes out once, from the event loop.
    arm();
    if (failure) std::rethrow_exception(failure);
}

void PreviewBuildTimer::Terminate() {
    mCancelRequested = true;
    // A build under way sees the cancel flag and arms the delivery when it unwinds.
    if (!mActive) arm();
}

void PreviewBuildTimer::arm() {
    if (mDelivered || isActive()) return;
    start();
}

void PreviewBuildTimer::Event_Action() {
    if (mDelivered) return;
    mDelivered = true;
    if (mGuard && mMessageReceiver) mMessageReceiver->ReceiveMessage(mCurrentReport);
}
