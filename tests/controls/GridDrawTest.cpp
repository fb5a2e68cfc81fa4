// What a paint asks of the owner and a few pixels of what it draws.

#include "controls/grid/GridText.h"
#include "controls/grid/GridNumber.h"
#include "tests/support/GridTestSupport.h"
#include "tests/support/TestUiService.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

using GridTest::Host;

namespace {

// Paints a grid into an image, or onto a device that only notes texts, and compares what was asked
// of the owner and what was drawn with values worked out by hand. The cells come from the GetData
// callback a test installs: it fills in text, colour, offset or picture and returns true to have
// the picture drawn. Unless a test changes the heights, the heading takes the first 20 pixel rows
// and each slot 18, so slot n starts at y = 20 + 18n, and most coordinates follow from that.
// Selection and sort colours also depend on whether the window is active, so tests needing that
// either pick the colour by it or stop where a platform does not activate windows.
QRgb rgb(const Color& c) {
    return qRgb(c.red, c.green, c.blue);
}

// A paint device that keeps each text drawn on it and draws nothing.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : mSize(size) {}
    // QPaintDevice declares this const yet wants a changeable engine, which is why mEngine is
    // mutable.
    QPaintEngine* paintEngine() const override { return &mEngine; }
    const QStringList& texts() const { return mEngine.texts; }

protected:
    // QPainter and QWidget::render ask here for size and resolution; fonts given in points are
    // scaled by the 96 dpi, so text is measured as on an ordinary screen.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return mSize.width();
        case PdmHeight: return mSize.height();
        // Pixels to millimetres at 96 dpi in whole numbers, 25.4 / 96 written as 254 / 960: 480
        // pixels give 127 mm.
        case PdmWidthMM: return mSize.width() * 254 / 960;
        case PdmHeightMM: return mSize.height() * 254 / 960;
        case PdmNumColors: return 0;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // Qt reads this one as a fixed-point number, so a ratio of 1 is the scale factor itself
        // and not 1.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming all features keeps QPainter from emulating some of them, which could turn text
        // into other shapes before it gets here.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        // QPainter refuses to paint on a device whose engine returns false here.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        // One entry for each text item, so a text wrapped over several lines shows up as several
        // entries; the base class would draw the text as a path instead.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };
    mutable Engine mEngine;
    QSize mSize;
};

// Records every GetData call of the paints and answers "r<row>c<col>" in black.
struct Recorder {
    std::vector<std::pair<qint64, qint64>> calls;
    // The callback keeps a pointer to this Recorder, so it has to live as long as the grid may
    // paint. It replaces whatever GetData was set before.
    void attach(InfiniteListBox* g) {
        g->GetData = [this](qint64 r, qint64 c, qint64, QString& text, Color&, qint64&, qint64&, QImage&) {
            calls.emplace_back(r, c);
            text = QStringLiteral("r%1c%2").arg(r).arg(c);
            return false;
        };
    }
};

TEST(GridDraw, OneGetDataPerVisibleCell) {
    Host h;
    h.columns({"100", "100", "100"});
    h.grid->setRowCount(1000);
    Recorder rec;
    rec.attach(h.grid);
    h.render();
    // Canvas 480 x 316: slots 0 .. (316 - 20) / 18 = 16, three columns each.
    ASSERT_EQ(rec.calls.size(), 17u * 3u);
    // A set drops repeats, so equal sizes mean that no cell was asked for twice in one paint.
    std::set<std::pair<qint64, qint64>> unique(rec.calls.begin(), rec.calls.end());
    EXPECT_EQ(unique.size(), rec.calls.size());
    EXPECT_EQ(rec.calls.front(), std::make_pair(qint64(0), qint64(0)));
    EXPECT_EQ(rec.calls.back(), std::make_pair(qint64(16), qint64(2)));

    // Cleared so that only the second paint counts; the grid now starts at row 500 and still fills
    // 17 slots.
    rec.calls.clear();
    h.grid->SetScrollbarValues(-1, 500);
    h.render();
    EXPECT_EQ(rec.calls.front().first, 500);
    EXPECT_EQ(rec.calls.size(), 17u * 3u);
}

