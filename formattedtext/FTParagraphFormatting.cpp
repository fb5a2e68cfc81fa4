// Paragraph formatting: character attributes, hyperlinks, letter case and spelling marks
// over the whole paragraph or over a range of its characters.
//
// A range is first..last, character positions from 1, both included; a first position
// below 1 means the paragraph's first, a last one past the end is cut back, and a range
// whose last position lies below the larger of its first and 1 is empty. setupChange
// isolates the range into whole items: a style run that the range covers in part is split
// at the range's ends (a split at a run's first character leaves an empty run in front,
// which the range then starts after), tabs, pictures and markers are never split. It
// marks the paragraph dirty before any item changes; a rejected range changes and marks
// nothing. The splits stay: the paragraph's tidying joins runs of one style when it is
// next composed. A paragraph without characters accepts every range on its first item.
//
// The whole forms change every item in place (no renumbering, no split) and mark the
// paragraph dirty afterwards. Commands on text attributes (colour, font, size, font
// steps, named styles, case) change style runs only; the others change every item.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTOwner.h"

// ---- isolating a range ---------------------------------------------------------------------------

bool FTParagraph::setupChange(FTInt first, FTInt last, FTInt& firstItem, FTInt& lastItem) {
    updatePositions(false);
    const FTInt n = getLength();
    if (n <= 0) {
        firstItem = lastItem = 0;
        makeDirty();
        return true;
    }
    last = std::min(last, n);
    if (last < std::max<FTInt>(first, 1)) return false;
    first = std::max<FTInt>(first, 1);
    FTInt si = -1, so = -1, ei = -1, eo = -1;
    findRunItem(first, si, so);
    findRunItem(last, ei, eo);
    if (si < 0 || ei < 0) return false;
    const auto runAt = [&](FTInt i) { return asRun(items[size_t(i)]); };
    if (si == ei) {
        const FTStyleRun* run = runAt(si);
        const FTInt runLength = run ? run->getLength() : 0;
        if (run && runLength > 0 && !(so == 1 && eo == runLength)) {
            splitItem(si, eo + 1);  // after the range's last character
            splitItem(si, so);      // before its first
            firstItem = lastItem = si + 1;
        } else {
            firstItem = si;
            lastItem = ei;
        }
    } else {
        // The end first: a split at the start moves the end item one index on.
        if (const FTStyleRun* run = runAt(ei); run && eo < run->getLength()) splitItem(ei, eo + 1);
        lastItem = ei;
        if (runAt(si) && !(si == 0 && so == 1)) {
            splitItem(si, so);
            firstItem = si + 1;
            lastItem = ei + 1;
        } else {
            firstItem = si;
        }
    }
    makeDirty();
    return true;
}

void FTParagraph::changeItems(const ItemChange& change, bool runsOnly) {
    for (const auto& item : items)
        if (!runsOnly || asRun(*item)) change(*item);
    makeDirty();
}

void FTParagraph::changeItems(FTInt first, FTInt last, const ItemChange& change, bool runsOnly) {
    FTInt firstItem = 0, lastItem = -1;
    if (!setupChange(first, last, firstItem, lastItem)) return;
    for (FTInt i = firstItem; i <= lastItem && i < getItemCount(); ++i) {
        FTObject& item = *items[size_t(i)];
        if (!runsOnly || asRun(item)) change(item);
    }
}

// ---- character attributes -----------------------------------------------------------------------

namespace {

void runStyle(FTObject& item, FTInt code, bool value) { item.changeStyle(code, value); }
void runColor(FTObject& item, const Color& c) { asRun(item)->changeColor(c); }
void runFont(FTObject& item, const QString& name) { asRun(item)->changeFont(name); }
void runSize(FTObject& item, FTInt size) { asRun(item)->changeSize(size); }
void runBigger(FTObject& item) { asRun(item)->makeFontBigger(); }
void runSmaller(FTObject& item) { asRun(item)->makeFontSmaller(); }

}  // namespace

