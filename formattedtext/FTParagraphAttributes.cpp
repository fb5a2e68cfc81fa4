// Paragraph attributes (inches; alignment 1 left, 2 centre, 3 right) and the paragraph's
// view of the document's selection. Tab stops are in FTParagraphTabs.cpp.
//
// Setters that change the layout end with makeDirty, which clears every cache; the left
// and right margins do not mark the paragraph dirty in single-line view (where they play
// no part); the background colour, page break and whole-structure setters change the
// field only, so callers that need a new layout call makeDirty themselves.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTObject.h"
#include "formattedtext/FTTabStop.h"
#include "formattedtext/FTOwner.h"

// ---- attributes ----------------------------------------------------------------------------------

void FTParagraph::setAlignment(FTInt alignment) {
    pa.set(&ParagraphAttributes::alignment, FTUtilities::validAlignment(alignment));
    makeDirty();
}

void FTParagraph::setLineSpacing(double factor) {
    pa.set(&ParagraphAttributes::lineSpacing, factor > 0 ? factor : 1.0);
    makeDirty();
}

void FTParagraph::setAfterSpace(double inches) {
    pa.set(&ParagraphAttributes::afterSpace, inches);
    makeDirty();
}

void FTParagraph::setBeforeSpace(double inches) {
    pa.set(&ParagraphAttributes::beforeSpace, inches);
    makeDirty();
}

void FTParagraph::setFirstIndent(double inches) {
    pa.set(&ParagraphAttributes::firstIndent, inches);
    makeDirty();
}

void FTParagraph::setLeftMargin(double inches) {
    pa.set(&ParagraphAttributes::leftMargin, inches > 0 ? inches : 0.0);
    if (!(getControl() && getControl()->isSingleViewMode())) makeDirty();
}

void FTParagraph::setRightMargin(double inches) {
    pa.set(&ParagraphAttributes::rightMargin, inches > 0 ? inches : 0.0);
    if (!(getControl() && getControl()->isSingleViewMode())) makeDirty();
}

void FTParagraph::verifyAttributes() {
    const auto d = requireDoc();
    ParagraphAttributes a = *pa;
    if (a.leftMargin + a.rightMargin < d->getMarginWidth()) return;
    switch (a.alignment) {
    case 1: a.rightMargin = 0.0; break;
    case 2: a.leftMargin = a.rightMargin = 0.0; break;
    case 3: a.leftMargin = 0.0; break;
    default: break;
    }
    if (a.leftMargin + a.rightMargin >= d->getMarginWidth()) a.leftMargin = a.rightMargin = 0.0;
    pa = a;
    reset();
}

// ---- selection state --------------------------------------------------------------------------------
// Answers are built from the items' own selection tests against the document's range.

bool FTParagraph::hasSelection() const {
    std::shared_ptr<FTInsertionOffset> start, end;
    requireDoc()->getSelectionRange(start, end);
    return start->paragraph <= absoluteIndex && absoluteIndex <= end->paragraph;
}

FTInt FTParagraph::getSelectionStartOffset() {
    updatePositions(false);
    FTInt before = 0;
    for (const auto& item : items) {
        if (item->isSelected()) {
            FTInt first = 0, last = 0;
            item->getSelection(first, last);
            return before + first - 1;
        }
        before += item->getLength();
    }
    return before;
}

FTInt FTParagraph::getSelectionEndOffset() {
    updatePositions(false);
    FTInt after = 0;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const auto& item = *it;
        if (item->isSelected()) {
            FTInt first = 0, last = 0;
            item->getSelection(first, last);
            after += item->getLength() - last;
            break;
        }
        after += item->getLength();
    }
    return getLength() - after;
}

bool FTParagraph::isFirstPositionSelected() {
    updatePositions(false);
    for (const auto& item : items)
        if (item->getLength() > 0) return item->isFirstPositionSelected();
    return false;
}

bool FTParagraph::isLastPositionSelected() {
    updatePositions(false);
    return !items.empty() && items.back()->isLastPositionSelected();
}

bool FTParagraph::isAllSelected() {
    updatePositions(false);
    if (items.empty()) return false;
    return items.front()->isFirstPositionSelected() && items.back()->isLastPositionSelected();
}
