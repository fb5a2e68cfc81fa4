// The document object (construction, tear-down, diagnostics), its paragraph list, the
// factories of positions and the caret's forwarding, styles, geometry and dirty marking.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTabStop.h"
#include "formattedtext/FTTimers.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"

#include <iterator>

FTDocument::FTDocument(FTOwner* control) : FTBase(control) {}

FTDocumentLink& FTDocumentLink::operator=(const std::shared_ptr<FTDocument>& document) {
    if (!document) {
        reset();
        return *this;
    }
    // The document's own link holds the slot its objects share; a document whose own link
    // names another document (or none) gets a slot of this link's own.
    FTDocumentLink& own = document->mDoc;
    // The document's own link is being set, so there is no shared slot to take from it: one is
    // made here, unless the present slot already names this document.
    if (&own == this) {
        if (!mSlot || mSlot->document.lock() != document) {
            reset();
            mSlot = new Slot{document, document.get()};
        }
        return *this;
    }
    // The same document when the slot's link shares its ownership (no count taken to see it).
    const auto sameOwner = [&](const std::weak_ptr<FTDocument>& link) {
        return !link.owner_before(document) && !document.owner_before(link) && !link.expired();
    };
    if (own.mSlot && sameOwner(own.mSlot->document)) {
        // A link that already has the document's slot is left alone. Otherwise the old slot is let
        // go before the shared one is taken, and hold registers this link as one more user of it.
        if (mSlot != own.mSlot) {
            reset();
            mSlot = own.mSlot;
            hold();
        }
    } else {
        reset();
        mSlot = new Slot{document, document.get()};
    }
    return *this;
}

// Stops the timers of a document that was dropped without dispose; after dispose there is nothing
// left to release.
FTDocument::~FTDocument() { releaseThreads(); }

// Documents are made here rather than by the constructor alone, because the caret, the selection
// ends and the timers need a shared pointer to the document, which does not exist while the
// constructor runs.
std::shared_ptr<FTDocument> FTDocument::create(FTOwner* control, const Color& borderColor) {
    auto d = std::make_shared<FTDocument>(control);
    // Set before anything else: self and startThreads get the document from this link.
    d->mDoc = d;
    d->selectStart = std::make_shared<FTInsertionOffset>(d, 0, 0, false);
    d->selectEnd = std::make_shared<FTInsertionOffset>(d, 0, 0, false);
    // The ends were made at 0, 0; clearing them leaves the new document without a selection.
    d->selectStart->clear();
    d->selectEnd->clear();
    d->defaultParagraphStyle = d->createDefaultParagraphStyle();
    d->insertionPoint = std::make_shared<FTInsertionPoint>(control, d, true);
    d->computeBorderColors(borderColor);
    // Without a control the resolution is 72.
    d->setResolution(control ? double(FTUtilities::toInt(control->GetResolution())) : 72.0);
    d->setPageSize(8.5, 11.0);
    d->margins = {1.0, 1.0, 1.0, 1.0};
    d->setPageSpace(10);
    d->setPageBackgroundColor(Colors::White);
    d->startThreads();
    return d;
}

std::shared_ptr<FTDocument> FTDocument::self() const {
    auto d = mDoc.lock();
    // Reached when the document was not made by create, or when its last owner has already let go
    // of it.
    if (!d) throwNilObject("document");
    return d;
}

void FTDocument::dispose() {
    // Pages and paragraphs clear themselves while both lists are still whole; the lists are
    // emptied only at the end.
    for (const auto& page : pages) page->clear();
    for (const auto& p : paragraphs) p->clear();
    releaseThreads();
    characterStyles.clear();
    clippingPage = QImage();
    dirtyIndexes.clear();
    // The caret and the selection ends stay, without a place, so that a late call on a
    // disposed document finds nothing rather than a missing object.
    if (insertionPoint) insertionPoint->reset();
    paragraphStyles.clear();
    resizeParagraph.reset();
    resizePicture.reset();
    if (selectEnd) selectEnd->clear();
    if (selectStart) selectStart->clear();
    mParentControl = nullptr;
    defaultTabStops.clear();
    pages.clear();
    paragraphs.clear();
}

