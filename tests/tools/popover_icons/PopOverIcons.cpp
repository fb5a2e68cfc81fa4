// Draws the cell editor's button icons as <name>.png (14 x 14) and <name>@2x.png (28 x 28).
//
//     build/tests/tools/popover_icons controls/popover/images
//
// The images are committed; this program only makes them again after a change here.

#include "../icons/IconWriter.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(0x45, 0x48, 0x4d);
const QColor kBlue(0x2f, 0x6f, 0xd0);
const QColor kGreen(0x2e, 0x9e, 0x5b);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kDisabled(0xb4, 0xb8, 0xbe);

QPen pen(const QColor& c, qreal w = 1.2) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A tray (open box) along the bottom, used by save and load.
void tray(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kInk));
    QPainterPath path;
    path.moveTo(1.5, 8.5);
    path.lineTo(1.5, 12.5);
    path.lineTo(12.5, 12.5);
    path.lineTo(12.5, 8.5);
    p.drawPath(path);
}

// A vertical arrow from y0 to y1 (the head at y1).
void verticalArrow(QPainter& p, const QColor& c, qreal y0, qreal y1) {
    p.setPen(pen(c, 1.6));
    p.drawLine(QPointF(7, y0), QPointF(7, y1));
    const qreal d = y1 > y0 ? -3.2 : 3.2;
    p.drawLine(QPointF(7, y1), QPointF(3.8, y1 + d));
    p.drawLine(QPointF(7, y1), QPointF(10.2, y1 + d));
}

void drawSave(QPainter& p) {
    tray(p);
    verticalArrow(p, kBlue, 1.2, 9.6);
}

void drawLoad(QPainter& p) {
    tray(p);
    verticalArrow(p, kGreen, 10.0, 1.6);
}

// A play triangle with a bar after it: on to the next record.
void drawNext(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath tri;
    tri.moveTo(2.5, 2.5);
    tri.lineTo(9.5, 7);
    tri.lineTo(2.5, 11.5);
    tri.closeSubpath();
    p.drawPath(tri);
    p.drawRoundedRect(QRectF(10.2, 2.5, 1.9, 9), 0.6, 0.6);
}

// A picture frame with an arrow leaving it at the top right: open outside.
void drawOpenBLOB(QPainter& p) {
    p.setPen(pen(kInk));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(1.5, 4.5, 8, 8), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    QPainterPath hill;
    hill.moveTo(2.6, 11.4);
    hill.lineTo(5.2, 8.2);
    hill.lineTo(8.4, 11.4);
    hill.closeSubpath();
    p.drawPath(hill);
    p.setPen(pen(kBlue, 1.5));
    p.drawLine(QPointF(6.5, 7.5), QPointF(12.2, 1.8));
    p.drawLine(QPointF(12.2, 1.8), QPointF(8.6, 1.8));
    p.drawLine(QPointF(12.2, 1.8), QPointF(12.2, 5.4));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Icon> icons = {
        {"SaveToFile", drawSave},
        {"LoadFromFile", drawLoad},
        {"GoToNext", [](QPainter& p) { drawNext(p, kBlue); }},
        {"GoToNext_Disabled", [](QPainter& p) { drawNext(p, kDisabled); }},
        {"OpenBLOB", drawOpenBLOB},
    };
    return writeIcons(argc, argv, "popover_icons", 14, icons);
}
