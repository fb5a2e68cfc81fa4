// View modes, magnification and page geometry: the mode setters and their bars, the
// zoom's rules, checkDisplayMode, the alignment offset, margins and page size with undo,
// a picture's natural size back with undo, edit view following the control's width, and
// pictures refitted to a narrower column.

#include "ViewSupport.h"

#include "formattedtext/undo/FTUndoManager.h"

namespace {

// The tests drive a control through its modes, zoom, page geometry and picture fitting, then read
// the outcome back from the control, its document and the scroll bars. A test calls open() before
// it fills in text, because open() applies the mode and start margins and zeroes the change
// counter. Changes made after that go through the control's setters, and mTextChanged shows
// whether a setter told the owner. The undo tests clear the history just before the step they
// examine, so a name or an empty history can come only from that step.
class ViewModes : public ViewFixture {
protected:
    FTUndoManager& undo() { return *mControl->getUndoManager(); }
    // Puts the picture at the very start of the first paragraph, whatever the insertion point was,
    // and then updates the control, so the size read afterwards is the fitted one. The fill
    // matters because a new QImage holds uninitialised pixels.
    std::shared_ptr<FTPicture> insertPicture(int width, int height) {
        mDoc->setInsertionPoint(0, 0, false);
        QImage img(width, height, QImage::Format_ARGB32);
        img.fill(Qt::darkCyan);
        auto picture = std::make_shared<FTPicture>(mControl, img, true, false);
        mDoc->insertPicture(picture);
        mControl->update(true, true);
        return picture;
    }
};

}  // namespace

TEST_F(ViewModes, ZoomRules) {
    open(0);
    struct Case {
        const char* name;
        FTInt mode;
        double value, scale, displayScale;
        int textChanged;
    };
    // Below 100 % the two scales part: at 0.5 the scale is 0.5 while the display scale stays 1.0.
    // An ignored value must also leave the change counter at 0.
    for (const Case& c : {Case{"below 100 %", 0, 0.5, 0.5, 1.0, 1}, Case{"above 100 %", 0, 2.0, 2.0, 2.0, 1},
                          Case{"zero is ignored", 0, 0.0, 1.0, 1.0, 0}, Case{"negative is ignored", 0, -2, 1.0, 1.0, 0},
                          Case{"edit view keeps 1", 2, 3.0, 1.0, 1.0, 0}, Case{"single view keeps 1", 3, 3.0, 1.0, 1.0, 0},
                          Case{"kept within the largest zoom", 1, 100.0, 16.0, 16.0, 1}}) {
        // The reset to 1.0 has to happen in mode 0, since modes 2 and 3 ignore a zoom and would
        // carry over the previous row's scale. Mode is then assigned directly, which avoids the
        // side effects of the mode setters.
        mControl->Mode = 0;
        mControl->setScale(1.0, false);
        mControl->Mode = c.mode;
        mTextChanged = 0;
        mControl->setScale(c.value, true);
        EXPECT_DOUBLE_EQ(mControl->getScale(), c.scale) << c.name;
        EXPECT_DOUBLE_EQ(mControl->getDisplayScale(), c.displayScale) << c.name;
        EXPECT_EQ(mTextChanged, c.textChanged) << c.name;
    }
    // Relies on the last row having left the scale at 16, so 10 becomes 160; a row added after it
    // would change this number.
    EXPECT_DOUBLE_EQ(mControl->getScaledValue(10.0), 160.0);
    EXPECT_DOUBLE_EQ(mControl->GetResolution(), 72.0);
}

TEST_F(ViewModes, EditViewDropsTheZoomAndTheHorizontalBar) {
    open(0);
    setTexts(numbered(5));
    mControl->setScale(2.0, true);
    // The zoom itself notified the owner, so the counter restarts here to count the mode change
    // alone.
    mTextChanged = 0;
    mControl->setEditViewMode(0.25);
    EXPECT_TRUE(mControl->isEditViewMode());
    EXPECT_DOUBLE_EQ(mControl->getScale(), 1.0);
    EXPECT_DOUBLE_EQ(mControl->getDisplayScale(), 1.0);
    EXPECT_EQ(mTextChanged, 1);
    for (double m : {mDoc->getLeftMargin(), mDoc->getRightMargin(), mDoc->getTopMargin(), mDoc->getBottomMargin()})
        EXPECT_DOUBLE_EQ(m, 0.25);
    EXPECT_FALSE(mControl->isBarShown(mHBar));
    EXPECT_TRUE(mControl->isBarShown(mVBar));
    EXPECT_FALSE(mControl->inhibitUpdates);
    // The page is as wide as the display.
    EXPECT_DOUBLE_EQ(mDoc->getPageWidth(), mControl->getDisplayWidth() / 72.0);

    // Coming from edit view, this has to bring back the horizontal bar that edit view hid.
    mControl->setSingleViewMode(0.1);
    EXPECT_TRUE(mControl->isSingleViewMode());
    EXPECT_TRUE(mControl->isBarShown(mHBar));
    EXPECT_DOUBLE_EQ(mDoc->getTopMargin(), 0.1);

    mTextChanged = 0;
    mControl->setPageViewMode();
    EXPECT_TRUE(mControl->isPageViewMode());
    EXPECT_DOUBLE_EQ(mControl->getScale(), 1.0);
    EXPECT_EQ(mTextChanged, 1);
    EXPECT_EQ(mVBar->value(), 0);
    mControl->setNormalViewMode();
    EXPECT_TRUE(mControl->isNormalViewMode());
    EXPECT_EQ(mTextChanged, 1);  // only page view tells
}

