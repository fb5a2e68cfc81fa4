// Pages: the page record and its block table, page geometry and lookups, composition in
// normal and page view (splits, page breaks, lines taller than a page), and the
// composition driver's dirty set. Paragraph heights are made of items of fixed metrics
// as wide as the text, one line each; the default page leaves 648 points for text.

#include "LayoutSupport.h"

#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTTimers.h"

namespace {

class Pages : public LayoutFixture {
protected:
    // Paragraphs of the given line heights, in page view.
    void pageView(const std::vector<std::vector<double>>& paragraphs) {
        mControl.Mode = 0;
        std::vector<std::vector<std::shared_ptr<FTObject>>> content;
        for (const auto& heights : paragraphs) content.push_back(linesOf(heights));
        setParagraphs(content);
    }
    // Each proxy of paragraph i as (page, first line, last line, compose position).
    std::vector<std::array<double, 4>> placement(FTInt i) const {
        std::vector<std::array<double, 4>> out;
        for (const auto& q : para(i)->proxies())
            out.push_back({double(q->getPage()), double(q->getLineStart()), double(q->getLineEnd()), q->getComposePosition()});
        return out;
    }
    using P = std::vector<std::array<double, 4>>;
};

}  // namespace

// ---- the page record -----------------------------------------------------------------------------

TEST_F(Pages, AnEmptyPage) {
    FTPage page(&mControl, mDoc);
    FTInt x = 5, y = 5;
    EXPECT_EQ(page.getParagraphCount(), 0);
    EXPECT_EQ(page.getParagraph(0), nullptr);
    EXPECT_EQ(page.getFirstLineId(), -1);
    EXPECT_EQ(page.getPageLineCount(), 0);
    EXPECT_FALSE(page.isPointBeforeParagraphs(0));
    EXPECT_FALSE(page.isPointAfterParagraphs(0));
    EXPECT_EQ(page.findParagraph(0, 0, 1.0, true), nullptr);
    EXPECT_FALSE(page.containsPicture(*picture()));
    EXPECT_FALSE(page.findPictureCoordinates(*picture(), x, y));
    EXPECT_EQ(x + y, 0);
    EXPECT_DOUBLE_EQ(page.computePositions(), 0.0);
    EXPECT_EQ(page.positions.size(), 1u);
    EXPECT_EQ(page.findParagraphIndex(50), 0);
    EXPECT_THROW(page.getBeginOffset(), OutOfBoundsException);
}

TEST_F(Pages, BlockTableOfTheNormalViewPage) {
    for (const FTInt count : {FTInt(25), FTInt(26), FTInt(30)}) {
        std::vector<std::vector<double>> heights(size_t(count), std::vector<double>{20});
        std::vector<std::vector<std::shared_ptr<FTObject>>> content;
        for (const auto& h : heights) content.push_back(linesOf(h));
        setParagraphs(content);
        const auto& page = mDoc->pages.front();
        EXPECT_EQ(page->positions, count == 25 ? std::vector<FTInt>{0} : (std::vector<FTInt>{0, 500})) << count;
    }
    const auto& page = mDoc->pages.front();
    double offset = -1;
    EXPECT_EQ(page->findPositionSlot(499, offset), 0);
    EXPECT_DOUBLE_EQ(offset, 0.0);
    EXPECT_EQ(page->findPositionSlot(500, offset), 1);
    EXPECT_DOUBLE_EQ(offset, 500.0);
    EXPECT_EQ(page->findParagraphIndex(500), 24);  // a y on the border belongs to the upper proxy
    EXPECT_EQ(page->findParagraphIndex(-7), 0);
    EXPECT_EQ(page->findParagraphIndex(100000), 29);
    EXPECT_EQ(page->findParagraphPosition(0), 0);
    EXPECT_EQ(page->findParagraphPosition(25), 500);
    EXPECT_EQ(page->findParagraphPosition(27), 540);
    // Proxies' tops are page coordinates: the top margin included.
    EXPECT_DOUBLE_EQ(page->getParagraph(3)->getYPosition(), 72.0 + 60.0);
    EXPECT_DOUBLE_EQ(mDoc->normalViewPageHeight, 600.0 / 72.0);
    EXPECT_EQ(page->getPageLineCount(), 30);
    EXPECT_EQ(page->getFirstLineId(), para(0)->getLine(0)->getId());
}

