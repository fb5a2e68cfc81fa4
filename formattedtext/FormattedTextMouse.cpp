// Mouse input: presses place the caret and start click series (timed by Clock, so tests
// move time by hand), double clicks select a word, triple clicks a paragraph, drags extend
// the selection by the unit the series anchored, a click on a link raises HyperlinkClick,
// the wheel scrolls. inMouseDownEvent and inMouseDrag are given back on every exit, also
// when an owner's handler throws.

#include "formattedtext/FormattedText.h"
#include "formattedtext/FormattedTextInputSupport.h"

#include "formattedtext/FTCustom.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

using namespace FTInput;

namespace {
// Ticks are sixtieths of a second.
qint64 ticksNow() { return Clock::instance().milliseconds() * 60 / 1000; }
// Two missing positions count as equal, one missing does not. The bias is not compared here;
// mouseDragSelection checks it separately where it matters.
bool samePosition(const std::shared_ptr<FTInsertionOffset>& a, const std::shared_ptr<FTInsertionOffset>& b) {
    if (!a || !b) return !a && !b;
    return a->compare(b.get()) == 0;
}
}  // namespace

// The interval in milliseconds becomes ticks (6/100 is 60/1000) and is then doubled: 500 ms gives
// 30 ticks, so the whole series has 60 ticks, one second.
FTInt FormattedText::getTripleClickTime() const { return 2 * (Clock::instance().doubleClickInterval() * 6 / 100); }

// Sets up the state that the drag and release steps read. An owner whose MouseDown returns true
// takes the press over: inMouseDownEvent is then not set here, so callMouseDrag does not treat
// later moves as a drag of this press.
bool FormattedText::callMouseDown(FTInt x, FTInt y) {
    mTargetCustomObject.reset();
    if (MouseDown && MouseDown(x, y)) return false;
    FTDocument& d = requireDocument();
    inMouseDownEvent = true;
    // With a selection the earlier stamp stays, so the two-second test in handleMouseDown runs
    // from the last press made without a selection.
    if (!d.isSelected()) mAbsoluteMouseDownTime = ticksNow();
    setFocus(Qt::MouseFocusReason);
    inMouseDrag = false;
    mInDragAndDrop = false;
    draggedPictureEnd.reset();
    // The picture that was in resize mode before this press. callMouseUp compares it with
    // targetResizePicture to tell a press on that same picture from a click elsewhere.
    mCurrentResizePicture = d.getResizePicture();
    targetResizePicture.reset();
    mImageResizeWidthOld = mImageResizeHeightOld = mImageResizeWidthNew = mImageResizeHeightNew = -1;
    mImageResizeOffset.reset();
    mAnchorLeft.reset();
    mAnchorRight.reset();
    // The unit anchors must be cleared before handleClicks, which sets them again for a double or
    // triple click. Type 0 extends by position, 2 by word, 3 by paragraph.
    mAnchorType = 0;
    if (handlePictureResize(x, y)) handleMouseDown(x, y);
    // The order matters: the count compares the anchor that handleMouseDown has just set, and
    // handleClicks acts on the new count.
    handleClickCount();
    handleClicks(x, y);
    // The picture under the press: it goes into resize mode (its handles shown).
    std::shared_ptr<FTParagraph> paragraph;
    std::shared_ptr<FTPicture> picture;
    if (d.isInResizeMode()) {
        // In resize mode a press outside the pictures ends that mode; a press on another picture
        // moves the mode to it below.
        if (!d.isPointInPicture(x, y, yDisplayPosition, getDisplayHeight(), paragraph, picture))
            d.deselectResizePictures();
    } else if (!d.isSelected()) {
        d.isPointInPicture(x, y, yDisplayPosition, getDisplayHeight(), paragraph, picture);
    }
    if (picture) {
        // Read-only text never puts a picture into resize mode here, but a custom object under the
        // press still gets its mouse calls.
        if (!ReadOnly) {
            targetResizePicture = picture;
            if (picture != d.getResizePicture()) {
                d.deselectResizePictures();
                d.setResizePicture(picture, paragraph, x, y);
            }
        }
        mTargetCustomObject = std::dynamic_pointer_cast<FTCustom>(picture);
    }
    if (mTargetCustomObject) mTargetCustomObject->callMouseDown(x, y);
    mMouseDownX = mMouseDragX = x;
    mMouseDownY = mMouseDragY = y;
    requireUndo().startNewInsertion(d.getInsertionPoint()->getOffset());
    return true;
}

