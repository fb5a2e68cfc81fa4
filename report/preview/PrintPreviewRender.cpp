// The page on the canvas: drawn once at the print resolution (mPreviewPicture), scaled by
// the zoom into the buffer (mBufferImage), and composed with the state texts in one off-screen
// picture per paint. A zoom change costs one scaled draw; scrolling costs one copy. The
// picture's and the composed canvas's memory is kept and reused while their sizes stay.

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "report/controls/ReportDropDown.h"
#include "report/document/ReportDocument.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/pages/ReportPage.h"
#include "report/preview/DoubleClickCanvas.h"
#include "report/preview/PreviewPageSwitch.h"
#include "report/preview/PreviewWidgets.h"
#include "report/preview/PreviewSaveRun.h"
#include "report/preview/PrintPreview.h"

namespace {

const QColor kCanvasBackground(0x85, 0x80, 0x7A);

struct ZoomEntry {
    const char* caption;
    qint64 key;
};
constexpr ZoomEntry kZoomEntries[] = {
    {"Full page", 0}, {"Page width", 1}, {"50 %", 50},   {"75 %", 75},   {"100 %", 100},
    {"125 %", 125},   {"150 %", 150},    {"175 %", 175}, {"200 %", 200},
};

// A 32-bit picture that knows its resolution; null when it could not be made.
QImage previewPicture(int width, int height, qint64 dpi) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    const int dotsPerMetre = int(std::lround(double(dpi) / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

void drawStateText(QPainter& g, const QString& text, const QSize& canvas) {
    QFont font = g.font();
    font.setBold(true);
    g.setFont(font);
    g.setPen(Qt::white);
    const QFontMetrics metrics(font);
    const double x = canvas.width() / 2.0 - metrics.horizontalAdvance(text) / 2.0;
    g.drawText(QPointF(x, canvas.height() / 2.0), text);
}

// A note along the canvas's foot, over a band that keeps it readable on the page.
void drawFootNote(QPainter& g, const QString& text, const QSize& canvas) {
    const QFontMetrics metrics(g.font());
    const QRect band(0, canvas.height() - metrics.height() - 6, canvas.width(), metrics.height() + 6);
    g.fillRect(band, QColor(255, 255, 224));
    g.setPen(Qt::black);
    g.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
               metrics.elidedText(text, Qt::ElideRight, band.width() - 12));
}

}  // namespace

void PrintPreview::ZoomList_Fill() {
    ReportDropDown* list = ZoomList();
    // Filled once for the preview's life: opening again after a close keeps the nine rows
    // and the zoom chosen instead of adding nine more.
    if (list->Data_Count() > 0) return;
    for (const ZoomEntry& entry : kZoomEntries)
        list->Data_Add(QString::fromLatin1(entry.caption), entry.key, -1, false);
    list->Sel_Key(qint64(100), 0);
}

void PrintPreview::ZoomList_OnKeyChanged(ReportDropDown* sender) { Zoom_Preview(sender->Data_Caption(-1), false); }

double PrintPreview::ZoomFactor(const QString& caption, const QSize& canvas) {
    const PrintGlobals& globals = PrintGlobals::instance();
    double f = 0;
    for (const ZoomEntry& entry : kZoomEntries) {
        if (caption != QLatin1String(entry.caption)) continue;
        if (entry.key == 0)
            f = double(qint64(canvas.height()) * 72) / double(globals.mPageHeight);
        else if (entry.key == 1)
            f = double(qint64(canvas.width()) * 72) / double(globals.mPageWidth);
        else
            f = double(entry.key);
        break;
    }
    if (!std::isfinite(f)) return 0;
    return std::round(100.0 * f / double(globals.mPrintDpi)) / 100.0;
}

void PrintPreview::Zoom_Preview(const QString& caption, bool selectOnly) {
    if (selectOnly) {
        ReportDropDown* list = ZoomList();
        for (qsizetype row = 0; row < list->Data_Count(); ++row) {
            if (list->Data_Caption(row) == caption) {
                list->setCurrentIndex(int(row));
                return;
            }
        }
        return;
    }
    mScaleFactor = ZoomFactor(caption, PageCanvas()->size());
    Buffer_Fill();
}

void PrintPreview::Buffer_Fill() {
    const PrintGlobals& globals = PrintGlobals::instance();
    if (mPreviewPicture.isNull() && Page) {
        const double scale = double(globals.mPrintDpi) / 72.0;
        const double w = double(globals.mPageWidth) * scale;
        const double h = double(globals.mPageHeight) * scale;
        if (!(w >= 1 && h >= 1) || w > 100000 || h > 100000) return;
        QImage picture;
        const int dotsPerMetre = int(std::lround(double(globals.mPrintDpi) / 0.0254));
        if (mPictureMemory.size() == QSize(int(w), int(h)) && mPictureMemory.isDetached() &&
            mPictureMemory.dotsPerMeterX() == dotsPerMetre)
            picture = std::move(mPictureMemory);
        mPictureMemory = QImage();
        if (picture.isNull()) picture = previewPicture(int(w), int(h), globals.mPrintDpi);
        if (picture.isNull()) return;   // no memory for it: nothing changes
        picture.fill(Qt::white);
        const std::shared_ptr<Group2D> group = Page->GetDrawPageObject(true);
        if (group && group->Count() > 0) {
            QPainter g(&picture);
            g.setRenderHint(QPainter::Antialiasing);
            ShapeRenderer::draw(g, *group);
        }
        mPreviewPicture = std::move(picture);
    }
    if (!Page) {
        mBufferImage = QImage();
    } else if (!mPreviewPicture.isNull() && !(mBufferImage.cacheKey() == mBufferKey &&
                                               mPreviewPicture.cacheKey() == mBufferPictureKey &&
                                               mScaleFactor == mBufferScale)) {
        // (A buffer already made from this very picture at this factor is the same buffer.)
        const double s = mScaleFactor;
        const int bw = int(std::trunc(mPreviewPicture.width() * s));
        const int bh = int(std::trunc(mPreviewPicture.height() * s));
        // The old buffer goes before the new one is made: one buffer at a time.
        mBufferImage = QImage();
        if (bw >= 1 && bh >= 1) {
            // Area-averaged scaling keeps small text legible; the picture is opaque paper
            // already, so the scaled picture is the buffer, white where nothing is drawn.
            QImage buffer = mPreviewPicture.scaled(bw, bh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (!buffer.isNull()) {
                const int dotsPerMetre = int(std::lround(mPreviewPicture.dotsPerMeterX() * s));
                buffer.setDotsPerMeterX(dotsPerMetre);
                buffer.setDotsPerMeterY(dotsPerMetre);
                mBufferImage = std::move(buffer);
                mBufferKey = mBufferImage.cacheKey();
                mBufferPictureKey = mPreviewPicture.cacheKey();
                mBufferScale = s;
            }
        }
    }
    Scrollbar_SetMaximum();
    update();
    PageCanvas()->update();
}

void PrintPreview::Picture_Drop() {
    // Only a picture nobody else shares is worth keeping; the rest is released now.
    mPictureMemory = mPreviewPicture.isDetached() ? std::move(mPreviewPicture) : QImage();
    mPreviewPicture = QImage();
}

QPoint PrintPreview::PagePosition() const {
    const QSize canvas = PageCanvas()->size();
    const double x = std::max((canvas.width() - mBufferImage.width()) / 2.0, 0.0) +
                     std::min(-10.0 * HorizontalScrollBar()->value(), 0.0);
    const double y = std::max((canvas.height() - mBufferImage.height()) / 2.0, 0.0) +
                     std::min(-10.0 * VerticalScrollBar()->value(), 0.0);
    return QPoint(int(std::trunc(x)), int(std::trunc(y)));
}

void PrintPreview::PageCanvas_Paint(DoubleClickCanvas*, QPainter& g) {
    if (!mWindowIsOpen) return;
    Scrollbar_SetMaximum();
    drawIntoPreview(g);
}

QString PrintPreview::NoOutputText() const {
    return mBuildStopped ? QStringLiteral("Print output was stopped before its first page was made.")
                         : QStringLiteral("No print output possible.");
}

void PrintPreview::drawIntoPreview(QPainter& g) {
    if (!mWindowIsOpen) return;
    const QSize canvas = PageCanvas()->size();
    if (canvas.width() < 1 || canvas.height() < 1) return;
    if (mScreen.size() != canvas || !mScreen.isDetached()) {
        mScreen = QImage();
        mScreen = QImage(canvas, QImage::Format_ARGB32_Premultiplied);
    }
    if (mScreen.isNull()) return;
    mScreen.fill(kCanvasBackground);
    {
        QPainter p(&mScreen);
        if (mSaveRun) {
            drawStateText(p, mSaveRun->progressText(), canvas);
        } else if (mFillReport) {
            const QString progress = BuildProgress();
            drawStateText(p, !progress.isEmpty()                         ? progress
                             : PrintGlobals::instance().mCancelBuild ? QStringLiteral("Print output is broken off...")
                                                                     : QStringLiteral("Please wait..."),
                          canvas);
        } else if (mCurrentReport && Store_Count() < 1 && mCurrentReport->HasUserEditableElements()) {
            PageSwitch()->setCount(0);
            drawStateText(p, NoOutputText(), canvas);
        } else if (TurningPage()) {
            // The placeholder of the new page is an empty picture: the background shows.
            if (mBufferImage.isNull()) drawStateText(p, QStringLiteral("Please wait..."), canvas);
        } else if (!mBufferImage.isNull()) {
            p.drawImage(PagePosition(), mBufferImage);
            if (!mGlyphNote.isEmpty()) drawFootNote(p, mGlyphNote, canvas);
        } else if (mCurrentReport && mCurrentReport->Page_Count == 0) {
            drawStateText(p, NoOutputText(), canvas);
        }
    }
    g.drawImage(0, 0, mScreen);
}