void FTParagraph::changeBackgroundColor() {
    changeItems([](FTObject& i) { i.changeBackgroundColor(); }, false);
}
void FTParagraph::changeBackgroundColor(FTInt first, FTInt last) {
    changeItems(
        first, last, [](FTObject& i) { i.changeBackgroundColor(); }, false);
}
void FTParagraph::changeBackgroundColor(const Color& c) {
    changeItems([&](FTObject& i) { i.changeBackgroundColor(c); }, false);
}
void FTParagraph::changeBackgroundColor(FTInt first, FTInt last, const Color& c) {
    changeItems(
        first, last, [&](FTObject& i) { i.changeBackgroundColor(c); }, false);
}

void FTParagraph::changeColor(const Color& c) {
    changeItems([&](FTObject& i) { runColor(i, c); }, true);
}
void FTParagraph::changeColor(FTInt first, FTInt last, const Color& c) {
    changeItems(
        first, last, [&](FTObject& i) { runColor(i, c); }, true);
}

void FTParagraph::changeFont(const QString& name) {
    changeItems([&](FTObject& i) { runFont(i, name); }, true);
}
void FTParagraph::changeFont(FTInt first, FTInt last, const QString& name) {
    changeItems(
        first, last, [&](FTObject& i) { runFont(i, name); }, true);
}

void FTParagraph::changeMark() {
    changeItems([](FTObject& i) { i.changeMark(); }, false);
}
void FTParagraph::changeMark(FTInt first, FTInt last) {
    changeItems(
        first, last, [](FTObject& i) { i.changeMark(); }, false);
}
void FTParagraph::changeMark(const Color& c) {
    changeItems([&](FTObject& i) { i.changeMark(c); }, false);
}
void FTParagraph::changeMark(FTInt first, FTInt last, const Color& c) {
    changeItems(
        first, last, [&](FTObject& i) { i.changeMark(c); }, false);
}

void FTParagraph::changeOpacity(double opacity) {
    changeItems([&](FTObject& i) { i.changeOpacity(opacity); }, false);
}
void FTParagraph::changeOpacity(FTInt first, FTInt last, double opacity) {
    changeItems(
        first, last, [&](FTObject& i) { i.changeOpacity(opacity); }, false);
}

void FTParagraph::changeShadow(bool on, const Color& color, double offset, double blur, double opacity,
                               double angle) {
    changeItems([&](FTObject& i) { i.changeShadow(on, color, offset, blur, opacity, angle); }, false);
}
void FTParagraph::changeShadow(FTInt first, FTInt last, bool on, const Color& color, double offset,
                               double blur, double opacity, double angle) {
    changeItems(
        first, last, [&](FTObject& i) { i.changeShadow(on, color, offset, blur, opacity, angle); }, false);
}

void FTParagraph::changeSize(FTInt size) {
    changeItems([&](FTObject& i) { runSize(i, size); }, true);
}
void FTParagraph::changeSize(FTInt first, FTInt last, FTInt size) {
    changeItems(
        first, last, [&](FTObject& i) { runSize(i, size); }, true);
}

void FTParagraph::changeStyle(FTInt code, bool value) {
    changeItems([&](FTObject& i) { runStyle(i, code, value); }, false);
}
void FTParagraph::changeStyle(FTInt first, FTInt last, FTInt code, bool value) {
    changeItems(
        first, last, [&](FTObject& i) { runStyle(i, code, value); }, false);
}

void FTParagraph::makeFontBigger() { changeItems(runBigger, true); }
void FTParagraph::makeFontBigger(FTInt first, FTInt last) { changeItems(first, last, runBigger, true); }
void FTParagraph::makeFontSmaller() { changeItems(runSmaller, true); }
void FTParagraph::makeFontSmaller(FTInt first, FTInt last) { changeItems(first, last, runSmaller, true); }

// ---- hyperlinks: every kind of item carries the link ------------------------------------------

void FTParagraph::changeHyperLink(const QString& link, bool newWindow) {
    changeItems([&](FTObject& i) { i.changeHyperLink(link, newWindow); }, false);
}
void FTParagraph::changeHyperLink(FTInt first, FTInt last, const QString& link, bool newWindow) {
    changeItems(
        first, last, [&](FTObject& i) { i.changeHyperLink(link, newWindow); }, false);
}

