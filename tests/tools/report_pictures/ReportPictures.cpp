// Draws the report picture element's built-in pictures: the placeholder shown for an
// element without a picture, four arrows and two pairs of scissors, each at 64 x 64 and
// 128 x 128 (@2x):
//
//     build/tests/tools/report_pictures report/elements/pictures
//
// The images are committed; this program only makes them again after a change here. Every
// shape is drawn in a 64-unit space and scaled.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

const QColor kInk(0x33, 0x3a, 0x45);
const QColor kBlue(0x2f, 0x6f, 0xd0);
const QColor kPale(0xe8, 0xec, 0xf2);
const QColor kGreen(0x2e, 0x9e, 0x5b);

// The placeholder: a framed picture of hills and a sun on a pale ground.
void placeholder(QPainter& p) {
    p.fillRect(QRectF(2, 2, 60, 60), kPale);
    p.setPen(QPen(kInk, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 3, 58, 58));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xb4, 0x29));
    p.drawEllipse(QPointF(44, 20), 7, 7);
    QPainterPath hills;
    hills.moveTo(4, 60);
    hills.lineTo(22, 30);
    hills.lineTo(34, 46);
    hills.lineTo(42, 36);
    hills.lineTo(60, 60);
    hills.closeSubpath();
    p.setBrush(kGreen);
    p.drawPath(hills);
}

// An arrow pointing right, turned by the given quarter turns (clockwise).
void arrow(QPainter& p, int quarterTurns) {
    p.translate(32, 32);
    p.rotate(90.0 * quarterTurns);
    p.translate(-32, -32);
    QPainterPath a;
    a.moveTo(6, 24);
    a.lineTo(36, 24);
    a.lineTo(36, 10);
    a.lineTo(58, 32);
    a.lineTo(36, 54);
    a.lineTo(36, 40);
    a.lineTo(6, 40);
    a.closeSubpath();
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(kBlue);
    p.drawPath(a);
}

// Scissors with their blades pointing right (or left, mirrored), a dashed cut line ahead.
void scissors(QPainter& p, bool right) {
    if (!right) {
        p.translate(64, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 22), QPointF(58, 40));
    p.drawLine(QPointF(20, 42), QPointF(58, 24));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 3.5));
    p.drawEllipse(QPointF(12, 18), 7, 7);
    p.drawEllipse(QPointF(12, 46), 7, 7);
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(38, 32), 2.5, 2.5);
    p.setPen(QPen(kInk, 1.5, Qt::DashLine));
    p.drawLine(QPointF(4, 60), QPointF(60, 60));
}

bool writePicture(const QString& folder, const QString& name, const std::function<void(QPainter&)>& draw) {
    for (int ratio : {1, 2}) {
        QImage image(64 * ratio, 64 * ratio, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        draw(p);
        p.end();
        const QString file = folder + QLatin1Char('/') + name + (ratio == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
        if (!image.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: report_pictures <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    bool ok = writePicture(folder, "defaultPict", placeholder);
    ok = ok && writePicture(folder, "pfeilrechts", [](QPainter& p) { arrow(p, 0); });
    ok = ok && writePicture(folder, "pfeilunten", [](QPainter& p) { arrow(p, 1); });
    ok = ok && writePicture(folder, "pfeillinks", [](QPainter& p) { arrow(p, 2); });
    ok = ok && writePicture(folder, "pfeiloben", [](QPainter& p) { arrow(p, 3); });
    ok = ok && writePicture(folder, "schererechts", [](QPainter& p) { scissors(p, true); });
    ok = ok && writePicture(folder, "scherelinks", [](QPainter& p) { scissors(p, false); });
    return ok ? 0 : 1;
}
