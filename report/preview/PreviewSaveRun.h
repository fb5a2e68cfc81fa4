#pragma once
// PreviewSaveRun: a PDF save or a print from the preview that runs as a build does. For its
// lifetime the
// report tells its progress to the run (the report's two receivers point at it), the event
// loop turns between pages (ReportYield, inside a loop scope of its own), the canvas shows how
// many pages are written, and Escape, the cancel button or closing the window stops the save.
// The preview's controls that would change or send the report are locked meanwhile, as during
// a build, and come back as they were.
//
// A stopped save writes nothing: the export drops its document, and the file it was writing
// beside the target is removed, so an old target stays whole. A print runs alike once its
// dialog was answered (the dialog comes before the run): a file target is written beside
// and put in place at the end, and a stop leaves the old file as it was.
//
// One run at a time, on the event-loop thread; the preview holds it (Saving()) while it lives.

#include <QString>
#include <memory>
#include <optional>

#include "report/preview/PreviewRunEscape.h"
#include "report/util/ReportYield.h"

class PrintPreview;
class ReportDocument;
class ReportMessageReceiver;

class PreviewSaveRun {
public:
    enum class Kind { Save, Print };
    PreviewSaveRun(PrintPreview& preview, ReportDocument& report, Kind kind = Kind::Save);
    ~PreviewSaveRun();
    PreviewSaveRun(const PreviewSaveRun&) = delete;
    PreviewSaveRun& operator=(const PreviewSaveRun&) = delete;

    // Asks the save to stop at its next page.
    void stop();
    bool stopRequested() const;
    // What the canvas shows while the save runs: the pages written of how many, and how to stop.
    QString progressText() const;
    Kind kind() const { return mKind; }

private:
    class Receiver;
    PrintPreview& mPreview;
    ReportDocument& mReport;
    Kind mKind;
    std::shared_ptr<Receiver> mReceiver;
    std::shared_ptr<ReportMessageReceiver> mOldReceiver;
    std::shared_ptr<ReportMessageReceiver> mOldExportReceiver;
    std::optional<PreviewRunEscape> mEscape;
    std::optional<ReportYield::LoopScope> mLoop;
};