// Places the caret and the anchor for a plain press, and decides whether an existing selection is
// kept so that it can be dragged. If no insertion point is found, the previous anchor stays in
// force.
void FormattedText::handleMouseDown(FTInt x, FTInt y) {
    FTDocument& d = requireDocument();
    // The caret before the press. mouseShiftDragSelection needs it to know which end of the
    // selection was the moving one.
    mCurrentInsertionOffset = d.getInsertionOffset();
    if (shiftHeld()) {
        mouseShiftDragSelection(x, y);
        return;
    }
    mPressInSelection = false;
    std::shared_ptr<FTInsertionOffset> selStart, selEnd;
    // The range is read before findInsertionPoint moves the caret, so that it can be selected
    // again below.
    if (d.isSelected()) d.getSelectionRange(selStart, selEnd);
    bool bias = false;
    if (!d.findInsertionPoint(x, y, bias)) return;
    mAnchorOffset = d.getInsertionOffset();
    mLastEndPosition.reset();
    if (!d.isSelected()) {
        d.blinkCaret(true);
        return;
    }
    // 120 ticks are two seconds. After that, or outside the selection, the press drops the
    // selection at once.
    if (d.isPositionSelected(*mAnchorOffset) && ticksNow() - mAbsoluteMouseDownTime <= 120) {
        // The caret moved, the selection stays as it was for a drag of it.
        mPressInSelection = true;
        d.selectSegment(selStart, selEnd);
    } else {
        d.deselectAll();
        update(true, true);
    }
}

// Counts presses at one position. The start time is set by the first press only, so the whole
// series must fit into getTripleClickTime: with a limit of 60 ticks, presses at ticks 100, 120 and
// 145 count 1, 2 and 3. A fourth in time counts 4 and selects nothing new; the next one starts
// again at 1.
void FormattedText::handleClickCount() {
    const qint64 now = ticksNow();
    // A Shift press extends the selection and starts a series of its own: its anchor is the
    // selection's far end, often where the click before it was, yet the caret went elsewhere.
    if (!shiftHeld() && now - mMouseDownStartTime <= getTripleClickTime() && mClickCount >= 1 && mClickCount <= 3 &&
        samePosition(mAnchorOffset, mLastClickOffset)) {
        ++mClickCount;
        return;
    }
    mLastClickOffset = mAnchorOffset ? mAnchorOffset->clone() : nullptr;
    mMouseDownStartTime = now;
    mClickCount = 1;
}

// A count of 1 does nothing yet, since a single click is handled at the release, in callMouseUp.
void FormattedText::handleClicks(FTInt x, FTInt y) {
    if (mClickCount == 2) handleDoubleClick(x, y);
    else if (mClickCount == 3) handleTripleClick(x, y);
}

// Selects the word around the caret and anchors a drag by words. Characters are numbered from 1
// and caret offsets from 0, so offset o lies between characters o and o + 1. In "one two three"
// with the caret at 5 and blanks as dividers, s goes from 5 to 4 and back to 5, e from 6 to 8 and
// back to 7, and offsets 4 to 7 are selected. Returns false, with the selection untouched, when
// there is no word.
bool FormattedText::selectWordFromInsertionPoint() {
    FTDocument& d = requireDocument();
    const auto p = d.getInsertionPoint()->getCurrentParagraph();
    if (!p) return false;
    // UTF-32 gives one entry for each code point, so a character outside the basic plane is not
    // split into surrogates.
    const std::u32string text = p->getText(true).toStdU32String();
    const FTInt length = p->getLength();
    const FTInt o = d.getInsertionOffset()->offset;
    const auto divider = [&](FTInt i) { return FTUtilities::isWordDividerAt(text, i); };
    FTInt s = o, e = o + 1;
    while (s >= 1) {
        if (divider(s)) {
            ++s;
            break;
        }
        --s;
    }
    while (e <= length + 1) {
        if (divider(e)) {
            --e;
            break;
        }
        ++e;
    }
    // Without a divider the walks run past the text, s to 0 and e to length + 2; both are brought
    // back to the first character and the place after the last.
    s = std::max<FTInt>(s, 1);
    e = std::min<FTInt>(e, length + 1);
    // A caret between two dividers ends with s = o + 1 and e = o: there is no word to select.
    if (e < s) return false;
    bool blank = true;
    // The upper bound is also held to the text's size, because e may be length + 1. A range of
    // nothing but white space is not selected.
    for (FTInt i = s; i <= std::min<FTInt>(e, FTInt(text.size())); ++i)
        if (!QChar::isSpace(text[size_t(i - 1)])) blank = false;
    if (blank) return false;
    d.deselectAll();
    const FTInt index = p->getAbsoluteIndex();
    d.selectSegment(index, s - 1, index, e);
    // Both ends of the word are kept, because a drag to the left must start from its right end and
    // a drag to the right from its left end.
    mAnchorLeft = std::make_shared<FTInsertionOffset>(mDoc, index, s - 1, false);
    mAnchorRight = std::make_shared<FTInsertionOffset>(mDoc, index, e, false);
    mAnchorType = 2;
    update(true, true);
    return true;
}

