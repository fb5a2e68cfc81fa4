// The control's display picture: the document draws into it (FTDocument::draw), the
// widget shows it. Sizing follows the widget; in edit and single-line view the default
// tab stops are handed over again first, as their count follows the page.
//
// The view layer (scroll bars, view-mode switching, caret and redraw timers) builds on
// this; until it arrives the widget simply shows the last drawing.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTUtilities.h"

#include <QPainter>
#include <QResizeEvent>

std::unique_ptr<FTGraphics> FormattedText::getDisplay() {
    if (picDisplay.isNull()) return nullptr;
    return std::make_unique<FTGraphics>(picDisplay);
}

void FormattedText::resizeDisplay(int width, int height) {
    const QSize size = FTUtilities::boundedPictureSize(width, height);
    if (picDisplay.isNull() || picDisplay.size() != size) {
        picDisplay = FTUtilities::newPicture(size.width(), size.height());
        if (picDisplay.isNull()) return;
        picDisplay.fill(BackgroundColor.toQColor());
    }
    hasMoved = true;
    if (!doc) return;
    if (initialized && !isPageViewMode() && !isNormalViewMode()) doc->addDefaultTabStops(1, mDefaultTabStop);
    doc->adjustClippingPage();
    update(doc->hasDirtyParagraphs(), true);
}

void FormattedText::paintEvent(QPaintEvent*) {
    if (picDisplay.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picDisplay);
}

void FormattedText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    resizeDisplay(std::max(1, event->size().width()), std::max(1, event->size().height()));
}
