// The page on the canvas: drawn once at the print resolution (eoPreviewPicture), scaled by
// the zoom into the buffer (eoBuffer), and composed with the state texts in one off-screen
// picture per paint. A zoom change costs one scaled draw; scrolling costs one copy. The
// picture's and the composed canvas's memory is kept and reused while their sizes stay.

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "report/controls/lstPopup.h"
#include "report/document/CQULReport.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/pages/CQULPage.h"
#include "report/preview/CQULDoubleClickCanvas.h"
#include "report/preview/CQULPageSwitch.h"
#include "report/preview/PreviewWidgets.h"
#include "report/preview/cntPrintPreview.h"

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

}  // namespace

void cntPrintPreview::lstZoom_Fill() {
    lstPopup* list = lstZoom();
    // Filled once for the preview's life: opening again after a close keeps the nine rows
    // and the zoom chosen instead of adding nine more.
    if (list->Data_Count() > 0) return;
    for (const ZoomEntry& entry : kZoomEntries)
        list->Data_Add(QString::fromLatin1(entry.caption), entry.key, -1, false);
    list->Sel_Key(qint64(100), 0);
}

void cntPrintPreview::lstZoom_OnKeyChanged(lstPopup* sender) { Zoom_Preview(sender->Data_Caption(-1), false); }

double cntPrintPreview::ZoomFactor(const QString& caption, const QSize& canvas) {
    const PrintGlobals& globals = PrintGlobals::instance();
    double f = 0;
    for (const ZoomEntry& entry : kZoomEntries) {
        if (caption != QLatin1String(entry.caption)) continue;
        if (entry.key == 0)
            f = double(qint64(canvas.height()) * 72) / double(globals.giPrint_PageHeight);
        else if (entry.key == 1)
            f = double(qint64(canvas.width()) * 72) / double(globals.giPrint_PageWidth);
        else
            f = double(entry.key);
        break;
    }
    if (!std::isfinite(f)) return 0;
    return std::round(100.0 * f / double(globals.giDPI_VALUE_PRINTING)) / 100.0;
}

void cntPrintPreview::Zoom_Preview(const QString& caption, bool selectOnly) {
    if (selectOnly) {
        lstPopup* list = lstZoom();
        for (qsizetype row = 0; row < list->Data_Count(); ++row) {
            if (list->Data_Caption(row) == caption) {
                list->setCurrentIndex(int(row));
                return;
            }
        }
        return;
    }
    edScaleFactor = ZoomFactor(caption, cnvPreview()->size());
    Buffer_Fill();
}