TEST_F(Pages, ListOperations) {
    setTexts({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    const auto& page = mDoc->pages.front();
    const auto second = page->getParagraph(1);
    page->removeProxy(-3);
    EXPECT_EQ(page->getParagraphCount(), 3);
    page->removeParagraph(0);  // once: the proxy after it stays
    ASSERT_EQ(page->getParagraphCount(), 2);
    EXPECT_EQ(page->getParagraph(0), second);
    EXPECT_EQ(para(0)->getProxyItemCount(), 0);
    EXPECT_THROW(page->removeParagraph(5), OutOfBoundsException);
    EXPECT_EQ(page->getParagraph(-1), nullptr);
    EXPECT_EQ(page->getParagraph(2), nullptr);
}

TEST_F(Pages, FirstAndLastPositionOfAPage) {
    pageView({{300}, {300, 200, 200}});
    const auto first = mDoc->getPage(0), next = mDoc->getPage(1);
    ASSERT_TRUE(first && next);
    EXPECT_EQ(first->getBeginOffset()->offset, 0);
    const auto end = first->getEndOffset();
    EXPECT_EQ(end->paragraph, 1);
    EXPECT_EQ(end->offset, 0);  // one line of paragraph 1 here: its length less one
    const auto begin = next->getBeginOffset();
    EXPECT_EQ(begin->paragraph, 1);
    EXPECT_EQ(begin->offset, 1);
    next->setInsertionPointToEnd(false);
    EXPECT_EQ(mDoc->getInsertionOffset()->offset, 3);
}

// ---- geometry -------------------------------------------------------------------------------------

TEST_F(Pages, Geometry) {
    mControl.Mode = 0;
    EXPECT_EQ(mDoc->getPageHeightLength(), 792);
    EXPECT_DOUBLE_EQ(mDoc->getPageWidthLength(), 612.0);
    EXPECT_DOUBLE_EQ(mDoc->getMarginWidth(), 6.5);
    EXPECT_EQ(mDoc->getDocumentWidth(), 6);
    EXPECT_DOUBLE_EQ(mDoc->getTopMarginWidth(), 72.0);
    EXPECT_EQ(mDoc->getPageTop(2, 1.0), 1604);
    EXPECT_EQ(mDoc->getStartOfPageDistance(2), 1604);
    EXPECT_EQ(mDoc->findVisiblePage(1000), 1);
    EXPECT_TRUE(mDoc->isPageVisible(2, -1700, 500));
    EXPECT_FALSE(mDoc->isPageVisible(3, -1700, 500));
    mControl.setDoubleDensity(true);
    EXPECT_EQ(mDoc->getPageHeightLength(), 1584);
    EXPECT_DOUBLE_EQ(mDoc->getPageWidthLength(), 1224.0);
    EXPECT_DOUBLE_EQ(mDoc->getLeftMarginWidth(), 72.0);
    mControl.setDoubleDensity(false);
    mControl.setScale(0.5, false);
    pageView({{300}, {600}, {300}});
    ASSERT_EQ(mDoc->getNumberOfPages(), 3);
    EXPECT_DOUBLE_EQ(mDoc->getTotalPageLength(), 1218.0);
    EXPECT_EQ(mDoc->getPage(-1), nullptr);
    EXPECT_EQ(mDoc->getPage(3), nullptr);
    mControl.Mode = 1;
    EXPECT_EQ(mDoc->findVisiblePage(5000), 0);
    EXPECT_TRUE(mDoc->isPageVisible(0, -5000, 10));
    EXPECT_FALSE(mDoc->isPageVisible(1, 0, 10));

    mDoc->setMargins(1, 2, 3, 4);
    const auto m = mDoc->getDisplayMargins();
    EXPECT_EQ((std::array<double, 4>{m.top, m.bottom, m.left, m.right}), (std::array<double, 4>{3, 4, 1, 2}));
    EXPECT_TRUE(para(0)->isDirty());
}

TEST_F(Pages, ParagraphLookups) {
    pageView({{300}, {300, 200, 200}, {100}});
    const auto p = para(1);
    EXPECT_EQ(mDoc->findParagraphPage(*p, 0, false, -1), 0);
    EXPECT_EQ(mDoc->findParagraphPage(*p, 2, false, 0), 1);
    EXPECT_EQ(mDoc->findParagraphPage(*p, 2, false, 9), 1);  // a hint past the pages: the full scan finds it
    EXPECT_EQ(mDoc->findParagraphPage(*FTParagraph::create(&mControl, 7, 0), 0, false, -1), 0);
    EXPECT_EQ(mDoc->findParagraphHeightOffset(para(0)->getId()), 0);
    EXPECT_EQ(mDoc->findParagraphHeightOffset(para(2)->getId()), 1000);
    EXPECT_EQ(mDoc->findParagraphHeightOffset(-4), -1);
}

// ---- page-view composition ---------------------------------------------------------------------------

TEST_F(Pages, PlacingParagraphsOnPages) {
    struct Case {
        const char* name;
        std::vector<std::vector<double>> paragraphs;
        std::vector<std::vector<std::array<double, 4>>> placements;  // page, first line, last line, position
        FTInt pages;
    };
    const Case cases[] = {
        {"third goes over", {{300}, {300}, {100}}, {{{0, 0, 0, 0}}, {{0, 0, 0, 300}}, {{1, 0, 0, 0}}}, 2},
        {"exactly full", {{300}, {300}, {48}}, {{{0, 0, 0, 0}}, {{0, 0, 0, 300}}, {{0, 0, 0, 600}}}, 1},
        {"split over pages",
         {{300}, {200, 200, 200}, {50}},
         {{{0, 0, 0, 0}}, {{0, 0, 0, 300}, {1, 1, 2, 0}}, {{1, 0, 0, 400}}},
         2},
        {"first line does not fit: the whole paragraph moves",
         {{600}, {100, 100}},
         {{{0, 0, 0, 0}}, {{1, 0, 1, 0}}},
         2},
        {"lines adding up exactly to the space left do not fit",
         {{448}, {100, 100, 100}},
         {{{0, 0, 0, 0}}, {{0, 0, 0, 448}, {1, 1, 2, 0}}},
         2},
        {"a line taller than a page stands alone; the next paragraph follows",
         {{700}, {100}},
         {{{1, 0, 0, 0}}, {{2, 0, 0, 0}}},
         3},
        {"a tall line inside a paragraph: the rest continues",
         {{100, 700, 100}, {50}},
         {{{0, 0, 0, 0}, {1, 1, 1, 0}, {2, 2, 2, 0}}, {{2, 0, 0, 100}}},
         3},
        {"a tall first line: the rest continues on the next page",
         {{50}, {700, 100}},
         {{{0, 0, 0, 0}}, {{1, 0, 0, 0}, {2, 1, 1, 0}}},
         3},
    };
    for (const auto& c : cases) {
        pageView(c.paragraphs);
        for (size_t i = 0; i < c.placements.size(); ++i) EXPECT_EQ(placement(FTInt(i)), c.placements[i]) << c.name << " #" << i;
        EXPECT_EQ(mDoc->getNumberOfPages(), c.pages) << c.name;
        // Every line of every paragraph is on exactly one page.
        for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) {
            FTInt lines = 0;
            for (const auto& q : para(i)->proxies()) lines += q->getLineCount();
            EXPECT_EQ(lines, para(i)->getLineCount()) << c.name;
        }
        // The pages list the proxies in order.
        for (FTInt n = 0; n < mDoc->getNumberOfPages(); ++n)
            for (FTInt j = 0; j < mDoc->getPage(n)->getParagraphCount(); ++j)
                EXPECT_EQ(mDoc->getPage(n)->getParagraph(j)->getPage(), n) << c.name;
    }
}

TEST_F(Pages, PageBreaks) {
    pageView({{100}, {100}, {100}});
    para(1)->setPageBreak(true);
    para(1)->setBeforeSpace(0.5);
    para(1)->makeDirty();
    mDoc->markAllPagesDirty();
    mDoc->compose();
    EXPECT_EQ(placement(1), (P{{1, 0, 0, 0}}));
    EXPECT_EQ(placement(2), (P{{1, 0, 0, 100}}));  // the space before was not counted
    // A page break on the first paragraph puts an empty paragraph in front of it.
    para(0)->setPageBreak(true);
    para(0)->makeDirty();
    mDoc->compose();
    EXPECT_EQ(mDoc->getParagraphCount(), 4);
    EXPECT_FALSE(para(0)->getPageBreak());
}

TEST_F(Pages, EditingRefillsOnlyPagesAroundTheChange) {
    std::vector<std::vector<double>> many(30, std::vector<double>{300});
    pageView(many);
    ASSERT_EQ(mDoc->getNumberOfPages(), 15);
    const FTInt farProxy = para(29)->getProxyItem(0)->getProxyId();
    para(10)->makeDirty();  // the same height again
    mDoc->compose();
    EXPECT_EQ(para(29)->getProxyItem(0)->getProxyId(), farProxy);
    EXPECT_EQ(mDoc->getPage(14)->getParagraph(1)->getProxyId(), farProxy);
    // A change of height moves everything after it.
    para(10)->items.push_back(block(468, 300));
    para(10)->makeDirty();
    mDoc->compose();
    EXPECT_NE(para(29)->getProxyItem(0)->getProxyId(), farProxy);
    EXPECT_EQ(mDoc->getNumberOfPages(), 16);
    // Deleting the last pages' text removes the pages after the last paragraph.
    for (FTInt i = mDoc->getParagraphCount() - 1; i >= 3; --i) mDoc->removeParagraph(i);
    mDoc->markAllPagesDirty();
    mDoc->compose();
    EXPECT_EQ(mDoc->getNumberOfPages(), 2);
}

// A paragraph added at the end, as the control's update sees it (the count changed, so
// every page is marked): only the paragraphs from the change on are placed again.
TEST_F(Pages, AParagraphAddedAtTheEndPlacesOnlyWhatFollowsTheChange) {
    for (const int mode : {0, 1}) {
        std::vector<std::vector<double>> many(200, std::vector<double>{100});
        pageView(many);
        mControl.Mode = mode;
        mDoc->markAllParagraphsDirty();
        mDoc->compose();
        const FTInt firstProxy = para(0)->getProxyItem(0)->getProxyId();
        const FTInt placed = mDoc->placedProxyCount;
        const auto added = mDoc->addNewParagraph(para(199));
        added->items.push_back(block(468, 100));
        added->makeDirty();
        mDoc->markAllPagesDirty();
        mDoc->compose();
        EXPECT_LE(mDoc->placedProxyCount - placed, FTPage::kBlockSize + 1) << mode;
        EXPECT_EQ(para(0)->getProxyItem(0)->getProxyId(), firstProxy) << mode;
        const auto& last = para(200)->getProxyItem(0);
        const auto& before = para(199)->getProxyItem(para(199)->getProxyItemCount() - 1);
        if (mode == 1) {
            EXPECT_EQ(mDoc->getPage(0)->getParagraphCount(), 201);
            EXPECT_GT(last->getYPosition(), before->getYPosition());
        } else {
            EXPECT_GE(last->getPage(), before->getPage());
        }
    }
}

// A paragraph taken out of the normal page's list without being marked shifts the entries
// after it: a later change then rebuilds the whole page rather than keep them.
TEST_F(Pages, AnUnmarkedRemovalBeforeAChangeRebuildsTheNormalPage) {
    std::vector<std::vector<double>> many(60, std::vector<double>{20});
    pageView(many);
    mControl.Mode = 1;
    mDoc->markAllParagraphsDirty();
    mDoc->compose();
    mDoc->removeParagraph(5);
    mDoc->updateParagraphIndexes(5);
    para(40)->items.push_back(block(468, 20));
    para(40)->makeDirty();
    mDoc->compose();
    const auto page = mDoc->getPage(0);
    ASSERT_EQ(page->getParagraphCount(), mDoc->getParagraphCount());
    for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) EXPECT_EQ(page->getParagraph(i), para(i)->getProxyItem(0)) << i;
    EXPECT_GT(page->getParagraph(45)->getYPosition(), page->getParagraph(44)->getYPosition());
}

