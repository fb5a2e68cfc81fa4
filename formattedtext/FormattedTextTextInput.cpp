// The text-input protocol: the document read as one flat string (paragraphs in order, one
// separator between two), conversions between flat offsets and document positions, and
// the handlers of typed, committed and marked (input-method) text.
//
// Marked text is ordinary document text; incompleteText only marks its range. Its
// Location is kept in the reading insertInputText uses (flat offset + 1), so every new
// preedit replaces the whole marked text.

#include "formattedtext/FormattedText.h"
#include "formattedtext/FormattedTextInputSupport.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "platform/Text.h"

#include <QRect>

using namespace FTInput;

// Counts the lengths of the paragraphs before the position, plus one separator for each of them.
// With "abc" and "de", offset 1 in the second paragraph gives 3 + 1 + 1 = 5. Without a document or
// a position the result is 0.
FTInt FormattedText::flatOffsetOf(const std::shared_ptr<FTInsertionOffset>& position) const {
    if (!mDoc || !position) return 0;
    if (position->paragraph < 1) return position->offset;
    FTInt sum = 0;
    for (FTInt i = 0; i < position->paragraph && i < mDoc->getParagraphCount(); ++i)
        sum += mDoc->getParagraph(i)->getLength();
    return sum + position->offset + position->paragraph;
}

// The reverse of flatOffsetOf: takes each paragraph's length and its separator off r until r falls
// inside a paragraph. With "abc" and "de", 5 becomes 5 - 4 = 1, which is paragraph 1, offset 1.
std::shared_ptr<FTInsertionOffset> FormattedText::positionAtFlatOffset(FTInt offset) const {
    if (!mDoc) return nullptr;
    // A Location of 0 reaches this point as -1 from insertInputText and lands at the document's
    // start.
    if (offset < 0) return std::make_shared<FTInsertionOffset>(mDoc, 0, 0, true);
    FTInt r = offset;
    const FTInt count = mDoc->getParagraphCount();
    for (FTInt i = 0; i < count; ++i) {
        const FTInt length = mDoc->getParagraph(i)->getLength();
        if (r < length) return std::make_shared<FTInsertionOffset>(mDoc, i, r, false);
        // Below 0 after this, the offset was exactly the paragraph's length. That goes to the
        // start of the next paragraph (3 with "abc" and "de" gives paragraph 1, offset 0), or
        // stays at the end when this is the last one.
        r -= length + 1;
        if (r < 0) return std::make_shared<FTInsertionOffset>(mDoc, std::min(i + 1, count - 1),
                                                              i + 1 < count ? 0 : length, false);
    }
    // An offset past the text ends up at the end of the last paragraph; a document without
    // paragraphs gives 0, 0 and none is asked for.
    const FTInt last = std::max<FTInt>(count - 1, 0);
    return std::make_shared<FTInsertionOffset>(mDoc, last, count ? mDoc->getParagraph(last)->getLength() : 0,
                                               false);
}

// Three paragraphs add 2 separators; one or none adds 0, so the count never goes below the
// document's own length.
FTInt FormattedText::callTextLength() const {
    if (!mDoc) return 0;
    const FTInt count = mDoc->getParagraphCount();
    return mDoc->getLength() + (count > 1 ? count - 1 : 0);
}

FormattedText::TextRange FormattedText::Event_SelectedRange() const {
    std::shared_ptr<FTInsertionOffset> start, end;
    if (mDoc && mDoc->isSelected()) {
        mDoc->getSelectionRange(start, end);
    } else if (mDoc) {
        start = mDoc->getInsertionOffset();
        end = start->clone();
    }
    // Location is the flat offset plus one, the reading insertInputText takes back by subtracting
    // one.
    const FTInt s = flatOffsetOf(start), e = flatOffsetOf(end);
    return TextRange{s + 1, e - s + 1};
}

