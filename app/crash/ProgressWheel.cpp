/*
 * Draws a busy wheel whose only moving state is mStep: a timer that runs between show and hide
 * advances it, and each repaint derives the shade of every spoke from it.
 */
#include "app/crash/ProgressWheel.h"

#include <QPainter>
#include <QTimer>
#include <cmath>

namespace {
constexpr int kSpokes = 12;
}

ProgressWheel::ProgressWheel(QWidget* parent) : QWidget(parent) {
    mTimer = new QTimer(this);
    mTimer->setInterval(80);
    connect(mTimer, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make one turn in 960 ms.
        mStep = (mStep + 1) % kSpokes;
        update();
    });
}

void ProgressWheel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    mTimer->start();
}

void ProgressWheel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    mTimer->stop();
}

// Twelve spokes; the one at the current step is darkest, those behind it fade.
void ProgressWheel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double outer = side / 2.0 - 1.0, inner = outer * 0.45;
    QPen pen;
    pen.setWidthF(std::max(1.5, side / 9.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // Adding kSpokes keeps the dividend from going negative: step 2 and spoke 11 give (2 - 11
        // + 12) % 12 = 3, so alpha 0.775. The oldest spoke, age 11, still shows at 0.175.
        const int age = (mStep - i + kSpokes) % kSpokes;
        QColor c = palette().color(QPalette::WindowText);
        c.setAlphaF(1.0 - 0.075 * age);
        pen.setColor(c);
        p.setPen(pen);
        const double a = 2.0 * M_PI * i / kSpokes;
        // y grows downwards, so the minus puts spoke 0 at the top and spoke 3 at the right.
        const QPointF dir(std::sin(a), -std::cos(a));
        p.drawLine(centre + dir * inner, centre + dir * outer);
    }
}
