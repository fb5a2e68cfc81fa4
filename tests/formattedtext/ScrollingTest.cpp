// Scroll bars and scrolling: binding and placing the bars, ranges and auto-hide, the
// negated display positions, clamped scrolls, the wheel, the caret, the mouse and the
// selection brought into view, and bars that go first.

#include "ViewSupport.h"

namespace {

class Scrolling : public ViewFixture {
protected:
    // The bottom of the caret's line, from the document's top.
    FTInt caretLineBottom() {
        const auto part = doc->getInsertionPoint()->getCurrentProxyParagraph();
        return FTInt(part->getYPosition()) +
               FTInt(part->findLineHeightToOffset(doc->getInsertionOffset()->offset, false, 1.0));
    }
};

}  // namespace

TEST_F(Scrolling, TheBarsAreBoundAndPlacedInsideTheFrame) {
    open(1);
    EXPECT_EQ(hBar->getTarget(), control);
    EXPECT_EQ(vBar->getTarget(), control);
    EXPECT_EQ(hBar->parentWidget(), control);
    EXPECT_TRUE(hBar->isHorizontalScroll());
    EXPECT_FALSE(vBar->isHorizontalScroll());
    EXPECT_EQ(control->getVScrollbar(), vBar);
    // In the window: the control at (10, 20), 300 x 200, both bars 15 thick.
    EXPECT_EQ(QRect(vBar->mapTo(&window, QPoint(0, 0)), vBar->size()), QRect(293, 22, 15, 181));
    EXPECT_EQ(QRect(hBar->mapTo(&window, QPoint(0, 0)), hBar->size()), QRect(12, 203, 281, 15));
    control->showHorizontalScrollbar(false);
    EXPECT_EQ(vBar->height(), 196);
    control->setGeometry(10, 20, 400, 300);
    control->resize();
    EXPECT_EQ(vBar->geometry(), QRect(383, 2, 15, 296));
}

TEST_F(Scrolling, RangesFollowTheDocumentAndTheDisplay) {
    control->setGeometry(0, 0, 618, 418);  // a display of 600 x 400 beside the bars
    open(1);
    doc->setPageSpace(20);
    setTexts(numbered(120));
    ASSERT_EQ(control->getDisplayHeight(), 400);
    ASSERT_EQ(control->getDisplayWidth(), 600);
    const double total = doc->getTotalPageLength();
    ASSERT_GT(total, 1000);
    EXPECT_EQ(vBar->maximum(), FTInt(total) - 400);
    EXPECT_EQ(vBar->pageStep(), 300);
    EXPECT_EQ(hBar->maximum(), 32);    // 612 + 20 - 600
    EXPECT_EQ(hBar->pageStep(), 316);  // half of 632
    // A short document has nothing to scroll.
    setTexts(numbered(2));
    EXPECT_EQ(vBar->maximum(), 0);
    EXPECT_EQ(vBar->pageStep(), 0);
    EXPECT_TRUE(control->isBarShown(vBar));  // without auto-hide the bar stays
}

TEST_F(Scrolling, AutoHideShowsABarOnlyWhenThereIsSomethingToScroll) {
    open(1);
    setTexts(numbered(2));
    control->VScrollbarAutoHide = true;
    int drawn = 0;
    control->PreDisplayDraw = [&](FTGraphics&) { ++drawn; };
    const FTInt narrow = control->getDisplayWidth();
    control->adjustScrollbarParameters();
    EXPECT_FALSE(control->isBarShown(vBar));
    EXPECT_EQ(drawn, 1);  // laid out again once, wider
    EXPECT_EQ(control->getDisplayWidth(), narrow + 16);
    control->adjustScrollbarParameters();
    EXPECT_EQ(drawn, 1);
    setTexts(numbered(100));
    EXPECT_TRUE(control->isBarShown(vBar));
    EXPECT_EQ(control->getDisplayWidth(), narrow);
}

