// Inline pictures: fitting to the page at the display scale, resizing, scale changes,
// the cached encodings and their hostile inputs, painting, handles and mouse resizing.

#include "FTTestSupport.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTTimers.h"
#include "formattedtext/FTUtilities.h"

#include <QBuffer>

namespace {

// Paints pictures of one flat colour onto small canvases, so that reading a single pixel tells
// whether the picture, a handle, the frame or bare paper is there. A picture keeps its source in
// originalPicture and derives display from it, fitted to the text area and multiplied by scale and
// density. Resizing, by call or by dragging a handle, adds scaledPicture and the two factors, and
// returning to the natural size removes them. Content changes also mark the encoded caches stale
// until updateData fills them again.
QImage solid(int w, int h, QColor c = QColor(200, 30, 30)) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

}  // namespace

class Pictures : public FTFixture {
protected:
    // The text area is 6.5 x 9 inches: 468 x 648 pixels at scale 1.
    std::shared_ptr<FTPicture> picture(int w, int h) {
        // This overload hides the shared picture() that takes no arguments, so tests in this class
        // must give a size.
        return std::make_shared<FTPicture>(&mControl, solid(w, h), true, false);
    }
};

TEST_F(Pictures, SmallPictureKeepsItsSize) {
    auto p = picture(100, 50);
    EXPECT_EQ(p->display.size(), QSize(100, 50));
    EXPECT_EQ(p->currentWidth, 100);
    EXPECT_EQ(p->currentHeight, 50);
    EXPECT_EQ(p->scaledWidthFactor, 1.0);
    // The slope is height over width, 50 / 100, and proportional resizing relies on it.
    EXPECT_DOUBLE_EQ(p->slope, 0.5);
    // However large it is, a picture takes up one position in its paragraph.
    EXPECT_EQ(p->getLength(), 1);
    EXPECT_EQ(p->seekEndPosition(1, 100), 0);
    EXPECT_TRUE(p->isResizable());
    EXPECT_TRUE(p->isMonolithic());
    EXPECT_EQ(p->display.pixelColor(50, 25), QColor(200, 30, 30));
}

TEST_F(Pictures, HighDensityDoublesTheDisplayOnly) {
    mControl.setDoubleDensity(true);
    auto p = picture(100, 50);
    EXPECT_EQ(p->display.size(), QSize(200, 100));
    EXPECT_EQ(p->currentWidth, 100);
    EXPECT_EQ(p->currentHeight, 50);
    // getPictureHeight counts pixels of the display image, 100 here, while currentHeight stays at
    // the 50 used for layout. Mixing the two doubles or halves a size on dense screens.
    EXPECT_EQ(p->getPictureHeight(), 100);
}

TEST_F(Pictures, FittingToTheTextArea) {
    struct Case { int w, h; QSize expected; };
    // In the last case, fitting the width gives 468 x 1296, which is still twice too tall, so both
    // sides are halved again to 234 x 648. Bounding each side separately would give 468 x 648 and
    // distort the picture.
    const Case cases[] = {
        {936, 100, QSize(468, 50)},   // wider: the width limits, height follows
        {100, 1296, QSize(50, 648)},  // taller: the height limits, width follows
        {936, 2592, QSize(234, 648)}, // wider and much taller: both bounded, shape kept
    };
    for (const auto& c : cases) {
        auto p = picture(c.w, c.h);
        EXPECT_EQ(p->display.size(), c.expected) << c.w << "x" << c.h;
        EXPECT_LE(p->display.height(), 648);
    }
}

TEST_F(Pictures, TinySidesBecomeThree) {
    auto p = picture(1000, 2);
    FTInt w = 1000, h = 2;
    // The sizes are changed in place, and the result can still hold a 0: 1000 x 2 comes back as 3
    // x 0. createNewPicture then raises the short side, so the image made from it is 3 x 3.
    p->checkDimensions(w, h, 468, 648, true);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(FTPicture::createNewPicture(w, h, 32).size(), QSize(3, 3));
    FTInt a = 1, b = 900;
    // With false as the last argument each side is bounded on its own: 1 rises to 3 and 900 drops
    // to 648, whatever that does to the shape.
    p->checkDimensions(a, b, 468, 648, false);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 648);
}

