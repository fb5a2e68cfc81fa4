// Scroll bars and scrolling: binding and placing the bars, ranges and auto-hide, the
// negated display positions, clamped scrolls, the wheel, the caret, the mouse and the
// selection brought into view, and bars that go first.

#include "ViewSupport.h"

namespace {

class Scrolling : public ViewFixture {
protected:
    // The bottom of the caret's line, from the document's top.
    FTInt caretLineBottom() {
        const auto part = mDoc->getInsertionPoint()->getCurrentProxyParagraph();
        return FTInt(part->getYPosition()) +
               FTInt(part->findLineHeightToOffset(mDoc->getInsertionOffset()->offset, false, 1.0));
    }
};

}  // namespace

TEST_F(Scrolling, TheBarsAreBoundAndPlacedInsideTheFrame) {
    open(1);
    EXPECT_EQ(mHBar->getTarget(), mControl);
    EXPECT_EQ(mVBar->getTarget(), mControl);
    EXPECT_EQ(mHBar->parentWidget(), mControl);
    EXPECT_TRUE(mHBar->isHorizontalScroll());
    EXPECT_FALSE(mVBar->isHorizontalScroll());
    EXPECT_EQ(mControl->getVScrollbar(), mVBar);
    // In the window: the control at (10, 20), 300 x 200, both bars 15 thick.
    EXPECT_EQ(QRect(mVBar->mapTo(&mWindow, QPoint(0, 0)), mVBar->size()), QRect(293, 22, 15, 181));
    EXPECT_EQ(QRect(mHBar->mapTo(&mWindow, QPoint(0, 0)), mHBar->size()), QRect(12, 203, 281, 15));
    mControl->showHorizontalScrollbar(false);
    EXPECT_EQ(mVBar->height(), 196);
    mControl->setGeometry(10, 20, 400, 300);
    mControl->resize();
    EXPECT_EQ(mVBar->geometry(), QRect(383, 2, 15, 296));
}

TEST_F(Scrolling, RangesFollowTheDocumentAndTheDisplay) {
    mControl->setGeometry(0, 0, 618, 418);  // a display of 600 x 400 beside the bars
    open(1);
    mDoc->setPageSpace(20);
    setTexts(numbered(120));
    ASSERT_EQ(mControl->getDisplayHeight(), 400);
    ASSERT_EQ(mControl->getDisplayWidth(), 600);
    const double total = mDoc->getTotalPageLength();
    ASSERT_GT(total, 1000);
    EXPECT_EQ(mVBar->maximum(), FTInt(total) - 400);
    EXPECT_EQ(mVBar->pageStep(), 300);
    EXPECT_EQ(mHBar->maximum(), 32);    // 612 + 20 - 600
    EXPECT_EQ(mHBar->pageStep(), 316);  // half of 632
    // A short document has nothing to scroll.
    setTexts(numbered(2));
    EXPECT_EQ(mVBar->maximum(), 0);
    EXPECT_EQ(mVBar->pageStep(), 0);
    EXPECT_TRUE(mControl->isBarShown(mVBar));  // without auto-hide the bar stays
}

TEST_F(Scrolling, AutoHideShowsABarOnlyWhenThereIsSomethingToScroll) {
    open(1);
    setTexts(numbered(2));
    mControl->VScrollbarAutoHide = true;
    int drawn = 0;
    mControl->PreDisplayDraw = [&](FTGraphics&) { ++drawn; };
    const FTInt narrow = mControl->getDisplayWidth();
    mControl->adjustScrollbarParameters();
    EXPECT_FALSE(mControl->isBarShown(mVBar));
    EXPECT_EQ(drawn, 1);  // laid out again once, wider
    EXPECT_EQ(mControl->getDisplayWidth(), narrow + 16);
    mControl->adjustScrollbarParameters();
    EXPECT_EQ(drawn, 1);
    setTexts(numbered(100));
    EXPECT_TRUE(mControl->isBarShown(mVBar));
    EXPECT_EQ(mControl->getDisplayWidth(), narrow);
}