TEST(GridDraw, OnlyColumnsInViewAndRowsThatExistAreAsked) {
    TestUiService ui;
    Host h(250, 318);
    h.columns({"100", "100", "100", "100", "100"});
    h.grid->setRowCount(4);
    // The right click on the heading opens a menu of columns; choosing column1 there hides it.
    ui.popupAnswers = {QStringLiteral("column1")};
    h.click(QPoint(5, 5), Qt::NoModifier, Qt::RightButton);
    Recorder rec;
    rec.attach(h.grid);
    h.render();
    std::set<qint64> rows, cols;
    for (auto [r, c] : rec.calls) {
        rows.insert(r);
        cols.insert(c);
    }
    // The canvas has room for 17 slots, but only the four rows that exist may be asked for.
    EXPECT_EQ(rows, (std::set<qint64>{0, 1, 2, 3}));
    // Canvas 248: columns 0, 2 and 3 reach into view, 4 is the one to spare; 1 is hidden.
    EXPECT_EQ(cols, (std::set<qint64>{0, 2, 3, 4}));
}

TEST(GridDraw, StripesStayInPlace) {
    Host h;
    h.columns({"100"});
    h.grid->setRowCount(0);
    Recorder rec;
    rec.attach(h.grid);
    QImage img = h.render();
    EXPECT_TRUE(rec.calls.empty());
    // y 21 lies in slot 0 and y 39 in slot 1. Stripes are painted even with no rows, while the
    // owner is not asked for anything.
    EXPECT_EQ(img.pixel(200, 21), rgb(h.grid->EvenRowColor));
    EXPECT_EQ(img.pixel(200, 21 + 18), rgb(h.grid->OddRowColor));
    EXPECT_EQ(img.pixel(100, 21), rgb(h.grid->EvenRowColor)) << "no separators without rows";

    h.grid->setRowCount(1000);
    // Row 1 is now on top. Were the stripe chosen by row number, slot 0 would turn odd and the
    // stripes would flicker while scrolling.
    h.grid->SetScrollbarValues(-1, 1);
    img = h.render();
    EXPECT_EQ(img.pixel(200, 21), rgb(h.grid->EvenRowColor)) << "the first slot is always even";
    EXPECT_EQ(img.pixel(100, 21), rgb(h.grid->BorderDarkColor)) << "separator at the column's right edge";
    h.grid->VerticalSeparators = false;
    img = h.render();
    EXPECT_EQ(img.pixel(100, 21), rgb(h.grid->EvenRowColor));
}

TEST(GridDraw, SelectionBand) {
    Host h;
    h.columns({"100"});
    h.grid->setRowCount(10);
    h.grid->setSelected(1, true);
    h.grid->setSelected(2, true);
    h.grid->GetData = [](qint64, qint64, qint64, QString& text, Color& colour, qint64&, qint64&, QImage&) {
        text = QStringLiteral("NULL");
        colour = Color(255, 0, 0);
        return false;
    };
    const QImage img = h.render();
    // The band is blue in an active window and grey otherwise; the test takes whichever applies,
    // so it runs on platforms that do not activate windows.
    const QRgb band = h.canvas()->isActiveWindow() ? qRgb(0x5B, 0x92, 0xD5) : qRgb(0xC2, 0xC2, 0xC2);
    // The tops of slots 1 and 2: 38 and 56. The band of slot 1 covers y 38 to 54, and y 55 is left
    // in the stripe's colour.
    const int top1 = 20 + 18, top2 = 20 + 36;
    EXPECT_EQ(img.pixel(300, top1), band);
    EXPECT_EQ(img.pixel(300, top1 + 16), band);
    EXPECT_NE(img.pixel(300, top1 + 17), band) << "the slot's last pixel row is not painted";
    EXPECT_EQ(img.pixel(300, top2), band);

    // Counts exact matches over the first column and the 17 painted pixel rows. Smoothed letter
    // edges have blended colours and do not count, hence a low threshold of 10 rather than an
    // expected number.
    auto count = [&](int top, QRgb c) {
        int n = 0;
        for (int y = top; y < top + 17; ++y)
            for (int x = 0; x < 100; ++x) n += img.pixel(x, y) == c;
        return n;
    };
    EXPECT_GT(count(20, qRgb(255, 0, 0)), 10) << "an unselected row shows the owner's colour";
    // Not a single red pixel: selection replaces the owner's colour outright.
    EXPECT_EQ(count(top1, qRgb(255, 0, 0)), 0);
    EXPECT_GT(count(top1, qRgb(255, 255, 255)), 10) << "a selected row's text is white";
}

