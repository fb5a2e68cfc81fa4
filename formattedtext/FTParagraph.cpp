// Paragraphs: construction, copying, clearing, the item lookups and splits, word count,
// comparison and diagnostics.

#include "formattedtext/FTParagraph.h"

#include <typeinfo>

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTMarker.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTTabStop.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <algorithm>
#include <limits>

// Leaves the object without items; the starting run is added later, in construct. insertItemAt and
// insertItemsAt call self(), and shared_from_this throws while no shared_ptr owns the object, so
// the factories run make_shared first and construct after it.
FTParagraph::FTParagraph(FTOwner* control) : FTBase(control) {}

FTParagraph::~FTParagraph() = default;

std::shared_ptr<FTParagraph> FTParagraph::self() {
    return std::static_pointer_cast<FTParagraph>(shared_from_this());
}

// ---- shared attributes ---------------------------------------------------------------------------

FTSharedParagraphAttributes::FTSharedParagraphAttributes() {
    // Held once for good, so the shared record outlives every paragraph.
    static const FTSharedParagraphAttributes bare(new Record);
    // The pointer is taken before hold(), which counts in whatever record mRecord names. The
    // static keeps one hold of its own, so the count is at least 2 here and a later edit() copies
    // the zeros instead of writing into the shared record.
    mRecord = bare.mRecord;
    hold();
}

FTSharedParagraphAttributes FTSharedParagraphAttributes::forNewParagraph() {
    // Made once, on the first call. The static keeps its hold and the returned copy adds another,
    // so the first edit() by a paragraph that took these values finds more than one holder and
    // copies them.
    static const FTSharedParagraphAttributes fresh = [] {
        auto* made = new Record;
        made->values.alignment = 1;
        made->values.lineSpacing = 1.0;
        made->values.backgroundColor = Colors::White;
        return FTSharedParagraphAttributes(made);
    }();
    return fresh;
}

// Copy on write: with other holders the values are copied first and the hold given up after,
// because once released the record may be deleted by its last holder. The reference is for
// immediate use: if another paragraph comes to share the record afterwards, a write through it
// would change both.
FTSharedParagraphAttributes::Attributes& FTSharedParagraphAttributes::edit() {
    if (mRecord->holders.load(std::memory_order_acquire) > 1) {
        auto* own = new Record{mRecord->values};
        release();
        mRecord = own;
    }
    return mRecord->values;
}

// Equal values leave the record alone, so paragraphs sharing it go on sharing. Different values
// get a new record even when this is the only holder; it is made before the release, so a failed
// allocation leaves the old values in place.
FTSharedParagraphAttributes& FTSharedParagraphAttributes::operator=(const Attributes& attributes) {
    if (!(mRecord->values == attributes)) {
        auto* made = new Record{attributes};
        release();
        mRecord = made;
    }
    return *this;
}

// Without freshAttributes, pa stays on the all-zero record of its default constructor (alignment
// 0, line spacing 0 instead of 1 and 1.0), so the caller has to supply the values before the
// paragraph is laid out.
void FTParagraph::construct(FTInt index, bool withRun, bool freshAttributes) {
    if (freshAttributes) pa = FTSharedParagraphAttributes::forNewParagraph();
    setAbsoluteIndex(index);
    id = FTUtilities::getNewID();
    if (withRun) addObjectFast(std::make_shared<FTStyleRun>(getControl(), true));
}

std::shared_ptr<FTParagraph> FTParagraph::create(FTOwner* control, FTInt absoluteIndex,
                                                 FTInt paragraphStyle) {
    auto p = std::make_shared<FTParagraph>(control);
    p->construct(absoluteIndex, true);
    // The flag puts the style's character attributes on the items too, so this has to follow
    // construct, which adds the run that receives them.
    p->setParagraphStyle(paragraphStyle, true);
    p->makeDirty();
    return p;
}

