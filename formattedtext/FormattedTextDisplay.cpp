// The control's display surface and redraw cycle.
//
// The document never draws onto the screen: it draws into the display picture
// (displayPicture), and paint only copies that picture inside the one-pixel border and adds
// the square between the two bars. A draw repaints the whole picture, and the document
// draws only what falls into it. A deferred drawing after typing or a caret move draws
// only the paragraphs composed since the last drawing and the caret's old and new ones
// (everything below them when one changed height), and repaints those rows, as long as
// nothing else the drawing shows changed (drawChanged); a caret blink alone repaints the
// caret's rectangle: the drawing keeps that rectangle's pixels with the caret shown and
// hidden, and a blink puts the other state's pixels in (blinkInPlace).
//
// Two paths lead to a drawing. Deferred: typing and the caret blink only set updateFlag
// (update()) and wake the 55 ms update timer, on while the control has the focus and
// asleep while nothing waits; its tick calls updateDraw, which composes what is dirty,
// draws once and brings the caret into view when asked. Immediate: update(compose, redraw) and its family, for commands that must
// show their result at once. inhibitUpdates holds both back (callers save it, set it,
// work, restore it and update once).
//
// High density: the picture carries the widget's device pixel ratio and is drawn in its
// logical size; the code measures in logical pixels throughout (isDoubleDensity stays false).
// When the ratio changes (the window moved to another screen), the next paint rebuilds
// the picture.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTViewTimers.h"
#include "platform/Text.h"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>
#include <utility>

namespace {

// The part of the control a shown bar covers along its edge (0 without one).
int overlap(const FTScrollbar* bar, bool vertical, const FormattedText& control) {
    if (!control.isBarShown(bar)) return 0;
    return vertical ? control.width() - bar->x() - 1 : control.height() - bar->y() - 1;
}

}  // namespace

// ---- the display picture ----------------------------------------------------------------------------

void FormattedText::adjustDisplayPicture() {
    const int w = std::max(width() - overlap(vScrollbar, true, *this) - 2, 1);
    const int h = std::max(height() - overlap(hScrollbar, false, *this) - 2, 1);
    const double ratio = displayPixelRatio();
    const QSize pixels = FTUtilities::boundedPictureSize(FTUtilities::toInt(std::ceil(w * ratio)),
                                                         FTUtilities::toInt(std::ceil(h * ratio)));
    if (displayPicture.isNull() || displayPicture.size() != pixels || displayPicture.devicePixelRatio() != ratio) {
        displayPicture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        displayPicture.setDevicePixelRatio(ratio);
        displayPicture.fill(Qt::white);
        hasMoved = true;
    }
    if (mDoc) mDoc->adjustClippingPage();
}

FTInt FormattedText::getDisplayWidth() const {
    return displayPicture.isNull() ? 0 : FTInt(std::lround(displayPicture.deviceIndependentSize().width()));
}

FTInt FormattedText::getDisplayHeight() const {
    return displayPicture.isNull() ? 0 : FTInt(std::lround(displayPicture.deviceIndependentSize().height()));
}

double FormattedText::displayPixelRatio() const { return std::clamp(devicePixelRatioF(), 1.0, 4.0); }

std::unique_ptr<FTGraphics> FormattedText::getDisplay() {
    if (displayPicture.isNull()) return nullptr;
    return std::make_unique<FTGraphics>(displayPicture);
}

void FormattedText::resizeDisplay(int w, int h) {
    QWidget::resize(std::max(w, 1) + 2 + overlap(vScrollbar, true, *this),
                    std::max(h, 1) + 2 + overlap(hScrollbar, false, *this));
    // A hidden widget gets its resize event only when shown: lay it out now.
    resize();
}

// ---- drawing -----------------------------------------------------------------------------------------

void FormattedText::draw() {
    if (inhibitUpdates || !mDoc || displayPicture.isNull()) return;
    if (lastYDisplayPosition != yDisplayPosition || lastXDisplayPosition != xDisplayPosition) hasMoved = true;
    drawBackground();
    mDoc->adjustClippingPage();
    caretRect = QRect();
    mCaretOffDisplay = false;
    mCaretBlinkPending = false;
    caretOverlay = {};
    caretOverlay.wanted = canDrawCaretApart();
    FTInt x = 0;
    {
        FTGraphics g(displayPicture);
        if (PreDisplayDraw) PreDisplayDraw(g);
        xDisplayAlignmentOffset = calculateDisplayAlignmentOffset(DisplayAlignment);
        // Single view scrolls sideways inside the lines, not here.
        x = isSingleViewMode() ? xDisplayAlignmentOffset : xDisplayPosition + xDisplayAlignmentOffset;
        mDoc->draw(g, x, yDisplayPosition, getDisplayHeight());
        if (PostDisplayDraw) PostDisplayDraw(g);
    }
    mDrawEverythingPending = false;
    finishDrawing(x);
}