TEST_F(Scrolling, BarValuesAreNegatedDisplayPositions) {
    open(0);
    setTexts(numbered(300));
    control->vScrollTo(-50);
    EXPECT_EQ(vBar->value(), 0);
    control->vScrollTo(vBar->maximum() + 10);
    EXPECT_EQ(vBar->value(), vBar->maximum());
    EXPECT_EQ(control->yDisplayPosition, -vBar->maximum());
    scrolled.clear();
    control->vScrollTo(vBar->maximum());
    EXPECT_TRUE(scrolled.empty());  // an equal value raises nothing
    // Page view below 100 %: the bar counts shrunk pixels.
    control->setScale(0.5, true);
    control->vScrollTo(300);
    EXPECT_EQ(control->yDisplayPosition, -600);
    EXPECT_EQ(scrolled.back(), (std::pair<FTInt, FTInt>{-600, 0}));
    control->setNormalViewMode();
    control->vScrollTo(300);
    EXPECT_EQ(control->yDisplayPosition, -300);
    control->hScrollTo(5);
    EXPECT_EQ(control->xDisplayPosition, -5);
    EXPECT_EQ(scrolled.back(), (std::pair<FTInt, FTInt>{-300, -5}));
    // A scroll redraws without composing.
    const FTInt composed = doc->composedParagraphCount;
    control->vScrollTo(100);
    EXPECT_EQ(doc->composedParagraphCount, composed);
    // While the control opens, values do not move the view.
    control->inhibitScroll = true;
    vBar->setValue(10);
    EXPECT_EQ(control->yDisplayPosition, -100);
}

TEST_F(Scrolling, TheWheel) {
    open(1);
    setTexts(numbered(300));
    vBar->setValue(100);
    hBar->setMaximum(200);
    hBar->setValue(50);
    struct Case {
        FTInt dx, dy;
        int h, v;
    };
    for (const Case& c : {Case{0, 3, 50, 112}, Case{0, -3, 50, 100}, Case{2, 0, 58, 100}, Case{-1, 1, 54, 104}}) {
        control->mouseWheelScroll(hBar, vBar, c.dx, c.dy, 4);
        EXPECT_EQ(hBar->value(), c.h) << c.dx << " " << c.dy;
        EXPECT_EQ(vBar->value(), c.v) << c.dx << " " << c.dy;
    }
    EXPECT_EQ(control->yDisplayPosition, -104);
    control->mouseWheelScroll(nullptr, vBar, 5, -1000, 4);  // the bar keeps its range
    EXPECT_EQ(vBar->value(), 0);
}

TEST_F(Scrolling, TheCaretIsBroughtIntoViewWithAMargin) {
    open(1);
    setTexts(numbered(200));
    const FTInt D = control->getDisplayHeight();
    // Far down: the bottom of the caret's line 30 pixels above the view's bottom.
    doc->setInsertionPoint(120, 2, true);
    control->scrollToCaret();
    EXPECT_EQ(vBar->value(), caretLineBottom() - D + 30);
    // Back near the top: the top of its line 30 pixels below the view's top.
    doc->setInsertionPoint(1, 0, true);
    control->scrollToCaret();
    EXPECT_EQ(vBar->value(), caretLineBottom() - 11 - 30);
    doc->setInsertionPoint(60, 0, true);
    control->scrollToCaret();
    const FTInt top = caretLineBottom() - 11;
    control->vScrollTo(top - 100);
    control->scrollToCaret();  // within the view: no move
    EXPECT_EQ(vBar->value(), top - 100);
    control->vScrollTo(top);
    control->scrollToCaret();
    EXPECT_EQ(vBar->value(), top - 30);
    // Sideways: a caret left of the view's margin sends the view to the left edge.
    hBar->setMaximum(500);
    hBar->setValue(100);
    control->scrollToCaret();
    EXPECT_EQ(hBar->value(), 0);
    // The margin grows with the zoom.
    control->setScale(2.0, true);
    doc->setInsertionPoint(150, 0, true);
    control->scrollToCaret();
    const auto part = doc->getInsertionPoint()->getCurrentProxyParagraph();
    const FTInt bottom2 = FTInt(part->getYPosition()) + FTInt(part->findLineHeightToOffset(0, false, 2.0));
    EXPECT_EQ(vBar->value(), bottom2 - D + 60);
}

