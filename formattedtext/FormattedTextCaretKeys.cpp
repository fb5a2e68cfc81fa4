// Caret and selection moves from the keyboard: arrows alone, with Shift (extend), with
// Control (words, paragraphs) and with both; the Home and End keys to the line's start and
// end, with Control to the text's (handleLineEdgeKey); the document-wide Home and End
// commands; the page keys, which scroll and never move the caret. Each handler reads the
// held modifiers itself, so every selector that reaches it means the same.

#include "formattedtext/FormattedText.h"
#include "formattedtext/FormattedTextInputSupport.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <QScrollBar>
#include <algorithm>

using namespace FTInput;

namespace {
bool same(const std::shared_ptr<FTInsertionOffset>& a, const std::shared_ptr<FTInsertionOffset>& b) {
    return a && b && a->compare(b.get()) == 0;
}
FTInt paragraphLength(FTDocument& d, FTInt index) {
    const auto p = d.getParagraph(index);
    return p ? p->getLength() : 0;
}
}  // namespace

bool FormattedText::handleArrowKeys() {
    if (keyHeld(Qt::Key_Left)) handleLeftArrowKey();
    else if (keyHeld(Qt::Key_Right)) handleRightArrowKey();
    else if (keyHeld(Qt::Key_Down)) handleDownArrowKey();
    else if (keyHeld(Qt::Key_Up)) handleUpArrowKey();
    else return false;
    return true;
}

namespace {
void plainEnding(FormattedText& c, FTDocument& d) {
    d.setAnchor();
    if (auto h = c.getUndoManager()) h->startNewInsertion(d.getInsertionPoint()->getOffset());
    c.scrollToCaret();
    c.setStyleBinding(nullptr);
}
void extendingEnding(FormattedText& c) {
    c.scrollToCaret();
    c.setStyleBinding(nullptr);
}
}  // namespace

namespace {
// Left (-1) and Right (+1) without Shift: a selection collapses to its near end.
void horizontalMove(FormattedText& c, FTDocument& d, int direction) {
    const bool forward = direction > 0;
    if (d.isSelected()) {
        std::shared_ptr<FTInsertionOffset> s, e;
        d.getSelectionRange(s, e);
        c.deselectAll();
        d.setInsertionPoint(forward ? e : s, forward);
    } else if (c.isOptionKeyPressed()) {
        c.setInsertionPoint(d.findWordBoundaryAtInsertion(forward, false), false);
    } else {
        d.moveInsertionPoint(direction, true);
    }
    plainEnding(c, d);
}
}  // namespace

namespace {
// Up (-1) and Down (+1) without Shift.
void verticalMove(FormattedText& c, FTDocument& d, int direction) {
    if (d.isSelected()) {
        std::shared_ptr<FTInsertionOffset> s, e;
        d.getSelectionRange(s, e);
        c.deselectAll();
        const auto target = direction > 0 ? e : s->minus(1);
        if (target) d.setInsertionPoint(target, true);
    }
    if (c.isOptionKeyPressed()) {
        auto p = d.getInsertionOffset();
        if (direction > 0) {
            if (p->offset == paragraphLength(d, p->paragraph))
                p->paragraph = std::min(p->paragraph + 1, d.getParagraphCount() - 1);
            p->offset = paragraphLength(d, p->paragraph);
            p->bias = false;
            c.setInsertionPoint(p, true);
        } else {
            if (p->offset == 0) p->paragraph = std::max<FTInt>(p->paragraph - 1, 0);
            p->offset = 0;
            c.setInsertionPoint(p, false);
        }
    } else {
        const FTInt x = FTInt(d.getInsertionPoint()->getCaretOffset(false));
        d.moveInsertionPointByLine(direction, x, c.getDisplayScale());
    }
    plainEnding(c, d);
}
}  // namespace

void FormattedText::handleLeftArrowKey() { handleArrowKey(-1, false); }
void FormattedText::handleRightArrowKey() { handleArrowKey(1, false); }
void FormattedText::handleUpArrowKey() { handleArrowKey(-1, true); }
void FormattedText::handleDownArrowKey() { handleArrowKey(1, true); }

// The four arrows share one frame: with Shift the selection grows (by a word or a paragraph
// with the option key), without it the caret moves.
void FormattedText::handleArrowKey(int direction, bool vertical) {
    FTDocument& d = requireDocument();
    if (shiftHeld()) {
        if (isOptionKeyPressed()) {
            if (vertical) {
                if (direction > 0) handleShiftOptionDownArrowKey();
                else handleShiftOptionUpArrowKey();
            } else {
                if (direction > 0) handleShiftOptionRightArrowKey();
                else handleShiftOptionLeftArrowKey();
            }
        } else if (vertical) {
            d.addToSelectionByLine(direction);
        } else {
            d.addToSelection(direction);
        }
        return extendingEnding(*this);
    }
    if (vertical) verticalMove(*this, d, direction);
    else horizontalMove(*this, d, direction);
}

namespace {
// The shared end of the four word and paragraph extensions: the caret to n, the
// selection from the fixed end to n, the anchor set.
void extendTo(FTDocument& d, const std::shared_ptr<FTInsertionOffset>& c, const std::shared_ptr<FTInsertionOffset>& n,
              bool selected, const std::shared_ptr<FTInsertionOffset>& s, const std::shared_ptr<FTInsertionOffset>& e) {
    if (!n) return;
    d.setInsertionPoint(n, false);
    if (selected) {
        if (same(c, s)) d.selectSegment(n, e);
        else d.selectSegment(s, n);
    } else {
        d.selectSegment(c, n);
    }
    d.setAnchor();
}
}  // namespace