std::shared_ptr<FTParagraph> FTParagraph::create(FTOwner* control, FTInt absoluteIndex,
                                                 const FTParagraph& source, bool withRun) {
    auto p = std::make_shared<FTParagraph>(control);
    // Without a run the source's values come next, unchanged.
    p->construct(absoluteIndex, withRun, withRun);
    // The style's character attributes onto the new run; its paragraph values would be
    // replaced at once by the source's, which the copy takes with the style's id.
    if (withRun) p->setParagraphStyle(source.getParagraphStyle(), true);
    p->copyParagraphStyle(source, false);
    p->makeDirty();
    return p;
}

// ---- copying and clearing -------------------------------------------------------------------

std::shared_ptr<FTParagraph> FTParagraph::clone() {
    auto copy = create(getControl(), -1, *this);
    // create has put one empty run in; without this cut the copied items would stand behind it.
    copy->clearItems(-1);
    FTBase::copy(*copy);
    for (const auto& item : items) copy->addObjectFast(item->clone());
    copy->makeDirty();
    return copy;
}

std::shared_ptr<FTParagraph> FTParagraph::clone(FTInt from, FTInt to) {
    auto copy = clone();
    // Taken from the source, whose length the fresh copy shares. With 10 characters, clone(3, 6)
    // asks for 7..10 to be deleted, then everything up to 2, which leaves four; a `to` at or past
    // the end, or a `from` of 1 or less, cuts nothing on that side.
    const FTInt n = getLength();
    // The tail goes first, so the head's positions are still those of the source.
    if (to < n) copy->deleteSegment(to + 1, n);
    if (from > 1) copy->deleteSegment(0, from - 1);
    return copy;
}

// clone() does not come through here: it calls each item's own clone, pictures included. A caller
// that puts the result into another paragraph therefore shares the picture object with the source.
std::shared_ptr<FTObject> FTParagraph::cloneItem(const std::shared_ptr<FTObject>& item) const {
    if (!item) return nullptr;
    if (std::dynamic_pointer_cast<FTPicture>(item)) return item;
    return item->clone();
}

void FTParagraph::clear() {
    clearItems(-1);
    clearProxies(-1);
    clearLines(-1);
}

// The cached length and the positions are left as they were, so a caller goes on to makeDirty or a
// forced updatePositions before relying on them, as clone() does through makeDirty.
void FTParagraph::clearItems(FTInt upperBound) {
    dropTextCaches();
    forget(&LayoutCaches::untidyFirst);
    forget(&LayoutCaches::seenHead);
    // The bound is the last index kept: 2 keeps three items, -1 or less keeps none, and a bound
    // past the end leaves the list whole.
    const FTInt keep = std::max<FTInt>(upperBound, -1) + 1;
    if (keep < getItemCount()) items.resize(size_t(keep));
}

void FTParagraph::setParent(FTOwner* control) {
    FTBase::setParent(control);
    for (const auto& item : items) item->setParent(control);
}

// ---- identity and items ---------------------------------------------------------------------

FTInt FTParagraph::getLength() {
    // Any value but -1 is answered as it stands, so an edit that does not go through reset or
    // updatePositions has to keep length right itself.
    if (length != -1) return length;
    FTInt sum = 0;
    for (const auto& item : items) sum += item->getLength();
    length = sum;
    return length;
}

std::shared_ptr<FTObject> FTParagraph::getItem(FTInt index) const {
    if (index < 0 || index >= FTInt(items.size())) return nullptr;
    return items[size_t(index)];
}

// Only the list and the item's back link change here. The caller sees to positions, length and
// cached texts; splitItem, for one, sets positionsChanged after the call.
void FTParagraph::insertItemAt(FTInt index, const std::shared_ptr<FTObject>& item) {
    if (!item) throwNilObject("inline item");
    item->setParagraph(self());
    // An index below 0 goes to the front and one past the end appends, so no index is refused.
    const FTInt at = std::clamp<FTInt>(index, 0, getItemCount());
    items.insert(items.begin() + at, item);
    forget(&LayoutCaches::untidyFirst);
    forget(&LayoutCaches::seenHead);
}

