// Paragraph editing: text, tabs and objects inserted at a caret offset, characters and
// ranges deleted by position, and the tidying that follows edits.
//
// Choosing the item that receives inserted text: findItem(offset, true) gives the item
// holding the character before the caret, unless an empty item lies at the caret (it
// wins, standing later in the list); at offset 0 an empty run at the start, else the
// first item. A monolithic item found so is stepped over to the item after it; a
// monolithic item that lies after the caret (offset 0 before a leading tab or picture)
// gets the text in a new run in front of it. So typed text takes the attributes of the
// run before the caret, of an empty run at the caret, of the first run at offset 0, and
// after a tab or picture those of the run that follows it. Text at the end of a
// hyperlink (or in front of one) does not extend the link: it goes into a new run that
// copies the following run, or the link run without its link.
//
// These operations renumber stale positions first, change the items, and leave layout to
// composition (makeDirty); they never split or join paragraphs. Splitting is in
// FTParagraphSplit.cpp, the normal form of the items in FTParagraphOptimize.cpp.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTMarker.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <algorithm>
#include <typeinfo>
#include <iterator>
#include <utility>

namespace {

bool isPictureOrTab(const FTObject* item) {
    return dynamic_cast<const FTPicture*>(item) || dynamic_cast<const FTTab*>(item);
}

// A monolithic item with a character of its own that lies after the caret.
bool liesAfterCaret(const FTObject& item, FTInt offset) {
    return item.isMonolithic() && item.getLength() > 0 && offset < item.getStartPosition();
}

}  // namespace

// ---- insertion ---------------------------------------------------------------------------------

void FTParagraph::insertString(FTInt offset, const QString& text) {
    updatePositions(false);
    const FTInt lengthBefore = getLength();
    length = -1;
    FTInt p = findItem(offset, true);
    if (p == -1) {
        insertItemAt(0, newPlainRun());
        p = 0;
    } else if (p < getItemCount() && liesAfterCaret(*items[size_t(p)], offset)) {
        insertItemAt(p, std::make_shared<FTStyleRun>(getControl(), text, true, -1));
        makeDirty();
        return;
    } else if (p >= getItemCount() || items[size_t(p)]->isMonolithic()) {
        if (p + 1 < getItemCount()) {
            ++p;
        } else {
            insertItemAt(getItemCount(), newPlainRun());
            p = getItemCount() - 1;
        }
    }
    const auto m = items[size_t(p)];
    const auto next = getItem(p + 1);
    auto* run = dynamic_cast<FTStyleRun*>(m.get());
    if (!run) {
        // The item after a tab or picture is another one of them: a new run between.
        insertItemAt(p, std::make_shared<FTStyleRun>(getControl(), text, true, -1));
        makeDirty();
        return;
    }
    const bool atEnd = offset >= run->getEndPosition();
    const bool before = offset < run->getStartPosition();
    if (run->isHyperlink() && (atEnd || before)) {
        auto* nextRun = before ? nullptr : dynamic_cast<FTStyleRun*>(next.get());
        std::shared_ptr<FTObject> w = nextRun ? next : run->clone();
        if (!nextRun && !w->extras().HyperLink.isEmpty()) w->editExtras().HyperLink.clear();
        if (w->extras().HyperLink.isEmpty()) {
            auto typed = std::static_pointer_cast<FTStyleRun>(w->clone());
            typed->setText(text, -1);
            insertItemAt(before ? p : p + 1, typed);
            makeDirty();
            return;
        }
    }
    // Typed into the run: the other items stay as they were, those after it move on.
    const FTInt runBefore = run->getLength();
    run->insertText(offset, text);
    const FTInt added = run->getLength() - runBefore;
    renumberAround(p, p, added);
    noteChange(offset, lengthBefore - offset);
    length = std::int32_t(lengthBefore + added);
    editTextCaches(offset, 0, text);
    makeDirtyItems(p, p);
}