namespace {
// Shift with the option key and Left or Right: the selection grows by a word; a boundary
// found beyond the selection's other end gives way to the next one from the caret.
void extendByWord(FTDocument& d, bool forward) {
    const auto c = d.getInsertionOffset();
    std::shared_ptr<FTInsertionOffset> s, e, n;
    const bool selected = d.isSelected();
    if (selected) {
        d.getSelectionRange(s, e);
        n = d.findWordBoundaryAtInsertion(forward, same(c, forward ? s : e));
        if (n && (forward ? n->compare(e.get()) > 0 : n->compare(s.get()) < 0))
            n = d.findWordBoundaryAtInsertion(forward, false);
    } else {
        n = d.findWordBoundaryAtInsertion(forward, false);
    }
    extendTo(d, c, n, selected, s, e);
}
}  // namespace

void FormattedText::handleShiftOptionLeftArrowKey() { extendByWord(requireDocument(), false); }

void FormattedText::handleShiftOptionRightArrowKey() { extendByWord(requireDocument(), true); }

void FormattedText::handleShiftOptionDownArrowKey() {
    FTDocument& d = requireDocument();
    const auto c = d.getInsertionOffset();
    std::shared_ptr<FTInsertionOffset> s, e;
    const bool selected = d.isSelected();
    if (selected) d.getSelectionRange(s, e);
    auto n = c->clone();
    if (n->offset == paragraphLength(d, n->paragraph))
        n->paragraph = std::min(n->paragraph + 1, d.getParagraphCount() - 1);
    n->offset = paragraphLength(d, n->paragraph);
    extendTo(d, c, n, selected, s, e);
}

void FormattedText::handleShiftOptionUpArrowKey() {
    FTDocument& d = requireDocument();
    const auto c = d.getInsertionOffset();
    std::shared_ptr<FTInsertionOffset> s, e;
    const bool selected = d.isSelected();
    if (selected) d.getSelectionRange(s, e);
    auto n = c->clone();
    if (n->offset == 0) n->paragraph = std::max<FTInt>(n->paragraph - 1, 0);
    n->offset = 0;
    extendTo(d, c, n, selected, s, e);
}

void FormattedText::handleHomeKey() {
    FTDocument& d = requireDocument();
    if (controlHeld()) return;
    if (shiftHeld()) {
        d.selectSegment(std::make_shared<FTInsertionOffset>(mDoc, 0, 0, false), d.getInsertionOffset());
        update(true, true);
        return;
    }
    d.moveInsertionPointToBeginning(true);
    d.moveToPage(0);
}

void FormattedText::handleEndKey() {
    FTDocument& d = requireDocument();
    if (controlHeld()) return;
    if (shiftHeld()) {
        const FTInt last = d.getParagraphCount() - 1;
        d.selectSegment(d.getInsertionOffset(),
                        std::make_shared<FTInsertionOffset>(mDoc, last, paragraphLength(d, last), false));
        update(true, true);
        return;
    }
    d.moveToPage(d.getNumberOfPages());
}

void FormattedText::handleLineEdgeKey(bool end) {
    FTDocument& d = requireDocument();
    const bool extend = shiftHeld();
    // The end of the selection that stays where it is while Shift extends it.
    std::shared_ptr<FTInsertionOffset> fixed = d.getInsertionOffset();
    if (d.isSelected()) {
        std::shared_ptr<FTInsertionOffset> s, e;
        d.getSelectionRange(s, e);
        fixed = same(fixed, s) ? e : s;
        if (!extend) {
            deselectAll();
            fixed = d.getInsertionOffset();
        }
    }
    if (controlHeld()) {
        if (end) d.moveInsertionPointToEnd(true);
        else d.moveInsertionPointToBeginning(true);
    } else {
        if (d.hasDirtyParagraphs()) d.compose();  // the caret's line is looked up
        if (end) d.moveInsertionPointToLineEnd(true);
        else d.moveInsertionPointToLineStart(true);
    }
    if (!extend) return plainEnding(*this, d);
    const auto target = d.getInsertionOffset();
    d.deselectAll();
    if (!same(fixed, target)) d.selectSegment(fixed, target);
    d.setAnchor();
    extendingEnding(*this);
}

bool FormattedText::handlePageKeys(bool prior) {
    int key = 0;
    for (int k : {Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown})
        if (keyHeld(k)) {
            key = k;
            break;
        }
    if (!key) return false;
    setInhibitUpdates(prior);
    QScrollBar* bar = getVScrollbar();
    const FTInt page = displayPicture.height();
    if (key == Qt::Key_Home) handleHomeKey();
    else if (key == Qt::Key_End) handleEndKey();
    else if (bar && key == Qt::Key_PageUp) bar->setValue(std::max<FTInt>(bar->value() - page, 0));
    else if (bar) bar->setValue(std::min<FTInt>(bar->value() + page, bar->maximum()));
    return true;
}

void FormattedText::handlePageUp(bool inhibit) {
    setInhibitUpdates(inhibit);
    const QScrollBar* bar = getVScrollbar();
    const FTInt v = bar ? bar->value() - displayPicture.height() : 0;
    scrollToCaretFlag = false;
    vScrollTo(std::max<FTInt>(v, 0));
}

void FormattedText::handlePageDown(bool inhibit) {
    setInhibitUpdates(inhibit);
    const QScrollBar* bar = getVScrollbar();
    if (!bar) return;
    scrollToCaretFlag = false;
    vScrollTo(std::min<FTInt>(bar->value() + displayPicture.height(), bar->maximum()));
}
