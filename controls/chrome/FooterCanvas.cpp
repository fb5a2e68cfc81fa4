/*
 * Paints the status strip from a stored text and icon. The three setters differ only in the
 * picture name they give showText, which replaces both values and schedules a repaint. Event_Paint
 * then layers gradient, separator, icon and text, and stops after the separator when there is no
 * text.
 */
#include "controls/chrome/FooterCanvas.h"

#include "controls/chrome/ChromeStyle.h"
#include "platform/Draw.h"

#include <QPainter>

void FooterCanvas::SetError(const QString& text) {
    showText(text, "small_error");
}

void FooterCanvas::SetMessage(const QString& text) {
    showText(text, "small_message");
}

void FooterCanvas::SetWarning(const QString& text) {
    showText(text, "small_warning");
}

void FooterCanvas::showText(const QString& text, const char* picture) {
    mMessage = text;
    // Only the address is kept, since the picture lives in the shared cache.
    mIcon = &ChromePicture::named(QString::fromLatin1(picture));
    update();
}

void FooterCanvas::Gradient(QPainter& g, int x, int y, int width, int height, const Color& start,
                            const Color& end, const Color& line) {
    ChromeStyle::verticalGradient(g, x, y, width, height, start, end, line);
}

void FooterCanvas::Event_Paint(QPainter& g) {
    const int W = width(), H = height();
    const Color top(0xDB, 0xDB, 0xDB);
    Gradient(g, 0, 0, W, H, top, Color(0xBB, 0xBB, 0xBB), top);
    if (HasTopSeparator) Draw::line(g, 0, 0, W, 0, Color(0xC3, 0xC3, 0xC3));
    if (mMessage.isEmpty()) return;
    // Text starts at x 14 without an icon; a 16 pixel wide icon moves it to 30.
    int textLeft = 8 + 6;
    if (mIcon && !mIcon->isNull()) {
        mIcon->draw(g, 8, (H - mIcon->height()) / 2);
        textLeft += mIcon->width();
    }
    g.setFont(ChromeStyle::smallSystemFont());
    Draw::textAtBaseline(g, mMessage, textLeft, H - 6, Color(0x3F, 0x3F, 0x3F));
}
