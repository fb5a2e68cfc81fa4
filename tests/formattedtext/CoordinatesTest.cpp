// Display coordinates as one table of cases, clipping to the text area, pictures where
// they were last drawn, and the selection rectangle.

#include "ViewSupport.h"

namespace {

// Puts the control into a known scroll, scale and view state, then checks conversions between
// display and page points and rectangles in the control's coordinates. The conversion tests call
// geometry() for each case, so no case inherits the view of the one before. The drawing tests go
// through open() and update() instead, because pictures and selected lines are looked up where the
// last drawing recorded them. The expected numbers rest on the fixture's control at (10, 20), 300
// wide and 200 high, unless a test sets another geometry.
class Coordinates : public ViewFixture {
protected:
    // Page view with pages 792 high and a gap of 20, or normal view.
    void geometry(FTInt mode, double scale, FTInt x, FTInt y, FTInt alignment) {
        mControl->Mode = mode;
        // 11 inches at 72 units each give the height of 792, so with the gap of 20 a page starts
        // every 812 units at scale 1.
        mDoc->setPageSize(8.5, 11.0);
        mDoc->setPageSpace(20);
        mControl->setScale(scale, false);
        // Scroll positions are zero or negative: -100 means that the content has moved up by 100.
        mControl->xDisplayPosition = x;
        mControl->yDisplayPosition = y;
        mControl->xDisplayAlignmentOffset = alignment;
    }
};

}  // namespace

TEST_F(Coordinates, DisplayToPageAndBack) {
    struct Case {
        const char* name;
        FTInt mode;
        double scale;
        FTInt X, Y, A;
        FTInt x, y;            // display point
        FTInt page, px, py;    // page point
    };
    // In page view the scroll is taken off before dividing by the scale, and the gap is not
    // scaled. At 50 % a page takes 396 + 20 = 416, so y 20 scrolled by -406 is 426, which is 10
    // into page 1, or 20 unscaled. At 200 % page 1 starts at 1584 + 20 = 1604. In normal view the
    // scroll is added after the division: 50 / 0.5 + 100 = 200.
    const Case cases[] = {
        {"normal, alignment offset", 1, 1.0, 0, 0, 40, 100, 30, 0, 60, 30},
        {"normal at 50 %, scrolled", 1, 0.5, -20, -100, 0, 50, 50, 0, 120, 200},
        {"page view, second page", 0, 1.0, 0, 0, 0, 10, 1000, 1, 10, 188},
        {"page view, the gap below page 0", 0, 1.0, 0, 0, 0, 10, 811, 0, 10, 811},
        {"page view at 200 %", 0, 2.0, 0, 0, 0, 10, 1604, 1, 10, 0},
        {"page view at 50 %, scrolled", 0, 0.5, -10, -406, 0, 20, 20, 1, 60, 20},
        {"above the first page", 0, 1.0, 0, 0, 0, 0, -30, 0, 0, -30},
    };
    for (const Case& c : cases) {
        geometry(c.mode, c.scale, c.X, c.Y, c.A);
        // No case expects page -1, so a conversion that leaves the page unset fails.
        FTInt page = -1, px = 0, py = 0;
        mControl->convertDisplayToPageCoordinates(c.x, c.y, page, px, py);
        EXPECT_EQ(page, c.page) << c.name;
        EXPECT_EQ(px, c.px) << c.name;
        EXPECT_EQ(py, c.py) << c.name;
    }
    struct Back {
        const char* name;
        double scale;
        FTInt X, Y, page, px, py, x, y;
    };
    // At scale 1, page 2 starts at 2 x 812 = 1624, and 1624 + 10 - 100 = 1534. Page -1 is computed
    // like any other and lands one stride above the first, at -812.
    for (const Back& c : {Back{"scale 1", 1.0, -5, -100, 2, 15, 10, 10, 1534},
                          Back{"scale 0.5: unscaled stride", 0.5, -5, -100, 2, 15, 10, 10, 1434},
                          Back{"no page check", 1.0, 0, 0, -1, 0, 0, 0, -812}}) {
        geometry(0, c.scale, c.X, c.Y, 0);
        FTInt x = 0, y = 0;
        mControl->convertPageToDisplayCoordinates(c.page, c.px, c.py, x, y);
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
    }
    // The scroll position is subtracted: 10 - (-250) = 260.
    mControl->yDisplayPosition = -250;
    EXPECT_EQ(mControl->convertDisplayToAbsoluteCoordinates(10), 260);
    mControl->yDisplayPosition = 0;
    EXPECT_EQ(mControl->convertDisplayToAbsoluteCoordinates(10), 10);
}

TEST_F(Coordinates, ClippingToTheTextArea) {
    mControl->GetHorizontalScrollbar = nullptr;
    open(1);  // the vertical bar only, 15 wide
    struct Case {
        const char* name;
        FTInt l, t, w, h;
        FTInt L, T, W, H;
    };
    // The area runs from 10 to 295 across (300 less the bar's 15) and from 20 to 220 down. Each
    // edge is clipped by itself, so 0 to 400 becomes 10 to 295, a width of 285. A rectangle wholly
    // to the right keeps its left edge and gets a negative width, 295 - 400 = -105, so callers
    // can't take the width to be positive.
    for (const Case& c : {Case{"wider than the area", 0, 50, 400, 50, 10, 50, 285, 50},
                          Case{"inside", 20, 30, 100, 40, 20, 30, 100, 40},
                          Case{"above and below", 20, 0, 10, 500, 20, 20, 10, 200},
                          Case{"wholly outside", 400, 50, 10, 10, 400, 50, -105, 10}}) {
        // constrainToDisplay changes its arguments in place, so it works on copies and the case
        // stays as written.
        FTInt l = c.l, t = c.t, w = c.w, h = c.h;
        mControl->constrainToDisplay(l, t, w, h);
        EXPECT_EQ((std::array<FTInt, 4>{l, t, w, h}), (std::array<FTInt, 4>{c.L, c.T, c.W, c.H})) << c.name;
    }
}