void cntPrintPreview::Buffer_Fill() {
    const PrintGlobals& globals = PrintGlobals::instance();
    if (eoPreviewPicture.isNull() && Page) {
        const double scale = double(globals.giDPI_VALUE_PRINTING) / 72.0;
        const double w = double(globals.giPrint_PageWidth) * scale;
        const double h = double(globals.giPrint_PageHeight) * scale;
        if (!(w >= 1 && h >= 1) || w > 100000 || h > 100000) return;
        QImage picture;
        const int dotsPerMetre = int(std::lround(double(globals.giDPI_VALUE_PRINTING) / 0.0254));
        if (eoPictureMemory.size() == QSize(int(w), int(h)) && eoPictureMemory.isDetached() &&
            eoPictureMemory.dotsPerMeterX() == dotsPerMetre)
            picture = std::move(eoPictureMemory);
        eoPictureMemory = QImage();
        if (picture.isNull()) picture = previewPicture(int(w), int(h), globals.giDPI_VALUE_PRINTING);
        if (picture.isNull()) return;   // no memory for it: nothing changes
        picture.fill(Qt::white);
        const std::shared_ptr<Group2D> group = Page->GetDrawPageObject(true);
        if (group && group->Count() > 0) {
            QPainter g(&picture);
            g.setRenderHint(QPainter::Antialiasing);
            ShapeRenderer::draw(g, *group);
        }
        eoPreviewPicture = std::move(picture);
    }
    if (!Page) {
        eoBuffer = QImage();
    } else if (!eoPreviewPicture.isNull() && !(eoBuffer.cacheKey() == eiBufferKey &&
                                               eoPreviewPicture.cacheKey() == eiBufferPictureKey &&
                                               edScaleFactor == edBufferScale)) {
        // (A buffer already made from this very picture at this factor is the same buffer.)
        const double s = edScaleFactor;
        const int bw = int(std::trunc(eoPreviewPicture.width() * s));
        const int bh = int(std::trunc(eoPreviewPicture.height() * s));
        // The old buffer goes before the new one is made: one buffer at a time.
        eoBuffer = QImage();
        if (bw >= 1 && bh >= 1) {
            // Area-averaged scaling keeps small text legible; the picture is opaque paper
            // already, so the scaled picture is the buffer, white where nothing is drawn.
            QImage buffer = eoPreviewPicture.scaled(bw, bh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (!buffer.isNull()) {
                const int dotsPerMetre = int(std::lround(eoPreviewPicture.dotsPerMeterX() * s));
                buffer.setDotsPerMeterX(dotsPerMetre);
                buffer.setDotsPerMeterY(dotsPerMetre);
                eoBuffer = std::move(buffer);
                eiBufferKey = eoBuffer.cacheKey();
                eiBufferPictureKey = eoPreviewPicture.cacheKey();
                edBufferScale = s;
            }
        }
    }
    Scrollbar_SetMaximum();
    update();
    cnvPreview()->update();
}

void cntPrintPreview::Picture_Drop() {
    // Only a picture nobody else shares is worth keeping; the rest is released now.
    eoPictureMemory = eoPreviewPicture.isDetached() ? std::move(eoPreviewPicture) : QImage();
    eoPreviewPicture = QImage();
}

QPoint cntPrintPreview::PagePosition() const {
    const QSize canvas = cnvPreview()->size();
    const double x = std::max((canvas.width() - eoBuffer.width()) / 2.0, 0.0) +
                     std::min(-10.0 * scbHorizontal()->value(), 0.0);
    const double y = std::max((canvas.height() - eoBuffer.height()) / 2.0, 0.0) +
                     std::min(-10.0 * scbVertical()->value(), 0.0);
    return QPoint(int(std::trunc(x)), int(std::trunc(y)));
}

void cntPrintPreview::cnvPreview_Paint(CQULDoubleClickCanvas*, QPainter& g) {
    if (!ebWindowIsOpen) return;
    Scrollbar_SetMaximum();
    drawIntoPreview(g);
}

void cntPrintPreview::drawIntoPreview(QPainter& g) {
    if (!ebWindowIsOpen) return;
    const QSize canvas = cnvPreview()->size();
    if (canvas.width() < 1 || canvas.height() < 1) return;
    if (eoScreen.size() != canvas || !eoScreen.isDetached()) {
        eoScreen = QImage();
        eoScreen = QImage(canvas, QImage::Format_ARGB32_Premultiplied);
    }
    if (eoScreen.isNull()) return;
    eoScreen.fill(kCanvasBackground);
    {
        QPainter p(&eoScreen);
        if (ebFillReport) {
            drawStateText(p, PrintGlobals::instance().gbPrint_CancelCreate ? QStringLiteral("Print output is broken off...")
                                                                           : QStringLiteral("Please wait..."),
                          canvas);
        } else if (eoReport && Store_Count() < 1 && eoReport->HasUserEditableElements()) {
            oPageSwitch()->setCount(0);
            drawStateText(p, QStringLiteral("No print output possible."), canvas);
        } else if (ebPageChange) {
            // The placeholder of the new page is an empty picture: the background shows.
            if (eoBuffer.isNull()) drawStateText(p, QStringLiteral("Please wait..."), canvas);
        } else if (!eoBuffer.isNull()) {
            p.drawImage(PagePosition(), eoBuffer);
        } else if (eoReport && eoReport->Page_Count == 0) {
            drawStateText(p, QStringLiteral("No print output possible."), canvas);
        }
    }
    g.drawImage(0, 0, eoScreen);
}