TEST_F(Pictures, WithoutATextAreaPicturesKeepTheirSize) {
    // Margins of 5 inches on both sides are wider than the page together, so no text width is left
    // to fit to. The 900 pixels stay, where the usual margins would cut them to 468.
    mDoc->setLeftMargin(5);
    mDoc->setRightMargin(5);
    auto p = picture(900, 100);
    EXPECT_EQ(p->display.size(), QSize(900, 100));
}

TEST_F(Pictures, SettingTheSize) {
    auto p = picture(100, 50);
    p->setPictureSize(200, 100);
    EXPECT_EQ(p->scaledPicture.size(), QSize(200, 100));
    EXPECT_DOUBLE_EQ(p->scaledWidthFactor, 2.0);
    EXPECT_DOUBLE_EQ(p->scaledHeightFactor, 2.0);
    EXPECT_EQ(p->getWidth(1.0, 0.0), 200);
    // Comparing addresses shows that getPicture returns a reference to the resized image itself,
    // not a copy.
    EXPECT_EQ(&p->getPicture(), &p->scaledPicture);
    p->setPictureSize(100, 50);  // the natural size clears the resized state
    EXPECT_TRUE(p->scaledPicture.isNull());
    EXPECT_DOUBLE_EQ(p->scaledWidthFactor, 1.0);
}

TEST_F(Pictures, ScaleChangeKeepsTheResizedState) {
    auto p = picture(100, 50);
    p->setPictureSize(150, 75);
    mControl.setScale(2.0, false);
    // The test delivers the scale change itself. Both images double, from 100 to 200 and from 150
    // to 300 wide, so their ratio of 1.5 survives. The factor is relative to the display, not to
    // the original.
    p->callScaleChanged();
    EXPECT_EQ(p->display.size(), QSize(200, 100));
    EXPECT_EQ(p->scaledPicture.size(), QSize(300, 150));
    EXPECT_DOUBLE_EQ(p->scaledWidthFactor, 1.5);
}

TEST_F(Pictures, MetricsAndDescent) {
    auto p = picture(100, 50);
    p->setDescent(4);
    for (double scale : {1.0, 2.0, 0.5}) {
        // The descent is added as it stands and not multiplied by the scale: the difference is 4
        // at each of the three scales, while the width does follow the scale.
        EXPECT_DOUBLE_EQ(p->getHeight(scale) - p->getAscent(scale), 4.0);
        EXPECT_DOUBLE_EQ(p->getWidth(scale, 30), 100 * scale);
        EXPECT_DOUBLE_EQ(p->getWidth(1, 1, scale, 30), 100 * scale);
    }
    FTInt w, h;
    p->getCurrentSize(w, h);
    EXPECT_EQ(w, 100);
    // The current height is 8 more than the picture's 50, twice the descent of 4.
    EXPECT_EQ(h, 58);
}