FormattedText::DrawnView FormattedText::currentView() const {
    DrawnView v;
    if (!mDoc) return v;
    v.document = mDoc.get();
    v.x = xDisplayPosition;
    v.y = yDisplayPosition;
    v.alignment = calculateDisplayAlignmentOffset(DisplayAlignment);
    v.width = getDisplayWidth();
    v.height = getDisplayHeight();
    v.paragraphs = mDoc->getParagraphCount();
    v.mode = Mode;
    v.scale = getScale();
    v.displayScale = getDisplayScale();
    v.focus = mFocusState;
    v.readOnly = ReadOnly;
    v.showInvisibles = ShowInvisibles;
    v.showPilcrows = ShowPilcrows;
    v.autoComplete = AutoComplete;
    v.selected = mDoc->isSelected();
    v.resizing = mDoc->isInResizeMode();
    v.background = BackgroundColor.toInteger();
    v.invisibles = InvisiblesColor.toInteger();
    v.caret = CaretColor.toInteger();
    v.page = mDoc->getPageBackgroundColor().toInteger();
    v.links[0] = defaultHyperLinkColor.toInteger();
    v.links[1] = defaultHyperLinkColorRollover.toInteger();
    v.links[2] = defaultHyperLinkColorVisited.toInteger();
    v.links[3] = defaultHyperLinkColorDisabled.toInteger();
    v.font = DefaultFont();
    v.fontSize = DefaultFontSize();
    return v;
}

bool FormattedText::drawChanged() {
    if (!mDrawnViewValid || hasMoved || displayPicture.isNull() || !canDrawCaretApart() || PreDisplayDraw ||
        PrePageDraw || Paint || isSingleViewMode())
        return false;
    const FTDocument::DrawDamage damage = mDoc->drawDamage;
    if (damage.everything || mDoc->getNumberOfPages() != 1 ||
        mDoc->getPage(0)->getParagraphCount() != mDoc->getParagraphCount())
        return false;
    const DrawnView now = currentView();
    // Nothing selected then or now: a selection's look lies in items no composition touched.
    if (now.selected || !(now == mDrawnView)) return false;
    FTInt first = damage.first, last = damage.last;
    const auto take = [&](FTInt index) {
        if (index < 0 || index >= mDoc->getParagraphCount()) return;
        first = first < 0 ? index : std::min(first, index);
        last = std::max(last, index);
    };
    // The caret leaves its old paragraph and shows in its new one.
    take(mDrawnCaretParagraph);
    if (const auto at = mDoc->getInsertionOffset()) take(at->paragraph);
    mDoc->adjustClippingPage();
    caretRect = QRect();
    mCaretOffDisplay = false;
    mCaretBlinkPending = false;
    caretOverlay = {};
    caretOverlay.wanted = true;
    const FTInt x = xDisplayPosition + now.alignment;
    xDisplayAlignmentOffset = now.alignment;
    QRect rows;
    if (first >= 0) {
        FTGraphics g(displayPicture);
        rows = mDoc->drawNormalViewParagraphs(g, x, yDisplayPosition, first, last, damage.moved);
    }
    finishDrawing(x);
    if (!rows.isEmpty()) QWidget::update(rows.translated(1, 1));
    return true;
}

void FormattedText::finishDrawing(FTInt x) {
    if (caretOverlay.placed) {
        placeCaret(x);
    } else if (caretOverlay.wanted && !caretOverlay.drawnDirectly && mFocusState) {
        // No proxy drew the caret: it is outside the display.
        if (const auto at = mDoc->getInsertionOffset()) {
            mCaretOffDisplay = true;
            caretOverlay.paragraph = at->paragraph;
            caretOverlay.offset = at->offset;
            caretOverlay.bias = at->bias;
        }
    }
    caretOverlay.wanted = false;
    lastXDisplayPosition = xDisplayPosition;
    lastYDisplayPosition = yDisplayPosition;
    hasMoved = false;
    ++mDrawingCount;
    mDrawnView = currentView();
    mDrawnViewValid = true;
    const auto at = mDoc->getInsertionOffset();
    mDrawnCaretParagraph = at ? at->paragraph : -1;
    mDoc->drawDamage = {};
}