void FTDocument::setParentControl(FTOwner* control) { mParentControl = control; }

void FTDocument::audit() {
    for (const auto& p : paragraphs) {
        // The answers of the calls after the paragraph's own audit are dropped: they are made only
        // so that a broken index or a broken link from the first or last proxy to its page shows
        // up.
        p->audit();
        (void)p->getAbsoluteIndex();
        (void)p->getProxyItem(0)->getPage();
        (void)p->getProxyItem(p->getProxyItemCount() - 1)->getPage();
    }
    for (const auto& page : pages) page->audit();
}

QString FTDocument::dump() const {
    QStringList blocks;
    // The empty string after each paragraph becomes a blank line between blocks: "a" and "b" give
    // "a", an empty line, then "b" and a final line break.
    for (const auto& p : paragraphs) blocks << p->dump() << QString();
    return blocks.join(QLatin1Char('\n'));
}

// Tells only equal (0) from different (-1), not which document comes first. The counts are
// compared before the loop, so each index is valid in both documents.
FTInt FTDocument::compare(FTDocument* other) {
    if (!other || other->getParagraphCount() != getParagraphCount()) return -1;
    for (FTInt i = 0; i < getParagraphCount(); ++i) {
        const auto mine = getParagraph(i), theirs = other->getParagraph(i);
        if (mine && (!theirs || mine->compare(*theirs) != 0)) return -1;
        if (!mine && theirs) return -1;
    }
    return 0;
}

void FTDocument::copyFrom(const FTDocument& other) {
    // The selection, the resize state and the layout marks refer to the old paragraphs, so they go
    // before the paragraphs do. The other document must not be this one: its paragraphs would be
    // cleared before they are read.
    deselectAll();
    clearResizePicture();
    dirtyIndexes.clear();
    clearParagraphs();
    clearPages();
    docMargins = other.docMargins;
    margins = other.margins;
    pageSpace = other.pageSpace;
    printOffset = other.printOffset;
    pageBackgroundColor = other.pageBackgroundColor;
    for (int i = 0; i < 7; ++i) borderColors[i] = other.borderColors[i];
    // Style records are shared: a copy reads them, it never changes them.
    defaultParagraphStyle = other.defaultParagraphStyle;
    paragraphStyles = other.paragraphStyles;
    characterStyles = other.characterStyles;
    defaultTabStops.clear();
    for (const auto& stop : other.defaultTabStops) {
        // Unlike the style records, tab stops are cloned, since each is given this document's
        // control as its parent.
        auto copy = stop->clone();
        copy->setParent(getControl());
        defaultTabStops.push_back(copy);
    }
    for (const auto& p : other.paragraphs) {
        auto copy = p->clone();
        copy->setParent(getControl());
        // The count before the copy is added is the index it will have: the first copy gets 0, the
        // second 1.
        copy->setAbsoluteIndex(getParagraphCount());
        copy->addDefaultTabStops = true;
        paragraphs.push_back(copy);
    }
    // The copy ends up with at least one paragraph even if the other document had none, so the
    // caret reset below has a place to go.
    if (paragraphs.empty()) addNewParagraph(nullptr);
    adjustClippingPage();
    addNewPage(0, false);
    markAllParagraphsDirty();
    markAllPagesDirty();
    resetInsertionCaret();
    raiseRevision();
}

// ---- paragraph list ----------------------------------------------------------------------------

std::shared_ptr<FTParagraph> FTDocument::getParagraph(FTInt index) const {
    // An index out of range gives null instead of throwing, and callers here rely on that to skip
    // positions that no longer exist.
    if (index < 0 || index >= getParagraphCount()) return nullptr;
    return paragraphs[size_t(index)];
}

