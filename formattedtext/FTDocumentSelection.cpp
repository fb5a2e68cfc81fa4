// The selection: storing, clearing, measuring and re-applying the range, the anchor, and
// extending the selection by characters (Shift+Left/Right).
//
// Length: the distance between the two ends, in which a paragraph mark between two
// non-empty paragraphs has no width, so the end of one paragraph and the start of the
// next give the same length; a step that lands on such a boundary takes one more step.
// An empty paragraph counts one character; a range from the start to the end of an empty
// paragraph (equal offsets, start leaning forward, end backward) selects its mark.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace {
using Position = std::shared_ptr<FTInsertionOffset>;

bool paragraphIsEmpty(const FTInsertionOffset& p) {
    const auto para = p.getParagraph();
    return para && para->getLength() == 0;
}

// The position n caret stops on (grapheme clusters; a paragraph end counts one); the
// position itself when its paragraph is gone.
Position step(const Position& p, FTInt n) {
    const auto d = p->doc.lock();
    Position moved = p->clone();
    for (FTInt i = 0; d && i < std::llabs(n); ++i) {
        auto next = d->caretStep(*moved, n > 0);
        if (!next) break;
        moved = next;
    }
    return moved;
}

// Characters of the range that share a caret stop's cluster with the one before them
// (a combining mark, a modifier): the selection's length less these counts its stops.
FTInt clusterExtras(const FTDocument& d, const FTInsertionOffset& start, const FTInsertionOffset& end) {
    FTInt extras = 0;
    for (FTInt i = start.paragraph; i <= end.paragraph; ++i) {
        const auto p = d.getParagraph(i);
        if (!p) continue;
        const FTInt from = i == start.paragraph ? start.offset : 0;
        const FTInt to = std::min(i == end.paragraph ? end.offset : p->getLength(), p->getLength());
        if (to <= from) continue;
        const QString text = p->getText(from + 1, to);
        extras += CodePoints::length(text) - FTInt(FTUtilities::graphemeBoundaries(text).size()) + 1;
    }
    return std::max<FTInt>(extras, 0);
}
}  // namespace

// ---- the range ------------------------------------------------------------------------------------

bool FTDocument::isSelected() const {
    return isInResizeMode() || (selectEnd && selectEnd->isSet());
}

void FTDocument::getSelectionRange(Position& start, Position& end) const {
    if (const auto picture = getResizePicture()) {
        auto p = getResizeParagraph();
        if (!p) p = picture->getParagraph();
        if (p) {
            p->updatePositions(false);
            start = std::make_shared<FTInsertionOffset>(self(), p->getAbsoluteIndex(),
                                                        picture->getStartPosition() - 1, false);
            end = start->plus(1);
            if (!end) end = start->clone();
            return;
        }
    }
    start = checkedDeref(selectStart.get(), "selection start").clone();
    end = checkedDeref(selectEnd.get(), "selection end").clone();
}

void FTDocument::setSelectionRange() {
    selectStart->clear();
    selectEnd->clear();
    if (auto* c = getControl()) c->callSelectionChangedEvent();
}

void FTDocument::setSelectionRange(const Position& start, const Position& end) {
    if (!start || !end || start->compare(end.get()) > 0) {
        setSelectionRange();
        return;
    }
    selectStart = start->clone();
    selectEnd = end->clone();
    FTInsertionOffset::setRelativeEndBias(*selectStart, *selectEnd);
    if (auto* c = getControl()) c->callSelectionChangedEvent();
}

void FTDocument::setSelectionRange(FTInt startParagraph, FTInt startOffset, FTInt endParagraph,
                                   FTInt endOffset) {
    selectStart->set(startParagraph, startOffset);
    selectEnd->set(endParagraph, endOffset);
    FTInsertionOffset::setRelativeEndBias(*selectStart, *selectEnd);
    if (auto* c = getControl()) c->callSelectionChangedEvent();
}

void FTDocument::selectAll() {
    if (const auto* c = getControl(); c && c->InhibitSelections) return;
    setResizePicture();
    const FTInt last = getParagraphCount() - 1;
    const auto lastParagraph = getParagraph(last);
    if (!lastParagraph) throwNilObject("paragraph to select");
    setSelectionRange(0, 0, last, lastParagraph->getLength());
    insertionPoint->setCaretState(false);
}

void FTDocument::deselectAll() {
    if (!isSelected()) return;
    const auto caret = getInsertionOffset();
    setSelectionRange();
    insertionPoint->setInsertionPoint(caret, false);
}

FTInt FTDocument::getSelectionLength() const {
    if (!isSelected()) return 0;
    Position start, end;
    getSelectionRange(start, end);
    if (start->compare(end.get()) == 0) return (start->bias && !end->bias) ? 1 : 0;
    FTInt length = end->findDistance(*start);
    if (end->isEndOfParagraph() && paragraphIsEmpty(*end)) length += 1;
    return length;
}

bool FTDocument::isPositionSelected(const FTInsertionOffset& position) const {
    if (!isSelected()) return false;
    Position start, end;
    getSelectionRange(start, end);
    return start->compare(&position) <= 0 && position.compare(end.get()) <= 0;
}

