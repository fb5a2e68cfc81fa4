// Composed lines: building (items, types, spacing, the trimming of marks off edge
// spaces), measuring with per-scale caches, and diagnostics. Drawing and hit testing are
// in FTLineDraw.cpp.

#include "formattedtext/FTLine.h"

#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTOwner.h"
#include "platform/Text.h"

#include <cmath>
#include <typeinfo>

namespace {

// 1-based index of the first (or last) character of the text that is not a space
// (code 32 only); 0 when every character is one.
FTInt firstNonSpace(const QString& text) {
    // Positions count code points, not the QString's UTF-16 units, so a character outside the
    // basic plane counts once. An empty text also answers 0.
    FTInt i = 0;
    for (char32_t c : text.toStdU32String()) {
        ++i;
        if (c != 32) return i;
    }
    return 0;
}

// Scans from the back: "ab  " gives 2, a text of spaces or an empty one gives 0.
FTInt lastNonSpace(const QString& text) {
    const std::u32string s = text.toStdU32String();
    for (FTInt i = FTInt(s.size()); i >= 1; --i)
        if (s[size_t(i - 1)] != 32) return i;
    return 0;
}

}  // namespace

FTLine::FTLine(FTOwner* control, const std::shared_ptr<FTParagraph>& p, FTInt position,
               double spacing)
    : FTBase(control), paragraph(p), id(std::int32_t(FTUtilities::getNewID())), paragraphOffset(std::int32_t(position)) {
    lineType = 2;
    addObject(std::make_shared<FTStyleRun>(control, true));
    setLineSpacing(spacing);
}

// No empty run is added here, so until addObject or finishItems is called the line holds no item
// at all. A line made without newId keeps id 0.
FTLine::FTLine(FTOwner* control, const std::shared_ptr<FTParagraph>& p, FTInt position, double spacing,
               FTInt itemCount, bool newId)
    : FTBase(control), paragraph(p), id(newId ? std::int32_t(FTUtilities::getNewID()) : 0), paragraphOffset(std::int32_t(position)) {
    lineType = 2;
    items.reserve(size_t(std::max<FTInt>(itemCount, 1)));
    setLineSpacing(spacing);
}

void FTLine::finishItems() {
    if (items.empty()) addObject(std::make_shared<FTStyleRun>(getControl(), true));
}

// ---- building ----------------------------------------------------------------------------------

void FTLine::addObject(const std::shared_ptr<FTObject>& item) {
    if (!item) return;
    // A sole item without characters is only a placeholder: the new item takes its place instead
    // of following it. Null items were turned away above, so the placeholder is never dropped for
    // nothing.
    if (items.size() == 1 && items.front()->isEmpty(true)) {
        items.clear();
        length = 0;
    }
    item->setParagraph(paragraph.lock());
    // The start is taken before length grows: with paragraphOffset 10 and 4 characters already on
    // the line, the item starts at 14. The cached metrics are not reset, so a line has to be
    // filled before it is first measured.
    item->setPosition(paragraphOffset + length);
    items.push_back(item);
    length += item->getLength();
}

void FTLine::computeDecent() {
    const double scale = control().getDisplayScale();
    double runDescent = 0.0, tallestPicture = 0.0;
    // shownItems may answer a list that lives in made, so made has to stay in scope as long as the
    // list or a plain pointer into it is used.
    std::unique_ptr<FTLine> made;
    for (const auto& item : shownItems(made)) {
        if (dynamic_cast<FTStyleRun*>(item.get())) runDescent = std::max(runDescent, item->getDescent(scale));
        else if (auto* picture = dynamic_cast<FTPicture*>(item.get()))
            tallestPicture = std::max(tallestPicture, double(picture->getPictureHeight()));
    }
    // Without a run descent, a tallest picture of 40 gives 2.
    if (runDescent == 0.0) runDescent = 0.05 * tallestPicture;
    // The descent is written to the line's own items, because the shown ones may be copies that
    // end with this call.
    for (const auto& item : items)
        if (auto* picture = dynamic_cast<FTPicture*>(item.get())) picture->setDescent(runDescent);
}

void FTLine::setLineType(FTInt type, double spaceBefore, double spaceAfter) {
    lineType = std::int8_t(type);
    // A Placing is not made just to hold zeros, but one that already exists is written even with
    // zeros, or the earlier spacing would stay.
    if (!mPlacing && spaceBefore == 0.0 && spaceAfter == 0.0) return;
    Placing& p = editPlacing();
    p.beforeSpace = spaceBefore;
    p.afterSpace = spaceAfter;
}

FTLine::Placing& FTLine::editPlacing() {
    if (!mPlacing) mPlacing = std::make_unique<Placing>();
    return *mPlacing;
}

const FTLine::Placing FTLine::kUnplaced;