// The back links are set first and the list is inserted in one step, so the items behind the place
// move once, however many come in. A null throws before the list changes, but the items ahead of
// it already name this paragraph as theirs.
void FTParagraph::insertItemsAt(FTInt index, const std::vector<std::shared_ptr<FTObject>>& list) {
    if (list.empty()) return;
    const auto me = self();
    for (const auto& item : list) {
        if (!item) throwNilObject("inline item");
        item->setParagraph(me);
    }
    const FTInt at = std::clamp<FTInt>(index, 0, getItemCount());
    items.insert(items.begin() + at, list.begin(), list.end());
    forget(&LayoutCaches::untidyFirst);
    forget(&LayoutCaches::seenHead);
}

std::shared_ptr<FTStyleRun> FTParagraph::newPlainRun() const {
    return std::make_shared<FTStyleRun>(getControl(), true);
}

std::shared_ptr<FTStyleRun> FTParagraph::newStyledRun() const {
    auto run = newPlainRun();
    // With no document there is no style to look up, and the run stays plain.
    if (const auto d = getDocument()) run->updateWithStyle(d->getParagraphStyle(getParagraphStyle()).get());
    return run;
}

// ---- lookup -----------------------------------------------------------------------------------
//
// The items are numbered in order (updatePositions), so the item holding a position is
// found by a binary search on the start positions: a long paragraph (a dump's one line of
// many thousand tokens) answers each lookup of its layout in a few steps.

namespace {

// A zero-length item ends one before its start, so the range test never accepts it. After three
// characters a marker starts at 4 and ends at 3: it matches position 3, and only with
// includeEmpty.
bool matches(const FTObject& item, FTInt position, bool includeEmpty) {
    if (item.getStartPosition() <= position && position <= item.getEndPosition()) return true;
    return includeEmpty && item.getLength() == 0 && item.getEndPosition() == position;
}

}  // namespace

FTInt FTParagraph::lastItemStartingBy(FTInt position) const {
    // The first item starting after the position, less one. A zero-length item shares its
    // start with the item after it, so the answer is never one of them unless it is last.
    const auto after = std::upper_bound(items.begin(), items.end(), position,
                                        [](FTInt p, const std::shared_ptr<FTObject>& item) {
                                            return p < item->getStartPosition();
                                        });
    // The search needs current, ascending start positions. For lengths 3, 0, 2 the starts are 1,
    // 4, 4: position 3 answers item 0, position 4 answers item 2, and position 0 answers -1.
    return FTInt(after - items.begin()) - 1;
}

FTInt FTParagraph::findHighestMatch(FTInt position, bool includeEmpty) const {
    // The item holding the position, then the zero-length items standing right after it
    // (they end where it ends), which come later in the list.
    FTInt i = lastItemStartingBy(position);
    if (i < 0) {
        // Before every item: only zero-length items ending at the position can match, and
        // they lead the list.
        if (!includeEmpty) return 0;
        // Leading zero-length items start at 1 and end at 0. With two of them before a run,
        // position 0 passes both and answers index 1, the later one.
        FTInt best = -1;
        for (FTInt k = 0; k < getItemCount() && items[size_t(k)]->getLength() == 0; ++k)
            if (matches(*items[size_t(k)], position, true)) best = k;
        return best < 0 ? 0 : best;
    }
    // Walk back over zero-length items to the one holding the position.
    FTInt holder = i;
    while (holder >= 0 && !matches(*items[size_t(holder)], position, false)) {
        // A non-empty item that begins by the position but does not hold it ends before it. The
        // items further back end no later, so none of them can hold the position and the walk
        // stops.
        if (items[size_t(holder)]->getLength() != 0) {
            holder = -1;
            break;
        }
        --holder;
    }
    FTInt best = holder;
    if (includeEmpty) {
        // For lengths 3, 0, 2 and position 3 the holder is item 0; the scan then takes item 1,
        // which ends at 3, and stops at item 2, which has characters. The answer is 1 with
        // includeEmpty and 0 without.
        const FTInt from = holder >= 0 ? holder + 1 : std::max<FTInt>(i, 0);
        for (FTInt k = from; k < getItemCount() && items[size_t(k)]->getLength() == 0; ++k)
            if (matches(*items[size_t(k)], position, true)) best = k;
    }
    return best < 0 ? 0 : best;
}

