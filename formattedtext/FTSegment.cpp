// Segments, and the document's operations on them: copying a range out, inserting a
// segment at the caret, and making a range the selection.
//
// Inserting works on copies of the segment's paragraphs, bound to this document's
// control, so the caller's segment is left as it was. The first copy's content goes into
// the caret's paragraph at the caret (that paragraph takes the copy's attributes only
// when several paragraphs come and the caret is at its start); every further copy splits
// the caret's paragraph at the current point and goes to the start of the new paragraph,
// which takes the copy's attributes. The caret ends after the last inserted content, so
// the text that followed it before follows the segment's last paragraph.

#include "formattedtext/FTSegment.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"

void FTSegment::addParagraph(FTParagraph& paragraph) { items.push_back(paragraph.clone()); }

void FTSegment::addParagraph(FTParagraph& paragraph, FTInt first, FTInt last) {
    items.push_back(paragraph.clone(first, last));
}

std::shared_ptr<FTParagraph> FTSegment::getParagraph(FTInt index) const {
    if (index < 0 || index >= getNumberOfParagraphs()) throwOutOfBounds(index, getNumberOfParagraphs());
    return items[size_t(index)];
}

void FTSegment::setParent(FTOwner* control) {
    for (const auto& p : items) p->setParent(control);
}

// ---- the document's side ----------------------------------------------------------------------

std::shared_ptr<FTSegment> FTDocument::getSegment(const std::shared_ptr<FTInsertionOffset>& start,
                                                  const std::shared_ptr<FTInsertionOffset>& end) const {
    auto segment = std::make_shared<FTSegment>();
    if (!start || !end || start->compare(end.get()) >= 0) return segment;
    const auto a = getParagraph(start->paragraph);
    const auto b = getParagraph(end->paragraph);
    if (!a || !b) return segment;
    if (a->getId() == b->getId()) {
        segment->addParagraph(*a, start->offset + 1, end->offset);
        return segment;
    }
    segment->addParagraph(*a, start->offset + 1, a->getLength());
    for (FTInt i = findParagraphIndex(a->getId()) + 1; i < getParagraphCount(); ++i) {
        const auto& p = paragraphs[size_t(i)];
        if (p->getId() == b->getId()) break;
        segment->addParagraph(*p);
    }
    segment->addParagraph(*b, 1, end->offset);
    return segment;
}

namespace {

// Moves the copy's items into the paragraph at the offset; answers how many characters
// went in.
FTInt insertContent(FTParagraph& target, FTInt offset, FTParagraph& copy) {
    if (copy.items.empty()) return 0;
    const FTInt before = target.getLength();
    const std::vector<std::shared_ptr<FTObject>> content(copy.items.begin(), copy.items.end());
    copy.clearItems(-1);
    target.insertObjects(offset, content);
    target.updatePositions(false);
    return target.getLength() - before;
}

}  // namespace

void FTDocument::insertSegment(const FTSegment& segment) {
    if (!insertionPoint->getCurrentParagraph()) {
        markDirtyParagraphsForSpellCheck();
        return;
    }
    deleteSelectionIfAny();
    std::vector<std::shared_ptr<FTParagraph>> copies;
    for (const auto& p : segment.items) {
        auto copy = p->clone();
        copy->setParent(getControl());
        copies.push_back(copy);
    }
    if (copies.empty())
        copies.push_back(FTParagraph::create(getControl(), -1, defaultParagraphStyle ? defaultParagraphStyle->getId() : 0));
    auto target = insertionPoint->getCurrentParagraph();
    FTInt offset = insertionPoint->io->offset;
    if (copies.size() > 1 && offset == 0) target->copyParagraphStyle(*copies.front(), true);
    offset += insertContent(*target, offset, *copies.front());
    insertionPoint->setInsertionPoint(target, offset, true, false);
    for (size_t i = 1; i < copies.size(); ++i) {
        target = insertNewParagraph(target, offset);
        target->copyParagraphStyle(*copies[i], true);
        offset = insertContent(*target, 0, *copies[i]);
        insertionPoint->setInsertionPoint(target, offset, true, false);
    }
    markDirtyParagraphsForSpellCheck();
}

void FTDocument::selectSegment(std::shared_ptr<FTInsertionOffset> start, std::shared_ptr<FTInsertionOffset> end) {
    if (const auto* c = getControl(); c && c->InhibitSelections) return;
    if (!start || !end || !start->isSet() || !end->isSet()) return;
    if (start->compare(end.get()) > 0) std::swap(start, end);
    FTInsertionOffset::setRelativeEndBias(*start, *end);
    if (isSelected()) deselectAll();
    setSelectionRange(start, end);
    insertionPoint->setCaretState(false);
}

void FTDocument::selectSegment(FTInt startParagraph, FTInt startOffset, FTInt endParagraph, FTInt endOffset) {
    selectSegment(newInsertionOffset(startParagraph, startOffset), newInsertionOffset(endParagraph, endOffset));
}
