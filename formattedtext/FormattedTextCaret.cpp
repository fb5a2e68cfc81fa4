// Caret blink, the mouse pointer while typing, and the focus's part in the redraw cycle.
//
// The caret blinks (FTInsertionPointTimer, 333 ms) only while the control has the focus,
// is not read-only, shows no selection, no picture is being resized and no mouse drag is
// in progress; otherwise blink requests are ignored while the timer keeps running. When
// the last drawing kept the caret apart and nothing else waits, a blink puts the caret's
// rectangle in at once (FormattedTextDisplay.cpp): the idle field wakes for nothing else.
// Otherwise it asks for a deferred redraw, which the update timer (55 ms) carries out. The pointer hides over the control while the user types (Qt::BlankCursor) and comes
// back when the mouse moves or the focus changes; it is never hidden outside the control.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTAutoCompleteWindow.h"
#include "formattedtext/FTCustom.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTViewTimers.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>

void FormattedText::blinkCaret(bool show) {
    if (ReadOnly || !mFocusState) return;
    if (!mDoc || mDoc->isSelected() || inMouseDrag) return;
    if (mDoc->isInResizeMode()) return;
    mDoc->blinkCaret(show);
    // The last drawing keeps the caret apart: the tick repaints its rectangle alone.
    if ((!caretRect.isEmpty() || mCaretOffDisplay) && !updateFlag && !inhibitUpdates) {
        if (caretStillAsDrawn()) {
            blinkInPlace();
            return;
        }
        mCaretBlinkPending = true;
        wakeUpdateTimer();
        return;
    }
    update();
}

void FormattedText::setVisibleCursorState(bool visible) {
    const QPoint at = mapFromGlobal(QCursor::pos());
    if (at.x() < 0 || at.x() > width() || at.y() < 0 || at.y() > height()) visible = true;
    if (visible) {
        if (cursor().shape() == Qt::BlankCursor) setCursor(mCursorBeforeTyping);
    } else if (cursorVisible && !ReadOnly && cursor().shape() != Qt::BlankCursor) {
        mCursorBeforeTyping = cursor();
        setCursor(Qt::BlankCursor);
    }
    cursorVisible = visible;
}

// ---- focus --------------------------------------------------------------------------------------

void FormattedText::callGotFocus() {
    setVisibleCursorState(true);
    if (insertionPointTimer) insertionPointTimer->start();
    if (updateTimer) updateTimer->start();
    mFocusState = true;
    if (mDoc)
        if (auto* custom = dynamic_cast<FTCustom*>(mDoc->getResizePicture().get())) custom->callGotFocus();
    blinkCaret(true);
    if (GotFocus) GotFocus();
    update(false, true);
}

void FormattedText::callLostFocus() {
    // The caret timer's stop hides the caret while the control still counts as focused.
    if (insertionPointTimer) insertionPointTimer->stop();
    if (updateTimer) updateTimer->stop();
    blinkCaret(false);
    if (mDoc)
        if (auto* custom = dynamic_cast<FTCustom*>(mDoc->getResizePicture().get())) custom->callLostFocus();
    mFocusState = false;
    if (LostFocus) LostFocus();
    update(false, true);
    setVisibleCursorState(true);
    setMouseCursor(std::nullopt);
}

void FormattedText::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    callGotFocus();
}

void FormattedText::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // The focus went to the auto-complete pop-up: the control keeps its focus state. Gone
    // anywhere else, the pop-up closes with it.
    if (FTAutoCompleteWindow* popup = autoCompleteWindow(); AutoComplete && isAutoCompleteOpen() && popup) {
        const QWidget* now = QApplication::focusWidget();
        if (now && (now == popup || popup->isAncestorOf(now))) return;
        hideAutoComplete();
    }
    callLostFocus();
}
