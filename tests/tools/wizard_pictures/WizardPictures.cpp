// Draws the pictures of the start wizard and the About window:
//     Icon256.png (256 x 256) and Icon256@2x.png (512 x 512): the program's icon;
//     WizardNewIcon, WizardInMemoryIcon, WizardEncryptedIcon, WizardNimbraIcon (32 x 32, and
//     64 x 64 as @2x): the pictures of the wizard's four large buttons;
//     WizardBackground.png (640 x 38): the wizard's footer band.
//
//     build/tests/tools/wizard_pictures app/wizard/images
//
// The images are committed; this program only makes them again after a change here. Every
// shape is drawn in a 32-unit (buttons) or 256-unit (icon) space and scaled, so both
// resolutions show the same picture.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

const QColor kBlue(0x2f, 0x6f, 0xd0);
const QColor kDeepBlue(0x1d, 0x4f, 0xa3);
const QColor kLightBlue(0xd6, 0xe6, 0xfa);
const QColor kGreen(0x2e, 0x9e, 0x5b);
const QColor kOrange(0xf0, 0x9a, 0x24);
const QColor kGold(0xe8, 0xb9, 0x3a);
const QColor kDark(0x33, 0x3a, 0x45);
const QColor kGrey(0x5f, 0x67, 0x73);
const QColor kPaper(0xff, 0xff, 0xff);

QPen pen(const QColor& c, qreal w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A database cylinder in the box r: body, top ellipse and two bands.
void cylinder(QPainter& p, const QRectF& r, const QColor& fill, const QColor& ink, qreal line) {
    const qreal e = r.height() * 0.22;  // the ellipses' height
    QPainterPath body;
    body.moveTo(r.left(), r.top() + e / 2);
    body.lineTo(r.left(), r.bottom() - e / 2);
    body.arcTo(QRectF(r.left(), r.bottom() - e, r.width(), e), 180, 180);
    body.lineTo(r.right(), r.top() + e / 2);
    body.arcTo(QRectF(r.left(), r.top(), r.width(), e), 0, 180);
    body.closeSubpath();
    QLinearGradient shade(r.topLeft(), r.topRight());
    shade.setColorAt(0, fill.lighter(115));
    shade.setColorAt(0.6, fill);
    shade.setColorAt(1, fill.darker(118));
    p.setPen(pen(ink, line));
    p.setBrush(shade);
    p.drawPath(body);
    p.setBrush(fill.lighter(140));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), e));
    p.setBrush(Qt::NoBrush);
    for (int band = 1; band <= 2; ++band) {
        const qreal y = r.top() + (r.height() - e) * band / 3.0;
        p.drawArc(QRectF(r.left(), y, r.width(), e), 180 * 16, 180 * 16);
    }
}

// ---- the buttons' pictures (32 units) ----------------------------------------------------

void drawNew(QPainter& p) {
    cylinder(p, QRectF(5, 4, 18, 24), kLightBlue, kBlue, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(23, 22), 7, 7);
    p.setPen(pen(kPaper, 2.2));
    p.drawLine(QPointF(23, 18.5), QPointF(23, 25.5));
    p.drawLine(QPointF(19.5, 22), QPointF(26.5, 22));
}

