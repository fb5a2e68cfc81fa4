// Tabs held in runs. A field that keeps the tabs of pasted text in its runs as characters
// and does not colour them (FTOwner::laysRunTabsAtStops: a note) holds a spreadsheet's row
// as one run, where tab items cost a tab item and a run a cell: two objects against one
// character. Such a paragraph stands for the paragraph of tab items it would otherwise be,
// and is laid out, shown and written as that one:
// - composition breaks it into lines through its items with the tabs apart (withTabsApart:
//   each run that holds tabs cut at them, a new tab item for each, in normal form), which
//   the line breaking of tab items lays out as ever; the lines then take the paragraph's
//   own items over the same characters (composeThroughParts);
// - each line shows those parts again (FTLine::shownItems), placed and trimmed as its
//   composition placed and trimmed that line, for every measure, drawing, caret place and
//   hit test;
// - the XML and RTF writers write them (itemsAsWritten).
// The parts live only while a composition, a drawing or a measure needs them.
//
// Limits: only a paragraph of at most kTabsInRunsUpTo characters holds tabs in runs (a
// paste puts them so only then); one that grows longer takes its tabs out into items when
// it is next laid out, so that laying it out through its parts stays cheap. A tab typed
// alone is a tab item as ever, and a paragraph may hold both.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTLine.h"
#include "formattedtext/FTOwner.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTab.h"

#include <algorithm>
#include <typeinfo>

namespace {

bool holdsTab(const FTObject& item) {
    return typeid(item) == typeid(FTStyleRun) && static_cast<const FTStyleRun&>(item).text.contains(u'\t');
}

// Appends the run's stretches between tabs (empty ones too: a paragraph of tab items keeps
// an empty run between two tabs and beside a tab at either end) and a new tab item for each
// of its tabs, as a paste of the same text with tab items would have made them.
void appendApart(FTItemList& out, FTStyleRun& run, bool asLineCopies, bool newIds) {
    const auto stretch = [&](FTInt first, FTInt last) {
        auto part = run.clone();
        static_cast<FTStyleRun&>(*part).keepRange(first, last);
        part->lineCopy = asLineCopies;
        out.push_back(std::move(part));
    };
    const QString& text = run.text;
    FTInt index = 0, from = 1;  // run indexes count code points
    for (qsizetype i = 0; i < text.size(); ++i) {
        ++index;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        else if (text.at(i) == u'\t') {
            stretch(from, index - 1);
            auto tab = std::make_shared<FTTab>(run.getControl(), newIds);
            tab->lineCopy = asLineCopies;
            out.push_back(std::move(tab));
            from = index + 1;
        }
    }
    stretch(from, run.getLength());
}

// Whether the owner lays tabs held in runs at the stops and a run of the items holds one.
bool laysRunTabsOf(const FTOwner* owner, const FTItemList& items) {
    if (!owner || !owner->laysRunTabsAtStops()) return false;
    for (const auto& item : items)
        if (holdsTab(*item)) return true;
    return false;
}

}  // namespace

// ---- the paragraph ----------------------------------------------------------------------------------

bool FTParagraph::holdsTabsInRuns() const { return laysRunTabsOf(getControl(), items); }

FTItemList FTParagraph::withTabsApart(const FTItemList& from, bool forLine) {
    FTItemList out;
    out.reserve(from.size() + 2);
    for (const auto& item : from) {
        if (holdsTab(*item)) {
            appendApart(out, static_cast<FTStyleRun&>(*item), forLine, false);
            continue;
        }
        // Runs as copies, so that nothing done to the parts (runs joined, lines trimmed)
        // reaches the items they stand for; tabs too for a line, which places its own; for a
        // composition the paragraph's tabs themselves, which it places as ever; pictures and
        // other objects themselves.
        if (typeid(*item) != typeid(FTStyleRun) && (!forLine || typeid(*item) != typeid(FTTab))) {
            out.push_back(item);
            continue;
        }
        auto copy = item->clone();
        copy->lineCopy = forLine;
        out.push_back(std::move(copy));
    }
    return out;
}

FTItemList FTParagraph::itemsAsWritten() const { return holdsTabsInRuns() ? withTabsApart(items, false) : items; }

void FTParagraph::placeShownTabs(const FTItemList& shown, bool firstLine) {
    // A single line (no wrapping) places no tabs: its composition does not (parseLine).
    const FTOwner* c = getControl();
    if (c && c->isSingleViewMode()) return;
    const double wrap = firstLine ? std::max(getFirstLineWidth(1.0), kMinWrapWidth) : std::max(getWrapWidth(), kMinWrapWidth);
    placeTabs(shown, 0, 1, wrap, nullptr);
}