FTInt FTParagraph::findItem(FTInt position, bool includeEmpty) const {
    if (items.empty()) return -1;
    // The item count is no valid index, so callers test for it before using the answer, as
    // getIndexOffsetFromPosition does.
    if (position > items.back()->getEndPosition()) return getItemCount();
    // The 0 that comes back may mean the first item or no match at all: position 0 in a paragraph
    // that begins with text answers 0 as well.
    return findHighestMatch(position, includeEmpty);
}

FTInt FTParagraph::findItemReverse(FTInt position, bool includeEmpty) const {
    if (items.empty()) return -1;
    // Unlike findItem, a position before the first item is answered at once: with two leading
    // empty items and includeEmpty, position 0 gives 0 here and 1 there.
    if (position < items.front()->getStartPosition()) return 0;
    if (position > items.back()->getEndPosition()) {
        // Past the last character only a zero-length item ending there can match.
        if (!includeEmpty) return 0;
        for (FTInt k = getItemCount() - 1; k >= 0 && items[size_t(k)]->getLength() == 0; --k)
            if (matches(*items[size_t(k)], position, true)) return k;
        return 0;
    }
    return findHighestMatch(position, includeEmpty);
}

void FTParagraph::findRunItem(FTInt position, FTInt& itemIndex, FTInt& offset) const {
    // Answered without a look at the list, so item 0 need not exist; getText(first, last) rules
    // out an empty list before it asks.
    if (position < 1) {
        itemIndex = 0;
        offset = 0;
        return;
    }
    itemIndex = -1;
    offset = -1;
    if (items.size() == 1 && items.front()->getLength() == 0) return;
    // The lowest item holding the position: only one item of length > 0 can hold it.
    FTInt i = lastItemStartingBy(position);
    while (i >= 0 && items[size_t(i)]->getLength() == 0) --i;
    if (i < 0) return;
    // With lengths 3, 0, 2, position 4 finds item 2 (4..5) and offset 4 - 4 + 1 = 1. Position 6
    // also ends up at item 2, which does not reach it, so both answers stay -1.
    const auto& item = *items[size_t(i)];
    if (item.getStartPosition() <= position && position <= item.getEndPosition()) {
        itemIndex = i;
        offset = position - item.getStartPosition() + 1;
    }
}

void FTParagraph::getIndexOffsetFromPosition(FTInt position, FTInt& itemIndex, FTInt& offset) const {
    itemIndex = findItem(position, false);
    if (itemIndex == -1 || itemIndex >= getItemCount()) {
        itemIndex = -1;
        offset = -1;
        return;
    }
    offset = position - items[size_t(itemIndex)]->getStartPosition() + 1;
}

FTInt FTParagraph::findAndSplitSegment(FTInt position) {
    FTInt index = 0, offset = 0;
    findRunItem(position, index, offset);
    // No item holds the position, so the answer is the place at the end of the list where an item
    // would be appended.
    if (index == -1) return getItemCount();
    // A monolithic item is not cut; it already begins at its one character.
    if (!dynamic_cast<FTStyleRun*>(items[size_t(index)].get())) return index;
    // A cut at offset 1 still leaves two items, the first of them empty, so the item that begins
    // at the position stands at index + 1 in that case too.
    splitItem(index, offset);
    return index + 1;
}

void FTParagraph::splitItem(FTInt itemIndex, FTInt offset) {
    if (itemIndex < 0 || itemIndex >= getItemCount()) return;
    const auto item = items[size_t(itemIndex)];
    if (!dynamic_cast<FTStyleRun*>(item.get())) return;
    // The tail starts as a full clone and so keeps the run's look. Cutting "abcdef" at offset 4
    // leaves "def" in the tail and "abc" in the run. If nothing is left for the tail, the run
    // stays as it was and the clone is dropped. Both parts together read as before, so the length
    // does not change.
    auto tail = item->clone();
    tail->deleteLeft(offset);
    if (tail->getLength() != 0) {
        item->deleteRight(offset - 1);
        insertItemAt(itemIndex + 1, tail);
        positionsChanged = true;  // both parts need their own positions
    }
    updatePositions(false);
}