std::vector<std::shared_ptr<FTObject>> FTParagraph::replaceItems(FTInt first, FTInt last,
                                                                 std::vector<std::shared_ptr<FTObject>>&& replacement) {
    updatePositions(false);
    first = std::clamp<FTInt>(first, 0, getItemCount());
    last = std::clamp<FTInt>(last, first, getItemCount());
    const FTInt before = getLength();
    // Characters ahead of the change and after it, as the items stand now.
    const FTInt head = first < getItemCount() ? items[size_t(first)]->getStartPosition() - 1 : before;
    const FTInt tail = last < getItemCount() ? before - items[size_t(last)]->getStartPosition() + 1 : 0;
    std::vector<std::shared_ptr<FTObject>> out(std::make_move_iterator(items.begin() + first),
                                               std::make_move_iterator(items.begin() + last));
    const auto self = this->self();
    for (const auto& item : replacement) {
        if (!item) throwNilObject("inline item");
        item->setParagraph(self);
    }
    // Zero-length items alone, in or out, move no character and no line.
    const auto noCharacters = [](const std::vector<std::shared_ptr<FTObject>>& list) {
        return std::all_of(list.begin(), list.end(), [](const auto& item) { return item->getLength() == 0; });
    };
    const bool neutral = noCharacters(out) && noCharacters(replacement);
    // Runs for runs of the same text in all (a recolouring): the paragraph's text stays.
    const auto runsText = [](const std::vector<std::shared_ptr<FTObject>>& list, QString& text) {
        for (const auto& item : list) {
            if (typeid(*item) != typeid(FTStyleRun)) return false;
            text += static_cast<const FTStyleRun&>(*item).text;
        }
        return true;
    };
    QString outText, inText;
    const bool sameText = runsText(out, outText) && runsText(replacement, inText) && outText == inText;
    FTInt lengthAfter = before;
    for (const auto& item : out) lengthAfter -= item->getLength();
    for (const auto& item : replacement) lengthAfter += item->getLength();
    const FTInt added = FTInt(replacement.size());
    noteChange(head, tail);
    items.erase(items.begin() + first, items.begin() + last);
    items.insert(items.begin() + first, std::make_move_iterator(replacement.begin()),
                 std::make_move_iterator(replacement.end()));
    // The items after the change moved by this many places; the new ones are to be tidied.
    widenUntidy(first, first + added - 1, last, added - (last - first));
    // One change: a clean paragraph takes it as its first; one changed already keeps its
    // hint only while it had one (an unknown earlier change lays everything out again).
    const bool hinted = mLayoutData && mLayoutData->characterInsertionPoint >= 0 && !composeHintBlocked;
    if (!dirty || !hinted) {
        const bool wasClean = !dirty;
        const FTInt covered = coveredLength();
        // Only the new items are to be measured: those kept stay as they were.
        makeDirtyItems(first, first + added - 1);
        if (!sameText) dropTextCaches();
        if (wasClean && !lines().empty() && covered == before) {
            if (neutral) setComposeLinesHint(before, before);
            else setComposeLinesHint(head, tail);
        }
    } else {
        // The items kept are unchanged: only the paragraph's own caches go (its texts stay
        // when the new items read as the old ones).
        if (!sameText) dropTextCaches();
        for (FTInt k = first; k < first + added; ++k) items[size_t(k)]->reset();
        if (mLayoutData && mLayoutData->textCaches) mLayoutData->textCaches->wordCount = -1;
        forget(&LayoutCaches::singleLineWidth);
        if (!neutral) setComposeLinesHint(head, tail);
    }
    // The items before the change keep their numbers, the new ones are numbered on from
    // them, and those after move by the change in length.
    renumberAround(first, first + added - 1, lengthAfter - before);
    positionsChanged = false;
    length = std::int32_t(lengthAfter);
    return out;
}

