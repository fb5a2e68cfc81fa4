// What a laid-out paragraph keeps per line, held as compactly as it is: its lines and page
// proxies (one of each held in place, more on the heap), a line's spacing and drawn place
// (kept apart, zeros until given), a proxy's cached height, and an item list sized to its
// items once composition knows them. Each edit here moves a paragraph between one line or
// proxy and several, and the layout must read as a fresh composition of the same text.

#include "LayoutSupport.h"

#include "formattedtext/FTItemList.h"

#include <cmath>
#include <functional>

namespace {

class LayoutLists : public LayoutFixture {
protected:
    // Each paragraph's lines as texts, types and (before, after) spacing, and its proxies as
    // (page, first line, last line, height with the space before): what a composition of the
    // same document from scratch gives.
    struct Shape {
        QStringList texts;
        std::vector<FTInt> types;
        std::vector<std::pair<double, double>> spacing;
        std::vector<std::array<FTInt, 4>> proxies;
        bool operator==(const Shape&) const = default;
    };
    static Shape shapeOf(const FTDocument& d, FTInt index) {
        Shape s;
        const auto p = d.getParagraph(index);
        for (const auto& line : p->lines()) {
            s.texts << line->getText();
            s.types.push_back(line->getLineType());
            s.spacing.emplace_back(line->getBeforeSpace(), line->getAfterSpace());
        }
        for (const auto& q : p->proxies())
            s.proxies.push_back({q->getPage(), q->getLineStart(), q->getLineEnd(), q->getHeight(true, 1.0)});
        return s;
    }
    static std::vector<Shape> shapesOf(const FTDocument& d) {
        std::vector<Shape> out;
        for (FTInt i = 0; i < d.getParagraphCount(); ++i) out.push_back(shapeOf(d, i));
        return out;
    }
    // The shapes of a fresh document holding the same texts and spacing, composed once.
    std::vector<Shape> freshShapes() {
        FormattedText other;
        other.Mode = mControl.Mode;
        const auto fresh = other.getDoc();
        fresh->setPageSize(mDoc->getPageWidth(), mDoc->getPageHeight());
        fresh->deleteAll();
        fresh->clearParagraphs();
        for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) {
            auto r = std::make_shared<FTStyleRun>(&other, para(i)->getText(false), true, -1);
            r->setFont(QStringLiteral("Liberation Mono"));
            r->setFontSize(10);
            auto p = fresh->addNewParagraph();
            p->items.clear();
            p->addObjectFast(r);
            p->setBeforeSpace(para(i)->getBeforeParagraphSpace());
            p->setAfterSpace(para(i)->getAfterParagraphSpace());
            p->updatePositions(true);
            p->makeDirty();
        }
        fresh->compose();
        return shapesOf(*fresh);
    }
    // A run of its own colour, which no neighbour joins.
    std::shared_ptr<FTStyleRun> colored(const QString& text) {
        auto r = mono(text);
        r->textColor = Color(0, 0, FTInt(40 + 50 * ++mColours));
        return r;
    }
    FTInt mColours = 0;
};

}  // namespace

TEST_F(LayoutLists, AParagraphGrowsFromOneLineToSeveralAndBackAsAFreshLayoutHasIt) {
    setTextWidth(5 * kCharWidth);
    setTexts({QStringLiteral("aaaa"), QStringLiteral("bb")});
    para(0)->setBeforeSpace(0.25);
    para(0)->setAfterSpace(0.5);
    mDoc->compose();
    struct Step {
        const char* name;
        std::function<void()> edit;
        std::vector<FTInt> lineCounts;
    };
    const auto typeAt = [&](FTInt p, FTInt o, const QString& text) {
        mDoc->setInsertionPoint(p, o, false);
        mDoc->insertString(text);
    };
    const auto removeRange = [&](FTInt p, FTInt from, FTInt to) {
        select(p, from, p, to);
        mDoc->deleteSelected();
    };
    const Step steps[] = {
        {"one line", [] {}, {1, 1}},
        {"typed at the end: three lines", [&] { typeAt(0, 4, QStringLiteral(" bbbb cccc")); }, {3, 1}},
        {"typed in the middle: four lines", [&] { typeAt(0, 5, QStringLiteral("xxxx ")); }, {4, 1}},
        {"the middle taken out", [&] { removeRange(0, 5, 10); }, {3, 1}},
        {"back to one line", [&] { removeRange(0, 4, 14); }, {1, 1}},
        {"spacing taken off", [&] {
             para(0)->setBeforeSpace(0.0);
             para(0)->setAfterSpace(0.0);
         }, {1, 1}},
        {"several lines without spacing", [&] { typeAt(0, 4, QStringLiteral(" dddd eeee")); }, {3, 1}},
        {"spacing given to several lines", [&] { para(0)->setAfterSpace(0.75); }, {3, 1}},
        {"split into two paragraphs", [&] { typeAt(0, 5, QStringLiteral("\r")); }, {1, 2, 1}},
        {"joined again", [&] {
             mDoc->setInsertionPoint(1, 0, false);
             std::shared_ptr<FTParagraph> joined;
             mDoc->deleteCharacter(false, joined);
         }, {3, 1}},
    };
    for (const auto& step : steps) {
        step.edit();
        mDoc->compose();
        std::vector<FTInt> counts;
        for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) counts.push_back(para(i)->getLineCount());
        EXPECT_EQ(counts, step.lineCounts) << step.name;
        const auto now = shapesOf(*mDoc);
        const auto fresh = freshShapes();
        ASSERT_EQ(now.size(), fresh.size()) << step.name;
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].texts, fresh[i].texts) << step.name << " #" << i;
            EXPECT_EQ(now[i].types, fresh[i].types) << step.name << " #" << i;
            EXPECT_EQ(now[i].spacing, fresh[i].spacing) << step.name << " #" << i;
            EXPECT_EQ(now[i].proxies, fresh[i].proxies) << step.name << " #" << i;
        }
    }
}