TEST(GridDraw, ActiveWindowSelectionColour) {
    Host h;
    h.columns({"100"});
    h.grid->setRowCount(10);
    h.grid->setSelected(0, true);
    QApplication::setActiveWindow(&h.window);
    if (!h.canvas()->isActiveWindow()) GTEST_SKIP() << "this platform does not activate windows";
    EXPECT_EQ(h.render().pixel(300, 21), qRgb(0x5B, 0x92, 0xD5));
    // A disabled grid shows the grey band although its window is still active.
    h.grid->setEnabled(false);
    EXPECT_EQ(h.render().pixel(300, 21), qRgb(0xC2, 0xC2, 0xC2));
}

TEST(GridDraw, PicturesAndOffsets) {
    Host h;
    h.columns({"100", "100"});
    h.grid->setRowCount(3);
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    h.grid->GetData = [&](qint64 r, qint64 c, qint64, QString&, Color&, qint64&, qint64& dy, QImage& picture) {
        // Row 0 starts at y 20, so with dy 3 the picture's first pixel row is y 23, and y 22 is
        // still background.
        if (r == 0 && c == 1) {
            picture = green;
            dy = 3;
            return true;
        }
        if (r == 1 && c == 0) {  // stored while answering text; the next true answer draws it
            picture = green;
            return false;
        }
        // Returns true without setting a picture, so what is drawn at y 38 is the one left over
        // from column 0 of the same row; column 0 itself draws none, as it answered false.
        return r == 1 && c == 1;
    };
    const QImage img = h.render();
    EXPECT_EQ(img.pixel(104, 23), qRgb(0, 255, 0));
    EXPECT_NE(img.pixel(104, 22), qRgb(0, 255, 0)) << "dy moves the picture down";
    EXPECT_EQ(img.pixel(104, 38), qRgb(0, 255, 0));
    EXPECT_NE(img.pixel(4, 38), qRgb(0, 255, 0));
}

TEST(GridDraw, TextWrapsIntoTallerRows) {
    Host h;
    h.columns({"60"});
    h.grid->setRowCount(2);
    h.grid->GetData = [](qint64 r, qint64, qint64, QString& text, Color& colour, qint64&, qint64&, QImage&) {
        text = r == 0 ? QStringLiteral("aaaa bbbb cccc dddd eeee") : QString();
        colour = Color(255, 0, 0);
        return false;
    };
    // Counts pixel rows holding at least one reddish pixel, not the pixels themselves, so the
    // result grows with the number of text lines. The loose limits let smoothed edges count.
    auto redRows = [](const QImage& img, int from, int to) {
        int n = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 60; ++x)
                if (qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 150) {
                    ++n;
                    break;
                }
        return n;
    };
    h.grid->setRowHeight(20);
    const int shortRows = redRows(h.render(), 20, 40);
    // The slot now reaches from y 20 to 100. Ink below y 40 lies past the end of the 20-pixel slot
    // measured before, so it must come from further lines.
    h.grid->setRowHeight(80);
    const QImage tall = h.render();
    EXPECT_GT(redRows(tall, 40, 100), 10) << "further lines show in a taller slot";
    EXPECT_GT(shortRows, 3);
    // The last four pixel columns of the 60-pixel column must stay free of ink; text running up to
    // the divider would darken them.
    int right = 0;
    for (int y = 20; y < 100; ++y)
        for (int x = 56; x < 60; ++x) right += qGreen(tall.pixel(x, y)) < 150;
    EXPECT_EQ(right, 0) << "wrapped within the column minus 8 pixels";
}

