// Drawing: a line's recorded place, the paragraph mark, hit tests of a drawn line, proxy
// drawing with alignment and the caret, page frames and margin guides, the document's
// choice of pages and the clipping page, and a few pixel checks of a rendered page. With
// TABLORIA_FT_PAGE_PNG set to a file name the rendered page is saved there to be looked
// at.

#include "LayoutSupport.h"

#include "formattedtext/FTInsertionPoint.h"

#include <climits>

namespace {

class Drawing : public LayoutFixture {
protected:
    // Whether the picture holds a pixel other than white in the rectangle.
    static bool inkIn(const QImage& img, int x, int y, int w, int h) {
        for (int yy = std::max(0, y); yy < std::min(img.height(), y + h); ++yy)
            for (int xx = std::max(0, x); xx < std::min(img.width(), x + w); ++xx)
                if (px(img, xx, yy) != Colors::White) return true;
        return false;
    }
    // Leftmost and rightmost columns of dark ink (text, not guides or marks) in a band.
    static std::pair<int, int> inkSpan(const QImage& img, int y, int h) {
        int lo = INT_MAX, hi = -1;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = 0; xx < std::min(img.width(), 560); ++xx)  // left of the page's shadow
                if (px(img, xx, yy).red < 100) {
                    lo = std::min(lo, xx);
                    hi = std::max(hi, xx);
                }
        return {lo, hi};
    }
};

// A control that offers completions and records where it would show them.
class CompletingText : public FormattedText {
public:
    void getAutoCompleteOptions(QString& prefix, QStringList& options) override {
        prefix = QStringLiteral("ab");
        options = offered;
    }
    void positionAutoCompleteWindow(FTInt x, FTInt y) override { shownAt = {x, y}; }
    QStringList offered;
    std::pair<FTInt, FTInt> shownAt{-1, -1};
};

}  // namespace

// ---- lines --------------------------------------------------------------------------------------

TEST_F(Drawing, ALineRecordsWhereItWent) {
    setTexts({QStringLiteral("abc def")});
    auto p = para(0);
    auto line = p->getLine(0);
    line->setLineType(1, 0.5, 0.0);
    QImage img = canvas(300, 200);
    FTGraphics g(img);
    const FTInt h = line->draw(nullptr, g, true, 36, 0, 100, 10, 72, 540, 1, false, 1.0, false, false);
    EXPECT_EQ(line->getXPos(), 136);  // left aligned: the first-line indent
    EXPECT_EQ(line->getYPos(), 10 + 36 + kMonoAscent);
    EXPECT_EQ(h, kMonoHeight + 36);
    EXPECT_EQ(line->getTop(), 10);  // normal view, not scrolled
    EXPECT_EQ(line->getBottom(), 10 + h);
    line->draw(nullptr, g, false, 36, 0, 100, 20, 72, 540, 2, false, 1.0, false, false);
    EXPECT_EQ(line->getXPos(), 100);  // centred: the proxy placed it already
    mControl.yDisplayPosition = -500;
    line->draw(nullptr, g, false, 0, 0, 100, 20, 72, 540, 1, false, 1.0, false, false);
    EXPECT_EQ(line->getTop(), 520);  // document coordinates outside page view
    mControl.Mode = 0;
    line->draw(nullptr, g, false, 0, 0, 100, 20, 72, 540, 1, false, 1.0, false, false);
    EXPECT_EQ(line->getTop(), 20);
    // The owner sees every line before it draws.
    int seen = 0;
    mControl.DrawLine = [&](FTParagraphProxy*, FTLine& l, FTGraphics&, bool, FTInt indent, FTInt, double x, double,
                           FTInt, FTInt, FTInt, bool, double) {
        EXPECT_EQ(&l, line.get());
        EXPECT_EQ(indent, 36);
        EXPECT_DOUBLE_EQ(x, 100.0);
        ++seen;
    };
    line->draw(nullptr, g, false, 36, 0, 100, 20, 72, 540, 1, false, 1.0, false, false);
    EXPECT_EQ(seen, 1);
}

