/*
 * Handles a button's pointer and keyboard input and paints it from its public fields. Enter, exit,
 * press and drag only change IsHover, which DrawButton reads to choose the title colour and show
 * the check mark. A release inside, or an activating key, calls Action. Since Action may destroy
 * the button, both paths hold a QPointer to it and touch no member afterwards unless it is still
 * alive.
 */
#include "controls/chrome/ImageButton.h"

#include "controls/chrome/ChromeStyle.h"
#include "platform/Draw.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace {
constexpr int kTextLeft = 42;
constexpr int kMinimumPixelSize = 8;
}

ImageButton::ImageButton(QWidget* parent) : ChromeCanvas(parent) { setFocusPolicy(Qt::StrongFocus); }

QFont ImageButton::fittedFont(QFont font, const QString& text, int width) {
    // A font set in points reports a pixel size of -1, which would end the loop below at once, so
    // its real size is resolved first.
    if (font.pixelSize() <= 0) font.setPixelSize(QFontInfo(font).pixelSize());
    // Shrinks one pixel at a time and stops at 8 even if the text is still wider; a 13 pixel font
    // takes at most five steps.
    while (font.pixelSize() > kMinimumPixelSize && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Holding the key down raises Action once, not with every repeat.
        if (event->isAutoRepeat()) return;
        QPointer<ImageButton> self(this);
        if (Action) Action();
        if (self) repaint();
        return;
    }
    default: ChromeCanvas::keyPressEvent(event);
    }
}

void ImageButton::focusInEvent(QFocusEvent* event) {
    ChromeCanvas::focusInEvent(event);
    update();
}

void ImageButton::focusOutEvent(QFocusEvent* event) {
    ChromeCanvas::focusOutEvent(event);
    update();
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
    // The upper bounds are exclusive here: a release at x equal to width() raises nothing.
    if (!(0 <= x && x < width() && 0 <= y && y < height())) return;
    QPointer<ImageButton> self(this);
    if (Action) Action();
    if (!self) return;
    // Cleared only after Action returns, so the button keeps its hover look while the action runs.
    IsHover = false;
    repaint();
}

int ImageButton::checkMarkLeft() const {
    const QFontMetricsF metrics(ChromeStyle::systemFont(0, true));
    // The title's width is cut to whole pixels: 80.6 gives 42 + 80 + 3 = 125.
    return kTextLeft + static_cast<int>(metrics.horizontalAdvance(Text)) + 3;
}

void ImageButton::Event_Paint(QPainter& g) {
    DrawButton(g);
}

void ImageButton::DrawButton(QPainter& g) {
    if (!Image.isNull()) g.drawPixmap(4, 0, Image);
    // Both texts share this width, which leaves 2 pixels free at the right: a button 200 wide has
    // room for 156.
    const int room = width() - kTextLeft - 2;
    g.setFont(fittedFont(ChromeStyle::systemFont(0, true), Text, room));
    // A title alone sits lower, at 26; with a description the baselines are 13 and 28.
    const int titleBaseline = Details.isEmpty() ? 26 : 13;
    Draw::textAtBaseline(g, Text, kTextLeft, titleBaseline, IsHover ? Colors::Black : Color(0x3C, 0x3C, 0x3C));
    if (IsHover) ChromePicture::named(QStringLiteral("WizardCheckedIcon")).draw(g, checkMarkLeft(), 0);
    if (!Details.isEmpty()) {
        g.setFont(fittedFont(ChromeStyle::systemFont(0, false), Details, room));
        Draw::textAtBaseline(g, Details, kTextLeft, 13 + 15, Color(0x6D, 0x6D, 0x6D));
    }
    if (hasFocus()) {
        // The focus ring: the palette's highlight, inside the button's edge.
        QPen pen(palette().color(QPalette::Highlight));
        pen.setWidth(2);
        g.save();
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        g.setRenderHint(QPainter::Antialiasing);
        // The 2 pixel pen is centred on its path, so an inset of 1 keeps the whole ring within the
        // widget.
        g.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        g.restore();
    }
}