FTInt FTParagraph::isPreviousItemTab(FTInt itemIndex) const {
    if (itemIndex <= 0) return 0;
    // An index past the end counts from the end. For a tab followed by an empty run, index 2
    // passes the run and answers the tab's width; a run with text in between would answer 0.
    for (FTInt i = std::min(itemIndex, getItemCount()) - 1; i >= 0; --i) {
        const auto& item = items[size_t(i)];
        if (const auto* run = dynamic_cast<const FTStyleRun*>(item.get())) {
            if (run->getLength() > 0) return 0;
            continue;
        }
        if (dynamic_cast<const FTTab*>(item.get()))
            return FTUtilities::toInt(item->getWidth(control().getDisplayScale(), 0.0));
    }
    return 0;
}

// Looks at the first code point alone. TAB and the other control characters count as space, and so
// does an empty string; a no-break space (160) does not.
bool FTParagraph::isSpace(const QString& character) {
    return character.isEmpty() || CodePoints::at(character, 0) <= 32;
}

FTInt FTParagraph::getWordCount() {
    if (mLayoutData && mLayoutData->textCaches && mLayoutData->textCaches->wordCount != -1)
        return mLayoutData->textCaches->wordCount;
    FTInt count = 0;
    bool inWord = false;
    // A word is counted at its first character, so the last one needs no divider after it, and
    // several dividers in a row count no extra word.
    for (char32_t c : getText(false).toStdU32String()) {
        const bool divider = FTUtilities::isWordDivider(c);
        if (!inWord && !divider) {
            inWord = true;
            ++count;
        } else if (inWord && divider) {
            inWord = false;
        }
    }
    // The text read above made the caches; the count goes with them.
    if (mLayoutData && mLayoutData->textCaches) mLayoutData->textCaches->wordCount = std::int32_t(count);
    return count;
}

bool FTParagraph::hasContent() {
    if (items.empty()) return false;
    // Two or more items count as content whatever they are, even if each is empty. Only a lone
    // item is looked into: an empty run or a marker is no content, while a tab or a picture is.
    if (items.size() > 1) return true;
    const auto& item = items.front();
    if (auto* run = dynamic_cast<FTStyleRun*>(item.get())) return !run->getText(false).isEmpty();
    return !dynamic_cast<FTMarker*>(item.get());
}

void FTParagraph::removeEmptyStyleRuns() {
    // Erasing moves the indexes of the items behind, so a window kept from before would point at
    // the wrong ones.
    forget(&LayoutCaches::untidyFirst);
    erase_if(items, [](const std::shared_ptr<FTObject>& item) {
        const auto* run = dynamic_cast<const FTStyleRun*>(item.get());
        return run && run->getLength() == 0 && !run->isSaved();
    });
    optimizeParagraph();
}

void FTParagraph::removeMarkers() {
    forget(&LayoutCaches::untidyFirst);
    forget(&LayoutCaches::seenHead);
    erase_if(items, [](const std::shared_ptr<FTObject>& item) {
        return dynamic_cast<const FTMarker*>(item.get()) != nullptr;
    });
    optimizeParagraph();
}

// ---- text ------------------------------------------------------------------------------------

QString FTParagraph::getText(bool withPictures) {
    auto& textCaches = layoutCaches().textCaches;
    if (!textCaches) textCaches = std::make_unique<TextCaches>();
    QString& cache = withPictures ? textCaches->withPictures : textCaches->plain;
    // An empty text cannot be told from one not yet made, so a paragraph without text walks its
    // items again on each call.
    if (!cache.isEmpty()) return cache;
    bool byPosition = true;
    for (const auto& item : items) {
        const QString part = item->getText(withPictures);
        // Compared item by item, not on the totals, so that a surplus in one item cannot be offset
        // by another. A marker reads as one space but has length 0: all text after it sits one
        // unit later than its position says, and the flag turns false.
        byPosition = byPosition && part.size() == item->getLength();
        cache += part;
    }
    if (!withPictures) textCaches->plainByPosition = byPosition;
    return cache;
}