// Works inward from each edge until a handler answers true. The second loop reads the item count
// afresh, as the first may have inserted a head. An underlined "  ab " ends as plain "  ",
// underlined "ab" and plain " "; the positions are then renumbered for the split pieces.
void FTLine::trim() {
    // A line that shows its runs' tabs apart trims what it shows (shownItems).
    if (showsRunTabsApart()) return;
    for (FTInt i = 0; i < getItemCount(); ++i)
        if (handleLeadingSpaces(i)) break;
    for (FTInt i = getItemCount() - 1; i >= 0; --i)
        if (handleTrailingSpaces(i)) break;
    updateLinePositions();
}

bool FTLine::sharesWhole(const FTObject& item) {
    // The exact dynamic type is compared, so a class derived from either one does not count as
    // shared whole.
    const std::type_info& kind = typeid(item);
    return kind == typeid(FTStyleRun) || kind == typeid(FTTab);
}

// The clone replaces the paragraph's item in this line's list only, and its lineCopy flag keeps a
// second call from cloning again. Items of other kinds come back as they are. The reference
// outlasts an insertion into items, since the list holds pointers.
FTObject& FTLine::ownItem(FTInt index) {
    auto& item = items[size_t(index)];
    if (!item->lineCopy && sharesWhole(*item)) {
        item = item->clone();
        item->lineCopy = true;
        item->setParagraph(paragraph.lock());
    }
    return *item;
}

bool FTLine::handleLeadingSpaces(FTInt index) {
    const auto item = items[size_t(index)];
    if (dynamic_cast<FTTab*>(item.get())) {
        // The test comes first so that a tab without lines stays shared with the paragraph instead
        // of being cloned.
        if (item->hasLines()) ownItem(index).clearLines();
        return false;
    }
    auto* shared = dynamic_cast<FTStyleRun*>(item.get());
    if (!shared || !shared->hasLines()) return false;
    const QString t = shared->getText(false);
    const FTInt i = firstNonSpace(t);
    if (i == 1) return true;
    auto& run = static_cast<FTStyleRun&>(ownItem(index));
    // Nothing but spaces: the whole run loses its lines and the scan moves on to the next item.
    if (i == 0) {
        run.clearLines();
        return false;
    }
    // The spaces before the first visible character go into an unmarked copy in front.
    auto head = run.clone();
    // For "  ab" i is 3: the head keeps the first 2 characters and the run keeps those from 3 on.
    // The head must be cloned before the run is cut, or its spaces would be lost.
    head->deleteRight(i - 1);
    head->clearLines();
    head->lineCopy = true;
    head->setParagraph(paragraph.lock());
    run.deleteLeft(i);
    items.insert(items.begin() + index, head);
    return true;
}

bool FTLine::handleTrailingSpaces(FTInt index) {
    const auto item = items[size_t(index)];
    // A picture is passed over with its lines untouched, and the scan goes on to the item before
    // it.
    if (dynamic_cast<FTPicture*>(item.get())) return false;
    auto* shared = dynamic_cast<FTStyleRun*>(item.get());
    if (!shared) {
        if (item->hasLines()) ownItem(index).clearLines();
        return false;
    }
    if (!shared->hasLines()) return true;
    const QString t = shared->getText(false);
    const FTInt n = lastNonSpace(t);
    // An empty run has n and length both 0; without the n != 0 test it would count as ending in a
    // visible character and stop the scan.
    if (n != 0 && n == shared->getLength()) return true;
    auto& run = static_cast<FTStyleRun&>(ownItem(index));
    if (n == 0) {
        run.clearLines();
        return false;
    }
    // The spaces after the last visible character go into an unmarked copy after it.
    auto tail = run.clone();
    // For "ab  " n is 2: the tail keeps the characters from 3 on, the run the first 2. Their
    // lengths still add up to the old one, so the line's length stays right.
    tail->deleteLeft(n + 1);
    tail->clearLines();
    tail->lineCopy = true;
    tail->setParagraph(paragraph.lock());
    run.deleteRight(n);
    items.insert(items.begin() + index + 1, tail);
    return true;
}

void FTLine::updateLinePositions() {
    FTInt position = paragraphOffset;
    for (const auto& item : items) {
        item->setPosition(position);
        position += item->getLength();
    }
}

// ---- reading --------------------------------------------------------------------------------------

std::shared_ptr<FTObject> FTLine::getItem(FTInt index) const {
    if (index < 0 || index >= getItemCount()) return nullptr;
    return items[size_t(index)];
}

std::shared_ptr<FTObject> FTLine::getItemFromOffset(FTInt position) const {
    // The answer is a shared pointer, so an item made for showing outlives made.
    std::unique_ptr<FTLine> made;
    for (const auto& item : shownItems(made))
        if (item->getStartPosition() <= position && position <= item->getEndPosition()) return item;
    return nullptr;
}

bool FTLine::hasTabs() const {
    if (showsRunTabsApart()) return true;
    for (const auto& item : items)
        if (dynamic_cast<FTTab*>(item.get())) return true;
    return false;
}

QString FTLine::getText() {
    QString text;
    for (const auto& item : items) text += item->getText(false);
    return text;
}

bool FTLine::isEmpty(bool strict) const {
    if (length == 0) return true;
    std::unique_ptr<FTLine> made;
    for (const auto& item : shownItems(made))
        if (!item->isEmpty(strict)) return false;
    return true;
}

