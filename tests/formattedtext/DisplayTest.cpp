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
    int drawn = 0;
    void SetUp() override {
        ViewFixture::SetUp();
        control->PreDisplayDraw = [this](FTGraphics&) { ++drawn; };
    }
    QImage painted() {
        QImage img(control->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        control->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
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
        control->showHorizontalScrollbar(c.hShown);
        control->showVerticalScrollbar(c.vShown);
        control->QWidget::resize(c.width, c.height);
        control->resize();
        EXPECT_EQ(control->getDisplayWidth(), c.displayWidth) << c.name;
        EXPECT_EQ(control->getDisplayHeight(), c.displayHeight) << c.name;
    }
}

TEST_F(DisplaySurface, APictureOfTheRightSizeIsKept) {
    open(1);
    const uchar* pixels = control->displayPicture.constBits();
    control->resize();
    control->adjustDisplayPicture();
    EXPECT_EQ(control->displayPicture.constBits(), pixels);
    control->QWidget::resize(320, 200);
    control->resize();
    EXPECT_EQ(control->getDisplayWidth(), 302);
}

TEST_F(DisplaySurface, PaintShowsThePictureInsideTheBorderAndTheCorner) {
    open(1);
    setTexts({QStringLiteral("x")});
    bool painted = false;
    control->Paint = [&](FTGraphics&) { painted = true; };
    const QImage img = this->painted();
    EXPECT_TRUE(painted);
    EXPECT_EQ(px(img, 0, 0), control->BorderColor);
    EXPECT_EQ(px(img, 299, 100), control->BorderColor);
    EXPECT_EQ(px(img, 150, 199), control->BorderColor);
    EXPECT_EQ(px(img, 1, 1), Colors::White);  // the display picture, white in normal view
    // The square between the bars is white: from the end of each bar to the edges.
    const int cornerX = hBar->x() + hBar->width(), cornerY = vBar->y() + vBar->height();
    EXPECT_EQ(cornerX, 283);
    EXPECT_EQ(cornerY, 183);
    EXPECT_EQ(px(img, 290, 190), Colors::White);
    control->DrawControlBorder = false;
    EXPECT_NE(px(this->painted(), 0, 0), control->BorderColor);
}

TEST_F(DisplaySurface, TheDeferredPathDrawsOnceAtTheTimersTick) {
    open(1);
    setTexts(numbered(3));
    ASSERT_TRUE(control->updateTimer);
    EXPECT_EQ(control->updateTimer->period(), 55);
    EXPECT_FALSE(control->updateTimer->isRunning());  // made stopped
    const FTInt composed = doc->composedParagraphCount;
    drawn = 0;
    control->update();
    control->update();
    EXPECT_TRUE(control->updateFlag);
    EXPECT_EQ(drawn, 0);
    control->updateTimer->Event_Action();
    EXPECT_EQ(drawn, 1);
    EXPECT_FALSE(control->updateFlag);
    EXPECT_EQ(doc->composedParagraphCount, composed);  // nothing dirty: nothing composed
    control->updateTimer->Event_Action();
    EXPECT_EQ(drawn, 1);  // nothing pending
    // A typed character: one paragraph composed at the tick; the caret request consumed.
    doc->setInsertionPoint(1, 2, false);
    doc->insertString(QStringLiteral("z"));
    control->updateFlag = control->scrollToCaretFlag = true;
    control->updateDraw();
    EXPECT_EQ(doc->composedParagraphCount, composed + 1);
    EXPECT_FALSE(control->scrollToCaretFlag);
    EXPECT_EQ(drawn, 2);
    // Starting and stopping the timer update at once.
    control->updateTimer->start();
    EXPECT_TRUE(control->updateTimer->isRunning());
    EXPECT_EQ(drawn, 3);
    control->updateTimer->stop();
    EXPECT_FALSE(control->updateTimer->isRunning());
    EXPECT_EQ(drawn, 4);
}

