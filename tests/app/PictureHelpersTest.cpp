// Pictures fitted into boxes.

#include <gtest/gtest.h>

#include <QImage>

#include "app/util/PictureHelpers.h"
#include "platform/Color.h"

namespace {

// A new QImage holds undefined pixels, so the fill is what makes the colour checks repeatable.
QImage solid(int w, int h, QColor c) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

constexpr QRgb kRed = 0xFFFF0000;

}  // namespace

TEST(PictureHelpers, SimpleScalePictureNeverEnlarges) {
    EXPECT_EQ(Utils::SimpleScalePicture(solid(10, 10, Qt::red), 100, 100).size(), QSize(10, 10));
    // One factor serves both sides, set by the tighter one: 100 / 300 turns 300 x 150 into 100 x
    // 50.
    EXPECT_EQ(Utils::SimpleScalePicture(solid(300, 150, Qt::red), 100, 100).size(), QSize(100, 50));
    EXPECT_EQ(Utils::SimpleScalePicture(solid(150, 300, Qt::red), 100, 100).size(), QSize(50, 100));
    EXPECT_EQ(Utils::SimpleScalePicture(solid(300, 150, Qt::red), 100, 100).pixel(50, 25), kRed);
    EXPECT_TRUE(Utils::SimpleScalePicture(QImage(), 100, 100).isNull());
    // The factor 10 / 1000 shrinks the height of 1 to 0.01, which leaves no row of pixels, and the
    // result is null.
    EXPECT_TRUE(Utils::SimpleScalePicture(solid(1000, 1, Qt::red), 10, 10).isNull());
    EXPECT_TRUE(Utils::SimpleScalePicture(solid(10, 10, Qt::red), -5, 10).isNull());
}

TEST(PictureHelpers, NoShadowIsEverMade) {
    EXPECT_TRUE(PictureEffects::GetPictureShadow(solid(5, 5, Qt::red), Colors::Black, 2.0, 1.5f).isNull());
}