// A huge cell is cut before it is measured: to a prefix of the characters that could fill
// the lines the cell shows, (wrap width + 1) x 2 a line, and 256 more. Characters without
// width never end a line, so the one line drawn is the whole cut text: the cut shows.
TEST(GridDraw, HugeCellTextIsCheap) {
    Host h;
    h.columns({"100", "100"});
    h.grid->setRowCount(20);
    // Two million characters, all but the first without width, so by width alone the text would
    // fit on one line in full.
    const QString huge = QStringLiteral("x") + QString(1'999'999, QChar(0x200B));  // zero-width spaces
    h.grid->GetData = [&](qint64, qint64, qint64, QString& text, Color&, qint64&, qint64&, QImage&) {
        text = huge;
        return false;
    };
    // Has to be the font the grid itself uses, or the expected number of lines and the cut would
    // not match its own.
    const QFontMetricsF fm(GridText::controlFont(h.grid->TextFont, h.grid->TextSize, false));
    // The whole calculation rests on this: in a font that gives the character a width, the text
    // would wrap and the cut could not be read off one line.
    ASSERT_EQ(fm.horizontalAdvance(QString(QChar(0x200B))), 0.0);
    // The lines whose tops lie above the bottom of a row of 18 pixels, the baseline at 16.
    const int lines = int(std::ceil((18 - 16 + fm.ascent()) / std::max(1.0, fm.lineSpacing())));
    // For one line in a column of 100: the wrap width is 92, so (92 + 1) x 2 + 256 = 442
    // characters.
    const qsizetype cut = qsizetype(lines) * (100 - 8 + 1) * 2 + 256;

    TextRecorder drawn(h.canvas()->size());
    h.canvas()->render(&drawn);
    QStringList cells;
    // Leaves out the headings, which are recorded as well; only cell texts begin with x.
    for (const QString& t : drawn.texts())
        if (t.startsWith(u'x')) cells << t;
    ASSERT_FALSE(cells.isEmpty());
    EXPECT_EQ(cells.first().size(), cut);
    EXPECT_EQ(cells.first(), huge.left(cut));
    EXPECT_EQ(cells.count(huge.left(cut)), cells.size()) << "every cell cut alike";
}

TEST(GridHeader, Dividers) {
    Host h(150, 318);
    h.grid->SetColumnsInfo(2, QStringLiteral("100,120"), GridTest::names({"a", "b"}), QString(), QString(), 0);
    QImage img = h.render();
    // Running right edges: 100, then 100 + 120 = 220. The second is listed although the canvas
    // ends before it.
    EXPECT_EQ(h.grid->dividers(), QStringLiteral("100,220,"));
    EXPECT_EQ(img.pixel(100, 5), qRgb(0xA5, 0xA4, 0xA5));
    EXPECT_EQ(img.pixel(101, 5), qRgb(0xF2, 0xF3, 0xF2));
    // Scrolled 30 pixels to the right, each divider moves left by 30: 100 to 70 and 220 to 190.
    h.grid->SetScrollbarValues(30, -1);
    img = h.render();
    EXPECT_EQ(h.grid->dividers(), QStringLiteral("70,190,"));
    EXPECT_EQ(img.pixel(70, 5), qRgb(0xA5, 0xA4, 0xA5));

    h.grid->setHeaderHeight(0);
    (void)h.render();
    EXPECT_EQ(h.grid->dividers(), QStringLiteral("70,190,")) << "kept when there is no header";
}