void FTParagraph::insertTabCharacter(FTInt offset) {
    updatePositions(false);
    const FTInt lengthBefore = getLength();
    FTInt i = findItem(offset, false);
    if (i == -1) i = 0;
    const bool before = i < getItemCount() && liesAfterCaret(*items[size_t(i)], offset);
    if (!before && i < getItemCount() && items[size_t(i)]->isMonolithic()) ++i;
    // The items from first on change or come in; those before keep their numbers and their
    // measures, those after move by the tab. Dropping every item's measures and numbering
    // them all again would make a paste of a line of n tabs cost n * n.
    const FTInt first = std::clamp<FTInt>(i, 0, getItemCount());
    FTInt last = first;
    const auto g = before ? nullptr : getItem(i);
    if (dynamic_cast<FTPicture*>(g.get())) {
        insertItemAt(i, newStyledRun());
        ++last;
    } else if (auto* run = dynamic_cast<FTStyleRun*>(g.get())) {
        // The run split at the caret (splitItem without numbering the whole paragraph); at
        // its end (a cell's text typed or pasted before its tab) nothing follows to split.
        const FTInt tailFrom = offset - run->getStartPosition() + 2;
        if (run->getLength() > 0 && tailFrom <= run->getLength()) {
            auto tail = run->clone();
            tail->deleteLeft(tailFrom);
            run->deleteRight(tailFrom - 1);
            insertItemAt(i + 1, tail);
            ++last;
        }
        ++i;
    }
    insertItemAt(i, std::make_shared<FTTab>(getControl(), true));
    // The run after the tab continues the style before it, so typing goes on in it.
    auto follower = newStyledRun();
    for (FTInt k = std::min(i, getItemCount() - 1); k >= 0; --k) {
        if (auto* previous = dynamic_cast<FTStyleRun*>(items[size_t(k)].get())) {
            previous->copyStyleData(*follower);
            break;
        }
    }
    insertItemAt(i + 1, follower);
    last += 2;
    renumberAround(first, std::min(last, getItemCount() - 1), 1);
    noteChange(offset, lengthBefore - offset);
    length = std::int32_t(lengthBefore + 1);
    dropTextCaches();
    makeDirtyItems(first, last);
    makeSpellingDirty();
}

void FTParagraph::insertObjects(FTInt offset, const std::vector<std::shared_ptr<FTObject>>& objects) {
    updatePositions(false);
    length = -1;
    FTInt c = findItem(offset, true);
    if (c == -1) {
        c = 0;
    } else {
        const bool inFront = c < getItemCount() && liesAfterCaret(*items[size_t(c)], offset);
        if (!inFront && c < getItemCount() && items[size_t(c)]->isMonolithic()) ++c;
        if (c >= getItemCount()) c = getItemCount();
        const auto s = c < getItemCount() ? items[size_t(c)] : items.back();
        if (inFront || isPictureOrTab(s.get())) {
            // The objects go in front of a new run, which keeps the place for typing.
            insertItemAt(c, newStyledRun());
        } else if (c < getItemCount()) {
            splitItem(c, offset - s->getStartPosition() + 2);
            ++c;
        }
    }
    // Put in at once: one at a time, each would move those put in before it.
    const bool allowPictures = control().AllowPictures;
    std::vector<std::shared_ptr<FTObject>> going;
    going.reserve(objects.size());
    for (const auto& object : objects)
        if (object && (allowPictures || !dynamic_cast<FTPicture*>(object.get()))) going.push_back(object);
    insertItemsAt(c, going);
    if (items.empty()) insertItemAt(c, newPlainRun());
    makeDirty();
}

void FTParagraph::insertObjects(FTInt offset, std::vector<std::shared_ptr<FTObject>>&& objects) {
    if (!items.empty()) {
        insertObjects(offset, std::as_const(objects));
        return;
    }
    insertItems(offset, FTItemList(std::move(objects)));
}

