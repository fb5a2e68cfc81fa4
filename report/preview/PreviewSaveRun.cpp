#include "report/preview/PreviewSaveRun.h"

#include "report/controls/ReportInterfaces.h"
#include "report/document/ReportDocument.h"
#include "report/preview/DoubleClickCanvas.h"
#include "report/preview/PreviewPageSwitch.h"
#include "report/preview/PrintPreview.h"

// The report's receiver for the run: counts the pages written, and between pages repaints the
// canvas, lets the event loop turn and answers whether to stop.
class PreviewSaveRun::Receiver : public ReportMessageReceiver {
public:
    explicit Receiver(PrintPreview& preview) : mPreview(preview) {}

    void ReceiveLogEntry(const QString&, bool) override {}
    void ReceiveMessage(qint64, const ReportValue&) override {}
    bool ReceiveProgressAbort() override {
        mPreview.PageCanvas()->update();
        ReportYield::yield();
        return mStop;
    }
    void ReceiveProgressStart(const QString&, qint64 total) override {
        mTotal = total;
        mWritten = 0;
    }
    void ReceiveProgressStop() override {}
    void ReceiveProgressText(const QString&) override {}
    void ReceiveProgressUpdate(qint64 count) override { mWritten = count; }

    qint64 mTotal = -1;
    qint64 mWritten = 0;
    bool mStop = false;

private:
    PrintPreview& mPreview;
};

PreviewSaveRun::PreviewSaveRun(PrintPreview& preview, ReportDocument& report, Kind kind)
    : mPreview(preview), mReport(report), mKind(kind), mReceiver(std::make_shared<Receiver>(preview)) {
    mOldReceiver = std::exchange(mReport.MessageReceiver, mReceiver);
    mOldExportReceiver = std::exchange(mReport.MessageReceiver_Export, mReceiver);
    mPreview.mSaveRun = this;
    mPreview.setControlsBusy(true);
    mPreview.PageSwitch()->PageChanging = true;
    // Escape anywhere in the preview's window stops the save or print, as the cancel button does.
    mEscape.emplace(mPreview);
    // The first turn comes with the first pages written, and shows how many.
    mLoop.emplace();
    mPreview.PageCanvas()->update();
}

PreviewSaveRun::~PreviewSaveRun() {
    mLoop.reset();
    mEscape.reset();
    mReport.MessageReceiver = mOldReceiver;
    mReport.MessageReceiver_Export = mOldExportReceiver;
    mPreview.mSaveRun = nullptr;
    mPreview.PageSwitch()->PageChanging = false;
    mPreview.setControlsBusy(false);
    mPreview.PageCanvas()->update();
    // A delete asked for while the save ran comes now that nothing of the preview is on the stack.
    if (mPreview.mDeleteAfterBuild && !mPreview.BusyOnStack()) mPreview.deleteLater();
}

void PreviewSaveRun::stop() { mReceiver->mStop = true; }

bool PreviewSaveRun::stopRequested() const { return mReceiver->mStop; }

QString PreviewSaveRun::progressText() const {
    if (mKind == Kind::Print) {
        // A print is told by the page it draws (the dialog may have chosen a range).
        if (mReceiver->mStop) return QStringLiteral("Stopping the print...");
        if (mReceiver->mWritten <= 0) return QStringLiteral("Printing... Escape stops.");
        if (mReceiver->mTotal <= 0) return QStringLiteral("Printing page %1. Escape stops.").arg(mReceiver->mWritten);
        return QStringLiteral("Printing page %1 of %2. Escape stops.").arg(mReceiver->mWritten).arg(mReceiver->mTotal);
    }
    if (mReceiver->mStop) return QStringLiteral("Stopping the save...");
    const QString written = mReceiver->mTotal > 0
                                ? QStringLiteral("%1 of %2 pages").arg(mReceiver->mWritten).arg(mReceiver->mTotal)
                                : QStringLiteral("%1 pages").arg(mReceiver->mWritten);
    return QStringLiteral("Saving as PDF: %1 written. Escape stops.").arg(written);
}