TEST_F(Scrolling, BarValuesAreNegatedDisplayPositions) {
    open(0);
    setTexts(numbered(300));
    mControl->vScrollTo(-50);
    EXPECT_EQ(mVBar->value(), 0);
    mControl->vScrollTo(mVBar->maximum() + 10);
    EXPECT_EQ(mVBar->value(), mVBar->maximum());
    EXPECT_EQ(mControl->yDisplayPosition, -mVBar->maximum());
    mScrolled.clear();
    mControl->vScrollTo(mVBar->maximum());
    EXPECT_TRUE(mScrolled.empty());  // an equal value raises nothing
    // Page view below 100 %: the bar counts shrunk pixels.
    mControl->setScale(0.5, true);
    mControl->vScrollTo(300);
    EXPECT_EQ(mControl->yDisplayPosition, -600);
    EXPECT_EQ(mScrolled.back(), (std::pair<FTInt, FTInt>{-600, 0}));
    mControl->setNormalViewMode();
    mControl->vScrollTo(300);
    EXPECT_EQ(mControl->yDisplayPosition, -300);
    mControl->hScrollTo(5);
    EXPECT_EQ(mControl->xDisplayPosition, -5);
    EXPECT_EQ(mScrolled.back(), (std::pair<FTInt, FTInt>{-300, -5}));
    // A scroll redraws without composing.
    const FTInt composed = mDoc->composedParagraphCount;
    mControl->vScrollTo(100);
    EXPECT_EQ(mDoc->composedParagraphCount, composed);
    // While the control opens, values do not move the view.
    mControl->inhibitScroll = true;
    mVBar->setValue(10);
    EXPECT_EQ(mControl->yDisplayPosition, -100);
}

TEST_F(Scrolling, TheWheel) {
    open(1);
    setTexts(numbered(300));
    mVBar->setValue(100);
    mHBar->setMaximum(200);
    mHBar->setValue(50);
    struct Case {
        FTInt dx, dy;
        int h, v;
    };
    for (const Case& c : {Case{0, 3, 50, 112}, Case{0, -3, 50, 100}, Case{2, 0, 58, 100}, Case{-1, 1, 54, 104}}) {
        mControl->mouseWheelScroll(mHBar, mVBar, c.dx, c.dy, 4);
        EXPECT_EQ(mHBar->value(), c.h) << c.dx << " " << c.dy;
        EXPECT_EQ(mVBar->value(), c.v) << c.dx << " " << c.dy;
    }
    EXPECT_EQ(mControl->yDisplayPosition, -104);
    mControl->mouseWheelScroll(nullptr, mVBar, 5, -1000, 4);  // the bar keeps its range
    EXPECT_EQ(mVBar->value(), 0);
}

TEST_F(Scrolling, TheCaretIsBroughtIntoViewWithAMargin) {
    open(1);
    setTexts(numbered(200));
    const FTInt D = mControl->getDisplayHeight();
    // Far down: the bottom of the caret's line 30 pixels above the view's bottom.
    mDoc->setInsertionPoint(120, 2, true);
    mControl->scrollToCaret();
    EXPECT_EQ(mVBar->value(), caretLineBottom() - D + 30);
    // Back near the top: the top of its line 30 pixels below the view's top.
    mDoc->setInsertionPoint(1, 0, true);
    mControl->scrollToCaret();
    EXPECT_EQ(mVBar->value(), caretLineBottom() - 11 - 30);
    mDoc->setInsertionPoint(60, 0, true);
    mControl->scrollToCaret();
    const FTInt top = caretLineBottom() - 11;
    mControl->vScrollTo(top - 100);
    mControl->scrollToCaret();  // within the view: no move
    EXPECT_EQ(mVBar->value(), top - 100);
    mControl->vScrollTo(top);
    mControl->scrollToCaret();
    EXPECT_EQ(mVBar->value(), top - 30);
    // Sideways: a caret left of the view's margin sends the view to the left edge.
    mHBar->setMaximum(500);
    mHBar->setValue(100);
    mControl->scrollToCaret();
    EXPECT_EQ(mHBar->value(), 0);
    // The margin grows with the zoom.
    mControl->setScale(2.0, true);
    mDoc->setInsertionPoint(150, 0, true);
    mControl->scrollToCaret();
    const auto part = mDoc->getInsertionPoint()->getCurrentProxyParagraph();
    const FTInt bottom2 = FTInt(part->getYPosition()) + FTInt(part->findLineHeightToOffset(0, false, 2.0));
    EXPECT_EQ(mVBar->value(), bottom2 - D + 60);
}

TEST_F(Scrolling, EditViewNeverScrollsSideways) {
    open(2, 0.0);
    setTexts({QString(300, QLatin1Char('w'))});
    mHBar->setMaximum(500);
    mHBar->setValue(100);
    mDoc->setInsertionPoint(0, 0, true);
    mControl->scrollToCaret();
    EXPECT_EQ(mHBar->value(), 100);
}