TEST(GridHeader, NoDividersForHiddenOrEmptyColumns) {
    Host h;
    // The middle column has width 0, written with a space in front, so it adds neither a divider
    // nor an offset: the next edge is 100 + 0 + 50 = 150.
    h.grid->SetColumnsInfo(3, QStringLiteral("100, 0,50"), GridTest::names({"a", "b", "c"}), QString(), QString(), 0);
    h.render();
    EXPECT_EQ(h.grid->dividers(), QStringLiteral("100,150,"));
}

// A result of one column (SELECT name FROM people) is titled as any other: its heading, its
// divider and, once sorted, its sort mark.
TEST(GridHeader, AOneColumnResultHasItsHeadingAndSortMark) {
    // Counts dark pixels between y 2 and 17, inside the heading and clear of its upper and lower
    // lines; the limits from and to keep the divider out.
    const auto titlePixels = [](const QImage& img, int from, int to) {
        int dark = 0;
        for (int x = from; x < to; ++x)
            for (int y = 2; y < 18; ++y) dark += qGray(img.pixel(x, y)) < 128;
        return dark;
    };
    // The two-column result is the yardstick: everything asked of it must hold for the single
    // column too.
    for (const QStringList& titles : {QStringList{"name"}, QStringList{"name", "age"}}) {
        SCOPED_TRACE(titles.size());
        Host h;
        // Joins one width for each title: "100" for one column, "100,100" for two.
        h.grid->SetColumnsInfo(titles.size(), QStringList(titles.size(), QStringLiteral("100")).join(u','),
                               GridTest::names(titles), QString(), QString(), 0);
        const QImage img = h.render();
        EXPECT_TRUE(h.grid->dividers().startsWith(QStringLiteral("100,"))) << h.grid->dividers().toStdString();
        EXPECT_EQ(img.pixel(100, 5), qRgb(0xA5, 0xA4, 0xA5));
        EXPECT_GT(titlePixels(img, 2, 95), 10) << "the first column's title is drawn";
        // A click on the heading sorts by that column; the mark then sits near its right edge, 12
        // pixels before x 100.
        h.click(QPoint(50, 5));
        EXPECT_EQ(h.grid->sortedColumn(), 0);
        QApplication::setActiveWindow(&h.window);
        if (!h.canvas()->isActiveWindow()) continue;  // this platform does not activate windows
        EXPECT_EQ(h.render().pixel(88, 7), qRgb(0x33, 0x37, 0x3C)) << "ascending: pointing down";
    }
}

TEST(GridHeader, SortMarkOnlyInAnActiveWindow) {
    Host h;
    h.grid->SetColumnsInfo(2, QStringLiteral("100,100"), GridTest::names({"a", "b"}), QString(), QString(), 0);
    // x 150 lies in the second column, which spans 100 to 200.
    h.click(QPoint(150, 5));
    ASSERT_EQ(h.grid->sortedColumn(), 1);
    QApplication::setActiveWindow(&h.window);
    if (!h.canvas()->isActiveWindow()) GTEST_SKIP() << "this platform does not activate windows";
    QImage img = h.render();
    // The sorted heading runs from a light first line to a darker last one, y 0 to 19 in a heading
    // of 20.
    EXPECT_EQ(img.pixel(110, 0), qRgb(0xC4, 0xCF, 0xDB));
    EXPECT_EQ(img.pixel(110, 19), qRgb(0x84, 0x96, 0xB0)) << "line 19 of 20";
    const QRgb mark = qRgb(0x33, 0x37, 0x3C);
    // The triangle's broad side is at y 7 when it points down and at y 12 when it points up, so
    // those two pixels tell the directions apart.
    EXPECT_EQ(img.pixel(188, 7), mark) << "ascending: pointing down";
    EXPECT_NE(img.pixel(188, 12), mark);
    // A second click on the same heading turns the order round.
    h.click(QPoint(150, 5));
    img = h.render();
    EXPECT_NE(img.pixel(188, 7), mark) << "descending: pointing up";
    EXPECT_EQ(img.pixel(188, 12), mark);
    EXPECT_NE(img.pixel(50, 10), img.pixel(150, 10)) << "the unsorted heading has no gradient";
}

