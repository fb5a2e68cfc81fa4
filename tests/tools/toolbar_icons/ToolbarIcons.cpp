// Draws the main toolbar's nine icons as <name>.png (32 x 32) and <name>@2x.png (64 x 64).
//
//     build/tests/tools/toolbar_icons app/menus/toolbar
//
// The images are committed; this program only makes them again after a change here.

#include "../icons/IconWriter.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// This palette is separate from the one in the schema icons' program, and kOrange differs between
// them, so a change here leaves those icons as they are.
const QColor kBlue(0x2f, 0x6f, 0xd0);
const QColor kLightBlue(0xd6, 0xe6, 0xfa);
const QColor kGreen(0x2e, 0x9e, 0x5b);
const QColor kLightGreen(0xd5, 0xf0, 0xdf);
const QColor kOrange(0xf0, 0x9a, 0x24);
const QColor kRed(0xd9, 0x4b, 0x45);
const QColor kGrey(0x5f, 0x67, 0x73);
const QColor kLightGrey(0xee, 0xf0, 0xf3);
const QColor kDark(0x33, 0x3a, 0x45);
const QColor kPaper(0xff, 0xff, 0xff);

QPen pen(const QColor& c, qreal w = 1.5) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A table: header band and grid, used by Design and Data.
void table(QPainter& p, const QRectF& r, const QColor& ink, const QColor& header, int rows, int cols) {
    // The order matters: paper first, then the header, the grid lines, and the frame last so that
    // it covers the ends of the lines and the edges of the fills.
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRoundedRect(r, 2.5, 2.5);
    // The header counts as one more row of equal height: the 19-unit Design table with 3 rows gets
    // bands of 4.75.
    const qreal headerH = r.height() / (rows + 1);
    QPainterPath top;
    // The shape is 2.5 units taller than the header, so its lower rounded corners fall outside the
    // clip. The header keeps round corners at the top and a straight edge below.
    top.addRoundedRect(QRectF(r.left(), r.top(), r.width(), headerH + 2.5), 2.5, 2.5);
    p.save();
    p.setClipRect(QRectF(r.left(), r.top(), r.width(), headerH));
    p.setBrush(header);
    p.drawPath(top);
    p.restore();
    p.setPen(pen(ink, 1.0));
    for (int i = 1; i <= rows; ++i) {
        const qreal y = r.top() + headerH * i;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    for (int j = 1; j < cols; ++j) {
        const qreal x = r.left() + r.width() * j / cols;
        p.drawLine(QPointF(x, r.top() + headerH), QPointF(x, r.bottom()));
    }
    // An active brush here would fill the frame and hide the grid.
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(ink, 1.5));
    p.drawRoundedRect(r, 2.5, 2.5);
}

void drawDesign(QPainter& p) {
    table(p, QRectF(3.5, 5.5, 21, 19), kBlue, kBlue, 3, 2);
    // A pencil across the corner.
    p.save();
    // The pencil is drawn upright around its own origin, then turned. The tip at (0, 9) lands near
    // (28.4, 28.4) and the far end at (0, -11.5) near (13.9, 13.9), so it points to the lower
    // right.
    p.translate(22, 22);
    p.rotate(-45);
    p.setPen(pen(kDark, 1.0));
    p.setBrush(kOrange);
    p.drawRect(QRectF(-2.5, -9, 5, 13));
    p.setBrush(QColor(0xf3, 0xd2, 0xa6));
    QPolygonF tip({QPointF(-2.5, 4), QPointF(2.5, 4), QPointF(0, 9)});
    p.drawPolygon(tip);
    p.setBrush(kRed);
    p.drawRect(QRectF(-2.5, -11.5, 5, 2.5));
    p.restore();
}

void drawManage(QPainter& p) {
    table(p, QRectF(4.5, 5.5, 23, 21), kGreen, kGreen, 4, 3);
    // One selected cell.
    p.setPen(Qt::NoPen);
    p.setBrush(kLightGreen);
    // Repeats the row height that table() works out, 21 / (4 + 1) = 4.2, so it must change
    // together with the rectangle and row count passed above.
    const qreal rowH = 21.0 / 5;
    // The middle column, second row below the header: it starts at about (12.67, 14.4). The
    // half-unit inset on each side leaves the 1-unit grid lines visible.
    p.drawRect(QRectF(4.5 + 23.0 / 3 + 0.5, 5.5 + rowH * 2 + 0.5, 23.0 / 3 - 1, rowH - 1));
}

void drawSQL(QPainter& p) {
    // A page with a folded corner and the word SQL.
    QPainterPath page;
    page.moveTo(6.5, 3.5);
    page.lineTo(20.5, 3.5);
    page.lineTo(26.5, 9.5);
    page.lineTo(26.5, 28.5);
    page.lineTo(6.5, 28.5);
    page.closeSubpath();
    p.setPen(pen(kGrey));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.setBrush(kLightGrey);
    p.drawPolygon(QPolygonF({QPointF(20.5, 3.5), QPointF(20.5, 9.5), QPointF(26.5, 9.5)}));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kBlue);
    // The box runs from 5 to 28, so its centre is 16.5, the same as the page's, and the word sits
    // in the middle.
    p.drawText(QRectF(5, 12, 23, 10), Qt::AlignCenter, QStringLiteral("SQL"));
    p.setPen(pen(kGrey, 1.0));
    p.drawLine(QPointF(10, 24.5), QPointF(23, 24.5));
}

