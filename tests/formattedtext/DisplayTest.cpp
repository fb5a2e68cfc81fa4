// The display surface and the redraw cycle: the display picture's size beside the bars,
// paint (picture inside the border, the corner square), the deferred and the immediate
// path, held-back updates, moves and the desk in page view, the update timer, the
// diagnostics report.

#include "ViewSupport.h"

#include <QPainter>
#include <functional>
#include <vector>

namespace {

class DisplaySurface : public ViewFixture {
protected:
    int mDrawn = 0;
    void SetUp() override {
        ViewFixture::SetUp();
        mControl->PreDisplayDraw = [this](FTGraphics&) { ++mDrawn; };
    }
    QImage painted() {
        QImage img(mControl->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        mControl->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return img;
    }
};

}  // namespace

TEST_F(DisplaySurface, ThePictureFillsTheControlLessBorderAndShownBars) {
    open(1);
    struct Case {
        const char* name;
        int width, height;
        bool hShown, vShown;
        int displayWidth, displayHeight;
    };
    // A shown bar lies 2 pixels inside the frame and covers its thickness and one more.
    for (const Case& c : {Case{"both bars", 300, 200, true, true, 282, 182},
                          Case{"vertical bar", 300, 200, false, true, 282, 198},
                          Case{"no bars", 300, 200, false, false, 298, 198},
                          Case{"no width", 0, 200, false, false, 1, 198},
                          Case{"no size", 0, 0, false, false, 1, 1}}) {
        mControl->showHorizontalScrollbar(c.hShown);
        mControl->showVerticalScrollbar(c.vShown);
        mControl->QWidget::resize(c.width, c.height);
        mControl->resize();
        EXPECT_EQ(mControl->getDisplayWidth(), c.displayWidth) << c.name;
        EXPECT_EQ(mControl->getDisplayHeight(), c.displayHeight) << c.name;
    }
}

TEST_F(DisplaySurface, APictureOfTheRightSizeIsKept) {
    open(1);
    const uchar* pixels = mControl->displayPicture.constBits();
    mControl->resize();
    mControl->adjustDisplayPicture();
    EXPECT_EQ(mControl->displayPicture.constBits(), pixels);
    mControl->QWidget::resize(320, 200);
    mControl->resize();
    EXPECT_EQ(mControl->getDisplayWidth(), 302);
}

TEST_F(DisplaySurface, PaintShowsThePictureInsideTheBorderAndTheCorner) {
    open(1);
    setTexts({QStringLiteral("x")});
    bool painted = false;
    mControl->Paint = [&](FTGraphics&) { painted = true; };
    const QImage img = this->painted();
    EXPECT_TRUE(painted);
    EXPECT_EQ(px(img, 0, 0), mControl->BorderColor);
    EXPECT_EQ(px(img, 299, 100), mControl->BorderColor);
    EXPECT_EQ(px(img, 150, 199), mControl->BorderColor);
    EXPECT_EQ(px(img, 1, 1), Colors::White);  // the display picture, white in normal view
    // The square between the bars is white: from the end of each bar to the edges.
    const int cornerX = mHBar->x() + mHBar->width(), cornerY = mVBar->y() + mVBar->height();
    EXPECT_EQ(cornerX, 283);
    EXPECT_EQ(cornerY, 183);
    EXPECT_EQ(px(img, 290, 190), Colors::White);
    mControl->DrawControlBorder = false;
    EXPECT_NE(px(this->painted(), 0, 0), mControl->BorderColor);
}

TEST_F(DisplaySurface, TheDeferredPathDrawsOnceAtTheTimersTick) {
    open(1);
    setTexts(numbered(3));
    ASSERT_TRUE(mControl->updateTimer);
    EXPECT_EQ(mControl->updateTimer->period(), 55);
    EXPECT_FALSE(mControl->updateTimer->isRunning());  // made stopped
    const FTInt composed = mDoc->composedParagraphCount;
    mDrawn = 0;
    mControl->update();
    mControl->update();
    EXPECT_TRUE(mControl->updateFlag);
    EXPECT_EQ(mDrawn, 0);
    mControl->updateTimer->Event_Action();
    EXPECT_EQ(mDrawn, 1);
    EXPECT_FALSE(mControl->updateFlag);
    EXPECT_EQ(mDoc->composedParagraphCount, composed);  // nothing dirty: nothing composed
    mControl->updateTimer->Event_Action();
    EXPECT_EQ(mDrawn, 1);  // nothing pending
    // A typed character: one paragraph composed at the tick; the caret request consumed.
    mDoc->setInsertionPoint(1, 2, false);
    mDoc->insertString(QStringLiteral("z"));
    mControl->updateFlag = mControl->scrollToCaretFlag = true;
    mControl->updateDraw();
    EXPECT_EQ(mDoc->composedParagraphCount, composed + 1);
    EXPECT_FALSE(mControl->scrollToCaretFlag);
    EXPECT_EQ(mDrawn, 2);
    // Starting and stopping the timer update at once.
    mControl->updateTimer->start();
    EXPECT_TRUE(mControl->updateTimer->isRunning());
    EXPECT_EQ(mDrawn, 3);
    mControl->updateTimer->stop();
    EXPECT_FALSE(mControl->updateTimer->isRunning());
    EXPECT_EQ(mDrawn, 4);
}

TEST_F(DisplaySurface, TheUpdateTimerSleepsWhileNothingWaits) {
    open(1);
    setTexts(numbered(3));
    auto& timer = *mControl->updateTimer;
    timer.start();
    ASSERT_TRUE(timer.isRunning());
    // A tick that finds nothing to do puts it to sleep; it stays on for the focus.
    timer.Event_Action();
    EXPECT_FALSE(mControl->hasPendingDraw());
    EXPECT_FALSE(timer.isTicking());
    EXPECT_TRUE(timer.isRunning());
    // Every kind of waiting work wakes it, and the tick that does the work sleeps again.
    struct Case {
        const char* name;
        std::function<void()> ask;
    };
    const std::vector<Case> cases = {
        {"a redraw", [&] { mControl->update(); }},
        {"a typed character", [&] { mControl->callKeyDown(QStringLiteral("q")); }},
        {"a caret move", [&] { mControl->callKeyDown(QString(QChar(0x1C))); }},
        {"a backspace", [&] { mControl->callKeyDown(QString(QChar(8))); }},
    };
    mControl->callGotFocus();
    timer.Event_Action();
    for (const Case& c : cases) {
        ASSERT_FALSE(timer.isTicking()) << c.name;
        c.ask();
        EXPECT_TRUE(mControl->hasPendingDraw()) << c.name;
        EXPECT_TRUE(timer.isTicking()) << c.name;
        timer.Event_Action();
        EXPECT_FALSE(mControl->hasPendingDraw()) << c.name;
        EXPECT_FALSE(timer.isTicking()) << c.name;
    }
    // A blink where the last drawing kept the caret's pixels is put in at once: it wakes
    // nothing.
    mControl->blinkCaret(false);
    EXPECT_FALSE(mControl->hasPendingDraw());
    EXPECT_FALSE(timer.isTicking());
    // Without the focus nothing wakes it.
    mControl->callLostFocus();
    mControl->update();
    EXPECT_FALSE(timer.isTicking());
    EXPECT_FALSE(timer.isRunning());
}

TEST_F(DisplaySurface, HeldBackUpdatesDoNothingButKeepTheMarks) {
    open(1);
    setTexts(numbered(3));
    mDrawn = 0;
    const bool before = mControl->setInhibitUpdates(true);
    EXPECT_FALSE(before);
    mControl->update();
    EXPECT_FALSE(mControl->updateFlag);
    mControl->updateFlag = true;
    mControl->update();
    EXPECT_TRUE(mControl->updateFlag);  // left as it was
    mControl->draw();
    mControl->updateFull();
    mControl->updateDraw();
    mControl->update(true, true);
    EXPECT_EQ(mDrawn, 0);
    mControl->updatePages(true, true);
    EXPECT_TRUE(mDoc->allPagesDirty);
    mControl->updatePartial(0, 0);
    EXPECT_TRUE(mDoc->hasDirtyParagraphs());
    EXPECT_TRUE(mControl->setInhibitUpdates(before));
    mControl->update(true, true);
    EXPECT_EQ(mDrawn, 1);
    EXPECT_FALSE(mDoc->hasDirtyParagraphs());
}

TEST_F(DisplaySurface, UpdateWithoutComposingOrDrawingStillRepaints) {
    open(1);
    setTexts(numbered(2));
    mDrawn = 0;
    mControl->updateFlag = true;
    mControl->update(false, false);
    EXPECT_EQ(mDrawn, 0);
    EXPECT_FALSE(mControl->updateFlag);
    // A new paragraph re-paginates at the next update, even one that composes nothing.
    mDoc->addNewParagraph();
    mDoc->allPagesDirty = false;
    mControl->update(false, true);
    EXPECT_TRUE(mDoc->allPagesDirty);
    EXPECT_EQ(mControl->lastParagraphCount, 2);
}

TEST_F(DisplaySurface, TheFirstDrawIsAMoveAndTheDeskIsPaintedAfterMoves) {
    FormattedText fresh;
    EXPECT_EQ(fresh.lastXDisplayPosition, -100000);
    EXPECT_EQ(fresh.lastYDisplayPosition, -100000);
    EXPECT_EQ(fresh.BackgroundColor, Color(160, 173, 205));
    EXPECT_EQ(fresh.BorderColor, Color(160, 160, 160));
    EXPECT_EQ(fresh.MarginGuideColor, Color(202, 202, 202));

    mControl->setGeometry(10, 20, 800, 400);
    open(0);
    setTexts(numbered(80));
    mControl->hasMoved = false;
    mControl->draw();  // positions as last drawn: not a move
    EXPECT_EQ(mControl->lastYDisplayPosition, 0);
    // Right of the page (612 wide plus its shadow) lies the desk.
    EXPECT_EQ(px(mControl->displayPicture, 700, 100), Color(160, 173, 205));
    mControl->displayPicture.fill(Qt::red);
    mControl->draw();
    EXPECT_EQ(px(mControl->displayPicture, 700, 100), Color(255, 0, 0));  // unmoved: not filled
    mControl->vScrollTo(30);
    EXPECT_EQ(mControl->yDisplayPosition, -30);
    EXPECT_EQ(px(mControl->displayPicture, 700, 100), Color(160, 173, 205));
    EXPECT_FALSE(mControl->hasMoved);
    // Other views fill white.
    mControl->setNormalViewMode();
    EXPECT_EQ(px(mControl->displayPicture, 700, 100), Colors::White);
}

TEST_F(DisplaySurface, DisplayEventsBracketTheDocumentsDrawing) {
    open(1);
    setTexts({QStringLiteral("x")});
    std::vector<QString> order;
    mControl->PreDisplayDraw = [&](FTGraphics&) { order.push_back(QStringLiteral("pre")); };
    mControl->PrePageDraw = [&](FTGraphics&, FTPage&, bool, double) { order.push_back(QStringLiteral("page")); };
    mControl->PostDisplayDraw = [&](FTGraphics& g) {
        order.push_back(QStringLiteral("post"));
        EXPECT_EQ(g.width(), mControl->getDisplayWidth());
    };
    mControl->draw();
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("pre"), QStringLiteral("page"), QStringLiteral("post")}));
}

