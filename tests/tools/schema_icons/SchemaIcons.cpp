// Draws the schema trees' seven icons as <name>.png (16 x 16) and <name>@2x.png (32 x 32).
//
//     build/tests/tools/schema_icons mainwindow/schematree/icons
//
// The images are committed; this program only makes them again after a change here.

#include "../icons/IconWriter.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {

// The strong tones mostly ink outlines and the light ones fill the shapes inside them. A change to
// a shared tone recolours more than one icon: kBlue inks both the table and the SQL page, and
// kYellow fills both the bolt and the folded corner of the note.
const QColor kBlue(0x2f, 0x6f, 0xd0);
const QColor kLightBlue(0xd6, 0xe6, 0xfa);
const QColor kGreen(0x2e, 0x9e, 0x5b);
const QColor kLightGreen(0xd5, 0xf0, 0xdf);
const QColor kOrange(0xe8, 0x8a, 0x1a);
const QColor kYellow(0xf7, 0xd9, 0x5c);
const QColor kPaleYellow(0xfd, 0xf3, 0xb5);
const QColor kPurple(0x7d, 0x4c, 0xb8);
const QColor kLightPurple(0xe8, 0xdc, 0xf7);
const QColor kGrey(0x5f, 0x67, 0x73);
const QColor kLightGrey(0xe4, 0xe7, 0xeb);
const QColor kPaper(0xff, 0xff, 0xff);

QPen pen(const QColor& c, qreal w = 1.0) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A small grid with a coloured header band, in the 16-unit square.
void grid(QPainter& p, const QColor& ink, const QColor& header) {
    // The half-unit edges let the 1-unit frame fill whole units: centred on 1.5, it covers 1 to 2.
    const QRectF r(1.5, 2.5, 13, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setBrush(header);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 3));
    p.setPen(pen(ink, 0.8));
    // The header ends at 5.5, so these lines split the body into rows 3, 2.5 and 2.5 units high.
    for (qreal y : {8.5, 11.0}) p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    p.drawLine(QPointF(6.5, 5.5), QPointF(6.5, r.bottom()));
    // Without clearing the brush, the frame's drawRect would paint the header colour over the
    // whole grid.
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(ink, 1.0));
    p.drawRect(r);
}

void drawTable(QPainter& p) { grid(p, kBlue, kBlue); }

void drawSystem(QPainter& p) {
    grid(p, kGrey, kGrey);
    // A small gear in the corner: the engine's own.
    QPainterPath gear;
    const QPointF c(11.5, 11.5);
    gear.addEllipse(c, 3.6, 3.6);
    p.setPen(pen(kGrey, 1.0));
    p.setBrush(kLightGrey);
    p.drawPath(gear);
    // Each line crosses the centre and makes two opposite teeth, so four turns of 45 degrees give
    // eight. They reach 4.8 units, 1.2 past the disc. The save and restore keep one turn's
    // translation and rotation from adding to the next.
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(c);
        p.rotate(45 * i);
        p.drawLine(QPointF(-4.8, 0), QPointF(4.8, 0));
        p.restore();
    }
    // Drawn last, so the hub hides the point where the tooth lines cross.
    p.setBrush(kPaper);
    p.drawEllipse(c, 1.3, 1.3);
}

void drawIndex(QPainter& p) {
    // Sorted lines with a lens.
    p.setPen(pen(kGreen, 1.2));
    for (int i = 0; i < 4; ++i) {
        const qreal y = 3.5 + i * 3;
        // The ends step out to 4, 6.2, 8.4 and 10.6; the filled lens drawn afterwards covers the
        // end of the third line.
        p.drawLine(QPointF(2, y), QPointF(4 + i * 2.2, y));
    }
    p.setBrush(kLightGreen);
    p.setPen(pen(kGreen, 1.3));
    p.drawEllipse(QPointF(10, 7.5), 3.2, 3.2);
    p.setPen(pen(kGreen, 2.0));
    p.drawLine(QPointF(12.3, 9.8), QPointF(14.5, 12.5));
}

void drawView(QPainter& p) {
    // An eye over a sheet.
    QPainterPath eye;
    eye.moveTo(1.5, 8);
    // A quadratic curve reaches only halfway to its control point here, so the lid peaks at y
    // 4.75, not 1.5. The pupil, whose top is at 5.4, therefore fits inside.
    eye.quadTo(8, 1.5, 14.5, 8);
    eye.quadTo(8, 14.5, 1.5, 8);
    p.setPen(pen(kPurple, 1.1));
    p.setBrush(kLightPurple);
    p.drawPath(eye);
    p.setBrush(kPurple);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(8, 8), 2.6, 2.6);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(7.2, 7.2), 0.8, 0.8);
}

void drawTrigger(QPainter& p) {
    // A lightning bolt.
    QPainterPath bolt;
    bolt.moveTo(9.5, 1);
    bolt.lineTo(3.5, 9);
    bolt.lineTo(7.5, 9);
    bolt.lineTo(6, 15);
    bolt.lineTo(12.5, 6.5);
    bolt.lineTo(8.5, 6.5);
    bolt.closeSubpath();
    p.setPen(pen(kOrange, 1.0));
    p.setBrush(kYellow);
    p.drawPath(bolt);
}

void drawNote(QPainter& p) {
    // A sticky note with a folded corner.
    QPainterPath note;
    note.moveTo(2, 2);
    note.lineTo(14, 2);
    note.lineTo(14, 10.5);
    note.lineTo(10.5, 14);
    note.lineTo(2, 14);
    note.closeSubpath();
    p.setPen(pen(QColor(0xc9, 0xa2, 0x1a), 1.0));
    p.setBrush(kPaleYellow);
    p.drawPath(note);
    p.setBrush(kYellow);
    QPainterPath fold;
    // Left open on purpose: filling closes the triangle by itself, while the stroke draws just the
    // two inner edges. The slanted edge is already there from the note's outline.
    fold.moveTo(14, 10.5);
    fold.lineTo(10.5, 10.5);
    fold.lineTo(10.5, 14);
    p.drawPath(fold);
    p.setPen(pen(QColor(0xb0, 0x8a, 0x10), 0.8));
    // The line at y 10 stops at 8.5 to stay clear of the fold, which starts at x 10.5.
    for (qreal y : {5.0, 7.5, 10.0}) p.drawLine(QPointF(4, y), QPointF(y > 9 ? 8.5 : 12, y));
}

void drawSQL(QPainter& p) {
    // A page with a bracket: a saved statement.
    p.setPen(pen(kBlue, 1.0));
    p.setBrush(kLightBlue);
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(5);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kBlue);
    p.drawText(QRectF(2.5, 2.8, 11, 6.4), Qt::AlignCenter, QStringLiteral("SQL"));
    p.setPen(pen(kBlue, 0.9));
    for (qreal y : {10.0, 12.2}) p.drawLine(QPointF(4.5, y), QPointF(y > 11 ? 9 : 11.5, y));
}

}  // namespace

int main(int argc, char** argv) {
    // The first member becomes the file name, so renaming an entry writes a different file.
    const std::vector<Icon> icons = {
        {"TableIcon", drawTable},     {"SystemIcon", drawSystem}, {"IndexIcon", drawIndex},
        {"ViewIcon", drawView},       {"TriggerIcon", drawTrigger}, {"NoteIcon", drawNote},
        {"SQLIcon", drawSQL},
    };
    // 16 is the side of the square that the coordinates above assume; changing it alone would not
    // resize the shapes.
    return writeIcons(argc, argv, "schema_icons", 16, icons);
}