TEST_F(Pictures, CachesGoStaleOnChangeUnlessInhibited) {
    auto p = picture(4, 2);
    EXPECT_TRUE(p->needsUpdate);
    // A new picture starts out stale. updateData fills the hex and RTF caches and clears the flag,
    // and the \picw and \pich values carry the picture's 4 x 2 size.
    p->updateData(false);
    EXPECT_FALSE(p->needsUpdate);
    EXPECT_FALSE(p->hexPictureCache.isEmpty());
    EXPECT_TRUE(p->rtfPictData.startsWith(QStringLiteral("{\\pict \\pngblip \\picw4 \\pich2 89504E47")));
    const QString before = p->hexPictureCache;
    p->updateData(false);  // nothing to do
    EXPECT_EQ(p->hexPictureCache, before);
    auto c = std::dynamic_pointer_cast<FTPicture>(p->clone());
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->needsUpdate);  // made with updates inhibited
    EXPECT_EQ(c->hexPictureCache, before);
    // A cloned picture keeps the id of its source, unlike a cloned paragraph, which gets a new
    // one. Ids alone cannot tell the two pictures apart.
    EXPECT_EQ(c->getId(), p->getId());
    // New content empties the caches at once but leaves the encoding to the timer, so until that
    // runs or updateData is called the hex cache is empty.
    p->setPicture(solid(4, 2, Qt::blue));
    EXPECT_TRUE(p->needsUpdate);
    EXPECT_TRUE(p->hexPictureCache.isEmpty());
    EXPECT_TRUE(mDoc->updateDataTimer->isRunning());
}

TEST_F(Pictures, PictureDataRoundTripsColumnByColumn) {
    QImage src(3, 2, QImage::Format_ARGB32);
    src.setPixel(0, 0, qRgb(1, 2, 3));
    src.setPixel(0, 1, qRgb(4, 5, 6));
    src.setPixel(1, 0, qRgb(7, 8, 9));
    src.setPixel(1, 1, qRgb(10, 11, 12));
    src.setPixel(2, 0, qRgb(13, 14, 15));
    src.setPixel(2, 1, qRgb(16, 17, 18));
    auto p = std::make_shared<FTPicture>(&mControl, src, true, false);
    // Six pixels of three bytes, red first, make 18 bytes. Pixel (x, y) starts at byte (x * 2 + y)
    // * 3 for this height of 2, so (0, 1) is at byte 3 and (1, 1) at byte 9. Every pixel has its
    // own colour, so reading row by row would show up as a mismatch.
    const QByteArray bytes = QByteArray::fromBase64(p->getPictureHexData().toLatin1());
    ASSERT_EQ(bytes.size(), 18);
    EXPECT_EQ(uchar(bytes[3]), 4);  // (0, 1) follows (0, 0)
    auto q = picture(1, 1);
    ASSERT_TRUE(q->setPictureHexData(3, 2, p->getPictureHexData()));
    EXPECT_EQ(q->originalPicture.pixel(1, 1), qRgb(10, 11, 12));
    EXPECT_EQ(q->originalPicture.pixel(2, 0), qRgb(13, 14, 15));
}

TEST_F(Pictures, HostilePictureDataIsRefused) {
    auto p = picture(5, 5);
    // QImage shares its pixels until one side changes, so this copy keeps the old content even if
    // p is altered.
    const QImage before = p->originalPicture;
    struct Case { FTInt w, h; QString data; };
    // The byte count must match one of two layouts: w * h pixels, or one extra column and row, (w
    // + 1) * (h + 1). For 4 x 4 that means 48 or 75 bytes, and for 2 x 2 it means 12 or 27. A
    // refused call has to leave the present picture untouched.
    const Case cases[] = {
        {0, 5, QString()},
        {-3, 5, QString()},
        {100000, 100000, QString()},                 // far beyond the picture budget
        {2, 2, QString(4000, QLatin1Char('A'))},     // more data than any layout of 2 x 2
        {4, 4, QStringLiteral("/wAA")},              // one pixel: neither layout of 4 x 4
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(p->setPictureHexData(c.w, c.h, c.data)) << c.w << "x" << c.h;
        EXPECT_EQ(p->originalPicture, before);
    }
    // No data at all is a blank picture of the size.
    EXPECT_TRUE(p->setPictureHexData(4, 4, QString()));
    EXPECT_EQ(p->originalPicture.size(), QSize(4, 4));
    EXPECT_EQ(qAlpha(p->originalPicture.pixel(0, 0)), 0);
}