void FTParagraph::appendPlainText(QString& out) const {
    if (mLayoutData && mLayoutData->textCaches && !mLayoutData->textCaches->plain.isEmpty()) {
        out += mLayoutData->textCaches->plain;
        return;
    }
    for (const auto& item : items) {
        // The exact type is tested, so a class derived from the style run still goes through its
        // own getText; a plain run's text is appended directly, with no call in between.
        if (typeid(*item) == typeid(FTStyleRun)) out += static_cast<const FTStyleRun&>(*item).text;
        else out += item->getText(false);
    }
}

std::u32string FTParagraph::getPositionText() const {
    std::u32string out;
    for (const auto& item : items)
        if (item->getLength() > 0) out += item->getText(false).toStdU32String();
    return out;
}

QString FTParagraph::getText(FTInt first, FTInt last) {
    updatePositions(false);
    if (items.empty()) return QString();
    FTInt firstItem = 0, firstOffset = 0, lastItem = 0, lastOffset = 0;
    findRunItem(first, firstItem, firstOffset);
    findRunItem(last, lastItem, lastOffset);
    if (lastItem == -1) {
        lastItem = getItemCount() - 1;
        lastOffset = items[size_t(lastItem)]->getEndPosition();
    }
    // The first position lies past the last character, so there is nothing to read.
    if (firstItem == -1) return QString();
    if (firstItem == lastItem) return items[size_t(firstItem)]->getText(firstOffset, lastOffset);
    if (firstItem > lastItem) return QString();
    // With "abc" and "de", getText(2, 4) takes offsets 2..3 of the first item and offset 1 of the
    // second, "bcd"; items lying between the two are taken whole.
    QString out = items[size_t(firstItem)]->getText(firstOffset, items[size_t(firstItem)]->getLength());
    for (FTInt i = firstItem + 1; i < lastItem; ++i) out += items[size_t(i)]->getText(false);
    out += items[size_t(lastItem)]->getText(1, lastOffset);
    return out;
}

// ---- caches and bookkeeping ----------------------------------------------------------------

void FTParagraph::reset() {
    for (const auto& item : items) item->reset();
    resetOwnCaches();
    forget(&LayoutCaches::untidyFirst);
    forget(&LayoutCaches::seenHead);
    length = -1;
    dropTextCaches();
}

void FTParagraph::resetOwnCaches() {
    if (!mLayoutData) return;
    LayoutCaches& c = *mLayoutData;
    c.singleLineWidth = -1.0;
    // reset drops the texts altogether after this, but makeDirtyItems and makeLinesDirty leave
    // them in place, and for those the count has to be cleared here.
    if (c.textCaches) c.textCaches->wordCount = -1;
}

void FTParagraph::changesSinceSeen(FTInt& head, FTInt& tail) const {
    head = mLayoutData ? mLayoutData->seenHead : -1;
    tail = head >= 0 ? mLayoutData->seenTail : -1;
    if (head < 0) tail = -1;
}

void FTParagraph::markChangesSeen() {
    LayoutCaches& c = layoutCaches();
    // Head and tail both cover the whole length: nothing has changed, counted from either end.
    c.seenHead = c.seenTail = std::int32_t(getLength());
}

