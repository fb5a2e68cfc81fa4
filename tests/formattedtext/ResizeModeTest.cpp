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
        doc->insertPicture(solidImage(100, 80));
        doc->compose();
        paragraph = doc->getParagraph(0);
        pic = std::static_pointer_cast<FTPicture>(paragraph->getItem(1));
        // Where drawing left it: the bottom-left corner at (100, 180), so the top at 100.
        pic->setLastDrawnCoordinates(pic->lastDrawnPage(), 100, 180);
    }
    std::shared_ptr<FTParagraph> paragraph;
    std::shared_ptr<FTPicture> pic;
};

}  // namespace

TEST_F(ResizeMode, StartsOutOfTheMode) {
    auto fresh = FTDocument::create(&control, Colors::White);
    EXPECT_FALSE(fresh->isInResizeMode());
    EXPECT_EQ(fresh->getResizeHandle(), 0);
    ASSERT_TRUE(pic);
    EXPECT_EQ(paragraph->getText(true), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
}

TEST_F(ResizeMode, ThePictureIsTheSelection) {
    doc->setResizePicture(pic, paragraph);
    EXPECT_TRUE(doc->isInResizeMode());
    EXPECT_TRUE(pic->isResizeMode());
    EXPECT_EQ(doc->getResizeHandle(), 0);
    EXPECT_EQ(doc->getResizeParagraph(), paragraph);
    EXPECT_TRUE(doc->isSelected());
    EXPECT_EQ(selection(), (Sel{0, 1, 0, 2}));
    EXPECT_EQ(doc->getCurrentStyleRun(), nullptr);

    doc->deselectAll();  // clears the stored range, the mode stays
    EXPECT_TRUE(doc->isInResizeMode());
    EXPECT_FALSE(doc->selectEnd->isSet());
    EXPECT_TRUE(doc->isSelected());

    doc->setResizePicture();
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_FALSE(pic->isResizeMode());
    EXPECT_EQ(doc->getResizeHandle(), -1);
}

TEST_F(ResizeMode, HandleUnderThePoint) {
    struct Case { FTInt x, y, handle; };
    for (const auto& c : {Case{195, 175, 8}, Case{195, 140, 5}, Case{150, 175, 7}, Case{150, 140, 0}, Case{140, 140, 0}}) {
        doc->setResizePicture(pic, paragraph, c.x, c.y);
        EXPECT_EQ(doc->getResizeHandle(), c.handle) << c.x << "," << c.y;
        EXPECT_TRUE(pic->isResizeMode());
    }
    // At a zoom below 1 outside page view the point is divided by the zoom first.
    control.setScale(0.5, false);
    doc->setResizePicture(pic, paragraph, 97, 87);
    EXPECT_EQ(doc->getResizeHandle(), 8);
}

TEST_F(ResizeMode, EnteringByPositionAndOffset) {
    doc->setResizePicture(paragraph, 2, 150, 140);
    EXPECT_EQ(doc->getResizePicture(), pic);
    EXPECT_EQ(selection(), (Sel{0, 1, 0, 2}));
    doc->setResizePicture(paragraph, 2, 195, 175);  // the picture already in the mode
    EXPECT_EQ(doc->getResizeHandle(), 0);
    doc->setResizePicture(paragraph, 3, 0, 0);  // text there
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_EQ(doc->getResizeHandle(), -1);

    doc->setResizePictureAtOffset(*doc->newInsertionOffset(0, 1));
    EXPECT_EQ(doc->getResizePicture(), pic);
    doc->setResizePictureAtOffset(*doc->newInsertionOffset(0, 2));  // followed by text
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_EQ(doc->getResizeHandle(), -1);
    EXPECT_TRUE(pic->isResizeMode());  // the picture itself was not told

    doc->findResizeModePicture(195, 175);
    EXPECT_EQ(doc->getResizePicture(), pic);
    EXPECT_EQ(doc->getResizeHandle(), 8);
    doc->deselectResizePictures();
    EXPECT_FALSE(pic->isResizeMode());
    doc->findResizeModePicture(0, 0);
    EXPECT_EQ(doc->getResizeHandle(), 0);
}

TEST_F(ResizeMode, ReadOnlyControlsDoNotEnter) {
    control.ReadOnly = true;
    doc->setResizePicture(pic, paragraph);
    doc->setResizePicture(pic, paragraph, 195, 175);
    doc->setResizePicture(paragraph, 2, 195, 175);
    EXPECT_FALSE(doc->isInResizeMode());
}

TEST_F(ResizeMode, DeletingThePictureInResizeMode) {
    setText(QStringLiteral("ab\rcd"));
    moveCaret(1, 1);
    doc->insertPicture(solidImage(20, 20));
    auto p = doc->getParagraph(1);
    auto inserted = std::static_pointer_cast<FTPicture>(p->getItem(1));
    moveCaret(1, 0);
    doc->setResizePicture(inserted, p);
    std::shared_ptr<FTParagraph> removed;
    EXPECT_FALSE(doc->deleteCharacter(false, removed));  // at a paragraph start, yet no join
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
    EXPECT_FALSE(doc->isInResizeMode());  // the picture went, and the mode with it

    moveCaret(1, 1);
    doc->insertPicture(solidImage(20, 20));
    inserted = std::static_pointer_cast<FTPicture>(p->getItem(1));
    doc->setResizePicture(inserted, p);
    doc->deleteSelected();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_FALSE(doc->isSelected());
}

TEST_F(ResizeMode, PointsOverPictures) {
    std::shared_ptr<FTParagraph> hitParagraph;
    std::shared_ptr<FTPicture> hitPicture;
    const FTInt textY = FTUtilities::toInt(paragraph->getProxyItem(0)->yPos) + 5;
    // The paragraph lies under the point but no picture does.
    EXPECT_FALSE(doc->isPointInPicture(80, textY, 0, 500, hitParagraph, hitPicture));
    EXPECT_FALSE(hitParagraph);
    EXPECT_FALSE(hitPicture);
    pic->setLastDrawnCoordinates(pic->lastDrawnPage(), 72, textY + 40);
    EXPECT_TRUE(doc->isPointInPicture(80, textY, 0, 500, hitParagraph, hitPicture));
    EXPECT_EQ(hitPicture, pic);
    EXPECT_EQ(hitParagraph, paragraph);

    control.Mode = 0;  // page view: pages of 792 and a gap of 10
    EXPECT_FALSE(doc->isPointInPicture(80, 900, 0, 500, hitParagraph, hitPicture));  // below the last page
}

TEST_F(ResizeMode, FindingWhatHoldsAPicture) {
    EXPECT_EQ(doc->findParagraphContainingPicture(pic), paragraph);
    EXPECT_EQ(doc->findPageContainingPicture(pic), doc->pages.front());
    auto loose = picture(5, 5);
    EXPECT_EQ(doc->findParagraphContainingPicture(loose), nullptr);
    EXPECT_EQ(doc->findPageContainingPicture(loose), nullptr);
    EXPECT_EQ(doc->findPageContainingPicture(nullptr), nullptr);
}

TEST_F(ResizeMode, NewPicturesFitThePrintableArea) {
    auto big = picture(400, 200);
    doc->checkPicture(big);
    EXPECT_EQ(FTUtilities::toInt(big->getWidth(1.0, 0.0)), 400);  // fits: left alone

    doc->setLeftMargin(2.0);
    doc->setRightMargin(2.0);  // 4.5 inches: 324 units
    int offered = 0;
    control.InsertImage = [&](const std::shared_ptr<FTPicture>&) { return ++offered > 0; };
    doc->checkPicture(big);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(FTUtilities::toInt(big->getWidth(1.0, 0.0)), 400);  // the owner dealt with it
    control.InsertImage = nullptr;
    doc->checkPicture(big);
    EXPECT_EQ(FTUtilities::toInt(big->getWidth(1.0, 0.0)), 324);
    EXPECT_EQ(FTUtilities::toInt(big->getHeight(1.0)), 162);
}