// Regression: every drawing (a caret blink) drew all lines of a paragraph, those above
// and below the display too, and copied the page's whole proxy list: a line of 200,000
// characters (thousands of wrapped lines) cost as much idle as typing. Only the lines the
// display shows are drawn, wherever the display stands, and the caret's line keeps its
// place.
TEST_F(DisplaySurface, OnlyTheLinesOfTheDisplayAreDrawn) {
    open(2, 0.1);
    setTexts({QStringLiteral("Before"), QString(20000, u'x') + QStringLiteral(" end"), QStringLiteral("After")});
    const FTInt lines = mDoc->getParagraph(1)->getLineCount();
    ASSERT_GT(lines, 300);
    const FTInt visible = mControl->getDisplayHeight() / 11 + 3;
    for (const FTInt y : {FTInt(0), FTInt(-1100), FTInt(-11 * (lines / 2)), FTInt(-11 * lines)}) {
        SCOPED_TRACE(y);
        mControl->yDisplayPosition = y;
        const FTInt before = mDoc->linesDrawnCount;
        mControl->update(false, true);
        EXPECT_LE(mDoc->linesDrawnCount - before, visible);
        EXPECT_GT(mDoc->linesDrawnCount - before, 0);
    }
    // The lines keep their places: a click on the display's first line finds it.
    mControl->yDisplayPosition = -1100;
    mControl->update(false, true);
    FTInt page = 0, x = 0, py = 0;
    mControl->convertDisplayToPageCoordinates(20, 5, page, x, py);
    const auto hit = mDoc->getPage(0)->findParagraph(x, py, 1.0, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->getParent()->getAbsoluteIndex(), 1);
}

TEST_F(DisplaySurface, TheDiagnosticsReport) {
    EXPECT_EQ(mControl->getOptimizationData(),
              QStringLiteral("Key strokes = 0 Total time = 0.000000000 Average Time = 0.000000000\n"
                             "Updates = 0 Total time = 0.000000000 Average Time = 0.000000000\n"));
    mControl->keyStrokesTotal = 4;
    mControl->keyTimeTotal = 2000;
    mControl->updateCallsTotal = 2;
    mControl->updateTimeTotal = 3000000;
    EXPECT_EQ(mControl->getOptimizationData(),
              QStringLiteral("Key strokes = 4 Total time = 0.002000000 Average Time = 0.000500000\n"
                             "Updates = 2 Total time = 3.000000000 Average Time = 1.500000000\n"));
    mControl->clearKeyStrokeTiming();
    EXPECT_EQ(mControl->keyStrokesTotal, 0);
    EXPECT_EQ(mControl->keyTimeTotal, 0.0);
    EXPECT_EQ(mControl->updateCallsTotal, 2);
}