TEST_F(DisplaySurface, TheUpdateTimerSleepsWhileNothingWaits) {
    open(1);
    setTexts(numbered(3));
    auto& timer = *control->updateTimer;
    timer.start();
    ASSERT_TRUE(timer.isRunning());
    // A tick that finds nothing to do puts it to sleep; it stays on for the focus.
    timer.Event_Action();
    EXPECT_FALSE(control->hasPendingDraw());
    EXPECT_FALSE(timer.isTicking());
    EXPECT_TRUE(timer.isRunning());
    // Every kind of waiting work wakes it, and the tick that does the work sleeps again.
    struct Case {
        const char* name;
        std::function<void()> ask;
    };
    const std::vector<Case> cases = {
        {"a redraw", [&] { control->update(); }},
        {"a typed character", [&] { control->callKeyDown(QStringLiteral("q")); }},
        {"a caret move", [&] { control->callKeyDown(QString(QChar(0x1C))); }},
        {"a backspace", [&] { control->callKeyDown(QString(QChar(8))); }},
    };
    control->callGotFocus();
    timer.Event_Action();
    for (const Case& c : cases) {
        ASSERT_FALSE(timer.isTicking()) << c.name;
        c.ask();
        EXPECT_TRUE(control->hasPendingDraw()) << c.name;
        EXPECT_TRUE(timer.isTicking()) << c.name;
        timer.Event_Action();
        EXPECT_FALSE(control->hasPendingDraw()) << c.name;
        EXPECT_FALSE(timer.isTicking()) << c.name;
    }
    // A blink where the last drawing kept the caret's pixels is put in at once: it wakes
    // nothing.
    control->blinkCaret(false);
    EXPECT_FALSE(control->hasPendingDraw());
    EXPECT_FALSE(timer.isTicking());
    // Without the focus nothing wakes it.
    control->callLostFocus();
    control->update();
    EXPECT_FALSE(timer.isTicking());
    EXPECT_FALSE(timer.isRunning());
}

TEST_F(DisplaySurface, HeldBackUpdatesDoNothingButKeepTheMarks) {
    open(1);
    setTexts(numbered(3));
    drawn = 0;
    const bool before = control->setInhibitUpdates(true);
    EXPECT_FALSE(before);
    control->update();
    EXPECT_FALSE(control->updateFlag);
    control->updateFlag = true;
    control->update();
    EXPECT_TRUE(control->updateFlag);  // left as it was
    control->draw();
    control->updateFull();
    control->updateDraw();
    control->update(true, true);
    EXPECT_EQ(drawn, 0);
    control->updatePages(true, true);
    EXPECT_TRUE(doc->allPagesDirty);
    control->updatePartial(0, 0);
    EXPECT_TRUE(doc->hasDirtyParagraphs());
    EXPECT_TRUE(control->setInhibitUpdates(before));
    control->update(true, true);
    EXPECT_EQ(drawn, 1);
    EXPECT_FALSE(doc->hasDirtyParagraphs());
}

TEST_F(DisplaySurface, UpdateWithoutComposingOrDrawingStillRepaints) {
    open(1);
    setTexts(numbered(2));
    drawn = 0;
    control->updateFlag = true;
    control->update(false, false);
    EXPECT_EQ(drawn, 0);
    EXPECT_FALSE(control->updateFlag);
    // A new paragraph re-paginates at the next update, even one that composes nothing.
    doc->addNewParagraph();
    doc->allPagesDirty = false;
    control->update(false, true);
    EXPECT_TRUE(doc->allPagesDirty);
    EXPECT_EQ(control->lastParagraphCount, 2);
}