TEST_F(Drawing, TheParagraphMark) {
    setTexts({QStringLiteral("ab"), QStringLiteral("cd")});
    auto line = para(0)->getLine(0);
    const auto markInk = [&](bool selected, bool endOfDocument, bool printing) {
        QImage img = canvas(200, 40);
        {
            FTGraphics g(img);
            line->draw(nullptr, g, false, 0, 0, 10, 5, 0, 200, 1, printing, 1.0, endOfDocument, selected);
        }
        return inkIn(img, 10 + 12, 0, 20, 40);  // right of the two characters
    };
    mControl.ShowPilcrows = true;
    EXPECT_FALSE(markInk(false, false, false));  // invisibles off: only a selected mark shows
    EXPECT_TRUE(markInk(true, false, false));
    mControl.ShowInvisibles = true;
    EXPECT_TRUE(markInk(false, false, false));
    EXPECT_FALSE(markInk(false, true, false));  // the document's last paragraph has none
    EXPECT_FALSE(markInk(true, false, true));   // nor has print
    mControl.ShowPilcrows = false;
    EXPECT_TRUE(markInk(true, false, false));  // a selected mark still shows as a fill
    line->setLineType(2, 0, 0);
    EXPECT_FALSE(markInk(true, false, false));  // a middle line never has one
}