TEST_F(LayoutLists, AParagraphMovesBetweenOneProxyAndSeveralAcrossPages) {
    mControl.Mode = 0;
    const auto tall = [&](FTInt count) {
        std::vector<std::shared_ptr<FTObject>> items;
        for (FTInt i = 0; i < count; ++i) items.push_back(block(468, 200));
        return items;
    };
    setParagraphs({tall(1), tall(1), {block(468, 50)}});
    const auto proxiesOf = [&](FTInt i) {
        std::vector<std::array<FTInt, 3>> out;
        for (const auto& q : para(i)->proxies()) out.push_back({q->getPage(), q->getLineStart(), q->getLineEnd()});
        return out;
    };
    using P = std::vector<std::array<FTInt, 3>>;
    EXPECT_EQ(proxiesOf(1), (P{{0, 0, 0}}));
    // Two more lines: the last of them goes over to the next page.
    for (const auto& item : tall(2)) para(1)->addObject(item);
    para(1)->makeDirty();
    mDoc->compose();
    EXPECT_EQ(proxiesOf(1), (P{{0, 0, 1}, {1, 2, 2}}));
    EXPECT_EQ(proxiesOf(2), (P{{1, 0, 0}}));
    for (FTInt n = 0; n < mDoc->getNumberOfPages(); ++n)
        for (FTInt j = 0; j < mDoc->getPage(n)->getParagraphCount(); ++j)
            EXPECT_EQ(mDoc->getPage(n)->getParagraph(j)->getPage(), n);
    // Back to one line: one proxy on the first page, the next paragraph after it.
    para(1)->clearItems(0);
    para(1)->makeDirty();
    mDoc->compose();
    EXPECT_EQ(proxiesOf(1), (P{{0, 0, 0}}));
    EXPECT_EQ(proxiesOf(2), (P{{0, 0, 0}}));
    EXPECT_EQ(mDoc->getNumberOfPages(), 1);
    EXPECT_EQ(para(1)->getProxyItem(0)->getHeight(false, 1.0), 200);
}