// A change that keeps its paragraph's height takes that paragraph's entry off the normal
// page while it is laid out; its new proxy goes back in the same place and alone is placed,
// wherever the paragraph stands (the first, the middle, the last).
TEST_F(Pages, AChangeOfTheSameHeightPutsItsParagraphBackInItsPlaceOnTheNormalPage) {
    for (const FTInt changed : {FTInt(0), FTInt(100), FTInt(199)}) {
        std::vector<std::vector<double>> many(200, std::vector<double>{20});
        pageView(many);
        mControl.Mode = 1;
        mDoc->markAllParagraphsDirty();
        mDoc->compose();
        std::vector<double> before;
        for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) before.push_back(para(i)->getProxyItem(0)->getYPosition());
        const FTInt placed = mDoc->placedProxyCount;
        para(changed)->items.clear();
        para(changed)->addObjectFast(block(300, 20));
        para(changed)->makeDirty();
        mDoc->compose();
        const auto page = mDoc->getPage(0);
        ASSERT_EQ(page->getParagraphCount(), mDoc->getParagraphCount()) << changed;
        for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) {
            EXPECT_EQ(page->getParagraph(i), para(i)->getProxyItem(0)) << changed << " " << i;
            EXPECT_EQ(page->getParagraph(i)->getYPosition(), before[size_t(i)]) << changed << " " << i;
        }
        EXPECT_LE(mDoc->placedProxyCount - placed, 1) << changed;
    }
}