void FTParagraph::noteChange(FTInt head, FTInt tail) {
    // Unknown stays unknown until the next markChangesSeen; narrowing from -1 would claim more
    // than is known.
    if (!mLayoutData || mLayoutData->seenHead < 0) return;
    LayoutCaches& c = *mLayoutData;
    // Both ends only ever shrink. With 10 characters seen, typing one at offset 4 gives head 4 and
    // tail 6; typing another at offset 7 of the 11 reports 7 and 4, which leaves 4 and 4. The four
    // characters between them, 5..8 of 12, are what a client looks at again.
    c.seenHead = std::int32_t(std::clamp<FTInt>(std::min<FTInt>(c.seenHead, head), 0, std::numeric_limits<std::int32_t>::max()));
    c.seenTail = std::int32_t(std::clamp<FTInt>(std::min<FTInt>(c.seenTail, tail), 0, std::numeric_limits<std::int32_t>::max()));
}

void FTParagraph::dropTextCaches() {
    if (mLayoutData) mLayoutData->textCaches.reset();
}

void FTParagraph::editTextCaches(FTInt offset, FTInt removed, const QString& inserted) {
    if (!mLayoutData || !mLayoutData->textCaches) return;
    TextCaches& t = *mLayoutData->textCaches;
    t.wordCount = -1;
    t.withPictures.clear();
    // Replacing in place needs a caret offset to be an index into plain: the text reads by
    // position, has been made, and holds the whole removed stretch. The inserted text may hold no
    // surrogate pair either, or later offsets would no longer fit.
    const bool inPlace = t.plainByPosition && !t.plain.isEmpty() && offset >= 0 && offset + removed <= t.plain.size() &&
                         CodePoints::length(inserted) == inserted.size();
    if (!inPlace) {
        // t refers into the caches destroyed here, so nothing may use it afterwards. The text is
        // made again from the items when next asked for.
        dropTextCaches();
        return;
    }
    // With "abcd", offset 1, two characters removed and "X" put in, the cache reads "aXd".
    t.plain.replace(offset, removed, inserted);
    // An emptied text reads as "not made"; it is made again when asked.
}

void FTParagraph::makeDirtyItems(FTInt first, FTInt last) {
    if (dirty) {
        // As makeDirty: a second change before composition lays out every line.
        forget(&LayoutCaches::characterInsertionPoint);
        composeHintBlocked = true;
    }
    if (FTDocument* d = mDoc.peek()) d->setDirtyParagraph(absoluteIndex);
    for (FTInt k = std::max<FTInt>(first, 0); k <= last && k < getItemCount(); ++k) items[size_t(k)]->reset();
    resetOwnCaches();
    widenUntidy(first, last);
    // Set last, because the test at the top must see whether the paragraph was already waiting for
    // composition before this change.
    dirty = true;
}

void FTParagraph::widenUntidy(FTInt first, FTInt last, FTInt from, FTInt shift) {
    // Without caches there is no window to widen, and caches made later start at kUntidyAll. Once
    // everything is to be tidied, a narrower window must not replace that.
    if (!mLayoutData || mLayoutData->untidyFirst == kUntidyAll) return;
    LayoutCaches& c = *mLayoutData;
    // The window kept so far, in the indexes after the move (an empty one stays empty).
    FTInt a = c.untidyFirst, b = c.untidyLast;
    // A window 4..6 with items from 5 on moved by 2 becomes 4..8: 4 stands before the move, 6 lies
    // behind it. Changed items 5..7 then ask for 4..8 with their neighbours, and the result covers
    // both.
    if (a <= b) {
        if (a >= from) a += shift;
        if (b >= from) b += shift;
    }
    // Neighbours take part: a run beside a changed one may now join it.
    const FTInt lo = std::max<FTInt>(first - 1, 0), hi = last + 1;
    // The upper end is not held to the item count and may lie past the last item, so whoever walks
    // the window has to bound it.
    if (a > b) {
        a = lo;
        b = hi;
    } else {
        a = std::min(a, lo);
        b = std::max(b, hi);
    }
    c.untidyFirst = std::int32_t(a);
    c.untidyLast = std::int32_t(b);
}

