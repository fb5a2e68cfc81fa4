// Tab stops: the document's default stops, a paragraph's own stops merged with them, and
// where each tab of a composed line ends. Text is Liberation Mono at 10 (6 units a
// character), so 12 characters are exactly one inch.

#include "LayoutSupport.h"

#include "formattedtext/FTTabStop.h"

namespace {

class TabStops : public LayoutFixture {
protected:
    // The tab positions (inches) of paragraph 0 after composition.
    std::vector<double> tabPositions() const {
        std::vector<double> out;
        for (const auto& item : para(0)->items)
            if (const auto* t = dynamic_cast<FTTab*>(item.get())) out.push_back(t->tabPosition);
        return out;
    }
    std::vector<double> stopsOf(FTParagraph& p, size_t count) {
        std::vector<double> out;
        for (const auto& stop : p.getTabStops()) {
            if (out.size() == count) break;
            out.push_back(stop->getTabStop());
        }
        return out;
    }
};

QString chars(int n) { return QString(n, QLatin1Char('a')); }

}  // namespace

TEST_F(TabStops, DefaultStopsEveryHalfInch) {
    const auto& stops = mDoc->getDefaultTabStops();
    ASSERT_EQ(stops.size(), 200u);
    EXPECT_DOUBLE_EQ(stops.front()->getTabStop(), 0.5);
    EXPECT_DOUBLE_EQ(stops.back()->getTabStop(), 100.0);
    EXPECT_TRUE(stops.front()->isDefault);
    EXPECT_EQ(stops.front()->getTabType(), 1);
    for (const double bad : {0.0, -2.0}) {
        mControl.setDefaultTabStop(bad);
        EXPECT_DOUBLE_EQ(mControl.DefaultTabStop(), 0.5);
        EXPECT_DOUBLE_EQ(mDoc->getDefaultTabStops().front()->getTabStop(), 0.5);
    }
}

TEST_F(TabStops, WhereTabsEnd) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<FTObject>> items;
        std::vector<double> positions;
    };
    const Case cases[] = {
        // One inch of text: a stop exactly there does not count, the tab goes on.
        {"after an inch", {mono(chars(12)), tab(), mono(QStringLiteral("b"))}, {1.5}},
        {"at the line's start", {tab(), mono(QStringLiteral("b"))}, {0.5}},
        {"two in a row", {tab(), tab(), mono(QStringLiteral("b"))}, {0.5, 1.0}},
        {"between", {mono(chars(4)), tab(), mono(chars(4)), tab()}, {0.5, 1.0}},
    };
    for (const auto& c : cases) {
        setParagraphs({c.items});
        EXPECT_EQ(tabPositions(), c.positions) << c.name;
    }
    // The text after a tab starts at its stop.
    setParagraphs({{mono(chars(12)), tab(), mono(QStringLiteral("b"))}});
    EXPECT_DOUBLE_EQ(para(0)->getLine(0)->getOffsetWidth(13, 1.0), 108.0);
    EXPECT_DOUBLE_EQ(para(0)->getLine(0)->getOffsetWidth(13, 2.0), 216.0);  // and so at any zoom
}

TEST_F(TabStops, OwnStopsBeforeTheDefaults) {
    setParagraphs({{mono(chars(24)), tab(), mono(QStringLiteral("b"))}});
    auto p = para(0);
    p->addTabStop(1, 2.0);
    p->addTabStop(1, 1.0);
    EXPECT_EQ(stopsOf(*p, 4), (std::vector<double>{1.0, 2.0, 2.5, 3.0}));
    p->makeDirty();
    mDoc->compose();
    EXPECT_EQ(tabPositions(), (std::vector<double>{2.5}));  // 1.5 and 2.0 defaults are not in its list

    auto single = FTParagraph::create(&mControl, 9, 0);
    single->addTabStop(1, 2.0);
    EXPECT_EQ(stopsOf(*single, 3), (std::vector<double>{2.0, 2.5, 3.0}));
    single->addTabStop(1, 2.0);  // no duplicate check
    EXPECT_EQ(stopsOf(*single, 3), (std::vector<double>{2.0, 2.0, 2.5}));
}

TEST_F(TabStops, ClearingStops) {
    setTexts({QStringLiteral("x")});
    auto p = para(0);
    p->clearTabStops();
    EXPECT_FALSE(p->isDirty());  // nothing to clear
    p->addTabStop(1, 3.0);
    p->clearTabStops();
    EXPECT_TRUE(p->isDirty());
    EXPECT_EQ(stopsOf(*p, 2), (std::vector<double>{0.5, 1.0}));
}