void FTDocument::getSelectedParagraphIndexes(FTInt& first, FTInt& last) const {
    if (isSelected()) {
        Position start, end;
        getSelectionRange(start, end);
        first = start->paragraph;
        last = end->paragraph;
        return;
    }
    first = last = getInsertionOffset()->paragraph;
}

std::vector<std::shared_ptr<FTParagraph>> FTDocument::getSelectedParagraphs() const {
    std::vector<std::shared_ptr<FTParagraph>> result;
    if (isSelected()) {
        for (const auto& p : paragraphs) {
            if (p->hasSelection()) result.push_back(p);
            else if (!result.empty()) break;
        }
    }
    if (result.empty())
        if (auto p = insertionPoint->getCurrentParagraph()) result.push_back(p);
    return result;
}

void FTDocument::reselect() {
    if (!isSelected()) return;
    Position start, end;
    getSelectionRange(start, end);
    selectSegment(start, end);
}

void FTDocument::setAnchor() {
    if (!isSelected()) {
        anchor = AnchorTag::none;
        return;
    }
    Position start, end;
    getSelectionRange(start, end);
    const auto caret = getInsertionOffset();
    anchor = caret->compare(start.get()) <= 0 ? AnchorTag::left : AnchorTag::right;
}

void FTDocument::updateSelectionAndAnchor(bool keep, const Position& start, const Position& end) {
    deselectAll();
    if (!keep) {
        anchor = AnchorTag::none;
        return;
    }
    selectSegment(start, end);
    // The caret goes to the end that moved, as passed in.
    insertionPoint->setInsertionPoint(anchor == AnchorTag::right ? end : start, false);
}

// ---- extending by characters ------------------------------------------------------------------

void FTDocument::addToSelection(FTInt n) {
    if (n == 0) return;
    Position start, end;
    FTInt length = 0;
    if (isSelected()) {
        getSelectionRange(start, end);
        // In caret stops, as the steps below count.
        length = getSelectionLength() - clusterExtras(*this, *start, *end);
    } else {
        start = getInsertionOffset();
        end = start->clone();
    }
    bool keep = false;
    switch (anchor) {
    case AnchorTag::left: keep = addToSelectionAnchorLeft(n, length, start, end); break;
    case AnchorTag::right: keep = addToSelectionAnchorRight(n, length, start, end); break;
    case AnchorTag::none: keep = addToSelectionAnchorNone(n, length, start, end); break;
    }
    updateSelectionAndAnchor(keep, start, end);
    insertionPoint->calculateCaretOffset();
}

bool FTDocument::addToSelectionAnchorLeft(FTInt n, FTInt length, Position& start, Position& end) {
    if (n >= 0) {
        if (length > 0 && n == length) {
            // The whole selection is used up: a plain caret at the fixed end.
            anchor = AnchorTag::none;
            if (paragraphIsEmpty(*end)) end = step(end, 1);
            insertionPoint->setInsertionPoint(end, true);
            return false;
        }
        auto t = step(start, n);
        if (t->compare(end.get()) <= 0) {
            start = t;
        } else {
            start = end;
            end = t;
            anchor = AnchorTag::right;
        }
        return true;
    }
    start = step(start, n);
    if (start->isEndOfParagraph() && !paragraphIsEmpty(*start)) start = step(start, -1);
    if (start->isBetweenLines()) start->bias = true;
    return true;
}

bool FTDocument::addToSelectionAnchorRight(FTInt n, FTInt length, Position& start, Position& end) {
    if (n < 0) {
        if (length > 0 && -n == length) {
            anchor = AnchorTag::none;
            insertionPoint->setInsertionPoint(start, true);
            return false;
        }
        auto t = step(end, n);
        if (t->isBeginningOfParagraph() && !paragraphIsEmpty(*t)) t = step(t, -1);
        if (t->compare(start.get()) < 0) {
            end = start;
            start = t;
            anchor = AnchorTag::left;
        } else {
            end = t;
        }
        return true;
    }
    end = step(end, n);
    if (end->isBeginningOfParagraph() && !paragraphIsEmpty(*end)) end = step(end, 1);
    else end->bias = false;
    return true;
}

bool FTDocument::addToSelectionAnchorNone(FTInt n, FTInt length, Position& start, Position& end) {
    if (length > 0) return true;  // a selection made otherwise stays as it is
    const auto caret = getInsertionOffset();
    if (n < 0) {
        if (caret->isBeginning()) return false;
        start = step(caret, n);
        end = caret->clone();
        if (end->offset == 0 && paragraphIsEmpty(*end)) {
            const FTInt previous = std::max<FTInt>(end->paragraph - 1, 0);
            end = std::make_shared<FTInsertionOffset>(self(), previous,
                                                      checkedDeref(getParagraph(previous).get()).getLength(), false);
        }
        anchor = AnchorTag::left;
        insertionPoint->setInsertionPoint(start, true);
        return true;
    }
    if (caret->isEnd()) return false;
    start = caret->clone();
    end = step(caret, n);
    if (start->offset == 0 && paragraphIsEmpty(*start)) {
        start->bias = true;
        // One step from an empty paragraph selects exactly its mark.
        if (n == 1) end = std::make_shared<FTInsertionOffset>(self(), start->paragraph, 0, false);
    }
    anchor = AnchorTag::right;
    insertionPoint->setInsertionPoint(end, true);
    return true;
}