TEST_F(Scrolling, ACaretNotLaidOutYetIsLaidOutFirst) {
    open(1);
    setTexts({QStringLiteral("x")});
    // Text straight into the document: dirty, not laid out, the bars' range still short.
    QString text;
    for (int i = 0; i < 200; ++i) text += QStringLiteral("\rmore");
    mDoc->setInsertionPoint(0, 1, false);
    mDoc->insertString(text);
    ASSERT_TRUE(mDoc->hasDirtyParagraphs());
    mControl->scrollToCaret();
    EXPECT_FALSE(mDoc->hasDirtyParagraphs());
    EXPECT_GT(mVBar->value(), 1000);
    EXPECT_EQ(mVBar->value(), caretLineBottom() - mControl->getDisplayHeight() + 30);
}

TEST_F(Scrolling, TheTimerBringsTheCaretIntoViewWhenTypingAskedForIt) {
    open(1);
    setTexts(numbered(200));
    mDoc->setInsertionPoint(180, 0, true);
    mControl->scrollToCaretFlag = true;
    mControl->updateTimer->Event_Action();
    EXPECT_FALSE(mControl->scrollToCaretFlag);
    EXPECT_GT(mVBar->value(), 0);
}

TEST_F(Scrolling, DraggingPastAnEdgeFollowsThePointer) {
    open(1);
    setTexts(numbered(300));
    const FTInt H = mControl->getDisplayHeight();
    mControl->vScrollTo(100);
    mControl->scrollToMouse(50, -15);
    EXPECT_EQ(mVBar->value(), 85);
    mControl->vScrollTo(100);
    mControl->scrollToMouse(50, H + 10);
    EXPECT_EQ(mVBar->value(), 110);
    mControl->scrollToMouse(50, H);  // on the edge: nothing
    mControl->scrollToMouse(50, 0);
    EXPECT_EQ(mVBar->value(), 110);
    mHBar->setMaximum(400);
    mControl->scrollToMouse(-20, 10);
    EXPECT_EQ(mHBar->value(), 0);
    mControl->scrollToMouse(mControl->getDisplayWidth() + 7, 10);
    EXPECT_EQ(mHBar->value(), 7);
}

TEST_F(Scrolling, TheSelectionIsBroughtIntoView) {
    open(1);
    setTexts(numbered(300));
    mControl->scrollToSelection();  // no selection: caret and view stay
    EXPECT_EQ(mVBar->value(), 0);
    EXPECT_EQ(mDoc->getInsertionOffset()->paragraph, 0);
    mDoc->setSelectionRange(at(200, 0), at(201, 3));
    mControl->scrollToSelection();
    EXPECT_GT(mVBar->value(), 0);
    std::shared_ptr<FTInsertionOffset> s, e;
    mDoc->getSelectionRange(s, e);
    EXPECT_EQ((std::array<FTInt, 4>{s->paragraph, s->offset, e->paragraph, e->offset}),
              (std::array<FTInt, 4>{200, 0, 201, 3}));
}

TEST_F(Scrolling, BarsThatGoFirstAndBarsNotBound) {
    open(1);
    setTexts(numbered(300));
    int told = 0;
    mVBar->ValueChanged = [&] { ++told; };
    mControl->vScrollTo(40);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(mControl->yDisplayPosition, -40);
    delete mVBar;
    EXPECT_EQ(mControl->getVScrollbar(), nullptr);
    mControl->vScrollTo(10);  // nothing to scroll with
    EXPECT_EQ(mControl->yDisplayPosition, -40);
    mControl->adjustScrollbars();
    mControl->adjustScrollbarParameters();
    // A bar no editor bound tells only its owner.
    FTScrollbar loose(Qt::Vertical);
    int looseTold = 0;
    loose.ValueChanged = [&] { ++looseTold; };
    loose.setMaximum(10);
    loose.setValue(3);
    EXPECT_EQ(looseTold, 1);
    int closed = 0;
    {
        FTScrollbar bar(Qt::Horizontal);
        bar.setTarget(mControl);
        bar.Close = [&] {
            ++closed;
            EXPECT_EQ(bar.getTarget(), mControl);  // told before it lets go
        };
    }
    EXPECT_EQ(closed, 1);
}
