/*
 * Draws the icon and tracks whether a drag with local files is over it. Entering sets the flag,
 * leaving or dropping clears it, and each change repaints the frame; a drop passes its files to
 * the DropObject callback.
 */
#include "app/wizard/WizardIconCanvas.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QUrl>

#include "app/wizard/WizardPictures.h"

WizardIconCanvas::WizardIconCanvas(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
}

QStringList WizardIconCanvas::filesOf(const QMimeData* data) {
    QStringList files;
    if (!data) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files << url.toLocalFile();
    return files;
}

void WizardIconCanvas::setDragOver(bool on) {
    // Repaints only on a real change.
    if (mDragOver == on) return;
    mDragOver = on;
    update();
}

void WizardIconCanvas::paintEvent(QPaintEvent*) {
    const QPixmap icon = WizardPictures::Load(QStringLiteral("Icon256"), devicePixelRatioF());
    if (icon.isNull()) return;
    QPainter g(this);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawPixmap(rect(), icon);
    if (!mDragOver) return;
    // Two pixels wide, inside the canvas's edge.
    g.setPen(QPen(QColor(0x00, 0x8E, 0xF3), 2));
    g.setBrush(Qt::NoBrush);
    // The pen is centred on the rectangle's line, hence the inset of 1: on a 150-pixel canvas the
    // line at 1 covers 0 to 2.
    g.drawRect(QRectF(1, 1, width() - 2, height() - 2));
}

void WizardIconCanvas::dragEnterEvent(QDragEnterEvent* event) {
    setDragOver(!filesOf(event->mimeData()).isEmpty());
    event->acceptProposedAction();
}

void WizardIconCanvas::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void WizardIconCanvas::dragLeaveEvent(QDragLeaveEvent*) { setDragOver(false); }

void WizardIconCanvas::dropEvent(QDropEvent* event) {
    const QStringList files = filesOf(event->mimeData());
    event->acceptProposedAction();
    // DropObject may lead to the window's deletion, and this canvas with it, so the flag is
    // cleared only if it still exists.
    QPointer<WizardIconCanvas> self(this);
    if (!files.isEmpty() && DropObject) DropObject(files);
    if (self) setDragOver(false);
}