// The common path of typed, committed and marked text and of range deletion. A given range is
// first made the selection, so that replacing it and typing over a selection are the same case
// afterwards. It throws when the control has no document.
void FormattedText::insertInputText(const QString& text, const TextRange* range) {
    if (inMouseDownEvent) return;
    FTDocument& d = requireDocument();
    setVisibleCursorState(false);
    UpdateHold hold(*this);
    repairCaret(d);
    if (!ReadOnly) {
        if (range) {
            const auto start = positionAtFlatOffset(range->Location - 1);
            // A null end falls back to the start, which makes the segment empty instead of passing
            // null on.
            auto end = start->plus(range->Length);
            d.selectSegment(start, end ? end : start->clone());
        }
        // The replaced text is recorded, so that undo brings it back: with the typing as one
        // step, or as a deletion when no text comes.
        if (text.isEmpty()) {
            if (d.isSelected()) {
                // Recorded before the deletion, because saveUndoDelete reads the range from the
                // selection and the document as they still are.
                saveUndoDelete(QStringLiteral("Delete"));
                d.deleteSelected();
            }
        } else if (d.isSelected()) {
            saveTypingOverSelection(text);
        } else {
            requireUndo().saveTyping(text, d.getInsertionPoint()->getOffset());
        }
        // The typing style has to be cleared after this call, not before: the text goes in with
        // it.
        d.insertString(text, styleBinding);
        setStyleBinding(nullptr);
        callTextChangedEvent();
    }
    // A read-only control comes here too: its text is untouched, but the caret blinks again and
    // the view is brought up to date.
    d.blinkCaret(true);
    hold.giveBack();
    updateFlag = true;
    scrollToCaretFlag = true;
    wakeUpdateTimer();
}

// Empty text takes the deletion branch, so the removal is recorded for undo and ReadOnly is
// respected.
void FormattedText::deleteInputText(const TextRange& range) { insertInputText(QString(), &range); }

void FormattedText::deleteInputBackward() {
    if (inMouseDownEvent) return;
    FTDocument& d = requireDocument();
    setVisibleCursorState(false);
    UpdateHold hold(*this);
    repairCaret(d);
    handleBackwardDelete();
    d.blinkCaret(true);
    hold.giveBack();
    updateFlag = true;
    scrollToCaretFlag = true;
    wakeUpdateTimer();
}

void FormattedText::callInsertTextEvent(const QString& text, const TextRange* range) {
    // A copy, because range may point into it: the pointer then stays good whatever happens to
    // incompleteText during the insertion.
    const std::optional<TextRange> marked = incompleteText;
    if (!range && marked) range = &*marked;
    insertInputText(text, range);
    incompleteText.reset();
}

// Replaces the marked text, or the given range, by the new preedit and marks what went in. The
// length is counted in code points, not in QString's UTF-16 units.
void FormattedText::callSetIncompleteText(const QString& text, const TextRange* range) {
    const std::optional<TextRange> marked = incompleteText;
    if (!range && marked) range = &*marked;
    const FTInt length = CodePoints::length(text);
    insertInputText(text, range);
    if (range) {
        // The new text starts where the old did, so only the length changes: {6, 3} replaced by
        // two characters becomes {6, 2}.
        incompleteText = TextRange{range->Location, length};
    } else {
        // Read after the insertion, when the caret stands behind the text: caret 8 and length 3
        // give Location 6, whose flat offset is 5.
        const FTInt caret = mDoc ? flatOffsetOf(mDoc->getInsertionOffset()) : 0;
        incompleteText = TextRange{caret - length + 1, length};
    }
}

void FormattedText::callDiscardIncompleteText() {
    const std::optional<TextRange> marked = incompleteText;
    // Without marked text the empty insertion still runs, and it removes a selection if there is
    // one.
    if (marked) deleteInputText(*marked);
    else insertInputText(QString(), nullptr);
    incompleteText.reset();
}

bool FormattedText::Event_RectForRange(TextRange& range, QRect& rect) {
    if (!mDoc) return false;
    const auto position = positionAtFlatOffset(range.Location);
    const auto p = position ? mDoc->getParagraph(position->paragraph) : nullptr;
    if (!p) return false;
    FTInt lineIndex = 0, inLine = 0;
    p->findLine(0, position->offset, false, lineIndex, inLine);
    const auto line = p->getLine(lineIndex);
    if (!line) return false;
    if (inLine >= line->getLength()) inLine -= line->getLength();
    // The range is also an output: it is cut to what is left of its line. From 7 in a line of 10,
    // a Length of 5 becomes 3.
    if (line->getLength() - inLine < range.Length) range.Length = line->getLength() - inLine;
    // Only the height comes from the range's line; the place is the caret's, and the width is 0.
    FTInt x = xDisplayAlignmentOffset + caretLeft, y = caretTop;
    rect = QRect(int(x), int(y), 0, int(line->getLineHeight(false, getDisplayScale())));
    return true;
}