void FormattedText::handleDoubleClick(FTInt x, FTInt y) {
    // A double click inside the picture being resized changes nothing.
    if (const auto picture = requireDocument().getResizePicture()) {
        std::shared_ptr<FTPage> page;
        FTInt px = 0, py = 0;
        if (findPictureCoordinates(picture, page, px, py) && page) {
            FTInt pageNumber = 0, cx = 0, cy = 0;
            convertDisplayToPageCoordinates(x, y, pageNumber, cx, cy);
            // The point is made relative to the picture's own corner before the test. Returning
            // here also keeps the owner's DoubleClick from being raised.
            if (page->getAbsolutePage() == pageNumber && picture->isPointWithin(cx - px, cy - py)) return;
        }
    }
    // The result is not needed: DoubleClick is raised even when there was no word to select.
    selectWordFromInsertionPoint();
    if (DoubleClick) DoubleClick(x, y);
}

// Selects the caret's paragraph and anchors a drag by paragraphs. The end is length + 1, one past
// the last text offset; an empty or missing paragraph keeps both ends at 0.
void FormattedText::handleTripleClick(FTInt x, FTInt y) {
    FTDocument& d = requireDocument();
    auto r = d.getInsertionPoint()->getOffset();
    r->offset = 0;
    auto q = r->clone();
    const auto p = d.getParagraph(r->paragraph);
    const FTInt length = p ? p->getLength() : 0;
    if (length > 0) q->offset = length + 1;
    if (q->compare(r.get()) >= 0) {
        d.deselectAll();
        d.deselectResizePictures();
        d.selectSegment(r, q);
        mAnchorLeft = r;
        mAnchorRight = q;
        mAnchorType = 3;
        update(true, true);
    }
    if (TripleClick) TripleClick(x, y);
}

// The release half of a single click. A drag, or a Shift press that set inMouseDrag, skips the
// steps that place the caret, so the selection it made survives.
bool FormattedText::handleSingleClick(FTInt x, FTInt y) {
    FTDocument& d = requireDocument();
    if (!inMouseDrag) {
        std::shared_ptr<FTParagraph> paragraph;
        std::shared_ptr<FTPicture> picture;
        if (d.isPointInPicture(x, y, yDisplayPosition, getDisplayHeight(), paragraph, picture) &&
            picture != d.getResizePicture()) {
            d.deselectResizePictures();
            d.setResizePicture(picture, paragraph, x, y);
            requireUndo().startNewInsertion(d.getInsertionPoint()->getOffset());
        }
    }
    d.getInsertionPoint()->setCaretState(false);
    update(false, true);
    if (SingleClick) SingleClick(x, y);
    // A picture in resize mode and a text selection do not stay together: the selection goes and
    // the caret is left alone.
    if (d.isInResizeMode()) {
        deselectAll();
        return true;
    }
    if (!inMouseDrag) {
        bool bias = false;
        if (d.findInsertionPoint(x, y, bias)) {
            setStyleBinding(nullptr);
            requireUndo().startNewInsertion(d.getInsertionPoint()->getOffset());
            // The press kept this selection in case it was to be dragged. It was not, so the click
            // drops it now, and returns before a link could open.
            if (d.isPositionSelected(*d.getInsertionOffset())) {
                deselectAll();
                d.setAnchor();
                return true;
            }
            d.setAnchor();
            // A link opens after a click, never after a drag.
            if (!d.isSelected()) {
                const auto at = d.findXYOffset(x, y);
                const auto item = at ? d.getObjectAtOffset(*at) : nullptr;
                if (const auto* run = dynamic_cast<const FTStyleRun*>(item.get()); run && !run->extras().HyperLink.isEmpty())
                    callHyperlinkClick(run->extras().HyperLink);
            }
        }
    }
    if (!d.isSelected() && d.getInsertionOffset()->offset != mLastInsertion) {
        callSelectionChangedEvent();
        mLastInsertion = d.getInsertionOffset()->offset;
    }
    return false;
}