TEST_F(Drawing, HitTestsOfADrawnLine) {
    setTexts({QStringLiteral("abcd"), QStringLiteral("z")});
    para(0)->layoutLines({2, 2});
    auto middle = para(0)->getLine(0), last = para(0)->getLine(1);
    struct Case {
        double x;
        FTInt offset;
    };
    for (const Case& c : {Case{0, 0}, Case{2.9, 0}, Case{3, 1}, Case{9, 2}, Case{400, 2}})
        EXPECT_EQ(middle->findOffset(c.x, 1.0), c.offset) << c.x;
    EXPECT_EQ(last->findOffset(400, 1.0), 3);  // past a last line's end: length + 1
    FTInt x = 0, y = 0, w = 0, h = 0;
    EXPECT_FALSE(middle->getSelectionDimensions(x, y, w, h));
    EXPECT_EQ((std::array<FTInt, 4>{x, y, w, h}), (std::array<FTInt, 4>{INT_MAX, INT_MAX, 0, 0}));
    // Before the width at scale 1 is measured, only the vertical test can succeed.
    middle->width = -1.0;
    middle->editPlacing().top = 10;
    middle->editPlacing().bottom = 21;
    EXPECT_TRUE(middle->isPointInLine(0, 15, true));
    EXPECT_FALSE(middle->isPointInLine(middle->getXPos(), 15, false));
    // The only line of a paragraph whose mark alone is selected counts as selected.
    setTexts({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    mDoc->setSelectionRange(0, 1, 1, 0);
    EXPECT_TRUE(para(0)->getLine(0)->isLineSelected());
    EXPECT_FALSE(para(1)->getLine(0)->isLineSelected());
}

// ---- proxies ----------------------------------------------------------------------------------------

TEST_F(Drawing, ProxiesPlaceLinesByAlignment) {
    setTextWidth(120);
    setTexts({QStringLiteral("aaaa")});
    drawAll();
    struct Case {
        FTInt alignment;
        double indent;
        FTInt x;
    };
    const Case cases[] = {
        {1, 0.0, 72},
        {1, 0.25, 72 + 18},
        {2, 0.0, 72 + (120 - 24) / 2},
        {2, 0.25, 72 + 18 + (120 - 18 - 24) / 2},
        {3, 0.25, 72 + 120 - 24},
        {7, 0.0, 72},  // an unknown alignment draws as left, not at all
    };
    for (const auto& c : cases) {
        para(0)->pa.edit().alignment = c.alignment;
        para(0)->pa.edit().firstIndent = c.indent;
        mControl.draw();
        EXPECT_EQ(para(0)->getLine(0)->getXPos(), c.x) << c.alignment << " " << c.indent;
        // The hit test places the line the same way.
        const FTInt y = para(0)->getLine(0)->getTop() + 2;
        EXPECT_EQ(mDoc->findInsertionOffset(c.x + 13, y)->offset, 2) << c.alignment;
    }
    EXPECT_TRUE(inkIn(mControl.displayPicture, 72, 72, 24, kMonoHeight));

    // A centred line wider than the column starts at its left edge.
    setTexts({QStringLiteral("aaaa") + QString(40, QLatin1Char(' '))});
    para(0)->pa.edit().alignment = 2;
    mControl.draw();
    EXPECT_EQ(para(0)->getLine(0)->getXPos(), 72);
}

TEST_F(Drawing, CentredParagraphSplitOverPages) {
    // Drawing and hit testing agree on the first line of a later page's part.
    mControl.Mode = 0;
    setTextWidth(5 * kCharWidth);
    QString text;
    for (int i = 0; i < 70; ++i) text += QStringLiteral("bbbb ");
    setTexts({text});
    auto p = para(0);
    p->setAlignment(2);
    p->setFirstIndent(0.25);
    mDoc->compose();
    ASSERT_GE(p->getProxyItemCount(), 2);
    drawAll(700, 2000);
    const auto second = p->getProxyItem(1);
    const auto line = p->getLine(second->getLineStart());
    const FTInt pitch = 792 + 10;
    EXPECT_EQ(line->getXPos(), 72 + FTUtilities::toInt((30.0 - 30.0) / 2));  // no indent on a middle line
    const auto hit = mDoc->findInsertionOffset(line->getXPos() + 3 * 6 + 1, pitch + line->getTop() + 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->offset, line->getParagraphOffset() - 1 + 3);
    EXPECT_EQ(p->getLine(0)->getXPos(), 72 + 18);  // the first line keeps its indent
}

TEST_F(Drawing, BackgroundOfAParagraph) {
    setTexts({QStringLiteral("ab"), QStringLiteral("cd")});
    para(1)->setBackgroundColor(Color(200, 230, 255));
    drawAll();
    const auto line = para(1)->getLine(0);
    EXPECT_EQ(px(mControl.displayPicture, 72 + 200, line->getTop() + 3), Color(200, 230, 255));
    EXPECT_EQ(px(mControl.displayPicture, 72 + 200, para(0)->getLine(0)->getTop() + 3), Colors::White);
}

TEST_F(Drawing, TheCaret) {
    setTexts({QStringLiteral("abcd"), QStringLiteral("a") + QString(100, QLatin1Char(' '))});
    mControl.setFocusState(true);
    mDoc->getInsertionPoint()->setCaretState(true);
    mDoc->setInsertionPoint(0, 2, false);
    drawAll();
    EXPECT_EQ(mControl.caretLeft, 72 + 1 + 12 - 1);
    EXPECT_EQ(mControl.caretTop, 72);
    EXPECT_EQ(px(mControl.displayPicture, 84, 72 + 4), mControl.CaretColor);
    // Beyond the right edge the caret stays one pixel inside it.
    mDoc->setInsertionPoint(1, 101, false);
    mControl.draw();
    EXPECT_EQ(mControl.caretLeft, 540 - 1);
    // No caret without the focus, with a selection, or read-only.
    mControl.caretLeft = -1;
    mControl.setFocusState(false);
    mControl.draw();
    EXPECT_EQ(mControl.caretLeft, -1);
}

TEST(DrawingCompletion, HintAndWindowAtTheLineEnd) {
    CompletingText control;
    auto doc = control.getDoc();
    doc->deleteAll();
    doc->insertString(QStringLiteral("abc"));
    control.AutoComplete = true;
    control.setFocusState(true);
    doc->getInsertionPoint()->setCaretState(true);
    control.resizeDisplay(400, 300);
    control.offered = {QStringLiteral("abcde"), QStringLiteral("abcdf")};
    control.update(true, true);
    const FTInt ascent = FTUtilities::fontAscent(QStringLiteral("Arial"), 12, false, false);
    EXPECT_EQ(control.shownAt, (std::pair<FTInt, FTInt>{control.caretLeft, control.caretTop}));
    EXPECT_EQ(control.caretTop, 72 + 0);
    bool grey = false;
    for (int y = 72; y < 72 + ascent + 4; ++y)
        for (int x = int(control.caretLeft) + 2; x < int(control.caretLeft) + 20; ++x) {
            const Color c = px(control.displayPicture, x, y);
            grey = grey || (c.red == c.green && c.green == c.blue && c.red < 0xC0 && c.red > 0x40);
        }
    EXPECT_TRUE(grey);
    control.setDoubleDensity(true);
    control.shownAt = {-1, -1};
    doc->setInsertionPoint(0, 1, false);  // not at the line's end: no hint, but the window moves
    control.update(true, true);
    EXPECT_NE(control.shownAt.first, -1);
}

// ---- pages and the document -------------------------------------------------------------------------

TEST_F(Drawing, PageFramesAndEvents) {
    mControl.Mode = 0;
    setTexts({QStringLiteral("x")});
    mControl.resizeDisplay(640, 820);
    std::vector<std::tuple<FTInt, bool, double>> events;
    mControl.PrePageDraw = [&](FTGraphics&, FTPage& page, bool printing, double scale) {
        events.emplace_back(page.getAbsolutePage(), printing, scale);
    };
    mControl.PostPageDraw = mControl.PrePageDraw;
    mControl.hasMoved = true;
    mControl.draw();
    EXPECT_EQ(events.size(), 2u);
    // The shadow: seven steps along the right and bottom edges, darkest first.
    const Color edge = px(mControl.displayPicture, 614, 400);
    EXPECT_NE(edge, Colors::White);
    bool shade = false;  // shades of the desk colour
    for (FTInt i = 0; i < 7; ++i) shade = shade || edge == mDoc->getPageBorderColor(i);
    EXPECT_TRUE(shade);
    EXPECT_EQ(px(mControl.displayPicture, 630, 400), mControl.BackgroundColor);
    // Unmoved, the frame is not drawn again.
    mControl.displayPicture.fill(Qt::white);
    mControl.draw();
    EXPECT_EQ(px(mControl.displayPicture, 614, 400), Colors::White);
    EXPECT_TRUE(inkIn(mControl.displayPicture, 72, 72, 12, kMonoHeight));  // the page itself is
}

TEST_F(Drawing, MarginGuides) {
    setTexts({QStringLiteral("x")});
    mControl.resizeDisplay(600, 600);
    mControl.ShowMarginGuides = true;
    const Color guide = mControl.MarginGuideColor;
    mDoc->normalViewPageHeight = 70.0;  // 5040 pixels
    const auto drawAt = [&](FTInt y) {
        auto g = mControl.getDisplay();
        mDoc->pages.front()->drawNormalViewMode(*g, *mDoc, 0, y, nullptr);
    };
    drawAt(-122);  // the guide's top at -50: both horizontal edges lie outside
    const QImage& clip = mDoc->getClippingPage();
    EXPECT_EQ(px(clip, 70, 0), guide);
    EXPECT_EQ(px(clip, 70, 599), guide);
    EXPECT_NE(px(clip, 300, 0), guide);
    drawAt(28);  // top at 100: the top edge shows at 98
    EXPECT_EQ(px(clip, 300, 98), guide);
    EXPECT_NE(px(clip, 300, 97), guide);
    EXPECT_EQ(px(clip, 70, 599), guide);
}

TEST_F(Drawing, WhichPagesAreDrawn) {
    mControl.Mode = 0;
    setParagraphs({{block(468, 600)}, {block(468, 600)}, {block(468, 600)}, {block(468, 600)}});
    ASSERT_EQ(mDoc->getNumberOfPages(), 4);
    mControl.resizeDisplay(700, 500);
    std::vector<FTInt> drawn;
    mControl.PrePageDraw = [&](FTGraphics&, FTPage& page, bool, double) { drawn.push_back(page.getAbsolutePage()); };
    struct Case {
        FTInt y, height;
        std::vector<FTInt> pages;
        FTInt top;
    };
    for (const Case& c : {Case{-1700, 500, {2}, -96}, Case{-1700, 900, {2, 3}, -96}, Case{0, 500, {0}, 0},
                          Case{-5000, 500, {}, -5000 % 802}}) {
        drawn.clear();
        auto g = mControl.getDisplay();
        mDoc->draw(*g, 0, c.y, c.height);
        EXPECT_EQ(drawn, c.pages) << c.y;
        EXPECT_EQ(mControl.firstPageTop, c.top);
    }
}

TEST_F(Drawing, ClippingPageSizes) {
    mControl.resizeDisplay(800, 600);
    struct Case {
        FTInt mode;
        double zoom;
        int width, height;
    };
    // Page view: one page at the drawing scale (never below 1; shrunk when copied).
    for (const Case& c : {Case{0, 0.5, 612, 792}, Case{0, 2.0, 1224, 1584}, Case{1, 0.5, 1600, 1200},
                          Case{1, 1.0, 800, 600}, Case{1, 3.0, 800, 600}}) {
        mControl.Mode = c.mode;
        mControl.setScale(c.zoom, false);
        mDoc->adjustClippingPage();
        EXPECT_EQ(mDoc->getClippingPage().size(), QSize(c.width, c.height)) << c.mode << " " << c.zoom;
    }
    const qint64 key = mDoc->getClippingPage().cacheKey();
    mDoc->adjustClippingPage();
    EXPECT_EQ(mDoc->getClippingPage().cacheKey(), key);  // unchanged size: the same picture
    mControl.Mode = 0;
    mControl.setScale(1.0, false);
    mDoc->setPageSize(8.5, 0);
    EXPECT_EQ(mDoc->getClippingPage().height(), 1);
    mDoc->setPageSize(1e12, 1e12);  // bounded
    EXPECT_LE(mDoc->getClippingPage().width(), FTUtilities::kMaxPictureSide);
    mControl.setScale(1e6, false);
    EXPECT_DOUBLE_EQ(mControl.getScale(), FormattedText::kMaxScale);
}

TEST_F(Drawing, BorderColourRamp) {
    mDoc->computeBorderColors(Color(200, 100, 40));
    const Color expected[] = {{25, 12, 5},   {50, 25, 10},  {75, 37, 15}, {100, 50, 20},
                              {125, 62, 25}, {150, 75, 30}, {175, 87, 35}};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(mDoc->getPageBorderColor(i), expected[i]) << i;
    mDoc->computeBorderColors(Colors::White);
    EXPECT_EQ(mDoc->getPageBorderColor(0), Color(31, 31, 31));
    EXPECT_EQ(mDoc->getPageBorderColor(6), Color(223, 223, 223));
}

TEST_F(Drawing, ARenderedPage) {
    mControl.Mode = 0;
    mControl.ShowMarginGuides = true;
    mControl.ShowInvisibles = true;
    mControl.ShowPilcrows = true;
    auto title = run(QStringLiteral("Styled text on a page"));
    title->setFontSize(24);
    title->bold = true;
    auto body = run(QStringLiteral(
        "The quick brown fox jumps over the lazy dog, and then it runs along the river bank until the "
        "evening light fades behind the hills."));
    setParagraphs({{title}, {body}, {mono(QStringLiteral("centred")), tab(), mono(QStringLiteral("after a tab"))},
                   {run(QStringLiteral("Right aligned"))}, {picture(120, 60)}});
    para(0)->setAlignment(2);
    para(1)->setFirstIndent(0.5);
    para(1)->setBackgroundColor(Color(235, 245, 255));
    para(2)->setAlignment(2);
    para(3)->setAlignment(3);
    mDoc->compose();
    drawAll(640, 820);
    const QImage& img = mControl.displayPicture;
    if (const QByteArray out = qgetenv("TABLORIA_FT_PAGE_PNG"); !out.isEmpty()) img.save(QString::fromLocal8Bit(out));
    // The title is centred: its ink is balanced around the text column's middle (306).
    const auto title0 = para(0)->getLine(0);
    const auto [lo, hi] = inkSpan(img, title0->getTop(), title0->getBottom() - title0->getTop());
    EXPECT_NEAR((lo + hi) / 2.0, 306.0, 3.0);
    // Body lines wrap inside the column; the right-aligned line ends at its right edge.
    EXPECT_GE(para(1)->getLineCount(), 2);
    for (const auto& line : para(1)->lines()) EXPECT_LE(line->getWidth(1.0), 468.0 + 6);
    const auto right = para(3)->getLine(0);
    const auto [rlo, rhi] = inkSpan(img, right->getTop(), right->getBottom() - right->getTop());
    EXPECT_NEAR(rhi, 540.0, 4.0);
    EXPECT_GT(rlo, 400);
    // Nothing is drawn left of the text column except the margin guide.
    EXPECT_FALSE(inkIn(img, 0, 0, 69, 700));
}