std::shared_ptr<FTParagraph> FTDocument::addNewParagraph(const std::shared_ptr<FTParagraph>& previous,
                                                         bool itemsFollow) {
    std::shared_ptr<FTParagraph> p;
    if (!previous) {
        const FTInt styleId = defaultParagraphStyle ? defaultParagraphStyle->getId() : 0;
        p = FTParagraph::create(getControl(), getNextAbsoluteIndex(), styleId);
        paragraphs.push_back(p);
    } else {
        const FTInt a = previous->getAbsoluteIndex();
        // The index is taken from the previous paragraph itself, so it has to be current; a stale
        // one within the range would put the new paragraph in the wrong place.
        if (a < 0 || a >= getParagraphCount()) throwOutOfBounds(a, getParagraphCount());
        // The marks move first: a new paragraph lists itself under its index as it is made.
        dirtyIndexes.insertedAt(a + 1, 1);
        p = FTParagraph::create(getControl(), a + 1, *previous, !itemsFollow);
        paragraphs.insert(paragraphs.begin() + (a + 1), p);
        // Everything from the new paragraph on is renumbered. Added after index 2, the new one is
        // 3 and the old 3 becomes 4.
        updateParagraphIndexes(a + 1);
    }
    p->makeDirty();
    return p;
}

std::shared_ptr<FTParagraph> FTDocument::insertNewParagraph() {
    const FTInt styleId = defaultParagraphStyle ? defaultParagraphStyle->getId() : 0;
    // As in addNewParagraph, the marks move up before the paragraph is made, so that its own mark
    // at 0 is not shifted to 1.
    dirtyIndexes.insertedAt(0, 1);
    auto p = FTParagraph::create(getControl(), 0, styleId);
    paragraphs.insert(paragraphs.begin(), p);
    updateParagraphIndexes(0);
    p->makeDirty();
    return p;
}

std::shared_ptr<FTParagraph> FTDocument::insertNewParagraph(const std::shared_ptr<FTInsertionOffset>& position) {
    // Without a position, or with one whose paragraph is not in the list, nothing is inserted and
    // null is returned.
    if (!position) return nullptr;
    const auto p = getParagraph(position->paragraph);
    return p ? insertNewParagraph(p, position->offset) : nullptr;
}

std::shared_ptr<FTParagraph> FTDocument::insertNewParagraph(const std::shared_ptr<FTParagraph>& paragraph,
                                                            FTInt offset, bool itemsFollow, bool moveCaret) {
    if (!paragraph) throwNilObject("paragraph to split");
    // The split is found by offset, so the item positions have to be up to date before
    // getLeftOvers is asked.
    paragraph->updatePositions(true);
    auto second = addNewParagraph(paragraph, itemsFollow);
    const auto leftOvers = paragraph->getLeftOvers(offset + 1, itemsFollow);
    // With nothing behind the split, the second paragraph keeps the items it was made with.
    // Otherwise those are removed first, so that it holds just the moved ones.
    if (!leftOvers.empty()) {
        second->clearItems(-1);
        second->addObjects(leftOvers);
    }
    // Done last, when the second paragraph has its final content.
    if (moveCaret) insertionPoint->setInsertionPoint(second, 0, true, false);
    return second;
}

std::shared_ptr<FTParagraph> FTDocument::insertParagraph(const std::shared_ptr<FTParagraph>& paragraph,
                                                         FTInt index) {
    if (!paragraph) throwNilObject("paragraph to insert");
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > getParagraphCount()) throwOutOfBounds(index, getParagraphCount() + 1);
    // The list gets a clone, and it is the clone that is returned: later changes to the paragraph
    // passed in do not reach the document.
    auto copy = paragraph->clone();
    copy->mParentControl = mParentControl;
    paragraphs.insert(paragraphs.begin() + index, copy);
    dirtyIndexes.insertedAt(index, 1);
    raiseRevision();
    return copy;
}