// Ends a press: single click first, then the picture's resize and its undo step, then the custom
// object and the owner.
void FormattedText::callMouseUp(FTInt x, FTInt y) {
    struct Reset {
        FormattedText& c;
        // Runs on the early return and on exceptions too. The owner's handlers may have run by
        // then, so mDoc is tested here rather than taken for granted.
        ~Reset() {
            if (c.mDoc) c.mDoc->setAnchor();
            c.inMouseDownEvent = false;
            c.mCurrentResizePicture.reset();
            c.targetResizePicture.reset();
            c.inMouseDrag = false;
            c.mInDragAndDrop = false;
        }
    } reset{*this};
    // A drag and drop has already used this press, so no click is handled and MouseUp is not
    // raised; only the reset above takes place.
    if (mInDragAndDrop) return;
    FTDocument& d = requireDocument();
    // The second and third releases must not get here: handleSingleClick would drop the word or
    // paragraph just selected. A press on the picture already in resize mode is no single click
    // either.
    if (mClickCount == 1 && !(targetResizePicture && targetResizePicture == mCurrentResizePicture))
        handleSingleClick(x, y);
    if (const auto picture = d.getResizePicture(); picture && targetResizePicture) {
        picture->setDrawHandles(true);
        setHandleCursor(0);
        picture->callResized();
        if (const auto p = d.getResizeParagraph()) p->makeDirty();
        callTextChangedEvent();
        update(true, true);
    }
    // Each accepted press clears this offset, so it is set only if a size change was begun since.
    // The old size then goes to the undo manager together with the present one.
    if (mImageResizeOffset) {
        if (const auto picture = d.getResizePicture())
            requireUndo().saveImageChange(mImageResizeOffset, mImageResizeWidthOld, mImageResizeHeightOld,
                                          FTUtilities::toInt(picture->getWidth(1.0, 0.0)),
                                          FTUtilities::toInt(picture->getHeight(1.0)));
    }
    setMousePointer(x, y);
    if (mTargetCustomObject) mTargetCustomObject->callMouseUp(x, y);
    if (MouseUp) MouseUp(x, y);
}

// Routes a move with the button held: to the picture in resize mode, to a drag of the selected
// content, or to extending the selection.
void FormattedText::callMouseDrag(FTInt x, FTInt y) {
    if (!mDoc || !inMouseDownEvent) return;
    // The press stores its own point as the last drag point, so a move event that stays on it does
    // not turn a click into a drag.
    if (x == mMouseDragX && y == mMouseDragY) return;
    // The view follows a pointer outside it.
    scrollToMouse(x, y);
    mMouseDragX = x;
    mMouseDragY = y;
    setMousePointer(x, y);
    if (mDoc->isInResizeMode()) {
        if (MouseDrag) MouseDrag(x, y);
        // A held handle resizes. Otherwise the picture is offered the move first, and is itself
        // dragged only if it declines and more than 14 ticks, about a quarter of a second, have
        // passed.
        if (mDoc->getResizeHandle() > 0) {
            resizePictureStep(x, y);
        } else if (const auto picture = mDoc->getResizePicture();
                   !picture->callMouseDrag(x, y) && !inMouseDrag && mClickCount == 1 &&
                   ticksNow() - mAbsoluteMouseDownTime > 14) {
            handlePictureDrag(x, y);
        }
        return;
    }
    // Only a single press inside the selection drags it out: the third press of a triple
    // click lands in the word the double click selected, and its drag extends by paragraphs.
    if (mPressInSelection && mClickCount == 1 && DragAndDrop && mDoc->isSelected()) {
        // Horizontal and vertical travel are added: with a start distance of 10, a move of 6
        // across and 3 down still waits, and the selection stays as it is.
        if (std::abs(x - mMouseDownX) + std::abs(y - mMouseDownY) < QApplication::startDragDistance()) return;
        // Cleared before the drag starts, so that one press starts at most one content drag.
        mPressInSelection = false;
        if (useTestDragItems) testDragItem = handleContentDrag(x, y, true);
        else handleContentDrag(x, y, false);
        return;
    }
    // From here the release no longer places the caret or opens a link.
    inMouseDrag = true;
    mouseDragSelection(x, y);
    if (MouseDrag) MouseDrag(x, y);
}

