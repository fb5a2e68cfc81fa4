// Draws the Data panel's icons as <name>.png and <name>@2x.png, 14 x 14: the BLOB cell's
// icon and the data action bar's buttons, each enabled and disabled.
//
//     build/tests/tools/data_icons mainwindow/pages/data/icons
//
// The images are committed; this program only makes them again after a change here.

#include "../icons/IconWriter.h"

#include <QPainterPath>

namespace {

const QColor kInk(0x45, 0x48, 0x4d);
const QColor kBlue(0x2f, 0x6f, 0xd0);
const QColor kGreen(0x2e, 0x9e, 0x5b);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kDisabled(0xb4, 0xb8, 0xbe);

QPen pen(const QColor& c, qreal w = 1.2) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A small binary badge: a rounded tag with "01" on it.
void drawBlob(QPainter& p) {
    p.setPen(pen(kInk, 1.0));
    p.setBrush(QColor(0xe8, 0xee, 0xf8));
    p.drawRoundedRect(QRectF(0.5, 1.5, 13, 10), 2.2, 2.2);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kBlue);
    p.drawText(QRectF(0, 1, 14, 11), Qt::AlignCenter, QStringLiteral("01"));
}

// A form with lines and a pencil: edit the row in a panel of its own.
void drawEditRecord(QPainter& p, bool on) {
    const QColor ink = on ? kInk : kDisabled;
    p.setPen(pen(ink));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(1.5, 1.5, 9, 11), 1, 1);
    for (qreal y : {4.5, 7.0, 9.5}) p.drawLine(QPointF(3.5, y), QPointF(8.5, y));
    p.setPen(pen(on ? kBlue : kDisabled, 1.8));
    p.drawLine(QPointF(7.5, 12.0), QPointF(12.6, 6.4));
}

// A speech-bubble pop-over; filled while inline editing is on, outlined while off.
void drawPopover(QPainter& p, bool active, bool on) {
    const QColor ink = on ? (active ? kBlue : kInk) : kDisabled;
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 1.5, 11, 8), 2, 2);
    bubble.moveTo(4.5, 9.5);
    bubble.lineTo(4.5, 12.5);
    bubble.lineTo(7.5, 9.5);
    p.setPen(pen(ink));
    p.setBrush(active ? ink : kPaper);
    p.drawPath(bubble.simplified());
    p.setPen(pen(active ? kPaper : ink, 1.0));
    p.drawLine(QPointF(4, 5.5), QPointF(10, 5.5));
}

// A sheet with an arrow leaving it to the right: export the rows shown.
void drawExport(QPainter& p, bool on) {
    const QColor ink = on ? kInk : kDisabled;
    p.setPen(pen(ink));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(1.5, 1.5, 8, 11), 1, 1);
    p.setPen(pen(on ? kGreen : kDisabled, 1.6));
    p.drawLine(QPointF(5.5, 7), QPointF(12.5, 7));
    p.drawLine(QPointF(12.5, 7), QPointF(9.8, 4.3));
    p.drawLine(QPointF(12.5, 7), QPointF(9.8, 9.7));
}

}  // namespace

int main(int argc, char** argv) {
    return writeIcons(argc, argv, "data_icons", 14,
                      {
                          {"BLOBIcon", drawBlob},
                          {"EditRecord", [](QPainter& p) { drawEditRecord(p, true); }},
                          {"EditRecord_Disabled", [](QPainter& p) { drawEditRecord(p, false); }},
                          {"PopoverActive", [](QPainter& p) { drawPopover(p, true, true); }},
                          {"PopoverActive_Disabled", [](QPainter& p) { drawPopover(p, true, false); }},
                          {"PopoverInactive", [](QPainter& p) { drawPopover(p, false, true); }},
                          {"PopoverInactive_Disabled", [](QPainter& p) { drawPopover(p, false, false); }},
                          {"ExportRecordSet", [](QPainter& p) { drawExport(p, true); }},
                          {"ExportRecordSet_Disabled", [](QPainter& p) { drawExport(p, false); }},
                      });
}
