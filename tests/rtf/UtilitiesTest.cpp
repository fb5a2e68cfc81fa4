/*
 * Checks the conversions that the RTF reader and writer share: inches to twips and back, colours
 * to text keys, bytes to hex, and images to picture groups. The picture tests chain several of
 * them, from image to PNG bytes to hex in a group and back again. Input at the edges is pinned
 * down too: numbers out of range are clamped, bad hex is tolerated, and pictures that are
 * unreadable or too large come back as null images.
 */
#include "RTFTestSupport.h"
#include "platform/Exceptions.h"
#include "rtf/RTFUtilities.h"

#include <gtest/gtest.h>

using namespace RTFUtilities;

TEST(RTFUtilities, TwipsAndInches) {
    // Fractions are cut toward zero, not rounded: 1.0005 inches are 1440.72 twips and give 1440,
    // and 0.0006 inches are 0.864 and give 0.
    const struct { double inches; qint64 twips; } toTwips[] = {
        {1.0, 1440}, {0.5, 720}, {1.0005, 1440}, {-0.5, -720}, {0.0007, 1}, {0.0006, 0}, {-0.0007, -1},
    };
    for (const auto& c : toTwips) EXPECT_EQ(inchesToTWIPS(c.inches), c.twips) << c.inches;
    // NaN and huge values need handling before the cast, because converting a double that does not
    // fit into an integer is undefined in C++.
    EXPECT_EQ(inchesToTWIPS(std::nan("")), 0);
    EXPECT_EQ(inchesToTWIPS(1e300), std::numeric_limits<qint64>::max());
    EXPECT_DOUBLE_EQ(TWIPSToInches(0), 0.0);
    EXPECT_DOUBLE_EQ(TWIPSToInches(15840), 11.0);
    EXPECT_DOUBLE_EQ(TWIPSToInches(-720), -0.5);
}

TEST(RTFUtilities, ColourKeysIgnoreTransparency) {
    EXPECT_EQ(colorToString(Color(0, 128, 255)), QStringLiteral("0 128 255"));
    EXPECT_EQ(colorToString(Color(255, 0, 0, 128)), colorToString(Color(255, 0, 0)));
    EXPECT_EQ(colorToString(Colors::Black), QStringLiteral("0 0 0"));
}

TEST(RTFUtilities, HexBothWays) {
    EXPECT_EQ(binaryToHex(QByteArray()), QByteArray());
    EXPECT_EQ(binaryToHex(QByteArray("\x05", 1)), QByteArray("05"));
    // The length is passed explicitly, since the leading zero byte would otherwise end the string.
    EXPECT_EQ(binaryToHex(QByteArray("\x00\xff\x0a", 3)), QByteArray("00FF0A"));
    EXPECT_EQ(hexToBinary(""), QByteArray());
    EXPECT_EQ(hexToBinary("4142"), QByteArray("AB"));
    EXPECT_EQ(hexToBinary("00ff0A"), hexToBinary("00FF0a"));
    EXPECT_EQ(hexToBinary("414"), QByteArray("A"));                 // the odd digit is dropped
    EXPECT_EQ(hexToBinary("4z"), QByteArray("\x40", 1));             // a bad digit counts as 0
}

TEST(RTFUtilities, PicturesBecomeThePngGroupAndComeBack) {
    QImage picture(16, 8, QImage::Format_ARGB32);
    picture.fill(qRgb(0, 0, 255));
    const QByteArray group = convertPNG(picture);
    EXPECT_TRUE(group.startsWith("{\\pict \\pngblip \\picw16 \\pich8 89504E470D0A1A0A")) << group.left(60).constData();
    EXPECT_TRUE(group.endsWith('}'));
    // The header takes up 30 characters, so the space at index 30 is the one before the hex.
    // chopped(1) removes the closing brace.
    const QByteArray hex = group.mid(group.indexOf(' ', 30) + 1).chopped(1);
    EXPECT_EQ(hex.size(), 2 * pictureToPNGString(picture).size());
    const QImage back = PNGStringToPicture(hexToBinary(hex));
    EXPECT_EQ(back.size(), QSize(16, 8));
    EXPECT_EQ(back.pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(pictureToPNGString(QImage()), QByteArray());
    EXPECT_THROW(convertPNG(QImage()), NilObjectException);
}

TEST(RTFUtilities, PicturesOverTheLimitsOrUnreadableAreRefused) {
    EXPECT_TRUE(stringToPicture("not a picture").isNull());
    EXPECT_TRUE(stringToPicture(QByteArray()).isNull());
    // A PNG header that declares 20000 x 1 pixels is refused before decoding.
    QByteArray wide = pngBytes(1, 1);
    // A PNG's width is the big-endian number in bytes 16 to 19, after the signature and the
    // chunk's length and type: 0x4E20 is 20000.
    wide[16] = 0, wide[17] = 0, wide[18] = char(0x4E), wide[19] = char(0x20);  // width 20000
    EXPECT_TRUE(stringToPicture(wide).isNull());
    EXPECT_FALSE(pictureSizeAllowed(16385, 1));
    // The number of pixels is limited as well as the side length: 16384 x 16384 is refused
    // although neither side reaches the 16385 refused above.
    EXPECT_FALSE(pictureSizeAllowed(16384, 16384));  // 256 Mpx
    EXPECT_TRUE(pictureSizeAllowed(8192, 8192));     // 64 Mpx
    EXPECT_FALSE(pictureSizeAllowed(0, 5));
    EXPECT_EQ(JPEGStringToPicture(pngBytes(3, 2)).size(), QSize(3, 2));  // the data tells the format
}