// Removes one paragraph but leaves the stored indexes of those behind it as they were;
// deleteParagraph and combineParagraphs renumber them right after the call.
void FTDocument::removeParagraph(FTInt index) {
    if (index < 0 || index >= getParagraphCount()) throwOutOfBounds(index, getParagraphCount());
    paragraphs[size_t(index)]->clear();
    paragraphs.erase(paragraphs.begin() + index);
    dirtyIndexes.removedAt(index, 1);
    raiseRevision();
}

void FTDocument::deleteParagraph(FTInt id) {
    const FTInt i = findParagraphIndex(id);
    if (i < 0) return;
    removeParagraph(i);
    updateParagraphIndexes(i);
}

void FTDocument::combineParagraphs(FTInt index) {
    // The last paragraph has no follower to take in, so the call does nothing: with three
    // paragraphs, index 2 is above 1 and returns.
    if (index > getParagraphCount() - 2) return;
    if (index < 0) throwOutOfBounds(index, getParagraphCount());
    const auto first = paragraphs[size_t(index)];
    // The follower's content is added to the first paragraph before removeParagraph clears the
    // follower.
    first->addParagraph(*paragraphs[size_t(index + 1)]);
    removeParagraph(index + 1);
    updateParagraphIndexes(index + 1);
}

void FTDocument::dropParagraphs(FTInt first, FTInt last) {
    // The range is cut to the list. For an empty document clearParagraphs passes 0 and -1, which
    // ends at the test below.
    first = std::max<FTInt>(first, 0);
    last = std::min<FTInt>(last, getParagraphCount() - 1);
    if (first > last) return;
    // The dropped paragraphs' proxies forget them, then every page lets go of the proxies
    // without a paragraph in one pass.
    for (FTInt i = first; i <= last; ++i) paragraphs[size_t(i)]->detachProxies();
    for (const auto& page : pages)
        if (page) std::erase_if(page->paragraphs, [](const auto& proxy) { return !proxy || !proxy->getParent(); });
    if (paragraphKeeper) {
        // Kept for an undo step as they are, lines included: put back under the same
        // layout, they need no composition.
        paragraphKeeper->reserve(paragraphKeeper->size() + size_t(last - first + 1));
        // Moving leaves null entries in the list until the erase below removes them, so nothing
        // may walk the paragraphs in between. Kept paragraphs are not cleared: whoever set
        // paragraphKeeper now owns them.
        for (FTInt i = first; i <= last; ++i) paragraphKeeper->push_back(std::move(paragraphs[size_t(i)]));
    } else {
        for (FTInt i = first; i <= last; ++i) paragraphs[size_t(i)]->clear();
    }
    paragraphs.erase(paragraphs.begin() + first, paragraphs.begin() + last + 1);
    // Both ends are included: dropping 2 to 4 moves the later marks down by 3.
    dirtyIndexes.removedAt(first, last - first + 1);
    raiseRevision();
}

// The margin width and the single view mode are what restoreParagraphs compares to decide whether
// kept lines can be used again.
FTDocument::LineLayout FTDocument::lineLayout() const {
    const auto* c = getControl();
    return {getMarginWidth(), c && c->isSingleViewMode()};
}

void FTDocument::restoreParagraphs(FTInt index, std::vector<std::shared_ptr<FTParagraph>>& kept,
                                   const LineLayout& keptUnder) {
    if (kept.empty()) return;
    if (index < 0 || index > getParagraphCount()) throwOutOfBounds(index, getParagraphCount() + 1);
    // Checked before anything is changed, so a throw leaves both the document and the kept list as
    // they were.
    for (const auto& p : kept)
        if (!p) throwNilObject("kept paragraph");
    paragraphs.insert(paragraphs.begin() + index, std::make_move_iterator(kept.begin()),
                      std::make_move_iterator(kept.end()));
    // Computed before kept is emptied, since its size is needed for the loop and the marks below.
    const FTInt end = index + FTInt(kept.size());
    kept.clear();
    updateParagraphIndexes(index);
    // Those listed after index move on by the count.
    dirtyIndexes.insertedAt(index, end - index);
    // A negative margin width never counts as a match, so a caller that does not know the old
    // layout can pass one to have the lines made again.
    const bool linesStand = keptUnder.marginWidth >= 0 && keptUnder == lineLayout();
    // Their items are as they were: at most the lines are made again. Each is listed: to be
    // laid out, or placed again as a paragraph whose lines changed without its content.
    for (FTInt i = index; i < end; ++i) {
        const auto& p = paragraphs[size_t(i)];
        if (!linesStand || p->getLineCount() == 0) p->makeLinesDirty();
        dirtyIndexes.insert(i);
    }
    raiseRevision();
    markAllPagesDirty();
}

