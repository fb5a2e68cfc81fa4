#include "controls/chrome/ImageButton.h"

#include "controls/chrome/ChromeStyle.h"
#include "platform/Draw.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

namespace {
constexpr int kTextLeft = 42;
}

void ImageButton::Event_Open() {
    IsHover = false;
}

void ImageButton::Event_MouseEnter() {
    IsHover = true;
    repaint();
}

void ImageButton::Event_MouseExit() {
    IsHover = false;
    repaint();
}

bool ImageButton::Event_MouseDown(int, int) {
    IsHover = true;
    repaint();
    return true;
}

void ImageButton::Event_MouseDrag(int x, int y) {
    // Inclusive bounds: the column and row just past the edge still count as inside.
    IsHover = 0 <= x && x <= width() && 0 <= y && y <= height();
    repaint();
}

void ImageButton::Event_MouseUp(int x, int y) {
    if (!(0 <= x && x < width() && 0 <= y && y < height())) return;
    QPointer<ImageButton> self(this);
    if (Action) Action();
    if (!self) return;
    IsHover = false;
    repaint();
}

int ImageButton::checkMarkLeft() const {
    const QFontMetricsF metrics(ChromeStyle::systemFont(0, true));
    return kTextLeft + static_cast<int>(metrics.horizontalAdvance(Text)) + 3;
}

void ImageButton::Event_Paint(QPainter& g) {
    DrawButton(g);
}

void ImageButton::DrawButton(QPainter& g) {
    if (!Image.isNull()) g.drawPixmap(4, 0, Image);
    g.setFont(ChromeStyle::systemFont(0, true));
    const int titleBaseline = Details.isEmpty() ? 26 : 13;
    Draw::textAtBaseline(g, Text, kTextLeft, titleBaseline, IsHover ? Colors::Black : Color(0x3C, 0x3C, 0x3C));
    if (IsHover) ChromePicture::named(QStringLiteral("WizardCheckedIcon")).draw(g, checkMarkLeft(), 0);
    if (Details.isEmpty()) return;
    g.setFont(ChromeStyle::systemFont(0, false));
    Draw::textAtBaseline(g, Details, kTextLeft, 13 + 15, Color(0x6D, 0x6D, 0x6D));
}