double FTParagraph::caretXLaidOutNow(const FTInsertionPoint& caret, double given) {
    const auto copy = clone();
    copy->composeLines();
    double x = given, y = 0.0, ascent = 0.0, descent = 0.0;
    copy->getInsertionPointOnLines(0, caret, x, y, ascent, descent);
    return x;
}

void FTParagraph::composeThroughParts() {
    // Every line is made anew: a hint speaks of lines made of the paragraph's own items.
    forget(&LayoutCaches::characterInsertionPoint);
    forget(&LayoutCaches::keptTail);
    FTItemList own = std::move(items);
    items = withTabsApart(own, false);
    const auto me = self();
    for (const auto& item : items) item->setParagraph(me);
    optimizeParagraph(true);
    KeptLines none;
    FTInt trimFrom = 0, trimTo = -1;
    breakLines(0, 1, none, trimFrom, trimTo);
    // The same characters, line by line, from the paragraph's own items.
    items = std::move(own);
    positionsChanged = true;
    updatePositions(false);
    forgetTabItemIndexes();
    for (const auto& line : lines()) {
        const FTInt first = line->getParagraphOffset(), last = first + line->getLength() - 1;
        line->items.clear();
        line->length = 0;
        line->ascent = line->height = line->width = -1.0;
        FTInt si = -1, so = -1, ei = -1, eo = -1;
        getIndexOffsetFromPosition(first, si, so);
        getIndexOffsetFromPosition(last, ei, eo);
        fillLine(*line, si, so, ei, eo);
    }
    finishLines();
    if (getItemCount() < kKeepTextsFrom) dropTextCaches();
}

void FTParagraph::takeTabsOutOfRuns() {
    FTItemList apart;
    apart.reserve(items.size() + 2);
    for (const auto& item : items) {
        if (holdsTab(*item)) appendApart(apart, static_cast<FTStyleRun&>(*item), false, true);
        else apart.push_back(item);
    }
    items = std::move(apart);
    const auto me = self();
    for (const auto& item : items) item->setParagraph(me);
    forget(&LayoutCaches::characterInsertionPoint);
    forget(&LayoutCaches::keptTail);
    optimizeParagraph(true);
    forgetTabItemIndexes();
}

// ---- a line ---------------------------------------------------------------------------------------

bool FTLine::showsRunTabsApart() const { return laysRunTabsOf(getControl(), items); }

const FTItemList& FTLine::shownItems(std::unique_ptr<FTLine>& made) const {
    if (!showsRunTabsApart()) return items;
    const auto p = paragraph.lock();
    const FTItemList parts = FTParagraph::withTabsApart(items, true);
    // From the line's first character to its last, as a line of tab items holds them: the
    // empty runs a tab leaves at either end stay off it.
    size_t from = 0, to = parts.size();
    while (from < to && parts[from]->getLength() == 0) ++from;
    while (to > from && parts[to - 1]->getLength() == 0) --to;
    made = std::make_unique<FTLine>(getControl(), p, paragraphOffset, lineSpacing, FTInt(to - from), false);
    for (size_t i = from; i < to; ++i) made->addObject(parts[i]);
    made->finishItems();
    if (p) p->placeShownTabs(made->items, paragraphOffset <= 1);
    made->trim();
    return made->items;
}

void FTLine::keepSelectionOf(const FTItemList& shown) {
    // The bands the parts drew, taken together as getSelectionDimensions takes those of a
    // line's items: the line's first selected run or tab holds them all, the others add
    // nothing. Pictures and other objects drew themselves as themselves.
    FTInt x = 0, y = 0, w = 0, h = 0;
    bool any = false;
    for (const auto& part : shown) {
        if (!FTLine::sharesWhole(*part) || !part->isSelected()) continue;
        FTInt px = 0, py = 0, pw = 0, ph = 0;
        part->getSelectionDimensions(px, py, pw, ph);
        x = any ? std::min(x, px) : px;
        y = any ? std::min(y, py) : py;
        w += pw;
        h = std::max(h, ph);
        any = true;
    }
    if (!any) return;
    for (const auto& item : items) {
        if (!FTLine::sharesWhole(*item) || !item->isSelected()) continue;
        item->saveSelectDimensions(x, y, w, h);
        w = 0;
    }
}
