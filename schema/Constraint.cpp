/*
 * Paints a column's eight constraint flags as a row of badges and maps an x position back to a
 * badge. The badges are rendered once into lit and dimmed strips, and drawing copies cells out of
 * those strips instead of painting text each time. Names, labels, colours and flags are parallel
 * lists tied together by index, so a change of order must be made in all of them.
 */
#include "schema/Constraint.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace Constraint {

namespace {

constexpr int kCellWidth = 24;
constexpr int kCellHeight = 17;
const char* const kNames[] = {"Primary Key", "Auto Increment", "Not NULL", "Unique",
                              "Check",       "Default",        "Collate",  "Foreign Key"};
const char* const kLabels[] = {"PK", "AI", "NN", "U", "CK", "DF", "CL", "FK"};
// One colour per badge, so that lit badges tell themselves apart at a glance.
const QRgb kColors[] = {0xffc0392b, 0xffd35400, 0xff8e44ad, 0xff2980b9,
                        0xff16a085, 0xff27ae60, 0xff7f8c8d, 0xff2c3e50};

// Cells are 24 points apart at single scale and 25 at double scale, where the strip is
// drawn with 25-point steps.
int cellStep(int ratio) { return ratio >= 2 ? kCellWidth + 1 : kCellWidth; }

QPixmap makeSprite(bool lit, int ratio) {
    const int step = cellStep(ratio);
    // The bitmap is sized in device pixels, while painting below stays in points: at ratio 2 the
    // strip is 200 x 17 points in a 400 x 34 bitmap.
    QPixmap pm(QSize(step * 8, kCellHeight) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f;
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < 8; ++i) {
        // The badge is 4 points narrower than the cell, which leaves the gap to its neighbour.
        const QRectF r(step * i + 0.5, 0.5, kCellWidth - 4, kCellHeight - 1);
        QPainterPath path;
        path.addRoundedRect(r, 3, 3);
        const QColor fill = lit ? QColor::fromRgba(kColors[i]) : QColor(0xdd, 0xdd, 0xdd);
        p.fillPath(path, fill);
        p.setPen(lit ? Qt::white : QColor(0x99, 0x99, 0x99));
        p.drawText(r, Qt::AlignCenter, QString::fromLatin1(kLabels[i]));
    }
    return pm;
}

}  // namespace

const QPixmap& Sprite(bool lit, int pixelRatio) {
    // Built on the first call, so a QGuiApplication must exist by then, as QPixmap requires.
    static const QPixmap sprites[2][2] = {{makeSprite(false, 1), makeSprite(false, 2)},
                                          {makeSprite(true, 1), makeSprite(true, 2)}};
    return sprites[lit ? 1 : 0][pixelRatio >= 2 ? 1 : 0];
}

void Draw(QPainter& g, int contextHeight, const Flags& flags) {
    const qreal scale = g.device() ? g.device()->devicePixelRatioF() : 1.0;
    // Scales between 1 and 2, such as 1.5, use the single-resolution strip.
    const int ratio = scale >= 2 ? 2 : 1;
    const QPixmap& litSprite = Sprite(true, ratio);
    const int y = (contextHeight - kCellHeight) / 2;
    bool any = false, all = true;
    for (bool f : flags) {
        any = any || f;
        all = all && f;
    }
    // When the flags all agree, one whole strip is drawn without cutting cells.
    if (!any || all) {
        g.drawPixmap(QPoint(2, y), all ? litSprite : Sprite(false, ratio));
        return;
    }
    const int step = cellStep(ratio);
    int left = 2;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        const QPixmap& sprite = flags[i] ? litSprite : Sprite(false, ratio);
        // Source rectangles are in the sprite's own pixels.
        const QRect source((left - 2) * ratio, 0, step * ratio, kCellHeight * ratio);
        // At ratio 2, the badge at index 3 has left = 77, so it copies 50 x 34 pixels from source
        // x = 150 into a 25 x 17 point cell.
        g.drawPixmap(QRect(left, y, step, kCellHeight), sprite, source);
        left += step;
    }
}

void Draw(QPainter& g, int contextHeight, bool primaryKey, bool autoIncrement, bool notNull, bool unique,
          bool check, bool defaultValue, bool collate, bool foreignKey) {
    Draw(g, contextHeight, Flags{primaryKey, autoIncrement, notNull, unique, check, defaultValue, collate, foreignKey});
}

int IndexByX(int x) {
    if (x < 0 || x > 196) return -1;
    for (int i = 0; i < 8; ++i)
        if (x >= kCellWidth * i && x <= kCellWidth * i + 20) return i;
    return -1;
}

QString TagByX(int x) {
    if (x < 0 || x > 196) return QString();
    static const QStringList tags = [] {
        QStringList t;
        for (const char* n : kNames) t << QString::fromLatin1(n);
        return t;
    }();
    const int i = IndexByX(x);
    return i < 0 ? QString() : tags[i];
}

}  // namespace Constraint