TEST_F(DisplaySurface, TheFirstDrawIsAMoveAndTheDeskIsPaintedAfterMoves) {
    FormattedText fresh;
    EXPECT_EQ(fresh.lastXDisplayPosition, -100000);
    EXPECT_EQ(fresh.lastYDisplayPosition, -100000);
    EXPECT_EQ(fresh.BackgroundColor, Color(160, 173, 205));
    EXPECT_EQ(fresh.BorderColor, Color(160, 160, 160));
    EXPECT_EQ(fresh.MarginGuideColor, Color(202, 202, 202));

    control->setGeometry(10, 20, 800, 400);
    open(0);
    setTexts(numbered(80));
    control->hasMoved = false;
    control->draw();  // positions as last drawn: not a move
    EXPECT_EQ(control->lastYDisplayPosition, 0);
    // Right of the page (612 wide plus its shadow) lies the desk.
    EXPECT_EQ(px(control->displayPicture, 700, 100), Color(160, 173, 205));
    control->displayPicture.fill(Qt::red);
    control->draw();
    EXPECT_EQ(px(control->displayPicture, 700, 100), Color(255, 0, 0));  // unmoved: not filled
    control->vScrollTo(30);
    EXPECT_EQ(control->yDisplayPosition, -30);
    EXPECT_EQ(px(control->displayPicture, 700, 100), Color(160, 173, 205));
    EXPECT_FALSE(control->hasMoved);
    // Other views fill white.
    control->setNormalViewMode();
    EXPECT_EQ(px(control->displayPicture, 700, 100), Colors::White);
}

TEST_F(DisplaySurface, DisplayEventsBracketTheDocumentsDrawing) {
    open(1);
    setTexts({QStringLiteral("x")});
    std::vector<QString> order;
    control->PreDisplayDraw = [&](FTGraphics&) { order.push_back(QStringLiteral("pre")); };
    control->PrePageDraw = [&](FTGraphics&, FTPage&, bool, double) { order.push_back(QStringLiteral("page")); };
    control->PostDisplayDraw = [&](FTGraphics& g) {
        order.push_back(QStringLiteral("post"));
        EXPECT_EQ(g.width(), control->getDisplayWidth());
    };
    control->draw();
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
    const FTInt lines = doc->getParagraph(1)->getLineCount();
    ASSERT_GT(lines, 300);
    const FTInt visible = control->getDisplayHeight() / 11 + 3;
    for (const FTInt y : {FTInt(0), FTInt(-1100), FTInt(-11 * (lines / 2)), FTInt(-11 * lines)}) {
        SCOPED_TRACE(y);
        control->yDisplayPosition = y;
        const FTInt before = doc->linesDrawnCount;
        control->update(false, true);
        EXPECT_LE(doc->linesDrawnCount - before, visible);
        EXPECT_GT(doc->linesDrawnCount - before, 0);
    }
    // The lines keep their places: a click on the display's first line finds it.
    control->yDisplayPosition = -1100;
    control->update(false, true);
    FTInt page = 0, x = 0, py = 0;
    control->convertDisplayToPageCoordinates(20, 5, page, x, py);
    const auto hit = doc->getPage(0)->findParagraph(x, py, 1.0, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->getParent()->getAbsoluteIndex(), 1);
}

TEST_F(DisplaySurface, TheDiagnosticsReport) {
    EXPECT_EQ(control->getOptimizationData(),
              QStringLiteral("Key strokes = 0 Total time = 0.000000000 Average Time = 0.000000000\n"
                             "Updates = 0 Total time = 0.000000000 Average Time = 0.000000000\n"));
    control->keyStrokesTotal = 4;
    control->keyTimeTotal = 2000;
    control->updateCallsTotal = 2;
    control->updateTimeTotal = 3000000;
    EXPECT_EQ(control->getOptimizationData(),
              QStringLiteral("Key strokes = 4 Total time = 0.002000000 Average Time = 0.000500000\n"
                             "Updates = 2 Total time = 3.000000000 Average Time = 1.500000000\n"));
    control->clearKeyStrokeTiming();
    EXPECT_EQ(control->keyStrokesTotal, 0);
    EXPECT_EQ(control->keyTimeTotal, 0.0);
    EXPECT_EQ(control->updateCallsTotal, 2);
}