void drawInMemory(QPainter& p) {
    // A memory module: a board with chips and contacts.
    p.setPen(pen(kDeepBlue, 1.3));
    p.setBrush(QColor(0x3a, 0x9d, 0x6a));
    p.drawRoundedRect(QRectF(2.5, 9.5, 27, 13), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    for (int i = 0; i < 4; ++i) p.drawRect(QRectF(4.5 + i * 6.4, 11.5, 4.6, 6));
    p.setBrush(kGold);
    for (int i = 0; i < 9; ++i) p.drawRect(QRectF(4 + i * 2.8, 19.5, 1.6, 3));
    // A lightning bolt: fast, and gone when the power is.
    QPolygonF bolt({QPointF(19, 1.5), QPointF(13.5, 9.5), QPointF(17, 9.5), QPointF(14, 16),
                    QPointF(21.5, 7.5), QPointF(18, 7.5), QPointF(21, 1.5)});
    p.setPen(pen(QColor(0x9a, 0x60, 0x0a), 0.9));
    p.setBrush(kOrange);
    p.drawPolygon(bolt);
    p.setPen(pen(kGrey, 1.2));
    p.drawLine(QPointF(6, 26.5), QPointF(26, 26.5));
}

void drawEncrypted(QPainter& p) {
    cylinder(p, QRectF(3, 3, 18, 24), kLightBlue, kBlue, 1.5);
    // A padlock in front.
    p.setPen(pen(kDark, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(17, 12, 10, 11), 0, 180 * 16);
    p.drawLine(QPointF(17, 17.5), QPointF(17, 19));
    p.drawLine(QPointF(27, 17.5), QPointF(27, 19));
    p.setPen(pen(QColor(0x9a, 0x70, 0x0a), 1.0));
    p.setBrush(kGold);
    p.drawRoundedRect(QRectF(14.5, 18.5, 15, 11), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    p.drawEllipse(QPointF(22, 23), 1.6, 1.6);
    p.drawRect(QRectF(21.4, 23.5, 1.2, 3.5));
}

void drawNimbra(QPainter& p) {
    // A server tower linked to a cloud.
    p.setPen(pen(kDark, 1.2));
    p.setBrush(QColor(0xe4, 0xe8, 0xee));
    p.drawRoundedRect(QRectF(3.5, 8.5, 12, 20), 1.5, 1.5);
    for (int i = 0; i < 3; ++i) {
        const qreal y = 11.5 + i * 5.5;
        p.setPen(pen(kGrey, 1.0));
        p.drawLine(QPointF(6, y + 1.5), QPointF(11, y + 1.5));
        p.setPen(Qt::NoPen);
        p.setBrush(i == 0 ? kGreen : kBlue);
        p.drawEllipse(QPointF(13, y + 1.5), 0.9, 0.9);
    }
    QPainterPath cloud;
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QRectF(16, 6, 8, 7));
    cloud.addEllipse(QRectF(20, 3, 9, 9));
    cloud.addEllipse(QRectF(24, 7, 6, 6));
    cloud.addRect(QRectF(18, 9, 10, 4));
    p.setPen(pen(kBlue, 1.2));
    p.setBrush(kLightBlue);
    p.drawPath(cloud.simplified());
    p.setPen(QPen(kBlue, 1.4, Qt::DashLine, Qt::RoundCap));
    p.drawLine(QPointF(15.5, 18), QPointF(23, 13.5));
}

// ---- the program's icon (256 units) --------------------------------------------------------

void drawIcon(QPainter& p) {
    // A rounded tile, a table sheet, and the database in front of it.
    QLinearGradient tile(0, 0, 0, 256);
    tile.setColorAt(0, QColor(0x4f, 0x8d, 0xe8));
    tile.setColorAt(1, QColor(0x1d, 0x4f, 0xa3));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(12, 12, 232, 232), 48, 48);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(12, 12, 232, 110), 48, 48);

    // The sheet.
    const QRectF sheet(40, 44, 150, 120);
    p.setBrush(kPaper);
    p.drawRoundedRect(sheet, 8, 8);
    p.setBrush(QColor(0xf0, 0x9a, 0x24));
    QPainterPath header;
    header.setFillRule(Qt::WindingFill);
    header.addRoundedRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 34), 8, 8);
    header.addRect(QRectF(sheet.left(), sheet.top() + 20, sheet.width(), 8));
    p.drawPath(header.simplified());
    p.setPen(pen(QColor(0xc4, 0xcd, 0xd9), 2.5));
    for (int row = 1; row <= 3; ++row) {
        const qreal y = sheet.top() + 28 + row * 23;
        p.drawLine(QPointF(sheet.left() + 6, y), QPointF(sheet.right() - 6, y));
    }
    for (int col = 1; col <= 2; ++col) {
        const qreal x = sheet.left() + sheet.width() * col / 3;
        p.drawLine(QPointF(x, sheet.top() + 36), QPointF(x, sheet.bottom() - 6));
    }

    // The database.
    cylinder(p, QRectF(110, 96, 112, 130), QColor(0xe9, 0xf1, 0xfd), kDeepBlue, 6);
}

// ---- the footer band ------------------------------------------------------------------------

void drawBackground(QPainter& p, int width, int height) {
    QLinearGradient band(0, 0, 0, height);
    band.setColorAt(0, QColor(0xf4, 0xf5, 0xf7));
    band.setColorAt(1, QColor(0xdc, 0xdf, 0xe4));
    p.fillRect(QRect(0, 0, width, height), band);
    p.setPen(QColor(0xb9, 0xbe, 0xc6));
    p.drawLine(0, 0, width - 1, 0);
    p.setPen(QColor(0xff, 0xff, 0xff));
    p.drawLine(0, 1, width - 1, 1);
}

bool save(const QImage& image, const QString& path) {
    if (image.save(path)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The picture drawn in a units x units space at scale, into folder/name.png.
bool render(const QString& folder, const QString& name, int units, int scale, const std::function<void(QPainter&)>& draw) {
    QImage image(units * scale, units * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    draw(p);
    p.end();
    return save(image, QDir(folder).filePath(name + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"))));
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: wizard_pictures <output-folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const struct {
        const char* name;
        void (*draw)(QPainter&);
    } buttons[] = {
        {"WizardNewIcon", drawNew},
        {"WizardInMemoryIcon", drawInMemory},
        {"WizardEncryptedIcon", drawEncrypted},
        {"WizardNimbraIcon", drawNimbra},
    };
    bool ok = true;
    for (int scale : {1, 2}) {
        for (const auto& b : buttons) ok &= render(folder, QLatin1String(b.name), 32, scale, b.draw);
        ok &= render(folder, QStringLiteral("Icon256"), 256, scale, drawIcon);
    }
    QImage band(640, 38, QImage::Format_RGB32);
    QPainter p(&band);
    drawBackground(p, band.width(), band.height());
    p.end();
    ok &= save(band, QDir(folder).filePath(QStringLiteral("WizardBackground.png")));
    return ok ? 0 : 1;
}