void FTParagraph::renumberAround(FTInt first, FTInt last, FTInt delta) {
    // With items at 1..3, 4..5 and 6..9, a character typed into the middle one calls for (1, 1,
    // 1): numbering resumes at 4, the middle item now ends at 6, and the last one is shifted to
    // start at 7.
    FTInt position = first > 0 && first <= getItemCount() ? items[size_t(first - 1)]->getEndPosition() + 1 : 1;
    const FTInt n = getItemCount();
    for (FTInt k = std::max<FTInt>(first, 0); k <= last && k < n; ++k) {
        items[size_t(k)]->setPosition(position);
        position = items[size_t(k)]->getEndPosition() + 1;
    }
    // With delta 0 the items behind are not visited, so a change that keeps the number of
    // characters costs only the changed items.
    if (delta != 0)
        for (FTInt k = std::max<FTInt>(last + 1, 0); k < n; ++k) items[size_t(k)]->shiftPosition(delta);
}

FTParagraph::LayoutCaches& FTParagraph::layoutCaches() {
    if (!mLayoutData) mLayoutData = std::make_unique<LayoutCaches>();
    return *mLayoutData;
}

const FTParagraph::ProxyList FTParagraph::kNoProxies;
const FTParagraph::LineList FTParagraph::kNoLines;

void FTParagraph::listForLayout() {
    if (dirty) {
        // A second change before composition: an insertion's hint no longer tells which
        // lines are unchanged, so the next composition lays out every line.
        forget(&LayoutCaches::characterInsertionPoint);
        composeHintBlocked = true;
    }
    // The document is told the index, not the paragraph, so absoluteIndex must be current when a
    // change is reported.
    if (FTDocument* d = mDoc.peek()) d->setDirtyParagraph(absoluteIndex);
    dirty = true;
}

// Afterwards the length is unknown and the positions are out of date; lookups by position go by
// the old numbers until updatePositions has run.
void FTParagraph::makeDirty() {
    listForLayout();
    reset();
    positionsChanged = true;
}

void FTParagraph::makeLinesDirty() {
    listForLayout();
    resetOwnCaches();
}

void FTParagraph::updatePositions(bool force) {
    if (!force && !positionsChanged) return;
    // A caller numbering by force changed items without saying which: the next layout
    // tidies and checks them all.
    if (force) forget(&LayoutCaches::untidyFirst);
    FTInt position = 1;
    for (const auto& item : items) {
        item->setPosition(position);
        // A zero-length item ends one before its start, so the next one gets the same start:
        // lengths 3, 0, 2 start at 1, 4, 4. The count ends at 6, which makes the length 5.
        position = item->getEndPosition() + 1;
    }
    positionsChanged = false;
    // The numbering has summed the lengths: a long line is not walked again for them.
    length = std::int32_t(position - 1);
}

void FTParagraph::notifyChangeScale() {
    for (const auto& item : items) item->callScaleChanged();
}

void FTParagraph::updateData() {
    if (!control().AllowBackgroundUpdates) return;
    for (const auto& item : items)
        if (auto* picture = dynamic_cast<FTPicture*>(item.get())) picture->updateData(false);
}

// ---- comparison and diagnostics --------------------------------------------------------------------

FTInt FTParagraph::compare(FTParagraph& other) {
    // Both paragraphs are brought into normal form first, so a comparison may change their item
    // lists. Two texts that differ only in how their runs are cut then compare item by item.
    optimizeParagraph();
    other.optimizeParagraph();
    // The cheap tests come first, and the item counts must agree before the loop, which uses one
    // index for both lists. Paragraph attributes and tab stops are not compared here.
    if (getLength() != other.getLength()) return -1;
    if (!Text::equalsIgnoreCase(getText(true), other.getText(true))) return -1;
    if (items.size() != other.items.size()) return -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i]->isSame(*other.items[i])) return -1;
    return 0;
}

void FTParagraph::audit() {
    for (const auto& proxy : proxies()) proxy->audit();
}

QString FTParagraph::dump() const {
    const QString rule = QStringLiteral("---------------------------------------");
    QStringList out{rule, QStringLiteral("Paragraph index: %1").arg(absoluteIndex), rule, QString()};
    for (const auto& item : items) item->dump(out);
    out << QString();
    return out.join(QLatin1Char('\n'));
}