TEST_F(Coordinates, PicturesWhereTheyWereLastDrawn) {
    open(1);
    setTexts({QStringLiteral("ab")});
    mDoc->setInsertionPoint(0, 1, false);
    QImage img(64, 48, QImage::Format_ARGB32);
    img.fill(Qt::darkCyan);
    auto picture = std::make_shared<FTPicture>(mControl, img, true, false);
    // This picture never enters the document, so the search for it must fail.
    auto lost = std::make_shared<FTPicture>(mControl, img, true, false);
    mDoc->insertPicture(picture);
    // The place of a picture is known only after a drawing, so the update has to come before the
    // search.
    mControl->update(true, true);
    std::shared_ptr<FTPage> page;
    // Starting at -1 shows that a failed search sets both to 0 and doesn't just leave them alone.
    FTInt x = -1, y = -1;
    EXPECT_FALSE(mControl->findPictureCoordinates(lost, page, x, y));
    EXPECT_FALSE(page);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(mControl->findPictureCoordinates(picture, page, x, y));
    EXPECT_EQ(page, mDoc->getPage(0));
    EXPECT_EQ(x, 72 + 6);  // one character after the left margin
    EXPECT_EQ(y, picture->lastDrawnY() - 48);  // the top edge
}

// ---- the selection rectangle -------------------------------------------------------------------------

TEST_F(Coordinates, TheSelectionRectangle) {
    open(1);
    setTexts(numbered(30));
    FTInt l = 0, t = 0, w = 0, h = 0;
    mControl->findSelectionRectangle(l, t, w, h);  // nothing selected: the control's own
    EXPECT_EQ((std::array<FTInt, 4>{l, t, w, h}), (std::array<FTInt, 4>{10, 20, 300, 200}));

    // Lines 2 and 3 ("Line 2", "Line 3" whole) selected and drawn.
    mDoc->setSelectionRange(at(1, 0), at(2, 6));
    mControl->vScrollTo(5);
    // Drawing records the selection box of each line, and the checks below read those records, so
    // this must follow both the selection and the scrolling.
    mControl->update(true, true);
    FTInt x1 = 0, y1 = 0, w1 = 0, h1 = 0, x2 = 0, y2 = 0, w2 = 0, h2 = 0;
    ASSERT_TRUE(mDoc->getParagraph(1)->getLine(0)->getSelectionDimensions(x1, y1, w1, h1));
    ASSERT_TRUE(mDoc->getParagraph(2)->getLine(0)->getSelectionDimensions(x2, y2, w2, h2));
    EXPECT_GE(w1, 36);  // six characters of 6
    mControl->findSelectionRectangle(l, t, w, h);
    // Outside page view the recorded places are put at the control's position as they are.
    const FTInt right = std::max(x1 + w1, x2 + w2), left = std::min(x1, x2);
    // The union of both boxes: the outermost left and right edges, and the height from the top of
    // the first line to the bottom of the second.
    EXPECT_EQ((std::array<FTInt, 4>{l, t, w, h}),
              (std::array<FTInt, 4>{10 + left, 20 + y1, right - left, y2 + h2 - y1}));

    // Only a paragraph break selected: no line reports a box, so the control's own.
    mDoc->setSelectionRange(at(3, 6), at(4, 0));
    // There is a selection here, so the fallback below comes from the missing boxes, unlike the
    // first check of this test.
    ASSERT_TRUE(mDoc->isSelected());
    mControl->update(true, true);
    mControl->findSelectionRectangle(l, t, w, h);
    EXPECT_EQ((std::array<FTInt, 4>{l, t, w, h}), (std::array<FTInt, 4>{10, 20, 300, 200}));
}

TEST_F(Coordinates, TheSelectionRectangleOfAPictureBeingResized) {
    // Without the bars the text area is the whole control, from 10 to 410 across and from 20 to
    // 420 down.
    mControl->GetHorizontalScrollbar = nullptr;
    mControl->GetVerticalScrollbar = nullptr;
    mControl->setGeometry(10, 20, 400, 400);
    open(1);
    setTexts({QStringLiteral("ab")});
    mDoc->setInsertionPoint(0, 1, false);
    QImage img(64, 48, QImage::Format_ARGB32);
    img.fill(Qt::darkCyan);
    auto picture = std::make_shared<FTPicture>(mControl, img, true, false);
    mDoc->insertPicture(picture);
    mControl->update(true, true);
    mDoc->setResizePicture(picture, mDoc->getParagraph(0));
    // Replaces the place recorded by the drawing with round numbers. The y is the picture's bottom
    // edge, so its top is 20 + 300 - 48 = 272. No update may follow before the check, since a
    // drawing records the place anew.
    picture->setLastDrawnCoordinates(picture->lastDrawnPage(), 100, 300);
    FTInt l = 0, t = 0, w = 0, h = 0;
    mControl->findSelectionRectangle(l, t, w, h);
    EXPECT_EQ((std::array<FTInt, 4>{l, t, w, h}), (std::array<FTInt, 4>{110, 272, 64, 48}));
    // Clipped to the text area.
    picture->setLastDrawnCoordinates(picture->lastDrawnPage(), 380, picture->lastDrawnY());
    mControl->findSelectionRectangle(l, t, w, h);
    // The left edge is 10 + 380 = 390 and the area ends at 410, so 20 of the 64 pixels remain.
    EXPECT_EQ((std::array<FTInt, 4>{l, t, w, h}), (std::array<FTInt, 4>{390, 272, 20, 48}));
}