TEST_F(Pages, NewPagesMayComeFromTheOwner) {
    mDoc->clearPages();
    auto supplied = std::make_shared<FTPage>(&mControl, mDoc);
    mControl.NewPage = [&] { return supplied; };
    EXPECT_EQ(mDoc->addNewPage(0, false), supplied);
    EXPECT_EQ(mDoc->getPage(0), supplied);
    mControl.NewPage = nullptr;
    const auto second = mDoc->addNewPage(1, false);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getAbsolutePage(), 1);
    EXPECT_EQ(mDoc->addNewPage(-1, false), nullptr);
    EXPECT_EQ(mDoc->addNewPage(1, true), second);
}

TEST_F(Pages, NormalViewHasOnePage) {
    setTexts({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    mControl.Mode = 0;
    mControl.updateFull();
    mControl.Mode = 1;
    mDoc->markAllParagraphsDirty();
    mDoc->compose();
    ASSERT_EQ(mDoc->getNumberOfPages(), 1);
    EXPECT_EQ(mDoc->getPage(0)->getParagraphCount(), 3);
    for (FTInt i = 0; i < 3; ++i) EXPECT_EQ(mDoc->getPage(0)->getParagraph(i), para(i)->getProxyItem(0));
}

// ---- the driver --------------------------------------------------------------------------------------

TEST_F(Pages, DirtySet) {
    setTexts({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
              QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("h")});
    FTInt first = -1, last = -1;
    bool changed = true;
    mDoc->composeParagraphs(first, last, changed);
    EXPECT_EQ((std::array<FTInt, 2>{first, last}), (std::array<FTInt, 2>{0, 0}));
    EXPECT_FALSE(changed);
    mDoc->setDirtyParagraph(-1);
    mDoc->setDirtyParagraph(mDoc->getParagraphCount());
    EXPECT_FALSE(mDoc->hasDirtyParagraphs());
    para(7)->makeDirty();
    para(3)->makeDirty();
    para(3)->makeDirty();
    EXPECT_EQ(mDoc->getDirtyIndexes(), (std::vector<FTInt>{3, 7}));
    mDoc->dirtyIndexes.insert(99);  // a key left behind by a deleted paragraph
    mDoc->composeParagraphs(first, last, changed);
    EXPECT_EQ((std::array<FTInt, 2>{first, last}), (std::array<FTInt, 2>{3, 7}));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(mDoc->hasDirtyParagraphs());

    // Typing that wraps onto a new line changes the heights.
    setTextWidth(3 * kCharWidth);
    mDoc->setInsertionPoint(2, 1, false);
    mDoc->insertString(QStringLiteral("ccc"));
    mDoc->composeParagraphs(first, last, changed);
    EXPECT_TRUE(changed);
}

// Marks out of order, a paragraph made clean in the middle and marked again: the set
// reads ascending, once each, and holds only what is still marked.
TEST_F(Pages, DirtySetMarkedOutOfOrderAndCleaned) {
    setTexts(QStringList(10, QStringLiteral("x")));
    mDoc->clearDirtyParagraphs();
    for (const FTInt index : {5, 2, 9, 2, 0}) mDoc->setDirtyParagraph(index);
    EXPECT_EQ(mDoc->getDirtyIndexes(), (std::vector<FTInt>{0, 2, 5, 9}));
    mDoc->setCleanParagraph(5);
    mDoc->setCleanParagraph(4);  // not marked: nothing changes
    EXPECT_EQ(mDoc->getDirtyIndexes(), (std::vector<FTInt>{0, 2, 9}));
    mDoc->setDirtyParagraph(5);
    mDoc->setDirtyParagraph(1);
    EXPECT_EQ(mDoc->getDirtyIndexes(), (std::vector<FTInt>{0, 1, 2, 5, 9}));
    for (const FTInt index : {0, 1, 2, 5, 9}) mDoc->setCleanParagraph(index);
    EXPECT_FALSE(mDoc->hasDirtyParagraphs());
}

TEST_F(Pages, ComposePlacesTheCaretAndFlagsNewPages) {
    pageView({{300}});
    mControl.backgroundInvalid = false;
    mDoc->getInsertionPoint()->reset();
    para(0)->items.push_back(block(468, 500));
    para(0)->makeDirty();
    mDoc->compose();
    EXPECT_TRUE(mControl.backgroundInvalid);
    EXPECT_EQ(mDoc->getInsertionOffset()->paragraph, 0);
    EXPECT_EQ(mDoc->getInsertionOffset()->offset, 0);
    mControl.backgroundInvalid = false;
    para(0)->makeDirty();
    mDoc->compose();
    EXPECT_FALSE(mControl.backgroundInvalid);
}

TEST_F(Pages, MarkingTheVisiblePages) {
    pageView({{600}, {600}, {600}});
    ASSERT_EQ(mDoc->getNumberOfPages(), 3);
    mControl.resizeDisplay(600, 500);
    mDoc->compose();
    mDoc->markAllVisibleParagraphsDirty(1, 1);
    EXPECT_EQ(mDoc->getDirtyIndexes(), (std::vector<FTInt>{0, 1}));
    mDoc->scale();
    EXPECT_EQ(mDoc->getDirtyIndexes().size(), 3u);
}

TEST_F(Pages, UpdateTimerPasses) {
    setTexts(QStringList(10, QStringLiteral("x")));
    auto& timer = *mDoc->updateDataTimer;
    const auto run = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) timer.tick();
    };
    mDoc->restartUpdateData();
    run(11);  // ten paragraphs and the end of the pass
    EXPECT_FALSE(timer.isRunning());
    mDoc->restartUpdateData();
    run(5);
    mDoc->restartUpdateData();  // mid-pass: the pass ends, then one more
    run(6);
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(timer.index, 0);
    run(11);
    EXPECT_FALSE(timer.isRunning());

    // A paragraph whose work fails is skipped, not retried on every tick.
    para(3)->setParent(nullptr);
    mDoc->restartUpdateData();
    run(4);
    EXPECT_EQ(timer.index, 4);
    run(7);
    EXPECT_FALSE(timer.isRunning());

    mDoc->releaseThreads();
    mDoc->restartUpdateData();
    EXPECT_FALSE(mDoc->updateDataTimer);
}
