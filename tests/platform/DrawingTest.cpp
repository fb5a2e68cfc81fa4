// Colour, the drawing helpers' pixel sense, edge locks and font substitution.

#include "platform/Color.h"
#include "platform/Draw.h"
#include "platform/EdgeLocks.h"
#include "platform/Fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Matches the exact colour only, so a blended or antialiased pixel is not counted. Coordinates are
// the image's own pixels, whatever its device pixel ratio. With no match the bounds come back as a
// null QRect.
int countColoured(const QImage& img, QRgb rgb, QRect* bounds = nullptr) {
    int n = 0;
    QRect b;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == rgb) {
                ++n;
                b = b.united(QRect(x, y, 1, 1));
            }
    if (bounds) *bounds = b;
    return n;
}

// Always 40 by 40 in painter units: at ratio 2 the image holds 80 by 80 pixels. RGB32 reads back
// as opaque, so pixel() can equal a qRgb() value.
QImage blank(int dpr = 1) {
    QImage img(40 * dpr, 40 * dpr, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    return img;
}

TEST(Color, TransparencyIsTheOppositeOfAlpha) {
    EXPECT_EQ(Color(10, 20, 30).toQColor(), QColor(10, 20, 30, 255));
    EXPECT_EQ(Color(10, 20, 30, 255).toQColor().alpha(), 0);
    // The fourth component is 255 minus alpha: 255 - 55 = 200.
    EXPECT_EQ(Color::fromQColor(QColor(1, 2, 3, 55)), Color(1, 2, 3, 200));
    // Components out of range are clamped, not wrapped.
    EXPECT_EQ(Color(300, -5, 128), Color(255, 0, 128));
    // The top byte holds transparency, then red, green and blue: 0x80 is 128 and 0x10 is 16.
    EXPECT_EQ(Color::fromInteger(0x80FF0010u), Color(255, 0, 16, 128));
    EXPECT_EQ(Color(255, 0, 16, 128).toInteger(), 0x80FF0010u);

    struct Case { const char* text; bool ok; Color c; };
    // Eight digits put transparency last, unlike the integer form. Rejected text must yield a
    // default Color as well as a false flag.
    const Case cases[] = {
        {"#FF8000", true, Color(255, 128, 0)},
        {"ff8000", true, Color(255, 128, 0)},
        {"&h0A0B0C", true, Color(10, 11, 12)},
        {"&c0A0B0C80", true, Color(10, 11, 12, 128)},
        {"#FFF", false, Color()},
        {"#GG0000", false, Color()},
        {"#1234567", false, Color()},
        {"", false, Color()},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected result, so the check fails if fromHex leaves the
        // flag unwritten.
        bool ok = !c.ok;
        EXPECT_EQ(Color::fromHex(QString::fromLatin1(c.text), &ok), c.c) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_EQ(Color(255, 128, 0).toHex(), QStringLiteral("#FF8000"));
}

TEST(Draw, OutlineCoversExactlyWidthByHeight) {
    for (int dpr : {1, 2}) {
        QImage img = blank(dpr);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter p(&img);
            Draw::rectOutline(p, 5, 6, 10, 4, Color(255, 0, 0));
        }
        QRect b;
        countColoured(img, qRgb(255, 0, 0), &b);
        // At ratio 2 the expected bounds are 10, 12, 20, 8: scaled, with no extra row or column.
        EXPECT_EQ(b, QRect(5 * dpr, 6 * dpr, 10 * dpr, 4 * dpr)) << "dpr " << dpr;
    }
    QImage img = blank();
    {
        QPainter p(&img);
        Draw::rectOutline(p, 1, 1, 0, 5, Color(255, 0, 0));
    }
    EXPECT_EQ(countColoured(img, qRgb(255, 0, 0)), 0);
}

TEST(Draw, LinesIncludeBothEndPoints) {
    struct Case { int x1, y1, x2, y2; QRect bounds; };
    // From x 2 to x 12 with both ends drawn makes 11 pixels, in either direction; equal end points
    // still give one.
    const Case cases[] = {
        {2, 3, 12, 3, QRect(2, 3, 11, 1)},
        {12, 3, 2, 3, QRect(2, 3, 11, 1)},
        {4, 2, 4, 20, QRect(4, 2, 1, 19)},
        {0, 0, 9, 9, QRect(0, 0, 10, 10)},
        {7, 7, 7, 7, QRect(7, 7, 1, 1)},
    };
    for (const Case& c : cases) {
        QImage img = blank();
        {
            QPainter p(&img);
            Draw::line(p, c.x1, c.y1, c.x2, c.y2, Color(0, 0, 255));
        }
        QRect b;
        countColoured(img, qRgb(0, 0, 255), &b);
        EXPECT_EQ(b, c.bounds) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST(Draw, TextSitsOnItsBaseline) {
    QImage img(100, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(20);
    {
        QPainter p(&img);
        p.setFont(f);
        Draw::textAtBaseline(p, QStringLiteral("HHH"), 10, 40, Color(0, 0, 0));
    }
    int lowest = -1;
    // Rows run downwards, so the last dark pixel found sets the lowest row; -1 would mean no ink.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) lowest = y;
    EXPECT_EQ(lowest, 39);  // "H" has no descender: its ink ends on the row above the baseline
}

TEST(Fonts, ArialIsServedByLiberationSans) {
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(12);
    EXPECT_EQ(QFontInfo(arial).family(), QStringLiteral("Liberation Sans"));
    QFont liberation(QStringLiteral("Liberation Sans"));
    liberation.setPixelSize(12);
    const QString sample = QStringLiteral("The quick brown fox 0123456789");
    EXPECT_DOUBLE_EQ(QFontMetricsF(arial).horizontalAdvance(sample),
                     QFontMetricsF(liberation).horizontalAdvance(sample));
    for (const char* name : {"Lucida Grande", "Tahoma"}) {
        QFont f(QString::fromLatin1(name));
        EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("DejaVu Sans")) << name;
    }
}

TEST(EdgeLocks, ChildrenFollowTheirLockedEdges) {
    QWidget parent;
    parent.resize(200, 100);
    struct Case { int edges; QRect atGrow; };
    const int L = EdgeLocks::Left, T = EdgeLocks::Top, R = EdgeLocks::Right, B = EdgeLocks::Bottom;
    // The parent grows by 50 by 30. Left with right widens 50 to 100, right alone moves x from 10
    // to 60, and no edges behaves like left and top.
    const Case cases[] = {
        {L | T, QRect(10, 10, 50, 20)},
        {L | T | R, QRect(10, 10, 100, 20)},
        {R | B, QRect(60, 40, 50, 20)},
        {L | T | R | B, QRect(10, 10, 100, 50)},
        {0, QRect(10, 10, 50, 20)},
    };
    EdgeLocks locks(&parent);
    // Declared after the parent, so the children are destroyed first and the parent does not
    // delete them again.
    std::vector<std::unique_ptr<QWidget>> kids;
    for (const Case& c : cases) {
        kids.push_back(std::make_unique<QWidget>(&parent));
        kids.back()->setGeometry(10, 10, 50, 20);
        locks.lock(kids.back().get(), c.edges);
    }
    // Qt holds back resize events for a hidden widget, so it is shown before resizing.
    parent.show();
    parent.resize(250, 130);
    for (size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(kids[i]->geometry(), cases[i].atGrow) << i;

    // A child moved at run time keeps its new place as its base.
    locks.setGeometry(kids[1].get(), QRect(0, 0, 30, 30));
    parent.resize(260, 130);
    // Only the 10 pixels gained since the move are added: 30 + 10 = 40.
    EXPECT_EQ(kids[1]->geometry(), QRect(0, 0, 40, 30));
    // Shrinking never gives a negative size.
    parent.resize(10, 10);
    // Plain arithmetic would give 50 - 190 = -140 wide and 20 - 90 = -70 high.
    EXPECT_GE(kids[3]->width(), 0);
    EXPECT_GE(kids[3]->height(), 0);
}

}  // namespace
