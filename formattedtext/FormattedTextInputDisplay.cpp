// The few display operations the input paths need, kept minimal until the display layer
// provides them with its timers and scroll bars.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <QScrollBar>

void FormattedText::setVisibleCursorState(bool visible) { cursorVisible = visible; }

void FormattedText::vScrollTo(FTInt value) {
    if (QScrollBar* bar = getVScrollbar()) bar->setValue(int(value));
}

void FormattedText::scrollToCaret() { scrollToCaretFlag = true; }

void FormattedText::flushInput() {
    if (updateFlag) update(true, true);
    scrollToCaretFlag = false;
}
