#pragma once
// PreviewSaveRun: a PDF save from the preview that runs as a build does. For its lifetime the
// report tells its progress to the run (the report's two receivers point at it), the event
// loop turns between pages (ReportYield, inside a loop scope of its own), the canvas shows how
// many pages are written, and Escape, the cancel button or closing the window stops the save.
// The preview's controls that would change or send the report are locked meanwhile, as during
// a build, and come back as they were.
//
// A stopped save writes nothing: the export drops its document, and the file it was writing
// beside the target is removed, so an old target stays whole.
//
// One run at a time, on the event-loop thread; the preview holds it (Saving()) while it lives.

#include <QString>
#include <memory>
#include <optional>

#include "report/util/ReportYield.h"

class PrintPreview;
class ReportDocument;
class ReportMessageReceiver;

class PreviewSaveRun {
public:
    PreviewSaveRun(PrintPreview& preview, ReportDocument& report);
    ~PreviewSaveRun();
    PreviewSaveRun(const PreviewSaveRun&) = delete;
    PreviewSaveRun& operator=(const PreviewSaveRun&) = delete;

    // Asks the save to stop at its next page.
    void stop();
    bool stopRequested() const;
    // What the canvas shows while the save runs: the pages written of how many, and how to stop.
    QString progressText() const;

private:
    class Receiver;
    PrintPreview& mPreview;
    ReportDocument& mReport;
    std::shared_ptr<Receiver> mReceiver;
    std::shared_ptr<ReportMessageReceiver> mOldReceiver;
    std::shared_ptr<ReportMessageReceiver> mOldExportReceiver;
    std::optional<ReportYield::LoopScope> mLoop;
};
