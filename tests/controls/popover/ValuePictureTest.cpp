// Pictures of BLOB values: the size cap on decoding, and the framed box they are shown in.

#include "controls/popover/ValuePicture.h"

#include "PopOverTestSupport.h"
#include "controls/popover/HexDump.h"
#include "platform/db/SQLite3Database.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

QByteArray png(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

TEST(ValuePicture, DecodingIsCappedAtTheSide) {
    const struct {
        QSize size;
        bool decodes;
    } cases[] = {{{16384, 1}, true}, {{16385, 1}, false}, {{1, 16385}, false}, {{40, 30}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        EXPECT_EQ(!ValuePicture::decode(png(c.size)).isNull(), c.decodes);
    }
    EXPECT_TRUE(ValuePicture::decode(QByteArray()).isNull());
    EXPECT_TRUE(ValuePicture::decode("\x89PNG\r\n\x1a\n broken").isNull());
    EXPECT_TRUE(ValuePicture::decode("no picture at all").isNull());
    EXPECT_TRUE(ValuePicture::decode(png({7, 5}).left(20)).isNull());  // cut short
    EXPECT_EQ(ValuePicture::decode(png({7, 5})).size(), QSize(7, 5));
    // An oversized picture is shown as a hex dump.
    PopOverTest::PopOverHost h;
    h.show(PopOverTest::blobCell(png({16385, 1})));
    EXPECT_EQ(h.pop->mode(), PopOverControl::Mode::Hex);
}

TEST(ValuePicture, ThePictureIsShrunkIntoAFramedBox) {
    QImage wide(600, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    const QImage box = ValuePicture::boxed(wide, 257, 123);
    EXPECT_EQ(box.size(), QSize(257, 123));
    EXPECT_EQ(box.pixel(0, 0), qRgb(0xA0, 0xA5, 0xAA));
    EXPECT_EQ(box.pixel(128, 61), qRgb(0, 0, 255));    // the picture, centred
    EXPECT_EQ(qAlpha(box.pixel(128, 5)), 0);           // white inside the frame is see-through
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::green);
    const QImage kept = ValuePicture::boxed(small, 257, 123);
    EXPECT_EQ(kept.pixel(128, 61), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(kept.pixel(128 - 10, 61)), 0);     // never enlarged
    EXPECT_TRUE(ValuePicture::boxed(small, 0, 10).isNull());
    // No picture: the frame alone, its inside see-through.
    const QImage empty = ValuePicture::boxed(QImage(), 20, 10);
    ASSERT_EQ(empty.size(), QSize(20, 10));
    for (const QPoint at : {QPoint(0, 0), QPoint(19, 0), QPoint(0, 9), QPoint(19, 9), QPoint(10, 0), QPoint(0, 5)})
        EXPECT_EQ(empty.pixel(at), qRgb(0xA0, 0xA5, 0xAA)) << at.x() << "," << at.y();
    EXPECT_EQ(qAlpha(empty.pixel(10, 5)), 0);
    // A box too small for anything inside is still a box.
    EXPECT_EQ(ValuePicture::boxed(small, 2, 2).size(), QSize(2, 2));
}

TEST(ValuePicture, TheEditorsLimitsComeFromTheConnection) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(db.LengthLimit(), 1000000000);
    PopOverTest::PopOverHost h;
    auto d = PopOverTest::blobCell("x");
    d->db = &db;
    h.show(d);
    EXPECT_EQ(h.pop->lengthLimit(), db.LengthLimit());
    // A BLOB of more than 1 MiB shows whole, to its last bytes.
    auto big = PopOverTest::blobCell(QByteArray((1 << 20) + 5, 'z'));
    h.show(big);
    EXPECT_EQ(h.pop->HexField()->lineCount(), HexDump::lineCount((1 << 20) + 5, 8));
    EXPECT_TRUE(h.pop->HexField()->lineText(h.pop->HexField()->lineCount() - 1).endsWith(" zzzzz"));
    h.pop->DoUpdate();
    EXPECT_EQ(big->newBlob.size(), (1 << 20) + 5);
}

}  // namespace
