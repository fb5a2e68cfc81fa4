// On a high-density screen (run again with QT_SCALE_FACTOR=2 as formattedtext_scale2):
// the display picture has twice the pixels in the same logical size, the control measures
// at 72 units an inch as ever, text keeps its size and a point in logical pixels finds the
// character under it. Skipped on a screen of ratio 1.

#include "ViewSupport.h"

#include <QTest>

namespace {

// The leftmost and rightmost columns with dark ink in a band of rows, in image pixels.
std::pair<int, int> inkColumns(const QImage& img, int top, int bottom) {
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = top; y < bottom && y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 100) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

using HighDensity = ViewFixture;

}  // namespace

TEST_F(HighDensity, TheTextKeepsItsSizeAndClicksFindItsCharacters) {
    mWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWindow));
    const double ratio = mControl->devicePixelRatioF();
    if (ratio < 2.0) GTEST_SKIP() << "not a high-density screen";
    open(1);
    setTexts({QStringLiteral("WWWWWW")});
    EXPECT_FALSE(mControl->isDoubleDensity());
    EXPECT_DOUBLE_EQ(mControl->GetResolution(), 72.0);
    EXPECT_EQ(mControl->getDisplayWidth(), 282);
    EXPECT_EQ(mControl->displayPicture.width(), int(282 * ratio));
    EXPECT_DOUBLE_EQ(mControl->displayPicture.devicePixelRatio(), ratio);
    EXPECT_DOUBLE_EQ(mDoc->getClippingPage().devicePixelRatio(), ratio);
    // Six characters of 6 units from the 1-inch margin: 72..108 logical, twice in pixels.
    const int top = int((72 + 2) * ratio), bottom = int((72 + 9) * ratio);
    const auto [first, last] = inkColumns(mControl->displayPicture, top, bottom);
    EXPECT_NEAR(first / ratio, 72.0, 1.5);
    EXPECT_NEAR((last + 1) / ratio, 108.0, 1.5);
    // A point in logical pixels lands on the character under it: the fourth W.
    const auto hit = mDoc->findInsertionOffset(72 + 3 * 6 + 2, 72 + 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->offset, 3);
}