// ---- measuring ------------------------------------------------------------------------------------

double FTLine::getAscent(double scale) {
    // A negative ascent means not measured yet. The scale is compared after its trip through
    // float: 1.25 survives it and hits the cache, 1.1 does not and is measured again.
    if (ascent >= 0 && scale == double(ascentScale)) return ascent;
    ascentScale = float(scale);
    ascent = 0.0;
    std::unique_ptr<FTLine> made;
    for (const auto& item : shownItems(made)) ascent = std::max(ascent, item->getAscent(scale));
    return ascent;
}

double FTLine::getHeight(double scale) {
    if (!(height >= 0 && scale == double(heightScale))) {
        heightScale = float(scale);
        height = 0.0;
        std::unique_ptr<FTLine> made;
        for (const auto& item : shownItems(made)) height = std::max(height, item->getHeight(scale));
    }
    // The spacing is applied after the cache, so setLineSpacing takes effect without measuring
    // again.
    return height * lineSpacing;
}

// With items 20 high, an ascent of 16 and spacing 1.5 this is 30 - 16 = 14. At spacing 0.5 the
// difference would be -6, hence the floor of 0.
double FTLine::getDescent(double scale) { return std::max(getHeight(scale) - getAscent(scale), 0.0); }

double FTLine::getLineHeight(bool includeSpaceBefore, double scale) {
    double h = getHeight(scale);
    // The paragraph spacing is added to a height that already includes the line spacing, so the
    // factor does not stretch it.
    if (includeSpaceBefore) h += FTUtilities::getScaledLength(getBeforeSpace(), scale, 72.0);
    return h + FTUtilities::getScaledLength(getAfterSpace(), scale, 72.0);
}

double FTLine::getWidth(double scale) {
    if (scale == 1.0 && width >= 0) return width;
    double sum = 0.0;
    std::unique_ptr<FTLine> made;
    // Each item is given the width laid out before it, so the items must be measured in line
    // order.
    for (const auto& item : shownItems(made)) sum += item->getWidth(scale, sum);
    if (scale == 1.0) width = sum;
    return sum;
}

double FTLine::getOffsetWidth(FTInt count, double scale) {
    if (count < 1) return 0.0;
    count = std::min<FTInt>(count, length);
    FTInt passed = 0;
    double sum = 0.0;
    std::unique_ptr<FTLine> made;
    for (const auto& item : shownItems(made)) {
        const FTInt n = item->getLength();
        // With lengths 4, 1 and 3 and a count of 6, the first two items are added whole and the
        // third is measured for its first character only. An item that ends exactly at count takes
        // the partial measure too.
        if (passed + n < count) {
            sum += item->getWidth(scale, sum);
            passed += n;
            continue;
        }
        sum += item->getWidth(1, count - passed, scale, sum);
        break;
    }
    return sum;
}

namespace {

// The item holding character number count of the line: the first whose cumulative
// length reaches it; the first item for a count of 0 or less or past the end.
FTObject* itemHoldingCharacter(const FTItemList& items, FTInt count) {
    if (items.empty()) return nullptr;
    if (count > 0) {
        FTInt cumulative = 0;
        for (const auto& item : items) {
            cumulative += item->getLength();
            // With lengths 4 and 3, count 4 answers the first item and 5 the second: at an edge
            // the item before it wins.
            if (cumulative >= count) return item.get();
        }
    }
    return items.front().get();
}

}  // namespace

double FTLine::getOffsetAscent(FTInt count, double scale) {
    // The item found is a plain pointer that may lead into made, so made is declared here and not
    // inside the lookup.
    std::unique_ptr<FTLine> made;
    FTObject* item = itemHoldingCharacter(shownItems(made), count);
    return item ? item->getAscent(scale) : 0.0;
}

double FTLine::getOffsetDecent(FTInt count, double scale) {
    std::unique_ptr<FTLine> made;
    FTObject* item = itemHoldingCharacter(shownItems(made), count);
    return item ? item->getDescent(scale) : 0.0;
}

// ---- diagnostics ----------------------------------------------------------------------------------

QString FTLine::dump() const {
    QString out;
    // A line without an owner is dumped at scale 1. Tabs are measured as if they began at the
    // line's start, so the number shown can differ from the width laid out.
    const double scale = getControl() ? getControl()->getDisplayScale() : 1.0;
    std::unique_ptr<FTLine> made;
    for (const auto& item : shownItems(made)) {
        if (dynamic_cast<FTTab*>(item.get()))
            out += QStringLiteral("<tab-") + Text::formatNumberC(item->getWidth(scale, 0.0)) + QStringLiteral(">");
        else if (dynamic_cast<FTPicture*>(item.get()))
            out += QStringLiteral("<picture>");
        else
            out += item->getText(false);
    }
    return out;
}

void FTLine::dumpRuns(QStringList& out) const {
    out << QStringLiteral("Paragraph offset: %1").arg(paragraphOffset) << QString();
    std::unique_ptr<FTLine> made;
    for (const auto& item : shownItems(made)) item->dump(out);
}