void FTDocument::clearParagraphs() {
    // Going through dropParagraphs makes the pages let go of the proxies and hands the paragraphs
    // to paragraphKeeper when one is set.
    dropParagraphs(0, getParagraphCount() - 1);
    paragraphs.clear();
    raiseRevision();
}

void FTDocument::checkFirstParagraph() {
    // When the first paragraph carries a page break, a new paragraph is put in front of it, so the
    // one with the break is no longer first. Everything is then laid out again.
    if (paragraphs.empty() || !paragraphs.front()->getPageBreak()) return;
    insertNewParagraph();
    markAllParagraphsDirty();
}

void FTDocument::updateParagraphIndexes(FTInt start) {
    // A start at or past the count is accepted and changes nothing, which callers use after
    // removing the last paragraph.
    if (start < 0) throwOutOfBounds(start, getParagraphCount());
    for (FTInt i = start; i < getParagraphCount(); ++i) paragraphs[size_t(i)]->setAbsoluteIndex(i);
}

// Takes the paragraphs from first on out of the document, so that it ends just before them until
// restore appends them again. When first is out of range nothing is taken, and restore then does
// nothing.
FTDocument::FollowingParagraphs::FollowingParagraphs(FTDocument& document, FTInt first) : mDoc(document) {
    auto& list = mDoc.paragraphs;
    if (first < 0 || first >= FTInt(list.size())) return;
    mTaken.assign(std::make_move_iterator(list.begin() + first), std::make_move_iterator(list.end()));
    // The entries are null after the move and have to leave the list at once.
    list.erase(list.begin() + first, list.end());
    // Those of them listed for layout are listed again where they come back.
    mFirst = first;
    mListed = mDoc.dirtyIndexes.takeFrom(first);
}

void FTDocument::FollowingParagraphs::restore() {
    if (mTaken.empty()) return;
    auto& list = mDoc.paragraphs;
    const FTInt first = FTInt(list.size());
    list.insert(list.end(), std::make_move_iterator(mTaken.begin()), std::make_move_iterator(mTaken.end()));
    mTaken.clear();
    mDoc.updateParagraphIndexes(first);
    // The listed indexes date from before the removal and are shifted to where the paragraphs now
    // stand. Taken from 5 and put back at 7, a paragraph listed as 6 is listed as 8.
    for (const FTInt index : mListed) mDoc.dirtyIndexes.insert(index - mFirst + first);
    mListed.clear();
}

FTInt FTDocument::findParagraphIndex(FTInt id) const {
    for (FTInt i = 0; i < getParagraphCount(); ++i)
        if (paragraphs[size_t(i)]->getId() == id) return i;
    return -1;
}

// The offset is the sum of the lengths before the paragraph: after paragraphs of length 5 and 3,
// the third starts at 8. An unknown id gives -1.
FTInt FTDocument::findParagraphOffset(FTInt id) const {
    FTInt sum = 0;
    for (const auto& p : paragraphs) {
        if (p->getId() == id) return sum;
        sum += p->getLength();
    }
    return -1;
}

// Paragraphs are matched by id, not by pointer. One that is not in the document gives the
// document's whole length, where findParagraphOffset would give -1.
FTInt FTDocument::getParagraphStart(const std::shared_ptr<FTParagraph>& paragraph) const {
    if (!paragraph) throwNilObject("paragraph");
    FTInt sum = 0;
    for (const auto& p : paragraphs) {
        if (p->getId() == paragraph->getId()) return sum;
        sum += p->getLength();
    }
    return sum;
}

