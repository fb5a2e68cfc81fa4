// Caret stops of a composed line: which character boundaries the caret may take (grapheme
// clusters only) and where it stands for each.
//
// A line's items are drawn one after the other in reading order, each style run with
// QPainter::drawText in a left-to-right paragraph, so Qt reorders right-to-left text
// within a run and nowhere else. Left-to-right text places the caret at prefix widths,
// as it always did; a run holding right-to-left text places it where Qt's layout of that
// run (FTRunLayout) puts each boundary inside the run. An edge between two items is one
// caret offset with two possible places: beside left-to-right text it is where the two
// items meet (Qt places such a boundary against the left-to-right side); a run with no
// left-to-right item beside it (an Arabic line) places its edges itself, its start at
// its right. So every stop of a line appears once, and moving by stops in x order walks
// the line as it is seen. Two right-to-left runs side by side (an Arabic sentence with a
// bold word) are drawn in reading order left to right, so there the order seen is not
// the order read, and their shared edge may share a place with another stop.

#include "formattedtext/FTLine.h"

#include "formattedtext/FTObject.h"
#include "formattedtext/FTRunLayout.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTUtilities.h"

#include <algorithm>

namespace {

// One item of the line as placed: its left edge, the characters before it and its length.
struct Placed {
    FTObject* item;
    double left;
    FTInt passed;
    FTInt length;
    std::unique_ptr<FTRunLayout> layout;  // only for runs holding right-to-left text
};

std::vector<Placed> place(const FTItemList& items, double scale, bool withLayouts) {
    std::vector<Placed> out;
    double left = 0.0;
    FTInt passed = 0;
    for (const auto& item : items) {
        Placed p{item.get(), left, passed, item->getLength(), nullptr};
        if (withLayouts) {
            if (auto* run = asRun(item); run && FTRunLayout::hasRightToLeft(run->text)) {
                const double size = double(FTUtilities::roundToInt(double(run->fontSize()) * scale));
                p.layout = std::make_unique<FTRunLayout>(
                    run->text, FTUtilities::makeFont(run->font(), size, run->bold, run->italic));
            }
        }
        left += item->getWidth(scale, left);
        passed += p.length;
        out.push_back(std::move(p));
    }
    return out;
}

// Whether a run holding right-to-left text places its own edges: when no left-to-right
// item stands beside it on the line. Otherwise its edges are the edges between items, as
// Qt places a boundary between left-to-right and right-to-left text against the
// left-to-right side.
bool ownEdges(const std::vector<Placed>& placed, size_t index) {
    if (!placed[index].layout) return false;
    const auto leftToRight = [&](size_t i) { return placed[i].length > 0 && !placed[i].layout; };
    for (size_t i = index; i-- > 0;) {
        if (placed[i].length <= 0) continue;
        if (leftToRight(i)) return false;
        break;
    }
    for (size_t i = index + 1; i < placed.size(); ++i) {
        if (placed[i].length <= 0) continue;
        if (leftToRight(i)) return false;
        break;
    }
    return true;
}

// The caret's x for count on a placed line (see getCaretX).
double caretXOn(const std::vector<Placed>& placed, FTInt count, double scale) {
    const Placed* before = nullptr;
    const Placed* after = nullptr;
    size_t beforeIndex = 0, afterIndex = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        const auto& p = placed[i];
        if (p.length <= 0) continue;
        if (p.passed < count && count < p.passed + p.length) {
            if (p.layout) return p.left + p.layout->caretX(count - p.passed);
            return p.left + p.item->getWidth(1, count - p.passed, scale, p.left);
        }
        if (p.passed + p.length == count) {
            before = &p;
            beforeIndex = i;
        }
        if (p.passed == count && !after) {
            after = &p;
            afterIndex = i;
        }
    }
    if (after && ownEdges(placed, afterIndex)) return after->left + after->layout->caretX(0);
    if (before && ownEdges(placed, beforeIndex)) return before->left + before->layout->caretX(before->length);
    if (before) return before->left + before->item->getWidth(scale, before->left);
    return after ? after->left : 0.0;
}

}  // namespace

bool FTLine::hasRightToLeft() const {
    for (const auto& item : items)
        if (auto* run = asRun(item); run && FTRunLayout::hasRightToLeft(run->text)) return true;
    return false;
}

QString FTLine::getPositionText() const {
    QString out;
    for (const auto& item : items)
        if (item->getLength() > 0) out += item->getText(false);
    return out;
}

double FTLine::getCaretX(FTInt count, double scale) {
    if (!hasRightToLeft()) return getOffsetWidth(count, scale);
    count = std::clamp<FTInt>(count, 0, length);
    std::unique_ptr<FTLine> made;
    return caretXOn(place(shownItems(made), scale, true), count, scale);
}

std::vector<FTLine::CaretStop> FTLine::getCaretStops(double scale) {
    std::unique_ptr<FTLine> made;
    const auto placed = place(shownItems(made), scale, hasRightToLeft());
    std::vector<CaretStop> stops;
    for (const FTInt b : FTUtilities::graphemeBoundaries(getPositionText()))
        if (b <= length) stops.push_back({b, caretXOn(placed, b, scale)});
    std::stable_sort(stops.begin(), stops.end(), [](const CaretStop& a, const CaretStop& b) { return a.x < b.x; });
    return stops;
}