TEST(GridHeader, GradientLines) {
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The painter lives in a block of its own so that painting has ended before the image is
        // read.
        QPainter p(&img);
        InfiniteListBox::Gradient(p, 0, 0, 10, 20, Color(0xDB, 0xDB, 0xDB), Color(0xBB, 0xBB, 0xBB),
                                  Color(1, 2, 3));
        InfiniteListBox::Gradient(p, 20, 30, 10, 0, Color(9, 9, 9), Color(8, 8, 8), Color(1, 2, 3));
    }
    EXPECT_EQ(img.pixel(5, 0), qRgb(1, 2, 3));
    EXPECT_EQ(img.pixel(5, 10), qRgb(203, 203, 203));
    EXPECT_EQ(img.pixel(5, 20), qRgb(0xBB, 0xBB, 0xBB)) << "the last line lies below the rectangle";
    EXPECT_EQ(img.pixel(10, 5), img.pixel(9, 5)) << "lines include both end points";
    EXPECT_EQ(img.pixel(25, 30), qRgb(1, 2, 3)) << "height 0: one line in the third colour";
    EXPECT_EQ(img.pixel(25, 31), qRgb(255, 255, 255));
}

TEST(GridHeader, CornerBoxes) {
    Host h;
    // Wider than the canvas and with more rows than fit, so the grid has to scroll both ways and
    // the corner between the scroll bars matters.
    h.columns({"1000"});
    h.grid->setRowCount(1000);
    QImage top(h.grid->ScrollTopBox->size(), QImage::Format_RGB32);
    // Black is none of the expected colours, so a pixel the box did not paint stands out.
    top.fill(Qt::black);
    h.grid->ScrollTopBox->render(&top);
    EXPECT_EQ(top.pixel(5, 0), qRgb(0xDB, 0xDB, 0xDB));
    EXPECT_EQ(top.pixel(1, 10), qRgb(0xC3, 0xC3, 0xC3));

    QImage corner(h.grid->ScrollIntersectionBox->size(), QImage::Format_RGB32);
    h.grid->ScrollIntersectionBox->render(&corner);
    EXPECT_EQ(corner.pixel(0, 0), qRgb(0xC3, 0xC3, 0xC3));
    EXPECT_EQ(corner.pixel(7, 7), qRgb(0xF3, 0xF3, 0xF3));

    QImage frame(h.grid->size(), QImage::Format_RGB32);
    h.grid->render(&frame);
    EXPECT_EQ(frame.pixel(0, 100), qRgb(0xC3, 0xC3, 0xC3));

    h.grid->setHeaderHeight(0);
    QImage empty(h.grid->ScrollTopBox->size(), QImage::Format_RGB32);
    empty.fill(Qt::black);
    // Empty flags leave out the window background that render() paints by default; otherwise it
    // would cover the black even if the box drew nothing.
    h.grid->ScrollTopBox->render(&empty, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(empty.pixel(5, 5), qRgb(0, 0, 0)) << "nothing drawn without a header";
}

TEST(GridDraw, DoubleDensity) {
    Host h;
    h.columns({"100"});
    h.grid->setRowCount(10);
    // At two device pixels to one, x 200 and 201 are both logical x 100, and y 201 is logical 100:
    // (100 - 20) / 18 puts it in slot 4, an even one.
    const QImage img = h.render(2);
    EXPECT_EQ(img.width(), h.canvas()->width() * 2);
    EXPECT_EQ(img.pixel(200, 201), qRgb(0xA5, 0xA5, 0xA5)) << "the separator at x 100 is two device pixels wide";
    EXPECT_EQ(img.pixel(201, 201), qRgb(0xA5, 0xA5, 0xA5));
    EXPECT_EQ(img.pixel(202, 201), rgb(h.grid->EvenRowColor)) << "slot 4";
}

// Texts wrapped in narrow columns are drawn by line breaks kept from earlier paints: a
// repaint, another text in a cell, another font and another width must each look as a
// fresh grid painting them for the first time.
TEST(GridDraw, WrappedTextsAsAFreshGridDrawsThem) {
    struct Look {
        qint64 textSize = 0;
        QString width = QStringLiteral("50");
        QString suffix;
    };
    // Applied both to the reused grid and to the fresh one, so any difference between their images
    // comes from what the reused grid has kept.
    const auto setUp = [](Host& h, const Look& look) {
        h.columns({look.width, look.width, look.width, look.width});
        h.grid->setRowCount(40);
        h.grid->setRowHeight(34);
        h.grid->TextSize = look.textSize;
        h.grid->setSelected(2, true);  // bold texts too
        const QString suffix = look.suffix;
        // The suffix is captured by value, since the callback is called in later paints, when look
        // may be gone.
        h.grid->GetData = [suffix](qint64 r, qint64 c, qint64, QString& text, Color&, qint64&, qint64&, QImage&) {
            text = QStringLiteral("note %1 of row %2 wraps%3").arg(c).arg(r).arg(suffix);
            return false;
        };
    };
    // A grid whose first paint is in the look (the host paints once as it is shown).
    const auto fresh = [&](const Look& look) {
        // Hiding the host's own grid and putting a new one in its place gives a grid with no
        // earlier paint behind it. The window is its parent and deletes it.
        Host h;
        InfiniteListBox* shown = h.grid;
        shown->hide();
        h.grid = new InfiniteListBox(&h.window);
        h.grid->setGeometry(shown->geometry());
        h.grid->show();
        setUp(h, look);
        return h.render();
    };
    Host h;
    const Look first;
    setUp(h, first);
    const QImage before = h.render();
    EXPECT_TRUE(h.render() == before) << "a repaint";
    // Drops the kept line breaks, so the next paint computes them again; the same image shows that
    // the kept ones were right.
    h.grid->forgetTextLayouts();
    EXPECT_TRUE(h.render() == before) << "breaks worked out again";

    // The first three each change one thing from the first look: text, font size or width. The
    // fourth returns to it, when breaks kept from the other looks could wrongly be reused.
    const Look others[] = {
        {0, QStringLiteral("50"), QStringLiteral(" and more")},  // other texts
        {15, QStringLiteral("50"), QString()},                   // another font
        {0, QStringLiteral("61"), QString()},                    // another width
        {0, QStringLiteral("50"), QString()},                    // back to the first look
    };
    for (const Look& look : others) {
        setUp(h, look);
        const QImage expected = fresh(look);
        // fresh() has just shown another window, which may have taken the activation from this
        // one.
        h.window.activateWindow();  // the selection band is drawn as in the active window
        QApplication::processEvents();
        EXPECT_TRUE(h.render() == expected) << look.textSize << " " << qPrintable(look.width) << qPrintable(look.suffix);
    }
}

}  // namespace

