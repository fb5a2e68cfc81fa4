// The print preview at the print window's size on a table report: its zooms, a scrolled
// later page, and the states of its page canvas (waiting for a build, a build broken off, a
// report without pages).
#include "Gallery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "report/controls/ReportDropDown.h"
#include "report/elements/PrintGlobals.h"
#include "report/preview/PreviewWidgets.h"
#include "report/preview/PrintPreview.h"
#include "tests/support/PreviewTablePages.h"

namespace {

// Holds a preview; once shown and its report delivered, puts it into the state.
class PreviewGalleryPage : public QWidget {
public:
    PreviewGalleryPage(QWidget* host, std::function<void(PrintPreview&)> state, qint64 pages = 5)
        : QWidget(host), mState(std::move(state)) {
        // The broken_off state leaves mCancelBuild set on this shared object, so each page begins
        // with a reset, before its preview exists.
        PrintGlobals::instance().reset();
        mPreview = new PrintPreview(this);
        mPreview->Open = [this] {
            mPreview->Choice_Append(QStringLiteral("Kunden: Übersicht"), QStringLiteral("Kunden"));
        };
        // The page count is captured by value because the preview calls this after the constructor
        // has returned.
        mPreview->OnReportBuild = [pages](const QString&) { return std::make_shared<PreviewTablePages>(pages, 30); };
        mPreview->OnReportFinish = [this] { ++mFinished; };
    }

protected:
    void resizeEvent(QResizeEvent*) override { mPreview->setGeometry(rect()); }
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        // Waits for the report by handling events in slices of up to 5 ms, since the build needs
        // the event loop to go on. After 10 seconds the state is applied even if no report has
        // finished. On a second show mFinished is no longer zero, so there is no wait and the
        // state is applied again.
        QElapsedTimer clock;
        clock.start();
        while (mFinished == 0 && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
        mState(*mPreview);
        // Handles the repaints the state has asked for before the show event returns.
        QApplication::processEvents();
    }

private:
    PrintPreview* mPreview;
    std::function<void(PrintPreview&)> mState;
    int mFinished = 0;
};

GalleryState previewState(const char* name, std::function<void(PrintPreview&)> state, qint64 pages = 5) {
    return {QString::fromLatin1(name), QSize(847, 535), [state, pages](QWidget* host) {
                return new PreviewGalleryPage(host, state, pages);
            }};
}

// Only the pointer is captured, so the caption must outlive the returned function; string literals
// do.
std::function<void(PrintPreview&)> zoomTo(const char* caption) {
    return [caption](PrintPreview& p) { p.Zoom_Preview(QString::fromUtf8(caption), true); };
}

GalleryRegistration reportPreviewPages("ReportPreview", [] {
    return std::vector<GalleryState>{
        previewState("zoom_100", zoomTo("100 %")),
        previewState("zoom_50", zoomTo("50 %")),
        previewState("zoom_200", zoomTo("200 %")),
        previewState("full_page", zoomTo("Full page")),
        previewState("page_width", zoomTo("Page width")),
        previewState("page3_scrolled", [](PrintPreview& p) {
            p.Zoom_Preview(QStringLiteral("75 %"), true);
            p.GoTo_Page(3, true);
            // Comes last because zoom and page can change the scroll range, and the maximum must
            // be the one for page 3 at 75 %.
            p.VerticalScrollBar()->setValue(p.VerticalScrollBar()->maximum());
        }),
        previewState("please_wait", [](PrintPreview& p) {
            // Set by hand once the report is finished, as a real build would be over too soon to
            // be pictured.
            p.mFillReport = true;
            p.update();
        }),
        previewState("broken_off", [](PrintPreview& p) {
            p.mFillReport = true;
            // The waiting flag is set as in please_wait; this one makes the difference between the
            // two pictures.
            PrintGlobals::instance().mCancelBuild = true;
            p.update();
        }),
        previewState("no_output", [](PrintPreview&) {}, 0),
    };
});

}  // namespace