FTInt FTDocument::getParagraphStart(FTInt index) const {
    // An index equal to the count is allowed and gives the document's whole length.
    if (index > getParagraphCount()) throwOutOfBounds(index, getParagraphCount() + 1);
    FTInt sum = 0;
    for (FTInt i = 0; i < index; ++i) sum += paragraphs[size_t(i)]->getLength();
    return sum;
}

FTInt FTDocument::getLength() const {
    FTInt sum = 0;
    for (const auto& p : paragraphs) sum += p->getLength();
    return sum;
}

FTInt FTDocument::getLineCount() const {
    FTInt sum = 0;
    for (const auto& p : paragraphs) sum += p->getLineCount();
    return sum;
}

bool FTDocument::hasContent() const {
    for (const auto& p : paragraphs)
        if (p->hasContent()) return true;
    return false;
}

// ---- positions and caret ---------------------------------------------------------------------

std::shared_ptr<FTInsertionOffset> FTDocument::newInsertionOffset(const FTInsertionOffset& position) {
    // Makes a separate object with the same place, tied to this document; moving it does not move
    // the position it was made from.
    return std::make_shared<FTInsertionOffset>(self(), position.paragraph, position.offset, false);
}

std::shared_ptr<FTInsertionOffset> FTDocument::newInsertionOffset(FTInt paragraph, FTInt offset) {
    return std::make_shared<FTInsertionOffset>(self(), paragraph, offset, false);
}

std::shared_ptr<FTInsertionOffset> FTDocument::getInsertionOffset() const {
    return checkedDeref(insertionPoint.get(), "caret").getOffset();
}

void FTDocument::setInsertionPoint(const std::shared_ptr<FTInsertionOffset>& position, bool recompute) {
    if (!position) return;
    insertionPoint->setInsertionPoint(position, recompute);
}

void FTDocument::setInsertionPoint(const std::shared_ptr<FTParagraph>& paragraph, FTInt offset,
                                   bool recompute) {
    insertionPoint->setInsertionPoint(paragraph, offset, recompute, false);
}

void FTDocument::setInsertionPoint(FTInt paragraph, FTInt offset, bool recompute) {
    insertionPoint->setInsertionPoint(paragraph, offset, recompute, false);
}

void FTDocument::resetInsertionCaret() {
    insertionPoint->reset();
    // In a document without paragraphs the caret stays as reset left it, without a place.
    if (getParagraphCount() > 0) insertionPoint->setInsertionPoint(FTInt(0), FTInt(0), true, true);
}

void FTDocument::blinkCaret(bool phase) { insertionPoint->setCaretState(phase); }

// ---- styles --------------------------------------------------------------------------------------

std::shared_ptr<FTCharacterStyle> FTDocument::getCharacterStyle(FTInt id) const {
    const auto it = characterStyles.find(id);
    // An unknown id gives null here, while getParagraphStyle falls back to the default style.
    return it == characterStyles.end() ? nullptr : it->second;
}

std::shared_ptr<FTParagraphStyle> FTDocument::getParagraphStyle(FTInt id) const {
    for (const auto& [name, style] : paragraphStyles)
        if (style && style->getId() == id) return style;
    return defaultParagraphStyle;
}

// Places a run without text at the offset to carry the style there. It starts as a clone of the
// item found at that offset, so whatever the style does not set stays as it was around it.
void FTDocument::insertStyleAtInsertion(const std::shared_ptr<FTParagraph>& paragraph, FTInt offset,
                                        const std::shared_ptr<FTCharacterStyle>& style) {
    if (!style || !paragraph) return;
    // findItem goes by the stored positions, so they are brought up to date before it, and again
    // after the insertion has shifted them.
    paragraph->updatePositions(false);
    const auto item = paragraph->getItem(paragraph->findItem(offset, true));
    if (!item) return;
    auto run = std::dynamic_pointer_cast<FTStyleRun>(item->clone());
    // Nothing is inserted when the item is no style run, such as a picture, or when it already has
    // this style.
    if (!run || run->isSameCharacterStyle(*style)) return;
    // The clone brought the text along; it is emptied so that the text does not appear twice.
    run->setText(QString(), 0);
    run->setSaveState(true);
    run->updateWithStyle(style.get());
    paragraph->insertObjects(offset, {run});
    paragraph->updatePositions(false);
}

