// Pictures from BLOBs and pictures fitted into boxes.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include "app/util/PictureHelpers.h"
#include "platform/Color.h"

namespace {

QImage solid(int w, int h, QColor c) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

// The bounding box of the pixels of one colour.
QRect areaOf(const QImage& image, QRgb color) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color) r |= QRect(x, y, 1, 1);
    return r;
}

constexpr QRgb kFrame = 0xFFA0A5AA;
constexpr QRgb kRed = 0xFFFF0000;

}  // namespace

TEST(PictureHelpers, PictureFromStringDecodesImagesOnly) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(solid(7, 5, Qt::red).save(&buffer, "PNG"));
    const QImage image = Utils::PictureFromString(png);
    EXPECT_EQ(image.size(), QSize(7, 5));
    EXPECT_TRUE(Utils::PictureFromString(QByteArray()).isNull());
    EXPECT_TRUE(Utils::PictureFromString("no picture at all").isNull());
    EXPECT_TRUE(Utils::PictureFromString(png.left(20)).isNull());
}

TEST(PictureHelpers, ScalePictureOfNothingIsAFramedBox) {
    const QImage box = Utils::ScalePicture(QImage(), 20, 10);
    ASSERT_EQ(box.size(), QSize(20, 10));
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(box.pixel(x, 0), kFrame);
        EXPECT_EQ(box.pixel(x, 9), kFrame);
    }
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(box.pixel(0, y), kFrame);
        EXPECT_EQ(box.pixel(19, y), kFrame);
    }
    // The white inside is marked transparent: drawn on grey, the grey shows through.
    QImage onGrey = solid(20, 10, QColor(50, 50, 50));
    QPainter(&onGrey).drawImage(0, 0, box);
    EXPECT_EQ(onGrey.pixel(10, 5), QColor(50, 50, 50).rgba());
    EXPECT_EQ(onGrey.pixel(0, 0), kFrame);
    EXPECT_TRUE(Utils::ScalePicture(QImage(), 0, 10).isNull());
}

TEST(PictureHelpers, ScalePictureShrinksAndPlacesThePicture) {
    // 200 x 100 into 102 x 102: 100 x 50 at x 0, y 26.
    const QImage box = Utils::ScalePicture(solid(200, 100, Qt::red), 102, 102);
    EXPECT_EQ(areaOf(box, kRed), QRect(0, 26, 100, 50));
    // Exactly the inner size: not scaled, at x 0, y 1, over the left frame line.
    const QImage exact = Utils::ScalePicture(solid(100, 100, Qt::red), 102, 102);
    EXPECT_EQ(areaOf(exact, kRed), QRect(0, 1, 100, 100));
    // Smaller: centred in the inner area at its own size.
    const QImage small = Utils::ScalePicture(solid(10, 20, Qt::red), 102, 102);
    EXPECT_EQ(areaOf(small, kRed), QRect(45, 41, 10, 20));
    // White is not drawn from the scaled copy, which is marked transparent: the frame line
    // under it stays. A picture used at its own size is not marked and covers the line.
    EXPECT_EQ(Utils::ScalePicture(solid(200, 100, Qt::white), 102, 102).pixel(0, 50), kFrame);
    EXPECT_EQ(Utils::ScalePicture(solid(100, 100, Qt::white), 102, 102).pixel(0, 50), 0u);
    // A box too small for anything inside is still a box.
    EXPECT_EQ(Utils::ScalePicture(solid(10, 10, Qt::red), 2, 2).size(), QSize(2, 2));
}

TEST(PictureHelpers, SimpleScalePictureNeverEnlarges) {
    EXPECT_EQ(Utils::SimpleScalePicture(solid(10, 10, Qt::red), 100, 100).size(), QSize(10, 10));
    EXPECT_EQ(Utils::SimpleScalePicture(solid(300, 150, Qt::red), 100, 100).size(), QSize(100, 50));
    EXPECT_EQ(Utils::SimpleScalePicture(solid(150, 300, Qt::red), 100, 100).size(), QSize(50, 100));
    EXPECT_EQ(Utils::SimpleScalePicture(solid(300, 150, Qt::red), 100, 100).pixel(50, 25), kRed);
    EXPECT_TRUE(Utils::SimpleScalePicture(QImage(), 100, 100).isNull());
    EXPECT_TRUE(Utils::SimpleScalePicture(solid(1000, 1, Qt::red), 10, 10).isNull());
    EXPECT_TRUE(Utils::SimpleScalePicture(solid(10, 10, Qt::red), -5, 10).isNull());
}

TEST(PictureHelpers, NoShadowIsEverMade) {
    EXPECT_TRUE(GraphicsStuff::GetPictureShadow(solid(5, 5, Qt::red), Colors::Black, 2.0, 1.5f).isNull());
}