TEST_F(Scrolling, EditViewNeverScrollsSideways) {
    open(2, 0.0);
    setTexts({QString(300, QLatin1Char('w'))});
    hBar->setMaximum(500);
    hBar->setValue(100);
    doc->setInsertionPoint(0, 0, true);
    control->scrollToCaret();
    EXPECT_EQ(hBar->value(), 100);
}

TEST_F(Scrolling, ACaretNotLaidOutYetIsLaidOutFirst) {
    open(1);
    setTexts({QStringLiteral("x")});
    // Text straight into the document: dirty, not laid out, the bars' range still short.
    QString text;
    for (int i = 0; i < 200; ++i) text += QStringLiteral("\rmore");
    doc->setInsertionPoint(0, 1, false);
    doc->insertString(text);
    ASSERT_TRUE(doc->hasDirtyParagraphs());
    control->scrollToCaret();
    EXPECT_FALSE(doc->hasDirtyParagraphs());
    EXPECT_GT(vBar->value(), 1000);
    EXPECT_EQ(vBar->value(), caretLineBottom() - control->getDisplayHeight() + 30);
}

TEST_F(Scrolling, TheTimerBringsTheCaretIntoViewWhenTypingAskedForIt) {
    open(1);
    setTexts(numbered(200));
    doc->setInsertionPoint(180, 0, true);
    control->scrollToCaretFlag = true;
    control->updateTimer->Event_Action();
    EXPECT_FALSE(control->scrollToCaretFlag);
    EXPECT_GT(vBar->value(), 0);
}

TEST_F(Scrolling, DraggingPastAnEdgeFollowsThePointer) {
    open(1);
    setTexts(numbered(300));
    const FTInt H = control->getDisplayHeight();
    control->vScrollTo(100);
    control->scrollToMouse(50, -15);
    EXPECT_EQ(vBar->value(), 85);
    control->vScrollTo(100);
    control->scrollToMouse(50, H + 10);
    EXPECT_EQ(vBar->value(), 110);
    control->scrollToMouse(50, H);  // on the edge: nothing
    control->scrollToMouse(50, 0);
    EXPECT_EQ(vBar->value(), 110);
    hBar->setMaximum(400);
    control->scrollToMouse(-20, 10);
    EXPECT_EQ(hBar->value(), 0);
    control->scrollToMouse(control->getDisplayWidth() + 7, 10);
    EXPECT_EQ(hBar->value(), 7);
}

TEST_F(Scrolling, TheSelectionIsBroughtIntoView) {
    open(1);
    setTexts(numbered(300));
    control->scrollToSelection();  // no selection: caret and view stay
    EXPECT_EQ(vBar->value(), 0);
    EXPECT_EQ(doc->getInsertionOffset()->paragraph, 0);
    doc->setSelectionRange(at(200, 0), at(201, 3));
    control->scrollToSelection();
    EXPECT_GT(vBar->value(), 0);
    std::shared_ptr<FTInsertionOffset> s, e;
    doc->getSelectionRange(s, e);
    EXPECT_EQ((std::array<FTInt, 4>{s->paragraph, s->offset, e->paragraph, e->offset}),
              (std::array<FTInt, 4>{200, 0, 201, 3}));
}

TEST_F(Scrolling, BarsThatGoFirstAndBarsNotBound) {
    open(1);
    setTexts(numbered(300));
    int told = 0;
    vBar->ValueChanged = [&] { ++told; };
    control->vScrollTo(40);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(control->yDisplayPosition, -40);
    delete vBar;
    EXPECT_EQ(control->getVScrollbar(), nullptr);
    control->vScrollTo(10);  // nothing to scroll with
    EXPECT_EQ(control->yDisplayPosition, -40);
    control->adjustScrollbars();
    control->adjustScrollbarParameters();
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
        bar.setTarget(control);
        bar.Close = [&] {
            ++closed;
            EXPECT_EQ(bar.getTarget(), control);  // told before it lets go
        };
    }
    EXPECT_EQ(closed, 1);
}
