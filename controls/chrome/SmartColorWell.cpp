/*
 * Lets the user view, pick, drag and drop a colour. A press decides whether the gesture may become
 * a colour drag; otherwise a release inside opens the chooser through pickColor. Colours arrive
 * from setColor, from hexadecimal text (also the route of a drop) or from the chooser, and each
 * route updates ColorSelected before calling ColorChange. lastColorAsHexString remembers the last
 * text given, so repeated text is skipped. Painting composes the well in an off-screen image,
 * where it can be dimmed as a whole.
 */
#include "controls/chrome/SmartColorWell.h"

#include "controls/chrome/ChromeStyle.h"
#include "platform/Draw.h"
#include "platform/UiService.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

namespace {
constexpr int kDragThreshold = 3;
constexpr double kPressedDarkening = 0.44;

Color grey(double v) {
    const int level = qRound(std::clamp(v, 0.0, 1.0) * 255.0);
    return Color(level, level, level);
}

// The same hue and saturation with the value lowered (not below 0).
Color darker(const Color& c, double by) {
    const QColor q = c.toQColor().toHsv();
    const double v = std::max(0.0, q.valueF() - by);
    // Greys have no hue and QColor reports a negative one; 0 serves instead, as their saturation
    // is 0.
    return Color::fromQColor(QColor::fromHsvF(q.hueF() < 0 ? 0 : q.hueF(), q.saturationF(), v));
}

int hexValue(QChar ch) {
    const char16_t u = ch.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// Hexadecimal text to a colour; see the header for the rules. The last four digits give
// green and blue; the digits before them give red, held at 255.
std::optional<Color> parseHexColor(QString text) {
    // Only the first # is removed, wherever it stands; a second one fails the digit check below.
    const qsizetype hash = text.indexOf(u'#');
    if (hash >= 0) text.remove(hash, 1);
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    for (QChar ch : text)
        if (hexValue(ch) < 0) return std::nullopt;
    // "#FF8040" splits after two digits: red 255, then 0x8040 gives green 128 and blue 64. "ABC"
    // has no red digits, so red is 0, green 10 and blue 188.
    const qsizetype split = std::max<qsizetype>(0, text.size() - 4);
    int low = 0;
    for (QChar ch : text.mid(split)) low = low * 16 + hexValue(ch);
    int red = 0;
    // Holding the value at every step keeps a long run of digits from overflowing: red digits 1FF
    // would be 511 and end at 255.
    for (QChar ch : text.left(split)) red = std::min(255, red * 16 + hexValue(ch));
    return Color(red, low / 256, low % 256);
}
}  // namespace

SmartColorWell::SmartColorWell(QWidget* parent) : ChromeCanvas(parent) {}

QString SmartColorWell::getColorAsHexString() const {
    return ColorSelected.toHex();
}

void SmartColorWell::setColor(const Color& c) {
    // An unchanged colour raises no ColorChange, so a handler that sets the same colour again does
    // not loop.
    if (c == ColorSelected) return;
    ColorSelected = c;
    // This mark is no valid colour text; it makes the next hexadecimal text count as new even if
    // it equals the one before this change.
    lastColorAsHexString = QStringLiteral("?");
    update();
    if (ColorChange) ColorChange(c);
}

void SmartColorWell::setColorFromHexString(const QString& text) {
    if (text == lastColorAsHexString) return;
    // Stored before parsing, so unreadable text is not parsed again when it is repeated.
    lastColorAsHexString = text;
    const std::optional<Color> parsed = parseHexColor(text);
    if (!parsed || *parsed == ColorSelected) return;
    ColorSelected = *parsed;
    update();
    if (ColorChange) ColorChange(ColorSelected);
}

void SmartColorWell::pickColor() {
    const Color start = ColorSelected;
    // Keeps isDimmed false while the chooser is open, even though this window may lose activation
    // to it.
    pickingColor = true;
    update();
    QPointer<SmartColorWell> self(this);
    const std::optional<Color> chosen = UiService::instance().chooseColor(this, start, PickerPromptText);
    // The well may be destroyed while the chooser is open, or by ColorChange below, so each is
    // followed by a check before members are used.
    if (!self) return;
    pickingColor = false;
    if (chosen) {
        ColorSelected = Color(chosen->red, chosen->green, chosen->blue);
        lastColorAsHexString = QStringLiteral("?");
        // Raised for every confirmed choice, even of the same colour, unlike in the two setters.
        if (ColorChange) ColorChange(ColorSelected);
        if (!self) return;
    }
    update();
}

bool SmartColorWell::withinColorBox(int x, int y) const {
    // Both ends are inclusive: with width 40 and margin 5, x may run from 5 to 35.
    return Margin <= x && x <= width() - Margin && Margin <= y && y <= height() - Margin;
}

bool SmartColorWell::withinControl(int x, int y) const {
    return 0 <= x && x < width() && 0 <= y && y < height();
}

void SmartColorWell::Event_Open() {
    // A margin of 0 asks for a default: 2 when the well is lower than 20 pixels, otherwise 5. A
    // negative one becomes 0.
    if (Margin == 0) Margin = height() < 20 ? 2 : 5;
    Margin = std::max(0, Margin);
    PickerPromptText = QStringLiteral("Pick a color:");
    setAcceptDrops(true);
    if (Open) Open();
}

bool SmartColorWell::Event_MouseDown(int x, int y) {
    mouseDownX = x;
    mouseDownY = y;
    draggedColorBox = false;
    mouseDownAndWithin = true;
    update();
    const bool modifier = eventModifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // Decided once per press: the box must be hit, and dragging must be enabled or Control or Alt
    // held. Later moves only read the flag.
    mouseDownWithinColorBox = withinColorBox(x, y) && (EnableColorDrag || modifier);
    if (MouseDown) MouseDown(x, y);
    return true;
}

void SmartColorWell::Event_MouseDrag(int x, int y) {
    if (mouseDownWithinColorBox) {
        // A move of 3 pixels on either axis is still a click; the fourth starts the drag.
        const bool far = std::abs(mouseDownX - x) > kDragThreshold || std::abs(mouseDownY - y) > kDragThreshold;
        if (!far || draggedColorBox) return;
        mouseDownAndWithin = false;
        update();
        // Set before the drag starts, because exec runs an event loop of its own: later moves must
        // not begin a second drag, nor a release open the chooser.
        draggedColorBox = true;
        const QPoint inWindow = mapTo(window(), QPoint(x, y));
        startColorDrag(getColorAsHexString(), QRect(inWindow.x() - 6, inWindow.y() - 6, 12, 12));
        return;
    }
    const bool within = withinControl(x, y);
    if (within != mouseDownAndWithin) {
        mouseDownAndWithin = within;
        update();
    }
}

void SmartColorWell::Event_MouseUp(int x, int y) {
    update();
    mouseDownAndWithin = false;
    QPointer<SmartColorWell> self(this);
    // pickColor returns only after the chooser has closed, so MouseUp comes after the choice, and
    // only if the well still exists.
    if (!draggedColorBox && withinControl(x, y)) pickColor();
    if (self && MouseUp) MouseUp(x, y);
}

void SmartColorWell::startColorDrag(const QString& text, const QRect& rect) {
    auto* drag = new QDrag(this);  // owned by Qt once exec runs
    auto* mime = new QMimeData;
    mime->setText(text);
    drag->setMimeData(mime);
    // Only the size of rect is used: 12 x 12 puts the hot spot at (6, 6).
    drag->setHotSpot(QPoint(rect.width() / 2, rect.height() / 2));
    drag->exec(Qt::CopyAction);
}

void SmartColorWell::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void SmartColorWell::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasText()) return;
    event->acceptProposedAction();
    // Text that is no colour leaves the current one in place, though the drop has been accepted.
    setColorFromHexString(event->mimeData()->text());
}