TEST_F(TabStops, NoStopBeyondGoesToTheTextWidth) {
    mDoc->defaultTabStops.clear();
    setParagraphs({{mono(chars(30)), tab(), mono(QStringLiteral("b"))}});
    para(0)->addTabStop(1, 0.25);
    para(0)->makeDirty();
    mDoc->compose();
    EXPECT_EQ(tabPositions(), (std::vector<double>{6.5}));
}

TEST_F(TabStops, RebuildingTheDefaults) {
    setParagraphs({{tab(), mono(QStringLiteral("b"))}});
    ASSERT_EQ(tabPositions(), (std::vector<double>{0.5}));
    // The same spacing again: nothing to do, nothing dirty.
    mDoc->addDefaultTabStops(1, 0.5);
    EXPECT_FALSE(mDoc->hasDirtyParagraphs());
    EXPECT_FALSE(para(0)->isDirty());
    // A new spacing reaches paragraphs that merged the old stops.
    mControl.setDefaultTabStop(0.75);
    EXPECT_TRUE(para(0)->isDirty());
    mDoc->compose();
    EXPECT_EQ(tabPositions(), (std::vector<double>{0.75}));
    EXPECT_EQ(stopsOf(*para(0), 2), (std::vector<double>{0.75, 1.5}));
    // A page wide enough for more stops rebuilds; a tiny spacing is bounded.
    mDoc->setPageSize(1000, 11);
    EXPECT_DOUBLE_EQ(mDoc->getPageWidth(), FTDocument::kMaxPageInches);
    mDoc->addDefaultTabStops(1, 1e-9);
    EXPECT_DOUBLE_EQ(mDoc->getDefaultTabStops().front()->getTabStop(), FTDocument::kMinTabSpacing);
    EXPECT_EQ(FTInt(mDoc->getDefaultTabStops().size()),
              FTUtilities::toInt(FTDocument::kMaxPageInches / FTDocument::kMinTabSpacing + 5));
}

TEST_F(TabStops, SingleInsertionsKeepOrder) {
    mDoc->defaultTabStops.clear();
    for (const double at : {2.0, 0.5, 1.0, 3.0}) mDoc->addDefaultTabStop(1, at);
    std::vector<double> got;
    for (const auto& stop : mDoc->getDefaultTabStops()) got.push_back(stop->getTabStop());
    EXPECT_EQ(got, (std::vector<double>{0.5, 1.0, 2.0, 3.0}));
}

// Regression: every laid-out paragraph holding a tab took a copy of the document's two
// hundred default stops (4 KB a paragraph, most of what a pasted spreadsheet row cost),
// and a paragraph split from one copied them again, each stop cloned. Without stops of
// its own it takes up the document's list itself; with some, the defaults beyond them
// are the document's stops, not copies; and what it reads and writes is as before.
TEST_F(TabStops, ALaidOutRowOfCellsSharesTheDocumentsDefaultStops) {
    setParagraphs({{mono(chars(4)), tab(), mono(chars(4))}, {mono(chars(4)), tab(), mono(chars(4))}});
    const auto& defaults = mDoc->getDefaultTabStops();
    for (const FTInt i : {0, 1}) EXPECT_EQ(&para(i)->getTabStops(), &defaults) << i;
    EXPECT_EQ(tabPositions(), (std::vector<double>{0.5}));
    // A paragraph split from a laid-out one shares them as well, until it merges.
    const auto split = FTParagraph::create(&mControl, 2, *para(0), true);
    ASSERT_EQ(split->tabStops.size(), defaults.size());
    EXPECT_EQ(split->tabStops[0], defaults[0]);
    // Own stops: the paragraph's own list, the defaults beyond them shared.
    para(1)->addTabStop(1, 0.75);
    const auto& own = para(1)->getTabStops();
    EXPECT_NE(&own, &defaults);
    ASSERT_GE(own.size(), 2u);
    EXPECT_DOUBLE_EQ(own[0]->getTabStop(), 0.75);
    EXPECT_EQ(own[1], defaults[1]);  // 1.0, the first default beyond 0.75
    // Rebuilt defaults leave the shared list whole for whoever still holds it.
    const auto held = para(0)->tabStops;
    mControl.setDefaultTabStop(0.75);
    EXPECT_DOUBLE_EQ(held[0]->getTabStop(), 0.5);
    EXPECT_EQ(held.size(), 200u);
    EXPECT_EQ(stopsOf(*para(0), 2), (std::vector<double>{0.75, 1.5}));
}