TEST_F(Pictures, PaddedPictureDataSkipsTheExtraColumnAndRow) {
    // 2 x 1 stored padded: 3 columns of 2 pixels.
    QByteArray bytes;
    // The red value is ten times the pixel's place in the data, so it tells which stored pixel was
    // read. The 18 bytes fit the padded layout, as an unpadded 2 x 1 picture has 6. Skipping the
    // extra row is what gives 20 at (1, 0); without that step it would be 10.
    for (int i = 0; i < 6; ++i) bytes.append(char(10 * i)).append(char(1)).append(char(2));
    auto p = picture(1, 1);
    ASSERT_TRUE(p->setPictureHexData(2, 1, QString::fromLatin1(bytes.toBase64())));
    EXPECT_EQ(qRed(p->originalPicture.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(p->originalPicture.pixel(1, 0)), 20);  // column 1 starts at pixel 2
}

TEST_F(Pictures, StyleCodesToggle) {
    auto p = picture(10, 10);
    // Code 3 switches underline, so using it twice restores the start.
    p->changeStyle(3);
    p->changeStyle(3);
    EXPECT_FALSE(p->underline);
    p->changeStyle(4);
    p->textColor = Color(1, 1, 1);
    // Code 0 is a reset and not a switch: it ends the strike-through set by code 4 and brings the
    // text colour back to black.
    p->changeStyle(0);
    EXPECT_FALSE(p->strikeThrough);
    EXPECT_EQ(p->textColor, Colors::Black);
}

TEST_F(Pictures, ResizeModeCallsTheFocusHooksOnce) {
    auto p = picture(10, 10);
    p->setResizeMode(true);
    EXPECT_TRUE(p->isResizeMode());
    EXPECT_TRUE(p->drawHandles);
    // drawHandles serves as the probe here. Entering resize mode turns it on, so if it stays off
    // after the second call, the repeated mode was ignored.
    p->setDrawHandles(false);
    p->setResizeMode(true);  // unchanged: nothing happens
    EXPECT_FALSE(p->drawHandles);
}

// ---- painting and handles ----------------------------------------------------------------------

TEST_F(Pictures, HandlesAndFrameInResizeMode) {
    auto p = picture(100, 50);
    p->borderColor = Color(0, 0, 255);
    p->setResizeMode(true);
    QImage img = canvas(200, 120);
    {
        // The inner block destroys g, and so ends the drawing, before the pixels are read.
        FTGraphics g(img);
        p->drawForeground(g, 0, 20, 80, 0, 200, 0, 0, false, 1.0);  // top = 30
    }
    // Handles are 10 pixels square and lie inside the picture, which covers 20 to 119 across and
    // 30 to 79 down. The bottom one is centred at (100 - 10) / 2 = 45 from the left, and adding 5
    // samples its middle, clear of its frame.
    EXPECT_EQ(px(img, 20 + 45 + 5, 80 - 10 + 5), Color(0xCA, 0xCA, 0xCA));  // bottom-edge handle
    EXPECT_EQ(px(img, 20 + 45, 70), Colors::Black);                          // its frame
    EXPECT_EQ(px(img, 20 + 90 + 5, 30 + 20 + 5), Color(0xCA, 0xCA, 0xCA));  // right-edge handle
    EXPECT_EQ(px(img, 20 + 95, 75), Color(0xCA, 0xCA, 0xCA));               // corner handle
    EXPECT_EQ(px(img, 20, 30), Color(0, 0, 255));                            // frame
    EXPECT_EQ(px(img, 119, 79), Color(0, 0, 255));
    EXPECT_EQ(px(img, 40, 40), Color(200, 30, 30));  // the picture itself, no overlay
}

TEST_F(Pictures, SmallPicturesShowOnlyTheCornerHandle) {
    auto p = picture(20, 20);
    p->setResizeMode(true);
    p->drawBorder = false;
    QImage img = canvas();
    {
        FTGraphics g(img);
        p->drawForeground(g, 0, 20, 80, 0, 200, 0, 0, false, 1.0);
    }
    EXPECT_EQ(px(img, 35, 75), Color(0xCA, 0xCA, 0xCA));  // corner
    // On a 20-pixel side a centred handle would begin 5 in, at x = 25, and run into the corner
    // handle, which begins at x = 30. That spot shows the picture instead.
    EXPECT_EQ(px(img, 25, 75), Color(200, 30, 30));        // no bottom-edge handle
}

TEST_F(Pictures, HandleHitTest) {
    auto p = picture(100, 50);
    struct Case { FTInt x, y, handle; };
    // Points are relative to the picture's top left corner. Both edges of a handle count, so the
    // corner handle takes 90 to 100 across and 40 to 50 down: (100, 50) hits it, while 89 and 101
    // miss.
    const Case cases[] = {{100, 50, 8}, {90, 30, 5}, {45, 40, 7}, {89, 50, 0}, {101, 50, 0}, {50, 20, 0}};
    for (const auto& c : cases) EXPECT_EQ(p->isPointInHandle(c.x, c.y), c.handle) << c.x << "," << c.y;
    EXPECT_TRUE(p->isPointWithin(0, 0));
    EXPECT_TRUE(p->isPointWithin(100, 50));
    EXPECT_FALSE(p->isPointWithin(101, 50));
}

TEST_F(Pictures, SelectedPictureGetsTheOverlay) {
    auto p = picture(40, 20);
    // Selections are given by paragraph and offset, so the picture must sit in a paragraph before
    // it can be selected. Its single position makes 0 to 1 the whole of it.
    paragraphOf({p});
    select(0, 0, 0, 1);
    QImage img = canvas();
    {
        FTGraphics g(img);
        p->drawForeground(g, 0, 10, 50, 0, 200, 0, 0, false, 1.0);
    }
    const Color shown = px(img, 20, 40);
    EXPECT_NE(shown, Color(200, 30, 30));
    EXPECT_GT(shown.green, 30);  // grey laid over red
    p->setResizeMode(true);  // in resize mode: no overlay
    img = canvas();
    {
        FTGraphics g(img);
        p->drawForeground(g, 0, 10, 50, 0, 200, 0, 0, false, 1.0);
    }
    EXPECT_EQ(px(img, 20, 40), Color(200, 30, 30));
}

TEST_F(Pictures, PrintingDrawsTheOriginalAtThePrintScale) {
    auto p = picture(40, 20);
    p->setNudge(5);
    p->setResizeMode(true);
    QImage img = canvas(200, 120);
    {
        FTGraphics g(img);
        p->drawForeground(g, 0, 10, 100, 0, 200, 0, 0, true, 2.0);
    }
    EXPECT_EQ(px(img, 10, 60), Color(200, 30, 30));  // 80 x 40, standing on the baseline
    // This pixel is inside the corner where a handle would be drawn on screen. It shows the
    // picture, although resize mode is on.
    EXPECT_EQ(px(img, 89, 99), Color(200, 30, 30));
    EXPECT_EQ(px(img, 90, 99), Colors::White);
    EXPECT_EQ(px(img, 10, 100), Colors::White);  // nudge does not apply on paper
}

TEST_F(Pictures, NudgeMovesThePictureButNotTheHandles) {
    auto p = picture(40, 40);
    p->setNudge(6);
    p->setResizeMode(true);
    p->drawBorder = false;
    QImage img = canvas(200, 120);
    {
        FTGraphics g(img);
        p->drawForeground(g, 0, 10, 80, 0, 200, 0, 0, false, 1.0);
    }
    // Without the nudge the picture covers rows 40 to 79; moved by 6 it ends at row 85, the row
    // sampled here. The handles keep to the unmoved box, where the corner one takes rows 70 to 79.
    EXPECT_EQ(px(img, 12, 85), Color(200, 30, 30));                // painted 6 lower
    EXPECT_EQ(px(img, 45, 72), Color(0xCA, 0xCA, 0xCA));           // corner handle above the baseline
}

TEST_F(Pictures, DraggingAHandle) {
    auto p = picture(100, 50);
    // Keeping proportions, the right edge moves both sides along the slope.
    p->resizePictureMouseDrag(5, 0, 0, 140, 0, true);
    ASSERT_FALSE(p->scaledPicture.isNull());
    // Dragging to 140 with proportions kept yields a width of 120, not 140, and the height follows
    // from the slope: 120 * 0.5 = 60.
    EXPECT_EQ(p->scaledPicture.width(), 120);
    EXPECT_EQ(p->scaledPicture.height(), 60);
    // With Alt held only the width changes, and the new shape becomes the slope.
    auto q = picture(100, 50);
    q->resizePictureMouseDrag(5, 0, 0, 150, 0, false);
    EXPECT_EQ(q->scaledPicture.size(), QSize(150, 50));
    EXPECT_DOUBLE_EQ(q->slope, 50.0 / 150.0);
    // Past the text area the drag stops at its edge.
    auto r = picture(100, 50);
    // Without proportions each side stops at its own limit, 468 and 648, so the result takes the
    // shape of the text area.
    r->resizePictureMouseDrag(8, 0, 0, 2000, 1000, false);
    EXPECT_EQ(r->scaledPicture.size(), QSize(468, 648));
    // Back to the size of the display: the resized state is cleared.
    r->resizePictureMouseDrag(8, 0, 0, 100, 50, false);
    EXPECT_TRUE(r->scaledPicture.isNull());
    EXPECT_DOUBLE_EQ(r->scaledWidthFactor, 1.0);
    // A handle of 0 without proportions changes nothing.
    auto s = picture(100, 50);
    s->resizePictureMouseDrag(0, 0, 0, 300, 300, false);
    EXPECT_TRUE(s->scaledPicture.isNull());
}

TEST_F(Pictures, ResizedMarksTheCachesOnlyWithAResizedPicture) {
    auto p = picture(10, 10);
    // A new picture is already marked stale, so the flag has to be cleared before the test can
    // show that callResized leaves it alone when there is no resized image.
    p->updateData(true);
    p->callResized();
    EXPECT_FALSE(p->needsUpdate);
    p->setPictureSize(20, 20);
    p->callResized();
    EXPECT_TRUE(p->needsUpdate);
}

TEST_F(Pictures, CursorChangesOnlyWhenDifferent) {
    auto p = picture(10, 10);
    // The control already shows this shape, so the picture records nothing. A different shape is
    // set on the control and remembered by the picture.
    mControl.setCursor(Qt::SizeHorCursor);
    p->setCursor(Qt::SizeHorCursor);
    EXPECT_FALSE(p->getCurrentCursor());
    p->setCursor(Qt::SizeFDiagCursor);
    EXPECT_EQ(p->getCurrentCursor(), Qt::SizeFDiagCursor);
    EXPECT_EQ(mControl.cursor().shape(), Qt::SizeFDiagCursor);
}

TEST_F(Pictures, NullPictureIsAMissingObject) {
    EXPECT_THROW(std::make_shared<FTPicture>(&mControl, QImage(), true, false), NilObjectException);
    auto p = picture(10, 10);
    // The constructor throws on a null image, but adjustDisplay accepts one. The picture then has
    // length 0, a slope of 1.0 in place of a division by zero width, and paints nothing.
    p->adjustDisplay(QImage());
    EXPECT_EQ(p->getLength(), 0);
    EXPECT_DOUBLE_EQ(p->slope, 1.0);
    QImage img = canvas();
    {
        FTGraphics g(img);
        p->drawForeground(g, 0, 10, 50, 0, 200, 0, 0, false, 1.0);
    }
    EXPECT_EQ(px(img, 12, 45), Colors::White);
}