void SmartColorWell::changeEvent(QEvent* event) {
    ChromeCanvas::changeEvent(event);
    // Both states feed isDimmed, so the well must be redrawn when either changes.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange) update();
}

bool SmartColorWell::isDimmed() const {
    if (pickingColor) return false;
    const QWidget* container = parentWidget();
    return !isEnabled() || !isActiveWindow() || (container && !container->isEnabled());
}

void SmartColorWell::Event_Paint(QPainter& g) {
    draw(g);
    if (Paint) Paint(g);
}

void SmartColorWell::draw(QPainter& g) {
    const int w = width() - mShrink, h = height() - mShrink;
    const int M = Margin;
    // Subtracted from each grey below to give the pressed look; grey() holds the result between 0
    // and 1.
    const double d = mouseDownAndWithin ? kPressedDarkening : 0.0;
    const qreal scale = ChromeStyle::scaleFactor(g);
    // Drawn apart from the widget so that the fade below acts on the well alone, not on what is
    // already behind it. The image has device pixels, while its pixel ratio lets the code use
    // logical coordinates.
    QImage img(size() * scale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        // Five overlapping bands, darker at the top, white at the bottom.
        const double bands[] = {0.87, 0.90, 0.93, 0.96, 1.00};
        for (int i = 0; i < 5; ++i) {
            // Each band is two steps high and the next covers its lower half: with h = 100 they
            // start at 0, 20, 40, 60 and 80.
            const QRectF r(0, 0.2 * i * h, w, 0.4 * h);
            p.fillRect(r, grey(bands[i] - d).toQColor());
        }
        Draw::rectOutline(p, 0, 0, w, h, grey(0.5 - d / 2));
        Draw::rectOutline(p, 1, 1, w - 2, h - 2, grey(0.85 - d));
        Draw::line(p, 1, 1, w - 2, 1, grey(0.99 - d));
        Draw::line(p, 2, 2, w - 3, 2, grey(0.93 - d));
        Draw::line(p, 2, h - 2, w - 3, h - 2, grey(0.95 - d));
        const Color c = mouseDownAndWithin ? darker(ColorSelected, kPressedDarkening) : ColorSelected;
        // Each edge colour lowers the value by 0.1: a fill at 0.8 gets an inner line at 0.7 and an
        // outer one at 0.6.
        const Color c1 = darker(c, 0.1);
        const Color c2 = darker(c1, 0.1);
        Draw::fillRect(p, M, M, w - 2 * M, h - 2 * M, c);
        // One pixel short at the bottom: the inner line shows on top, left and right only.
        Draw::rectOutline(p, M + 1, M + 1, w - 2 * M - 2, h - 2 * M - 1, c1);
        // Must follow the inner outline: both end on row h - M - 1, and the darker edge has to
        // cover it.
        Draw::rectOutline(p, M, M, w - 2 * M, h - 2 * M, c2);
        if (isDimmed()) {
            // Half opacity over the well; in an active window the colour box keeps full
            // opacity unless AlsoDimColor.
            QRegion dimmed(0, 0, width(), height());
            // Applies when the well or its parent is disabled in an active window; in an inactive
            // window the colour box fades too.
            if (isActiveWindow() && !AlsoDimColor) dimmed -= QRegion(M, M, w - 2 * M, h - 2 * M);
            p.setClipRegion(dimmed);
            // This mode multiplies what is already drawn by the source's alpha, 127 of 255, and
            // ignores the source's colour.
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.fillRect(rect(), QColor(0, 0, 0, 127));
        }
    }
    g.drawImage(0, 0, img);
}