TEST_F(LayoutLists, ALineCarriesNoSpacingOrDrawnPlaceUntilGivenAndDropsSpacingAgain) {
    setTexts({QStringLiteral("aaaa")});
    const auto line = para(0)->getLine(0);
    // Never drawn: zeros, as a line that was never placed reads.
    EXPECT_EQ(line->getTop(), 0);
    EXPECT_EQ(line->getBottom(), 0);
    EXPECT_EQ(line->getXPos(), 0);
    EXPECT_EQ(line->getYPos(), 0);
    EXPECT_FALSE(line->isPointInLine(0, 0, true) && line->getBottom() > 0);
    line->setLineType(4, 0.25, 0.5);
    EXPECT_DOUBLE_EQ(line->getBeforeSpace(), 0.25);
    EXPECT_DOUBLE_EQ(line->getAfterSpace(), 0.5);
    EXPECT_DOUBLE_EQ(line->getLineHeight(true, 1.0), line->getHeight(1.0) + 18.0 + 36.0);
    // Given no spacing again, it carries none (and keeps the place it had).
    line->editPlacing().top = 7;
    line->setLineType(2, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(line->getBeforeSpace(), 0.0);
    EXPECT_DOUBLE_EQ(line->getAfterSpace(), 0.0);
    EXPECT_EQ(line->getTop(), 7);
    EXPECT_DOUBLE_EQ(line->getLineHeight(true, 1.0), line->getHeight(1.0));
    // Drawn: the place is recorded.
    drawAll();
    EXPECT_EQ(para(0)->getLine(0)->getTop(), 72);
    EXPECT_GT(para(0)->getLine(0)->getBottom(), 72);
}

TEST_F(LayoutLists, AProxyCachesTheHeightItAnswers) {
    setTextWidth(5 * kCharWidth);
    setTexts({QStringLiteral("aaaa bbbb cccc")});
    para(0)->setBeforeSpace(0.5);
    mDoc->compose();
    const auto proxy = para(0)->getProxyItem(0);
    const FTInt without = proxy->getHeight(false, 1.0), with = proxy->getHeight(true, 1.0);
    EXPECT_EQ(without, 3 * kMonoHeight);
    EXPECT_EQ(with, 3 * kMonoHeight + 36);
    // Asked again, and at another scale (not cached), the answers hold.
    EXPECT_EQ(proxy->getHeight(false, 1.0), without);
    EXPECT_EQ(proxy->getHeight(true, 1.0), with);
    EXPECT_EQ(proxy->getHeight(false, 2.0), FTUtilities::toInt(std::floor(para(0)->getHeight(false, 0, 2, 2.0))));
}

TEST_F(LayoutLists, CompositionGivesAShortItemListBackItsSpareRoom) {
    setTexts({QStringLiteral("aaaa")});
    const auto p = para(0);
    // A recolouring as a code field makes it: runs put in, then an empty run in front of
    // them, which composition drops again.
    std::vector<std::shared_ptr<FTObject>> runs;
    for (const auto& t : {QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("a")})
        runs.push_back(colored(t));
    p->replaceItems(0, 1, std::move(runs));
    std::vector<std::shared_ptr<FTObject>> lead{mono(QString())};
    p->replaceItems(0, 0, std::move(lead));
    ASSERT_EQ(p->getItemCount(), 4);
    mDoc->compose();
    EXPECT_EQ(p->getItemCount(), 3);
    EXPECT_EQ(p->items.capacityLeft(), 0u);
    EXPECT_EQ(p->getText(false), QStringLiteral("aaaa"));
    // Down to one item: it goes back in place.
    p->clearItems(0);
    p->makeDirty();
    mDoc->compose();
    EXPECT_EQ(p->getItemCount(), 1);
    EXPECT_EQ(p->items.capacityLeft(), 0u);
}

TEST_F(FTFixture, InlineListShrinksAndReservesExactly) {
    std::vector<std::shared_ptr<FTObject>> pool;
    for (int i = 0; i < 5; ++i) pool.push_back(std::make_shared<FTObject>(&mControl, true));
    {
        FTItemList list;
        list.reserve(5);
        EXPECT_EQ(list.capacityLeft(), 5u);
        for (const auto& item : pool) list.push_back(item);
        EXPECT_EQ(list.capacityLeft(), 0u);
        list.push_back(pool[0]);  // grows by doubling
        EXPECT_GT(list.capacityLeft(), 0u);
        list.shrink_to_fit();
        EXPECT_EQ(list.capacityLeft(), 0u);
        EXPECT_EQ(std::vector<std::shared_ptr<FTObject>>(list),
                  (std::vector<std::shared_ptr<FTObject>>{pool[0], pool[1], pool[2], pool[3], pool[4], pool[0]}));
        list.erase(list.begin() + 1, list.end());
        list.shrink_to_fit();  // one left: back in place
        EXPECT_EQ(list.capacityLeft(), 0u);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0], pool[0]);
        list.push_back(pool[2]);
        list.clear();
        list.shrink_to_fit();  // none left
        EXPECT_TRUE(list.empty());
        list.push_back(pool[3]);
        EXPECT_EQ(list.front(), pool[3]);
    }
    for (const auto& item : pool) EXPECT_EQ(item.use_count(), 1) << "an item is still held";
    // The same list holds a paragraph's lines.
    FTInlineList<std::shared_ptr<FTLine>> lines;
    auto p = FTParagraph::create(&mControl, 0, 0);
    lines.push_back(std::make_shared<FTLine>(&mControl, p, 1, 1.0));
    lines.push_back(std::make_shared<FTLine>(&mControl, p, 2, 1.0));
    lines.resize(1);
    lines.shrink_to_fit();
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front()->getParagraphOffset(), 1);
}