bool FormattedText::canDrawCaretApart() const {
    return !isPageViewMode() && getScale() >= 1.0 && displayPixelRatio() == 1.0 && !PostDisplayDraw &&
           !PostPageDraw && !ShowMarginGuides;
}

void FormattedText::placeCaret(FTInt x) {
    // The document drew at x in the display (its clipping page copied one to one).
    const QRect at = caretOverlay.rect.translated(int(x), 0);
    if (at.isEmpty() || !displayPicture.rect().contains(at)) return;
    caretRect = at;
}

bool FormattedText::caretAtDrawnPlace() const {
    const auto at = mDoc ? mDoc->getInsertionOffset() : nullptr;
    return at && at->paragraph == caretOverlay.paragraph && at->offset == caretOverlay.offset &&
           at->bias == caretOverlay.bias;
}

bool FormattedText::caretStillAsDrawn() const {
    if (!caretAtDrawnPlace()) return false;
    return mCaretOffDisplay || (!caretRect.isEmpty() && displayPicture.rect().contains(caretRect));
}

void FormattedText::blinkInPlace() {
    mCaretBlinkPending = false;
    const bool same = caretAtDrawnPlace();
    if (same && mCaretOffDisplay) return;  // nothing of the caret is shown
    if (!same || caretRect.isEmpty() || !displayPicture.rect().contains(caretRect)) {
        update(mDoc && mDoc->hasDirtyParagraphs(), true);
        return;
    }
    {
        QPainter painter(&displayPicture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(caretRect.topLeft(),
                          mDoc->getInsertionPoint()->getCaretState() ? caretOverlay.shown : caretOverlay.hidden);
    }
    QWidget::update(caretRect.translated(1, 1));
}

void FormattedText::drawBackground() {
    if (displayPicture.isNull()) return;
    // In page view the pages repaint themselves; the desk only after a move.
    if (isPageViewMode() && !hasMoved) return;
    displayPicture.fill(isPageViewMode() ? BackgroundColor.toQColor() : QColor(255, 255, 255));
}

void FormattedText::drawBorder(QPainter& g) {
    if (!DrawControlBorder) return;
    FTGraphics frame(g, width(), height());
    frame.setForeColor(BorderColor);
    frame.drawRect(0, 0, width(), height());
}

void FormattedText::drawCorner(QPainter& g) {
    if (!isBarShown(hScrollbar) || !isBarShown(vScrollbar)) return;
    const int x = hScrollbar->x() + hScrollbar->width();
    const int y = vScrollbar->y() + vScrollbar->height();
    g.fillRect(QRect(x, y, width() - x, height() - y), QColor(255, 255, 255));
}

void FormattedText::paintEvent(QPaintEvent*) {
    // Another screen density: a new picture at the new density, drawn again.
    if (!displayPicture.isNull() && displayPicture.devicePixelRatio() != displayPixelRatio()) resize();
    QPainter painter(this);
    if (!displayPicture.isNull()) painter.drawImage(QPointF(1, 1), displayPicture);
    drawCorner(painter);
    drawBorder(painter);
    if (Paint) {
        FTGraphics g(painter, width(), height());
        Paint(g);
    }
}

// ---- the update family ---------------------------------------------------------------------------------

void FormattedText::update() {
    if (inhibitUpdates) return;
    updateFlag = true;
    mDrawEverythingPending = true;
    wakeUpdateTimer();
}

void FormattedText::wakeUpdateTimer() {
    if (updateTimer) updateTimer->wake();
}

void FormattedText::update(bool compose, bool redraw) {
    if (inhibitUpdates || !initialized || !mDoc) return;
    // Taken at once: an update nested in the composition (a bar shown, the display
    // resized) draws everything.
    const bool changedOnly = std::exchange(mDrawChangedOnly, false);
    updateFlag = false;
    if (mDoc->getParagraphCount() - 1 != lastParagraphCount) {
        mDoc->markAllPagesDirty();
        lastParagraphCount = mDoc->getParagraphCount() - 1;
    }
    if (compose) {
        showVerticalScrollbarAhead();
        mDoc->compose();
        adjustScrollbarParameters();
    }
    if (redraw && changedOnly) {
        const bool everything = std::exchange(mDrawEverythingPending, false);
        // The caret brought into view first: a scroll draws the whole display at its new
        // place, and nothing is left to draw here.
        if (scrollToCaretFlag && !isPageViewMode()) {
            const FTInt drawings = mDrawingCount;
            scrollToCaret();
            scrollToCaretFlag = false;
            if (mDrawingCount != drawings) return;
        }
        if (!everything && drawChanged()) return;
    }
    if (redraw) draw();
    QWidget::update();
}

void FormattedText::showVerticalScrollbarAhead() {
    if (!vScrollbar || !VScrollbarAutoHide || !isEditViewMode() || isBarShown(vScrollbar) || !mDoc->hasDirtyParagraphs())
        return;
    // Every paragraph is at least one line; a guess that the lines of the default font
    // belie costs what waiting would have (the bar goes again after the layout).
    const double line = double(FTUtilities::getStringHeight(DefaultFont(), double(DefaultFontSize()), getScale()));
    if (double(mDoc->getParagraphCount()) * line > double(getDisplayHeight())) showVerticalScrollbar(true);
}

void FormattedText::updateDraw() {
    if (inhibitUpdates || !mDoc) return;
    if (updateFlag) {
        // The drawing the flag asks for may be of what changed alone (update(compose, redraw)).
        mDrawChangedOnly = true;
        update(mDoc->hasDirtyParagraphs(), true);
        mDrawChangedOnly = false;
    } else if (mCaretBlinkPending) blinkInPlace();
    if (scrollToCaretFlag) {
        scrollToCaret();
        scrollToCaretFlag = false;
    }
}

void FormattedText::updateFull() {
    if (inhibitUpdates) return;
    hasMoved = true;
    if (mDoc) mDoc->markAllParagraphsDirty();
    update(true, true);
}

void FormattedText::updatePages(bool compose, bool redraw) {
    if (mDoc) mDoc->markAllPagesDirty();
    update(compose, redraw);
}

void FormattedText::updatePartial(FTInt pagesBefore, FTInt pagesAfter) {
    hasMoved = true;
    if (mDoc) mDoc->markAllVisibleParagraphsDirty(pagesBefore, pagesAfter);
    update(true, true);
}

void FormattedText::Refresh(bool) { update(true, true); }

// ---- layout after a size change -----------------------------------------------------------------------------

void FormattedText::resize() {
    if (!initialized) return;
    adjustScrollbars();
    adjustDisplayPicture();
    if (!mDoc) return;
    if (isEditViewMode() || isSingleViewMode()) mDoc->addDefaultTabStops(1, mDefaultTabStop);
    if (isEditViewMode()) {
        // The page follows the display: every paragraph wraps anew when the width changed.
        const double widthInches = double(getDisplayWidth()) / GetResolution();
        if (mDoc->getPageWidth() != widthInches) {
            mDoc->setPageWidth(widthInches);
            mDoc->markAllParagraphLinesDirty();
            mDoc->checkPictureSizes();
        }
        update(true, true);
        return;
    }
    hasMoved = true;
    // Content changed behind the control's back (straight on the document) is laid out
    // before it is shown.
    if (mDoc->hasDirtyParagraphs()) return update(true, true);
    adjustScrollbarParameters();
    draw();
}

void FormattedText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    resize();
}

// ---- diagnostics ------------------------------------------------------------------------------------------------

QString FormattedText::getOptimizationData() const {
    // An average over no count is reported as 0.
    const auto seconds = [](double micro) { return Text::formatNumberC(micro / 1000000.0, 9); };
    const auto average = [&](double total, FTInt count) { return seconds(count > 0 ? total / double(count) : 0.0); };
    return QStringLiteral("Key strokes = %1 Total time = %2 Average Time = %3\n")
               .arg(keyStrokesTotal)
               .arg(seconds(keyTimeTotal), average(keyTimeTotal, keyStrokesTotal)) +
           QStringLiteral("Updates = %1 Total time = %2 Average Time = %3\n")
               .arg(updateCallsTotal)
               .arg(seconds(updateTimeTotal), average(updateTimeTotal, updateCallsTotal));
}

void FormattedText::clearKeyStrokeTiming() {
    keyStrokesTotal = 0;
    keyTimeTotal = 0;
}
