// A paragraph's tab stops and the placing of its tabs.
//
// tabStops holds the paragraph's own stops in ascending order, followed, once merged, by
// the document's default stops beyond the last own one (the document's objects, shared).
// A paragraph without stops of its own takes up the document's list itself, shared
// (FTLazyList), not a copy of its two hundred entries: every laid-out paragraph that holds a
// tab merges, and rows pasted from a spreadsheet are a paragraph each.
// addDefaultTabStops says a merge is due: set when the paragraph is made, when its own
// stops change and when the document rebuilds its default stops; cleared by the merge.
//
// Every tab advances to the first stop beyond where it starts (a stop exactly there does
// not count), or to the text width when no stop lies beyond. Positions are points at
// scale 1 from the start of the line's text; stops are inches.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTTabStop.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

namespace {

bool isDefaultStop(const std::shared_ptr<FTTabStop>& stop) { return stop->isDefault; }

void removeDefaultStops(FTLazyList<std::shared_ptr<FTTabStop>>& stops) {
    // Nothing but defaults (most often the document's list, shared): let go of it whole.
    if (std::all_of(stops.begin(), stops.end(), isDefaultStop)) return stops.clear();
    auto& own = stops.edit();
    own.erase(std::remove_if(own.begin(), own.end(), isDefaultStop), own.end());
}

}  // namespace

const std::vector<std::shared_ptr<FTTabStop>>& FTParagraph::getTabStops() {
    if (!addDefaultTabStops) return tabStops;
    removeDefaultStops(tabStops);
    const double last = tabStops.empty() ? 0.0 : tabStops.back()->getTabStop();
    if (const auto d = getDocument()) {
        const auto& defaults = d->getDefaultTabStops();
        const auto beyond = [last](const std::shared_ptr<FTTabStop>& stop) { return stop->getTabStop() > last; };
        if (tabStops.empty() && std::all_of(defaults.begin(), defaults.end(), beyond)) {
            tabStops = d->defaultTabStops;
        } else {
            for (const auto& stop : defaults)
                if (beyond(stop)) tabStops.push_back(stop);
        }
    }
    addDefaultTabStops = false;
    return tabStops.get();
}

void FTParagraph::addTabStop(FTInt tabType, double position) {
    removeDefaultStops(tabStops);
    addDefaultTabStops = true;
    FTTabStop::insertInOrder(tabStops.edit(), std::make_shared<FTTabStop>(getControl(), tabType, position, false));
}

void FTParagraph::clearTabStops() {
    if (tabStops.empty()) return;
    tabStops.clear();
    addDefaultTabStops = true;
    makeDirty();
}

double FTParagraph::findTabStop(double position) {
    for (const auto& stop : getTabStops())
        if (stop->getTabStop() * 72.0 > position) return stop->getTabStop();
    const auto d = getDocument();
    return d ? d->getMarginWidth() : 0.0;
}

const std::vector<std::int32_t>& FTParagraph::tabItemIndexes() {
    LayoutCaches& caches = layoutCaches();
    if (!tabIndexesKnown) {
        caches.tabIndexes.clear();
        // A tab reads as TAB in the text composition holds anyway: a text without one has
        // no tab to look for among the items.
        const bool tabInText = getText(false).contains(u'\t');
        for (size_t i = 0; tabInText && i < items.size(); ++i)
            if (typeid(*items[i]) == typeid(FTTab)) caches.tabIndexes.push_back(std::int32_t(i));
        tabIndexesKnown = true;
    }
    return caches.tabIndexes.get();
}

void FTParagraph::forgetTabItemIndexes() {
    tabIndexesKnown = false;
    // The buffer goes, the list stays: a reference taken from tabItemIndexes stays valid.
    if (mLayoutData && !mLayoutData->tabIndexes.empty()) std::vector<std::int32_t>().swap(mLayoutData->tabIndexes.edit());
}

void FTParagraph::populateTabs(FTInt itemIndex, FTInt offsetInItem, double wrapWidth, PlacedTabs* placed) {
    if (!getItem(itemIndex)) return;
    // Only tabs take anything from this: a line with none ahead measures nothing. The
    // tabs' indexes are kept in order, so the next one is a search away.
    const auto& tabs = tabItemIndexes();
    if (std::lower_bound(tabs.begin(), tabs.end(), std::int32_t(itemIndex)) == tabs.end()) return;
    placeTabs(items, itemIndex, offsetInItem, wrapWidth, placed);
}

void FTParagraph::placeTabs(const FTItemList& list, FTInt itemIndex, FTInt offsetInItem, double wrapWidth,
                            PlacedTabs* placed) {
    if (itemIndex < 0 || itemIndex >= FTInt(list.size())) return;
    const auto& first = list[size_t(itemIndex)];
    const auto place = [placed](FTInt index, FTTab& tab, double stop) {
        if (placed) placed->emplace_back(std::int32_t(index), tab.tabPosition);
        tab.setTabPosition(stop);
    };
    double x = 0.0;
    if (auto* tab = dynamic_cast<FTTab*>(first.get())) {
        const double stop = findTabStop(0.0);
        place(itemIndex, *tab, stop);
        x = stop * 72.0;
    } else if (auto* run = asRun(first)) {
        FTInt counted = 0;
        const double bound = wrapWidth > 0 ? wrapWidth + kSpanSlack : std::numeric_limits<double>::infinity();
        x = run->getWidthToEndAtLeast(offsetInItem, bound, counted);
    } else {
        x = first->getWidth(offsetInItem, first->getLength(), 1.0, 0.0);
    }
    for (FTInt i = itemIndex + 1; i < FTInt(list.size()); ++i) {
        // An item starting well past the wrap width is not on this line: its own line places
        // its tabs. (The line's measure runs ahead of this sum but for the first item's
        // rest, which may differ by a long run's summed estimate, kSpanSlack at most.)
        if (wrapWidth > 0 && x >= wrapWidth + kSpanSlack) break;
        const auto& item = list[size_t(i)];
        if (auto* tab = dynamic_cast<FTTab*>(item.get())) {
            const double stop = findTabStop(x);
            place(i, *tab, stop);
            x = stop * 72.0;
        } else {
            x += item->getWidth(1.0, 0.0);
        }
    }
}

void FTParagraph::restoreTabsAfter(const PlacedTabs& placed, FTInt lastItem) {
    for (const auto& [index, stop] : placed)
        if (index > lastItem)
            if (auto* tab = dynamic_cast<FTTab*>(getItem(index).get())) tab->setTabPosition(stop);
}