TEST_F(ViewModes, CheckDisplayModeHandsThePagePropertiesOver) {
    struct Case {
        FTInt mode;
        double left, top;
    };
    for (const Case& c : {Case{0, 0.5, 0.75}, Case{1, 0.5, 0.75}, Case{2, 0.06, 0.06}, Case{3, 1.0, 1.0}}) {
        // Each row needs a new control, so that no page properties linger from the row before. As
        // a local it is destroyed before its parent window, which Qt allows: the child removes
        // itself from the parent.
        FormattedText fresh(&mWindow);
        fresh.Mode = c.mode;
        fresh.PageWidth = 5.0;
        fresh.PageHeight = 7.0;
        fresh.LeftMargin = 0.5;
        fresh.TopMargin = 0.75;
        fresh.checkDisplayMode();
        const auto d = fresh.getDoc();
        EXPECT_DOUBLE_EQ(d->getPageHeight(), 7.0) << c.mode;
        // Edit view takes its page width from the display, so the 5.0 given above does not apply
        // there. Its margins do not come from LeftMargin and TopMargin either: both are 0.06.
        if (c.mode != 2) {
            EXPECT_DOUBLE_EQ(d->getPageWidth(), 5.0) << c.mode;
        }
        EXPECT_DOUBLE_EQ(d->getLeftMargin(), c.left) << c.mode;  // single view: the document's own
        EXPECT_DOUBLE_EQ(d->getTopMargin(), c.top) << c.mode;
        EXPECT_EQ(fresh.Mode, c.mode);
    }
}

TEST_F(ViewModes, AlignmentOffsets) {
    // With no scroll bars to take up room, a control 1002 wide shows 1000 pixels, which the
    // offsets below are worked out from.
    mControl->setGeometry(0, 0, 1002, 300);
    mControl->GetHorizontalScrollbar = nullptr;
    mControl->GetVerticalScrollbar = nullptr;
    open(0);
    ASSERT_EQ(mControl->getDisplayWidth(), 1000);
    mDoc->setPageSize(8.5, 11);
    struct Case {
        FTInt alignment;
        double scale;
        FTInt offset;
    };
    // The letter page is 8.5 * 72 = 612 pixels wide, leaving 388 free: alignment 1 takes half
    // (194), alignment 2 all of it. At scale 2 the page is 1224 wide and nothing is free, so the
    // offset is 0 rather than negative. At 0.5 it is 306 wide, and half of 694 is 347. An unknown
    // alignment such as 7 gives 0.
    for (const Case& c : {Case{1, 1.0, 194}, Case{2, 1.0, 388}, Case{0, 1.0, 0}, Case{7, 1.0, 0}, Case{1, 2.0, 0},
                          Case{2, 2.0, 0}, Case{1, 0.5, 347}}) {
        mControl->setScale(c.scale, false);
        EXPECT_EQ(mControl->calculateDisplayAlignmentOffset(c.alignment), c.offset) << c.alignment << " " << c.scale;
    }
    // The last row left the scale at 0.5, which would make the offset 347.
    mControl->setScale(1.0, false);
    mControl->setDisplayAlignment(1);
    EXPECT_EQ(mControl->xDisplayAlignmentOffset, 194);  // the draw took it
    EXPECT_EQ(mControl->getDisplayAlignment(), 1);
    mControl->changeMarginGuides(true);
    EXPECT_TRUE(mControl->ShowMarginGuides);
}