void drawVerify(QPainter& p) {
    QPainterPath shield;
    // The curves mirror each other about x 16, so moving a control point on one side needs the
    // same move on the other: (27, 18) pairs with (5, 18).
    shield.moveTo(16, 3.5);
    shield.cubicTo(20, 6, 24, 6.5, 27, 6.5);
    shield.cubicTo(27, 18, 23, 25, 16, 29);
    shield.cubicTo(9, 25, 5, 18, 5, 6.5);
    shield.cubicTo(8, 6.5, 12, 6, 16, 3.5);
    p.setPen(pen(kGreen));
    p.setBrush(kLightGreen);
    p.drawPath(shield);
    p.setPen(pen(kGreen, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(10.5, 16), QPointF(14.5, 20), QPointF(21.5, 11.5)}));
}

void drawOptimize(QPainter& p) {
    // A magnifying glass over a small bar chart.
    p.setPen(Qt::NoPen);
    p.setBrush(kLightBlue);
    p.drawEllipse(QPointF(13, 13), 9, 9);
    p.setBrush(kBlue);
    // The tops differ but all three bars end at y 18, for example 9.5 + 8.5.
    p.drawRect(QRectF(8.5, 13, 2.5, 5));
    p.drawRect(QRectF(12, 9.5, 2.5, 8.5));
    p.drawRect(QRectF(15.5, 11.5, 2.5, 6.5));
    // The brush is cleared so that the second ellipse adds just the rim and leaves the bars
    // showing.
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kDark, 2.0));
    p.drawEllipse(QPointF(13, 13), 9, 9);
    p.setPen(pen(kDark, 4.0));
    p.drawLine(QPointF(20, 20), QPointF(27, 27));
}

void drawChart(QPainter& p) {
    p.setPen(Qt::NoPen);
    const struct {
        qreal x, h;
        QColor c;
    } bars[] = {{7.5, 9, kBlue}, {13.5, 17, kOrange}, {19.5, 12, kGreen}};
    for (const auto& b : bars) {
        p.setBrush(b.c);
        // Heights are measured up from a baseline at 26: the bar of height 17 starts at y 9. The
        // axis drawn afterwards is centred on 26.5 and 1.5 wide, so it overlaps the feet of the
        // bars.
        p.drawRoundedRect(QRectF(b.x, 26 - b.h, 5, b.h), 1, 1);
    }
    p.setPen(pen(kDark));
    p.drawPolyline(QPolygonF({QPointF(4.5, 4.5), QPointF(4.5, 26.5), QPointF(28, 26.5)}));
}

void drawVacuum(QPainter& p) {
    // A broom sweeping.
    p.setPen(pen(QColor(0x8a, 0x5a, 0x2b), 2.5));
    // The handle goes first because its lower end lies inside the bristles, which then cover it.
    p.drawLine(QPointF(24, 4), QPointF(15, 17));
    QPainterPath bristles;
    bristles.moveTo(13, 15);
    bristles.lineTo(18.5, 19);
    bristles.lineTo(13, 28.5);
    bristles.lineTo(4, 22);
    bristles.closeSubpath();
    p.setPen(pen(QColor(0xb9, 0x7c, 0x14), 1.2));
    p.setBrush(QColor(0xf6, 0xc3, 0x4a));
    p.drawPath(bristles);
    p.setPen(pen(QColor(0xb9, 0x7c, 0x14), 1.0));
    p.drawLine(QPointF(11, 20), QPointF(7.5, 25));
    p.drawLine(QPointF(14, 22), QPointF(10.5, 27));
    p.setPen(pen(kBlue, 1.3));
    p.drawLine(QPointF(23, 22), QPointF(27, 22));
    p.drawLine(QPointF(22, 26), QPointF(28, 26));
}

void drawLog(QPainter& p) {
    p.setPen(pen(kGrey));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(6.5, 3.5, 19, 25), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    // Inset by 0.8, just more than half of the 1.5-unit outline, so the band does not paint over
    // the page's border.
    p.drawRect(QRectF(7.3, 4.3, 17.4, 4));
    p.setPen(pen(kGrey, 1.2));
    for (int i = 0; i < 5; ++i) {
        const qreal y = 12.5 + i * 3.5;
        // Lines alternate between long, ending at 22, and short, ending at 18, to look like text.
        p.drawLine(QPointF(10, y), QPointF(i % 2 ? 18 : 22, y));
    }
}

void drawSettings(QPainter& p) {
    QPainterPath gear;
    const QPointF c(16, 16);
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        // Four points make one tooth. i / 4 must stay an integer division, as it gives the tooth
        // number, while i % 4 gives the quarter within it. For tooth 0 the angles are about -5.6,
        // 5.6, 16.9 and 28.1 degrees with radii 10, 13, 13 and 10: up one flank, across the top
        // and down the other.
        const qreal a = (i / 4 + (i % 4) * 0.25 - 0.125) * 2 * M_PI / teeth;
        const qreal r = (i % 4 == 1 || i % 4 == 2) ? 13.0 : 10.0;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    gear.addEllipse(c, 4.5, 4.5);
    // Points inside the inner circle lie within both outlines, so the odd-even rule leaves them
    // unfilled and the hole stays transparent.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(pen(kDark, 1.2));
    p.setBrush(QColor(0x8d, 0x96, 0xa3));
    p.drawPath(gear);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Icon> icons = {
        {"Design", drawDesign}, {"Manage", drawManage},     {"SQL", drawSQL},
        {"Verify", drawVerify}, {"Optimize", drawOptimize}, {"Chart", drawChart},
        {"Vacuum", drawVacuum}, {"Log", drawLog},           {"Settings", drawSettings},
    };
    // The drawings above use a 32-unit square, which this size has to match; the result becomes
    // the program's exit code.
    return writeIcons(argc, argv, "toolbar_icons", 32, icons);
}
