// What the source list draws, checked at a few pixels of a grabbed image.

#include "SourceListTestSupport.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// Fills a small source list, grabs it as an image and compares single pixels, or the number of
// pixels near a colour, with what each style should draw. Tests change the list or its items
// directly, and each call of shot() then draws the new state, so an image taken earlier does not
// follow later changes. Rows are 20 pixels high: 0 is S, 1 Parent, 2 Child1, 3 Child2 and 4 Plain,
// as long as Parent is expanded. The coordinates assume one image pixel for each widget pixel.
constexpr int kWidth = 240;

// Splits 0xRRGGBB into its channels, so 0x5B92D5 becomes 0x5B, 0x92, 0xD5. qRgb adds full alpha,
// as pixels read from an RGB32 image have, so the two can be compared with ==.
QRgb rgb(int v) { return qRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

// Section "S" with Parent (children Child1, Child2) and Plain.
struct Drawn {
    TestableSourceList list;
    SourceListItemPtr parent = makeItem("Parent"), child1 = makeItem("Child1"), child2 = makeItem("Child2");
    SourceListItemPtr plain = makeItem("Plain");

    explicit Drawn(int style) {
        list.Style = style;
        list.resize(kWidth, 200);
        list.open();
        list.AppendSection("S", true, true);
        list.AppendItem(parent, "S");
        list.AppendItem(plain, "S");
        // 0 is the place of Parent among the items of S. Parent has to be appended first, or the
        // children would go under another item.
        list.AppendItem(child1, "S", 0);
        list.AppendItem(child2, "S", 0);
        parent->setExpanded(true);  // appended items start collapsed
        list.Rebuild();
        list.show();
    }
    QImage shot() { return list.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Pixels of one row that are close to colour c.
    int countNear(const QImage& img, int row, int x0, int x1, QRgb c) {
        int n = 0;
        for (int y = row * 20; y < row * 20 + 20; ++y)
            for (int x = x0; x < x1; ++x) {
                const QRgb p = img.pixel(x, y);
                if (std::abs(qRed(p) - qRed(c)) < 40 && std::abs(qGreen(p) - qGreen(c)) < 40 &&
                    std::abs(qBlue(p) - qBlue(c)) < 40)
                    ++n;
            }
        return n;
    }
};
}  // namespace

TEST(SourceListDrawing, SelectedItemRowHasItsHighlight) {
    Drawn d(1);
    d.list.mHasFocus = false;  // not focused whatever the window
    d.list.setListIndex(4);   // Plain
    QImage img = d.shot();
    // One pixel in from the corner of row 4, left of triangle, icon and name, so only the row's
    // background can be there.
    EXPECT_EQ(img.pixel(1, 4 * 20 + 1), rgb(0xC2C2C2));
    EXPECT_GT(d.countNear(img, 4, 35, 80, rgb(0xFFFFFF)), 5) << "the name is drawn white on it";
    EXPECT_EQ(img.pixel(1, 3 * 20 + 1), rgb(0xFFFFFF)) << "other rows keep the list's background";
    EXPECT_GT(d.countNear(img, 3, 35, 80, rgb(0x000000)), 5) << "unselected names are black";

    d.list.mHasFocus = true;
    d.list.activateWindow();
    QApplication::setActiveWindow(&d.list);
    // Some platforms do not let a test activate its window; the focused highlight is checked only
    // where it worked.
    if (d.list.isActiveWindow()) {
        EXPECT_EQ(d.shot().pixel(1, 4 * 20 + 1), rgb(0x5B92D5));
    }
}

TEST(SourceListDrawing, SelectedSectionRowIsNotHighlighted) {
    Drawn d(1);
    d.list.setListIndex(0);
    EXPECT_EQ(d.shot().pixel(100, 1), rgb(0xFFFFFF));
}

TEST(SourceListDrawing, Triangles) {
    Drawn d(1);
    EXPECT_EQ(d.shot().pixel(7, 20 + 8), rgb(0x818F9D)) << "expanded, pointing down";
    d.list.CollapseItemAtRow(1);
    QImage img = d.shot();
    // The triangle fills different pixels in its two directions, so each direction is checked at a
    // place of its own. The section stays expanded here, so its triangle is tested at the same
    // spot within the row as Parent's was before.
    EXPECT_EQ(img.pixel(5, 20 + 10), rgb(0x818F9D)) << "collapsed, pointing right";
    EXPECT_EQ(img.pixel(7, 8), rgb(0x818F9D)) << "the collapsible section's own triangle";
}

TEST(SourceListDrawing, IndentsByStyleAndLevel) {
    struct Case {
        int style, row, iconX;
    };
    // Rows: 0 S, 1 Parent (level 1), 2 Child1 (level 2).
    const std::vector<Case> cases = {{1, 1, 14}, {1, 2, 30}, {2, 1, 29}, {2, 2, 43}, {3, 2, 14}};
    // iconX is the icon's left edge. For {1, 2, 30} the pixel at x = 31 must have the icon's
    // colour and the one at x = 29 must be background. A level adds 16 pixels in style 1 and 14 in
    // style 2.
    for (const Case& c : cases) {
        Drawn d(c.style);
        const QImage img = d.shot();
        EXPECT_EQ(img.pixel(c.iconX + 1, c.row * 20 + 5), testIcon().toImage().pixel(0, 0))
            << "style " << c.style << " row " << c.row;
        EXPECT_EQ(img.pixel(c.iconX - 1, c.row * 20 + 17), rgb(0xFFFFFF)) << "style " << c.style;
    }
}

TEST(SourceListDrawing, BadgeColoursAndPlace) {
    Drawn d(1);
    d.plain->BadgeCount = 7;
    d.plain->setBadgeColor(Color(0xFF, 0, 0));
    const int bw = d.plain->BadgeWidth();
    // The badge ends 5 pixels from the right edge. The pixel 3 further in from its left end lies
    // on the badge's own colour, before the digits.
    const int left = kWidth - bw - 5;
    EXPECT_EQ(d.shot().pixel(left + 3, 4 * 20 + 10), rgb(0xFF0000));
    d.list.setListIndex(4);
    EXPECT_EQ(d.shot().pixel(left + 3, 4 * 20 + 10), rgb(0xFFFFFF)) << "a selected row's badge is white";

    // Expanded with no count of its own: no badge; collapsed: the children's total.
    d.child1->BadgeCount = 3;
    QImage img = d.shot();
    EXPECT_EQ(d.countNear(img, 1, kWidth - 40, kWidth, rgb(0x99AAC5)), 0);
    d.list.CollapseItemAtRow(1);
    img = d.shot();
    EXPECT_GT(d.countNear(img, 1, kWidth - 40, kWidth, rgb(0x99AAC5)), 20);

    d.parent->setEjectButton(true);  // an eject row never shows a badge
    // Style 0 draws the eject button's circle in the badge's colour, so the count only proves that
    // the badge is missing in a style without that circle.
    d.list.Style = 3;
    EXPECT_EQ(d.countNear(d.shot(), 1, kWidth - 40, kWidth, rgb(0x99AAC5)), 0);
}

TEST(SourceListDrawing, EjectButtonByStyle) {
    Drawn d(0);
    d.plain->setEjectButton(true);
    EXPECT_EQ(d.shot().pixel(kWidth - 19, 4 * 20 + 10), rgb(0x99AAC5)) << "style 0: always a circle";

    d.list.Style = 1;
    EXPECT_EQ(d.shot().pixel(kWidth - 20, 4 * 20 + 10), rgb(0xFFFFFF)) << "style 1: no circle at rest";
    EXPECT_GT(d.countNear(d.shot(), 4, kWidth - 20, kWidth - 5, rgb(0x4D4F51)), 5) << "but the glyph";
    // The pointer is set in the fields, with no event sent; x = 227 lies within the button.
    d.list.mMouseX = kWidth - 13;
    d.list.mMouseY = 4 * 20 + 10;
    EXPECT_EQ(d.shot().pixel(kWidth - 20, 4 * 20 + 10), rgb(0x7F8285)) << "hovered";
}

TEST(SourceListDrawing, StyleZeroSectionLabelUnderThePointer) {
    Drawn d(0);
    d.list.mMouseX = 10;
    d.list.mMouseY = 5;
    EXPECT_GT(d.countNear(d.shot(), 0, kWidth - 40, kWidth, rgb(0x727481)), 5);
    // y = 30 is in row 1, so the pointer has left the section's row and the label must go.
    d.list.mMouseY = 30;
    EXPECT_EQ(d.countNear(d.shot(), 0, kWidth - 40, kWidth, rgb(0x727481)), 0);
}

TEST(SourceListDrawing, OtherStylesLeaveSectionsBlank) {
    Drawn d(3);
    // Every one of the row's 4800 pixels has to be near white.
    EXPECT_EQ(d.countNear(d.shot(), 0, 0, kWidth, rgb(0xFFFFFF)), kWidth * 20);
}

TEST(SourceListDrawing, CustomButtonPictureAndHover) {
    Drawn d(1);
    d.plain->Button = true;
    d.plain->ButtonImage = testIcon(12, 12, QColor(0, 200, 0));
    d.plain->ButtonHoverImage = testIcon(12, 12, QColor(200, 0, 200));
    // x = 230, y = 86 is inside the 12 by 12 picture; both pictures are of one colour, so the
    // exact colour tells which one was drawn.
    EXPECT_EQ(d.shot().pixel(kWidth - 10, 4 * 20 + 6), qRgb(0, 200, 0));
    d.list.mMouseX = kWidth - 10;
    d.list.mMouseY = 4 * 20 + 6;
    EXPECT_EQ(d.shot().pixel(kWidth - 10, 4 * 20 + 6), qRgb(200, 0, 200));
}

TEST(SourceListDrawing, OwnerPaintEventsAndRowsOutOfStep) {
    Drawn d(1);
    QStringList calls;
    d.list.CellBackgroundPaint = [&](ListBoxCell& g, int row, int column) {
        calls << QStringLiteral("bg %1 %2 %3").arg(row).arg(column).arg(g.width);
    };
    d.list.CellTextPaint = [&](ListBoxCell&, int row, int, int, int) { calls << QStringLiteral("text %1").arg(row); };
    d.shot();
    EXPECT_TRUE(calls.contains(QStringLiteral("bg 4 0 %1").arg(kWidth)));
    EXPECT_TRUE(calls.contains("text 4"));

    d.list.RemoveItem(d.plain);  // the rows keep the node's row until a rebuild
    // Without this the "text 4" of the first drawing would still be in the list and the last check
    // would fail.
    calls.clear();
    d.shot();
    EXPECT_EQ(d.list.ErrorCode(), 2);
    EXPECT_EQ(d.list.ErrorMessage(), "CellTextPaint: item = nil.");
    EXPECT_FALSE(calls.contains("text 4")) << "a row without an item raises nothing";
}