// Widens a position to the edge of its word or paragraph in the direction of the drag. Type 0
// gives the position itself; a position without a paragraph gives null.
std::shared_ptr<FTInsertionOffset> FormattedText::findAnchorPosition(FTInt type,
                                                                     const std::shared_ptr<FTInsertionOffset>& position,
                                                                     bool forward) const {
    const auto p = position ? mDoc->getParagraph(position->paragraph) : nullptr;
    if (!p) return nullptr;
    if (type == 2) {
        FTInt k = FTUtilities::findEndOfWord(p->getText(false), position->offset, forward);
        // Going backward the result is one more than the caret offset wanted, and it must not fall
        // below 0.
        if (!forward) k = std::max<FTInt>(k - 1, 0);
        return mDoc->newInsertionOffset(position->paragraph, k);
    }
    if (type == 3) return mDoc->newInsertionOffset(position->paragraph, forward ? p->getLength() : 0);
    return mDoc->newInsertionOffset(*position);
}

// Selects from the anchor to the pointer. Each step starts again from the fixed anchor, so the
// selection can shrink and change sides as the pointer comes back.
void FormattedText::mouseDragSelection(FTInt x, FTInt y) {
    FTDocument& d = requireDocument();
    const auto at = d.findInsertionOffset(x, y);
    if (!at || !mAnchorOffset) return;
    std::shared_ptr<FTInsertionOffset> start = mAnchorOffset, end = at;
    // This holds for anchors by position only; after a double or triple click, coming back must
    // leave the word or paragraph selected.
    if (mAnchorType == 0 && samePosition(at, mAnchorOffset) && at->bias == mAnchorOffset->bias) {
        // Back onto the press: nothing is selected, the caret stands there.
        d.deselectAll();
        d.setInsertionPoint(at, true);
        mLastEndPosition = at;
        update(true, true);
        return;
    }
    if (mAnchorType != 0 && mAnchorLeft && mAnchorRight) {
        const bool forward = at->compare(mAnchorLeft.get()) >= 0;
        // The far side of the anchored unit is the start, so the unit always stays selected: with
        // a word at offsets 4 to 7, a pointer left of 4 selects from 7 backward.
        start = forward ? mAnchorLeft : mAnchorRight;
        end = findAnchorPosition(mAnchorType, at, forward);
        if (!end) return;
        // Within the anchored unit the end may fall short of its right edge. A paragraph of length
        // 10 is anchored to 11, while findAnchorPosition gives 10; without this line the first
        // drag step would lose the end.
        if (forward && end->compare(mAnchorRight.get()) < 0) end = mAnchorRight;
    }
    d.setInsertionPoint(end, true);
    d.selectSegment(start, end);
    mLastEndPosition = end;
    update(true, true);
}

// Extends the selection to the clicked point and keeps the end where the caret was not. With 3 to
// 8 selected and the caret at 3, a click at 12 keeps 8 and selects 8 to 12. Without a selection
// the caret before the press is the fixed end.
void FormattedText::mouseShiftDragSelection(FTInt x, FTInt y) {
    FTDocument& d = requireDocument();
    const auto at = d.findInsertionOffset(x, y);
    if (!at) return;
    std::shared_ptr<FTInsertionOffset> fixed;
    if (d.isSelected()) {
        std::shared_ptr<FTInsertionOffset> s, e;
        d.getSelectionRange(s, e);
        fixed = samePosition(mCurrentInsertionOffset, s) ? e : s;
    } else {
        fixed = mCurrentInsertionOffset ? mCurrentInsertionOffset : d.getInsertionOffset();
    }
    // A drag that follows measures from the fixed end, not from the clicked point.
    mAnchorOffset = fixed->clone();
    d.setInsertionPoint(at, true);
    d.selectSegment(fixed, at);
    // As after a drag step: the release keeps the selection (a single click's release would
    // place the caret inside it and drop it), and a drag from here moves the clicked end.
    inMouseDrag = true;
    update(true, true);
}