// A number wider than its column is drawn on one line, whole or with the mark where digits
// were left out, a real cut to its own leading digits, its exponent kept; before, the digits
// past the width wrapped out of the row without a mark (1234567890 for 1234567890123456789,
// 142.714285 for 142.714285714286).
TEST(GridDraw, ANumberNarrowerThanItsColumnShowsThatItWasCut) {
    struct Value {
        const char* text;
        GridText::NumberKind kind;
    };
    const Value values[] = {{"1234567890123456789", GridText::NumberKind::Integer},
                            {"142.714285714286", GridText::NumberKind::Real},
                            {"-0.000123456789012345", GridText::NumberKind::Real},
                            {"-1234567.89101112", GridText::NumberKind::Real},
                            {"1.79769313486232e+308", GridText::NumberKind::Real}};
    const QString mark{QChar(GridText::kCutMark)};
    // Measures with the font the grid is expected to use for these cells; any other would make
    // room and the widths below incomparable.
    const QFontMetricsF fm(GridText::controlFont(QStringLiteral("SmallSystem"), 0, false));
    for (const Value& v : values) {
        const QString text = QString::fromLatin1(v.text);
        // From too narrow for more than a few digits up to wide enough for some values in full, so
        // the outcomes below are met by different pairs.
        for (int width : {30, 45, 60, 75, 90, 120, 160, 240}) {
            SCOPED_TRACE(std::string(v.text) + " in a column of " + std::to_string(width));
            Host h;
            h.columns({QString::number(width)});
            h.grid->setRowCount(1);
            h.grid->GetData = [&](qint64, qint64, qint64, QString& t, Color&, qint64&, qint64&, QImage&) {
                t = text;
                return false;
            };
            // Tells the grid that the cell holds a number and of which kind; this is what selects
            // cutting with a mark over wrapping.
            h.grid->NumberAt = [&](qint64, qint64) { return v.kind; };
            TextRecorder drawn(h.canvas()->size());
            h.canvas()->render(&drawn);
            QStringList cells = drawn.texts();
            cells.removeAll(QStringLiteral("c0"));  // the heading
            // The same 8 pixels that wrapped text leaves free: a column of 60 has room for 52.
            const double room = width - 8;
            // When not even one digit and the mark fit, the cell may show the bare mark or
            // nothing, but no lone digits that would pass for the value.
            if (fm.horizontalAdvance(QStringLiteral("0") + mark) > room) {
                EXPECT_TRUE(cells.isEmpty() || cells == QStringList{mark}) << cells.join(u'|').toStdString();
                continue;
            }
            ASSERT_EQ(cells.size(), 1) << "one line: " << cells.join(u'|').toStdString();
            const QString shown = cells.first();
            EXPECT_LE(fm.horizontalAdvance(shown), room);
            // Nothing is left to compare when the number is whole or only the mark is shown.
            if (shown == text || shown == mark) continue;
            ASSERT_TRUE(shown.contains(mark)) << shown.toStdString();
            QString digits = shown;
            digits.remove(mark);
            if (v.kind == GridText::NumberKind::Integer) {
                // An integer must show its own first digits: 12345 and the mark would do for
                // 1234567890123456789, rounded digits would not.
                EXPECT_TRUE(text.startsWith(digits)) << shown.toStdString();
            } else {
                // Its own leading digits, cut, never rounded: with its point (kept also when
                // no digit of the fraction fits: "142." of 142.7), or in exponent form, the
                // first digits of its value and the value's own power of ten.
                if (!digits.contains(u'e')) {
                    EXPECT_TRUE(digits.contains(u'.')) << shown.toStdString();
                    EXPECT_TRUE(text.startsWith(digits)) << shown.toStdString();
                } else {
                    // Reduces a number to its significant digits by dropping exponent, sign, point
                    // and leading zeros: -0.000123456789012345 becomes 123456789012345, so plain
                    // and exponent forms can be compared as prefixes.
                    const auto significant = [](QString s) {
                        return s.section(u'e', 0, 0).remove(u'-').remove(u'.').remove(QRegularExpression(QStringLiteral("^0+")));
                    };
                    EXPECT_TRUE(significant(text).startsWith(significant(digits))) << shown.toStdString();
                    // The power of ten of the text's first digit, read from the text itself (a
                    // double cannot hold the engine's text of the largest values).
                    const auto power = [](const QString& t) {
                        const QString m = t.section(u'e', 0, 0).remove(u'-');
                        const qsizetype point = m.contains(u'.') ? m.indexOf(u'.') : m.size();
                        const qsizetype first = QString(m).remove(u'.').indexOf(QRegularExpression(QStringLiteral("[1-9]")));
                        // Without an e the section is empty and toInt() gives 0, so plain numbers
                        // need no case of their own.
                        return t.section(u'e', 1).toInt() + int(point - 1 - first);
                    };
                    // Matching digits are not enough: with the exponent cut or wrong, the cell
                    // would show a number of another size.
                    EXPECT_EQ(power(digits), power(text)) << shown.toStdString();
                }
            }
        }
    }
}