std::shared_ptr<FTStyleRun> FTDocument::getCurrentStyleRun() const {
    if (isInResizeMode()) return nullptr;
    const auto p = insertionPoint->getCurrentParagraph();
    if (!p || p->getItemCount() == 0) return nullptr;
    p->updatePositions(false);
    const FTInt offset = insertionPoint->io->offset;
    FTInt index = p->findItem(offset, false);
    // The search may answer an index past the last item, for example with the caret at the
    // paragraph's end; the last item is used then.
    if (index >= p->getItemCount()) index = p->getItemCount() - 1;
    if (auto run = std::dynamic_pointer_cast<FTStyleRun>(p->getItem(index))) return run;
    // The item at the caret is not a style run, so the one before the caret is tried. If that is
    // none either, the cast gives null, which callers have to expect.
    index = std::min(p->findItem(offset - 1, false), p->getItemCount() - 1);
    return std::dynamic_pointer_cast<FTStyleRun>(p->getItem(index));
}

// ---- dirty bookkeeping and timers -------------------------------------------------------------

void FTDocument::setDirtyParagraph(FTInt index) {
    // An index outside the list is ignored, so a paragraph that is not in the document yet cannot
    // leave a mark.
    if (index < 0 || index >= getParagraphCount()) return;
    dirtyIndexes.insert(index);
    raiseRevision();
}

void FTDocument::scanForDirtyParagraphs() {
    // Rebuilds the list from the paragraphs' own dirty state, each entered under its stored index,
    // so the indexes have to be current.
    dirtyIndexes.clear();
    for (const auto& p : paragraphs)
        if (p->isDirty()) dirtyIndexes.insert(p->getAbsoluteIndex());
}

void FTDocument::markAllParagraphsDirty() {
    // Emptied before the loop, so that marks made by the paragraphs during it are kept.
    dirtyIndexes.clear();
    for (const auto& p : paragraphs) p->makeDirty();
}

void FTDocument::markAllParagraphLinesDirty() {
    dirtyIndexes.clear();
    // Only the lines are to be made again; markAllParagraphsDirty marks the paragraphs as a whole.
    for (const auto& p : paragraphs) p->makeLinesDirty();
}

void FTDocument::markDirtyParagraphsForSpellCheck() {
    const auto* c = getControl();
    if (!c || !c->SpellCheckWhileTyping) return;
    // The loop runs over a copy, so it is not disturbed if marking a paragraph changes the list
    // itself.
    const std::vector<FTInt> indexes = dirtyIndexes.ascending();
    for (const FTInt index : indexes)
        if (const auto p = getParagraph(index)) p->makeSpellingDirty();
}

void FTDocument::restartUpdateData() {
    // Does nothing once releaseThreads has dropped the timer.
    if (updateDataTimer) updateDataTimer->restart();
}

void FTDocument::startThreads() {
    // Needs the document's own link to be set, which is why create calls this last and the
    // constructor does not.
    const auto d = std::static_pointer_cast<FTDocument>(mDoc.lock());
    updateDataTimer = std::make_unique<FTUpdateDataTimer>(d);
    spellCheckTimer = std::make_unique<FTSpellCheckTimer>(d);
}

void FTDocument::releaseThreads() {
    if (updateDataTimer) {
        // Each timer is killed before it is dropped, and the pointer is null afterwards, so
        // dispose followed by the destructor releases it only once.
        updateDataTimer->kill();
        updateDataTimer.reset();
    }
    if (spellCheckTimer) {
        spellCheckTimer->kill();
        spellCheckTimer.reset();
    }
}