void FormattedText::callMouseMove(FTInt x, FTInt y) {
    setVisibleCursorState(true);
    if (MouseMove) MouseMove(x, y);
    setMousePointer(x, y);
}

void FormattedText::callMouseEnter() {
    if (MouseEnter) MouseEnter();
}

void FormattedText::callMouseExit() {
    setVisibleCursorState(true);
    setMouseCursor(std::nullopt);
    if (MouseExit) MouseExit();
}

void FormattedText::callHyperlinkClick(const QString& link) {
    if (HyperlinkClick) HyperlinkClick(link);
}

// Offers the wheel to the picture in resize mode, then to the owner, and scrolls only if neither
// takes it. Without scroll bars it returns false, and wheelEvent leaves the event to the parent
// widget.
bool FormattedText::callMouseWheel(FTInt x, FTInt y, FTInt deltaX, FTInt deltaY) {
    if (const auto picture = mDoc ? mDoc->getResizePicture() : nullptr)
        if (picture->callMouseWheel(x, y, deltaX, deltaY)) return true;
    if (MouseWheel && MouseWheel(x, y, deltaX, deltaY)) return true;
    if (!hScrollbar && !vScrollbar) return false;
    mouseWheelScroll(hScrollbar, vScrollbar, deltaX, deltaY, 4);
    return true;
}

// ---- Qt events ------------------------------------------------------------------------------
// The display picture is painted at (1, 1), inside the control's border.

namespace {
// Turns a widget position into display coordinates: the border pixel comes off before scaling, so
// at double density (11, 21) becomes (20, 40).
QPoint displayPoint(const FormattedText& c, const QPointF& at) {
    const int scaleBy = c.isDoubleDensity() ? 2 : 1;
    return (at.toPoint() - QPoint(1, 1)) * scaleBy;
}
}  // namespace

void FormattedText::mousePressEvent(QMouseEvent* e) {
    // A click in the text closes the completion pop-up.
    hideAutoComplete();
    if (e->button() == Qt::RightButton && mDoc) {
        // A contextual click only takes the focus; the menu follows (contextMenuEvent).
        setFocus(Qt::MouseFocusReason);
        return;
    }
    if (e->button() != Qt::LeftButton || !mDoc) return QWidget::mousePressEvent(e);
    const QPoint at = displayPoint(*this, e->position());
    try {
        callMouseDown(at.x(), at.y());
    } catch (...) {
        // No press is under way after a failure; left set, the flag would make later moves with
        // the button held count as a drag.
        inMouseDownEvent = false;
        throw;
    }
    flushInput();
}

void FormattedText::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = displayPoint(*this, e->position());
    const FTInt x = at.x(), y = at.y();
    // The button alone is not enough: when the owner took the press over, moves with the button
    // down are reported as plain moves.
    if ((e->buttons() & Qt::LeftButton) && inMouseDownEvent) {
        try {
            callMouseDrag(x, y);
        } catch (...) {
            // Only the drag mark is taken back. The button is still down, and callMouseUp clears
            // inMouseDownEvent at the release.
            inMouseDrag = false;
            throw;
        }
    } else if (mDoc) {
        callMouseMove(x, y);
    }
}

void FormattedText::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !mDoc) return QWidget::mouseReleaseEvent(e);
    const QPoint at = displayPoint(*this, e->position());
    callMouseUp(at.x(), at.y());
    flushInput();
}

void FormattedText::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt reports the second press of a series as a double click; the series counts presses.
    mousePressEvent(e);
}

void FormattedText::wheelEvent(QWheelEvent* e) {
    // A notch is the platform's lines per notch; down (a negative angle) moves the view down.
    const int lines = QApplication::wheelScrollLines();
    const QPoint at = displayPoint(*this, e->position());
    // Qt reports 120 for a standard notch. Multiplying before dividing keeps part notches: at 3
    // lines, an angle of -80 gives 240 / 120 = 2 lines, where dividing first would give 0.
    if (callMouseWheel(at.x(), at.y(), -e->angleDelta().x() * lines / 120, -e->angleDelta().y() * lines / 120))
        e->accept();
    else e->ignore();
}

void FormattedText::enterEvent(QEnterEvent*) { callMouseEnter(); }

void FormattedText::leaveEvent(QEvent*) { callMouseExit(); }