void FTParagraph::insertItems(FTInt offset, FTItemList&& objects) {
    if (!items.empty()) {
        insertObjects(offset, std::vector<std::shared_ptr<FTObject>>(objects.begin(), objects.end()));
        return;
    }
    // An empty paragraph takes the list as its own, in order, without the items the copying
    // form would pass over: no copy made and dropped, a million times over for a long text.
    updatePositions(false);
    length = -1;
    const bool allowPictures = control().AllowPictures;
    erase_if(objects, [allowPictures](const std::shared_ptr<FTObject>& item) {
        return !item || (!allowPictures && dynamic_cast<FTPicture*>(item.get()));
    });
    // Each item links back through a weak link; the last takes this one itself, so taking
    // a paragraph of one item takes no count beyond its link's own.
    if (!objects.empty()) {
        std::weak_ptr<FTParagraph> me = weak_from_this();
        for (auto it = objects.begin(); it + 1 != objects.end(); ++it) (*it)->setParagraph(std::weak_ptr(me));
        objects.back()->setParagraph(std::move(me));
    }
    items = std::move(objects);
    if (items.empty()) insertItemAt(0, newPlainRun());
    makeDirty();
}

void FTParagraph::insertObject(FTInt index, const std::shared_ptr<FTObject>& object, bool update) {
    if (!object) return;
    if (dynamic_cast<FTPicture*>(object.get()) && !control().AllowPictures) return;
    insertItemAt(index, object);
    positionsChanged = true;
    if (update) updatePositions(false);
    makeDirty();
    makeSpellingDirty();
}

// ---- deletion -------------------------------------------------------------------------------------

void FTParagraph::deleteCharacter(FTInt position) {
    updatePositions(false);
    const FTInt lengthBefore = getLength();
    position = std::min(position, lengthBefore);
    if (position < 1 || items.empty()) return;  // no character there
    FTInt i = findItem(position, false);
    if (i >= getItemCount()) i = getItemCount() - 1;
    if (auto* run = dynamic_cast<FTStyleRun*>(items[size_t(i)].get())) {
        // Taken from the run: the other items stay as they were, those after it move back.
        const FTInt runBefore = run->getLength();
        run->deleteText(position);
        const FTInt removed = runBefore - run->getLength();
        renumberAround(i, i, -removed);
        noteChange(position - 1, lengthBefore - position);
        length = std::int32_t(lengthBefore - removed);
        editTextCaches(position - 1, removed, QString());
        makeDirtyItems(i, i);
    } else {
        items.erase(items.begin() + i);
        makeDirty();
    }
    makeSpellingDirty();
}

void FTParagraph::deleteSegment(FTInt first, FTInt last) {
    updatePositions(false);
    first = std::max<FTInt>(first, 1);
    last = std::min(last, getLength());
    if (first > last) return;
    FTInt firstItem = 0, firstOffset = 0, lastItem = 0, lastOffset = 0;
    findRunItem(first, firstItem, firstOffset);
    findRunItem(last, lastItem, lastOffset);
    if (firstItem == -1 || lastItem == -1) return;
    if (firstItem == lastItem) {
        if (auto* run = dynamic_cast<FTStyleRun*>(items[size_t(firstItem)].get()))
            run->deleteMid(firstOffset, lastOffset);
        else items.erase(items.begin() + firstItem);
    } else {
        const auto emptyInPlace = [this](FTInt index) {
            auto run = newPlainRun();
            run->setParagraph(self());
            items[size_t(index)] = run;
        };
        if (auto* run = dynamic_cast<FTStyleRun*>(items[size_t(firstItem)].get())) run->deleteRight(firstOffset - 1);
        else emptyInPlace(firstItem);
        if (auto* run = dynamic_cast<FTStyleRun*>(items[size_t(lastItem)].get())) run->deleteLeft(lastOffset + 1);
        else emptyInPlace(lastItem);
        items.erase(items.begin() + firstItem + 1, items.begin() + lastItem);
    }
    reset();
    if (getLength() != 0) makeSpellingDirty();
    else spellingDirty = false;
}
