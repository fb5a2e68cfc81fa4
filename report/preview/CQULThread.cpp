#include "report/preview/CQULThread.h"

#include <exception>

#include "report/document/CQULReport.h"

CQULThread::CQULThread(CQULMessageReceiver* receiver, QObject* guard)
    : eoMessageReceiver(receiver), eoGuard(guard) {
    setInterval(1);
    setSingleShot(true);
    connect(this, &QTimer::timeout, this, [this] { Event_Action(); });
}

CQULThread::~CQULThread() {
    eoReport = nullptr;
    eoMessageReceiver = nullptr;
}

void CQULThread::Run() { CoreAction(); }

void CQULThread::CoreAction() {
    ebActive = true;
    // The report stays alive for the build even when its holders let go of it meanwhile.
    const std::shared_ptr<CQULReport> report = eoReport;
    std::exception_ptr failure;
    if (report && !ebCancelled) {
        try {
            eoOutcome = report->Execute();
        } catch (...) {
            failure = std::current_exception();
            eoOutcome = ReportOutcome::failedBy(failure);
        }
    }
    ebActive = false;
    // Cancelled or not, the report goes out once, from the event loop.
    arm();
    if (failure) std::rethrow_exception(failure);
}

void CQULThread::Terminate() {
    ebCancelled = true;
    // A build under way sees the cancel flag and arms the delivery when it unwinds.
    if (!ebActive) arm();
}

void CQULThread::arm() {
    if (ebDelivered || isActive()) return;
    start();
}

void CQULThread::Event_Action() {
    if (ebDelivered) return;
    ebDelivered = true;
    if (eoGuard && eoMessageReceiver) eoMessageReceiver->ReceiveMessage(eoReport);
}