TEST_F(ViewModes, MarginsAndPageSizeWithUndo) {
    open(0);
    setTexts(numbered(3));
    undo().clear();
    mControl->setMargins(1.0, 1.0, 1.0, 1.0);  // as they are
    EXPECT_EQ(mTextChanged, 0);
    EXPECT_FALSE(undo().isUndoable());
    mControl->setMargins(0.5, 0.25, 1.0, 1.0);
    EXPECT_EQ(mTextChanged, 1);
    EXPECT_EQ(undo().getUndoName(), QStringLiteral("Margins"));
    EXPECT_DOUBLE_EQ(mDoc->getLeftMargin(), 0.5);
    EXPECT_DOUBLE_EQ(mDoc->getRightMargin(), 0.25);
    EXPECT_DOUBLE_EQ(mControl->LeftMargin, 1.0);  // the start value stays
    // This is the size the page already has, so the owner is not told.
    mControl->setPageSize(8.5, 11.0);
    EXPECT_EQ(mTextChanged, 1);
    mControl->setPageSize(6.0, 9.0);
    EXPECT_EQ(mTextChanged, 2);
    EXPECT_EQ(undo().getUndoName(), QStringLiteral("Page Size"));
    EXPECT_DOUBLE_EQ(mControl->PageWidth, 8.5);
    // Undo runs backwards through the two steps: first the page size, then the margins. The single
    // redo afterwards brings back the margins only.
    mControl->editUndoAction();
    EXPECT_DOUBLE_EQ(mDoc->getPageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(mDoc->getPageHeight(), 11.0);
    mControl->editUndoAction();
    EXPECT_DOUBLE_EQ(mDoc->getLeftMargin(), 1.0);
    mControl->editRedoAction();
    EXPECT_DOUBLE_EQ(mDoc->getLeftMargin(), 0.5);
}

TEST_F(ViewModes, APictureGetsItsNaturalSizeBackWithUndo) {
    open(1);
    setTexts({QStringLiteral("ab")});
    const auto picture = insertPicture(120, 90);
    picture->setPictureSize(60, 45);
    undo().clear();
    mControl->resetImageSize();  // not being resized: nothing
    FTInt w = 0, h = 0;
    picture->getCurrentSize(w, h);
    EXPECT_EQ(w, 60);
    // resetImageSize works on the picture registered here, not on the one at the insertion point.
    mDoc->setResizePicture(picture, mDoc->getParagraph(0));
    mControl->resetImageSize();
    picture->getCurrentSize(w, h);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 90);
    EXPECT_EQ(undo().getUndoName(), QStringLiteral("Image Resize"));
    undo().clear();
    mControl->resetImageSize();  // already natural: no step
    EXPECT_FALSE(undo().isUndoable());
}

TEST_F(ViewModes, EditViewWrapsToTheControlsWidth) {
    open(2, 0.0);
    setTexts({QString(100, QLatin1Char('w'))});
    const auto lines = [&] { return mDoc->getParagraph(0)->getLineCount(); };
    // 282 display pixels hold 47 characters of 6.
    EXPECT_EQ(lines(), 3);
    // The qualified call sets the widget's size, as the control's own resize() hides the Qt one;
    // the control's resize() then adopts the new width. The 100 characters need 600 pixels, which
    // 620 still leaves beside the bar.
    mControl->QWidget::resize(620, 200);
    mControl->resize();
    EXPECT_DOUBLE_EQ(mDoc->getPageWidth(), mControl->getDisplayWidth() / 72.0);
    EXPECT_EQ(lines(), 1);
    // Even the full 150 pixels would hold only 25 characters, so at least four lines are needed.
    mControl->QWidget::resize(150, 200);
    mControl->resize();
    EXPECT_GT(lines(), 3);
}

// A narrower edit view wraps the lines again from their items' kept measures; a picture
// it shrinks lays its paragraph out anew, so that paragraph is as tall as the picture now is.
TEST_F(ViewModes, ANarrowerEditViewRefitsPicturesAndTheHeightsOfTheirLines) {
    open(2, 0.0);
    setTexts({QStringLiteral("x"), QString(100, QLatin1Char('w'))});
    mDoc->setInsertionPoint(0, 1, false);
    const auto picture = insertPicture(250, 250);
    mControl->update(true, true);
    const auto first = mDoc->getParagraph(0);
    EXPECT_GE(first->getHeight(true), 250.0);
    mControl->QWidget::resize(150, 200);
    mControl->resize();
    FTInt w = 0, h = 0;
    picture->getCurrentSize(w, h);
    EXPECT_LT(h, 150);
    EXPECT_EQ(w, h);
    // The picture is now under 150 high, so the upper bound stays below 170 and a height kept from
    // the 250-pixel picture would fail.
    EXPECT_GE(first->getHeight(true), double(h));
    EXPECT_LT(first->getHeight(true), double(h) + 20.0);
    EXPECT_GT(mDoc->getParagraph(1)->getLineCount(), 3);
}

TEST_F(ViewModes, PicturesAreRefittedToANarrowerColumn) {
    open(1);
    setTexts({QStringLiteral("x")});
    // The text area is 468 by 648 points. Height is the tighter limit: 3000 shrinks to 648, a
    // factor of 0.216, which takes the width from 1000 to 216.
    const auto picture = insertPicture(1000, 3000);
    FTInt w = 0, h = 0;
    picture->getCurrentSize(w, h);
    EXPECT_EQ(h, 648);  // fitted to the 9-inch text height on a letter page
    EXPECT_EQ(w, 216);
    // A 4.5-inch page leaves a 2.5-inch column (180 points).
    mControl->setPageSize(4.5, 11.0);
    picture->getCurrentSize(w, h);
    EXPECT_LE(w, 180);
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 540);
    // Wider margins narrow it again.
    mControl->setMargins(1.25, 1.25, 1.0, 1.0);
    picture->getCurrentSize(w, h);
    EXPECT_EQ(w, 144);
}
