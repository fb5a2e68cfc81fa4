// Picture resize mode: entering and leaving it, the handle under a point, the selection it
// stands for, hit tests against pictures, and fitting new pictures to the page.

#include "FTTestSupport.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTPicture.h"

namespace {

class ResizeMode : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        setText(QStringLiteral("ab"));
        moveCaret(0, 1);
        mDoc->insertPicture(solidImage(100, 80));
        mDoc->compose();
        mParagraph = mDoc->getParagraph(0);
        mPic = std::static_pointer_cast<FTPicture>(mParagraph->getItem(1));
        // Where drawing left it: the bottom-left corner at (100, 180), so the top at 100.
        mPic->setLastDrawnCoordinates(mPic->lastDrawnPage(), 100, 180);
    }
    std::shared_ptr<FTParagraph> mParagraph;
    std::shared_ptr<FTPicture> mPic;
};

}  // namespace

TEST_F(ResizeMode, StartsOutOfTheMode) {
    auto fresh = FTDocument::create(&mControl, Colors::White);
    EXPECT_FALSE(fresh->isInResizeMode());
    EXPECT_EQ(fresh->getResizeHandle(), 0);
    ASSERT_TRUE(mPic);
    EXPECT_EQ(mParagraph->getText(true), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
}

TEST_F(ResizeMode, ThePictureIsTheSelection) {
    mDoc->setResizePicture(mPic, mParagraph);
    EXPECT_TRUE(mDoc->isInResizeMode());
    EXPECT_TRUE(mPic->isResizeMode());
    EXPECT_EQ(mDoc->getResizeHandle(), 0);
    EXPECT_EQ(mDoc->getResizeParagraph(), mParagraph);
    EXPECT_TRUE(mDoc->isSelected());
    EXPECT_EQ(selection(), (Sel{0, 1, 0, 2}));
    EXPECT_EQ(mDoc->getCurrentStyleRun(), nullptr);

    mDoc->deselectAll();  // clears the stored range, the mode stays
    EXPECT_TRUE(mDoc->isInResizeMode());
    EXPECT_FALSE(mDoc->selectEnd->isSet());
    EXPECT_TRUE(mDoc->isSelected());

    mDoc->setResizePicture();
    EXPECT_FALSE(mDoc->isInResizeMode());
    EXPECT_FALSE(mPic->isResizeMode());
    EXPECT_EQ(mDoc->getResizeHandle(), -1);
}

TEST_F(ResizeMode, HandleUnderThePoint) {
    struct Case { FTInt x, y, handle; };
    for (const auto& c : {Case{195, 175, 8}, Case{195, 140, 5}, Case{150, 175, 7}, Case{150, 140, 0}, Case{140, 140, 0}}) {
        mDoc->setResizePicture(mPic, mParagraph, c.x, c.y);
        EXPECT_EQ(mDoc->getResizeHandle(), c.handle) << c.x << "," << c.y;
        EXPECT_TRUE(mPic->isResizeMode());
    }
    // At a zoom below 1 outside page view the point is divided by the zoom first.
    mControl.setScale(0.5, false);
    mDoc->setResizePicture(mPic, mParagraph, 97, 87);
    EXPECT_EQ(mDoc->getResizeHandle(), 8);
}

TEST_F(ResizeMode, EnteringByPositionAndOffset) {
    mDoc->setResizePicture(mParagraph, 2, 150, 140);
    EXPECT_EQ(mDoc->getResizePicture(), mPic);
    EXPECT_EQ(selection(), (Sel{0, 1, 0, 2}));
    mDoc->setResizePicture(mParagraph, 2, 195, 175);  // the picture already in the mode
    EXPECT_EQ(mDoc->getResizeHandle(), 0);
    mDoc->setResizePicture(mParagraph, 3, 0, 0);  // text there
    EXPECT_FALSE(mDoc->isInResizeMode());
    EXPECT_EQ(mDoc->getResizeHandle(), -1);

    mDoc->setResizePictureAtOffset(*mDoc->newInsertionOffset(0, 1));
    EXPECT_EQ(mDoc->getResizePicture(), mPic);
    mDoc->setResizePictureAtOffset(*mDoc->newInsertionOffset(0, 2));  // followed by text
    EXPECT_FALSE(mDoc->isInResizeMode());
    EXPECT_EQ(mDoc->getResizeHandle(), -1);
    EXPECT_TRUE(mPic->isResizeMode());  // the picture itself was not told

    mDoc->findResizeModePicture(195, 175);
    EXPECT_EQ(mDoc->getResizePicture(), mPic);
    EXPECT_EQ(mDoc->getResizeHandle(), 8);
    mDoc->deselectResizePictures();
    EXPECT_FALSE(mPic->isResizeMode());
    mDoc->findResizeModePicture(0, 0);
    EXPECT_EQ(mDoc->getResizeHandle(), 0);
}

TEST_F(ResizeMode, ReadOnlyControlsDoNotEnter) {
    mControl.ReadOnly = true;
    mDoc->setResizePicture(mPic, mParagraph);
    mDoc->setResizePicture(mPic, mParagraph, 195, 175);
    mDoc->setResizePicture(mParagraph, 2, 195, 175);
    EXPECT_FALSE(mDoc->isInResizeMode());
}

TEST_F(ResizeMode, DeletingThePictureInResizeMode) {
    setText(QStringLiteral("ab\rcd"));
    moveCaret(1, 1);
    mDoc->insertPicture(solidImage(20, 20));
    auto p = mDoc->getParagraph(1);
    auto inserted = std::static_pointer_cast<FTPicture>(p->getItem(1));
    moveCaret(1, 0);
    mDoc->setResizePicture(inserted, p);
    std::shared_ptr<FTParagraph> removed;
    EXPECT_FALSE(mDoc->deleteCharacter(false, removed));  // at a paragraph start, yet no join
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
    EXPECT_FALSE(mDoc->isInResizeMode());  // the picture went, and the mode with it

    moveCaret(1, 1);
    mDoc->insertPicture(solidImage(20, 20));
    inserted = std::static_pointer_cast<FTPicture>(p->getItem(1));
    mDoc->setResizePicture(inserted, p);
    mDoc->deleteSelected();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
    EXPECT_FALSE(mDoc->isInResizeMode());
    EXPECT_FALSE(mDoc->isSelected());
}

TEST_F(ResizeMode, PointsOverPictures) {
    std::shared_ptr<FTParagraph> hitParagraph;
    std::shared_ptr<FTPicture> hitPicture;
    const FTInt textY = FTUtilities::toInt(mParagraph->getProxyItem(0)->yPos) + 5;
    // The paragraph lies under the point but no picture does.
    EXPECT_FALSE(mDoc->isPointInPicture(80, textY, 0, 500, hitParagraph, hitPicture));
    EXPECT_FALSE(hitParagraph);
    EXPECT_FALSE(hitPicture);
    mPic->setLastDrawnCoordinates(mPic->lastDrawnPage(), 72, textY + 40);
    EXPECT_TRUE(mDoc->isPointInPicture(80, textY, 0, 500, hitParagraph, hitPicture));
    EXPECT_EQ(hitPicture, mPic);
    EXPECT_EQ(hitParagraph, mParagraph);

    mControl.Mode = 0;  // page view: pages of 792 and a gap of 10
    EXPECT_FALSE(mDoc->isPointInPicture(80, 900, 0, 500, hitParagraph, hitPicture));  // below the last page
}

TEST_F(ResizeMode, FindingWhatHoldsAPicture) {
    EXPECT_EQ(mDoc->findParagraphContainingPicture(mPic), mParagraph);
    EXPECT_EQ(mDoc->findPageContainingPicture(mPic), mDoc->pages.front());
    auto loose = picture(5, 5);
    EXPECT_EQ(mDoc->findParagraphContainingPicture(loose), nullptr);
    EXPECT_EQ(mDoc->findPageContainingPicture(loose), nullptr);
    EXPECT_EQ(mDoc->findPageContainingPicture(nullptr), nullptr);
}

TEST_F(ResizeMode, NewPicturesFitThePrintableArea) {
    auto big = picture(400, 200);
    mDoc->checkPicture(big);
    EXPECT_EQ(FTUtilities::toInt(big->getWidth(1.0, 0.0)), 400);  // fits: left alone

    mDoc->setLeftMargin(2.0);
    mDoc->setRightMargin(2.0);  // 4.5 inches: 324 units
    int offered = 0;
    mControl.InsertImage = [&](const std::shared_ptr<FTPicture>&) { return ++offered > 0; };
    mDoc->checkPicture(big);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(FTUtilities::toInt(big->getWidth(1.0, 0.0)), 400);  // the owner dealt with it
    mControl.InsertImage = nullptr;
    mDoc->checkPicture(big);
    EXPECT_EQ(FTUtilities::toInt(big->getWidth(1.0, 0.0)), 324);
    EXPECT_EQ(FTUtilities::toInt(big->getHeight(1.0)), 162);
}