void FTParagraph::changeHyperLinkColor(const Color& normal, const Color& rollover, const Color& visited,
                                       const Color& disabled, bool ulNormal, bool ulRollover,
                                       bool ulVisited, bool ulDisabled) {
    changeItems(
        [&](FTObject& i) {
            i.changeHyperLinkColor(normal, rollover, visited, disabled, ulNormal, ulRollover, ulVisited,
                                   ulDisabled);
        },
        false);
}
void FTParagraph::changeHyperLinkColor(FTInt first, FTInt last, const Color& normal, const Color& rollover,
                                       const Color& visited, const Color& disabled, bool ulNormal,
                                       bool ulRollover, bool ulVisited, bool ulDisabled) {
    changeItems(
        first, last,
        [&](FTObject& i) {
            i.changeHyperLinkColor(normal, rollover, visited, disabled, ulNormal, ulRollover, ulVisited,
                                   ulDisabled);
        },
        false);
}

void FTParagraph::removeHyperlinks() {
    changeItems([](FTObject& i) { i.removeHyperlinks(); }, false);
}
void FTParagraph::removeHyperlinks(FTInt first, FTInt last) {
    changeItems(
        first, last, [](FTObject& i) { i.removeHyperlinks(); }, false);
}

// ---- letter case ------------------------------------------------------------------------------------
// A conversion may change the number of characters ("ß" becomes "SS"): the runs keep their
// new length and the paragraph is marked dirty again afterwards, so that its length and
// positions are counted anew.

void FTParagraph::changeToLowerCase() {
    changeItems([](FTObject& i) { asRun(i)->changeToLowerCase(); }, true);
}
void FTParagraph::changeToLowerCase(FTInt first, FTInt last) {
    changeItems(
        first, last, [](FTObject& i) { asRun(i)->changeToLowerCase(); }, true);
    if (dirty) makeDirty();
}
void FTParagraph::changeToUpperCase() {
    changeItems([](FTObject& i) { asRun(i)->changeToUpperCase(); }, true);
}
void FTParagraph::changeToUpperCase(FTInt first, FTInt last) {
    changeItems(
        first, last, [](FTObject& i) { asRun(i)->changeToUpperCase(); }, true);
    if (dirty) makeDirty();
}
void FTParagraph::changeToTitleCase() {
    // Every run converts as if it began a word.
    changeItems([](FTObject& i) { asRun(i)->changeToTitleCase(QString()); }, true);
}
void FTParagraph::changeToTitleCase(FTInt first, FTInt last) {
    FTInt firstItem = 0, lastItem = -1;
    if (!setupChange(first, last, firstItem, lastItem)) return;
    // Only the range's first run sees the character before it.
    for (FTInt i = firstItem; i <= lastItem && i < getItemCount(); ++i) {
        FTStyleRun* run = asRun(*items[size_t(i)]);
        if (!run) continue;
        QString prefix;
        if (i == firstItem && i > 0)
            if (const FTStyleRun* before = asRun(*items[size_t(i - 1)]); before && before->getLength() > 0)
                prefix = before->getCharacter(before->getLength());
        run->changeToTitleCase(prefix);
    }
    makeDirty();
}

// ---- spelling marks ------------------------------------------------------------------------------

void FTParagraph::changeMisspelledWord(FTInt first, FTInt last, bool flag) {
    updatePositions(false);
    FTInt start = -1, offset = -1;
    findRunItem(first, start, offset);
    if (start < 0 || offset < 0) return;
    // Nothing is split or marked while every run from there on already carries the flag.
    const FTInt end = getItemCount() - 1;
    for (FTInt i = start; i <= end; ++i) {
        const FTStyleRun* run = asRun(*items[size_t(i)]);
        if (!run || run->misspelled == flag) continue;
        FTInt firstItem = 0, lastItem = -1;
        if (setupChange(first, last, firstItem, lastItem))
            for (FTInt k = firstItem; k <= lastItem && k < getItemCount(); ++k)
                if (FTStyleRun* r = asRun(*items[size_t(k)])) r->changeMisspelledWord(flag);
        return;
    }
}

// ---- ownership ----------------------------------------------------------------------------------

void FTParagraph::changeParent(FTOwner* control) {
    mParentControl = control;
    mDoc = control ? control->getDoc() : nullptr;
    // The base binding only: the items' own setParent may do more than rebind.
    for (const auto& item : items)
        item->FTBase::setParent(control);
}
