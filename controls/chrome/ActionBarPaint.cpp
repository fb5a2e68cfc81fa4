// ActionBar painting. The bar paints no background; each step draws lines, the two fills
// of a pressed button, pictures and text, in the order of Event_Paint, with the border
// last over everything. The buttons lie in the band from H - 22 to H (a pressed button's
// top edge at H - 23); on the 20-pixel bar that band covers the whole height.
//
// The one thing a paint leaves behind is the width of every text button, written into its
// w for hit testing.

#include "controls/chrome/ActionBar.h"

#include "controls/chrome/ActionBarButton.h"
#include "controls/chrome/ChromeStyle.h"
#include "platform/Draw.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {
constexpr Color kSeparator(0xA5, 0xA4, 0xA5);
constexpr Color kHighlight(0xF2, 0xF3, 0xF2);
constexpr Color kPressedUpper(0x96, 0x96, 0x96);
constexpr Color kPressedLower(0x88, 0x88, 0x88);
constexpr Color kPressedEdge(0x70, 0x70, 0x70);
constexpr Color kGlyph(0x35, 0x35, 0x35);
constexpr Color kGlyphDisabled(0xBA, 0xBA, 0xBA);
constexpr Color kGlyphShadow(0xEC, 0xEC, 0xEC);
constexpr Color kGrip(0x22, 0x22, 0x22);
constexpr Color kLabelDark(0x3C, 0x3C, 0x3C);
constexpr Color kIdentifier(0x34, 0x34, 0x34);
constexpr Color kDotOutline(0x94, 0x94, 0x94);

// The low-density gear and drop-down arrow of the action-menu button: rectangles at
// offsets from (x0, H + 1), painted row by row, later rows over earlier ones.
struct GlyphRow {
    Color normal;
    Color pressed;
    std::vector<QRect> shapes;
};

// The table is built on the first call and then shared. Row order matters: the 8 x 8 block comes
// first and the later rows put the gear's details on top of it.
const std::vector<GlyphRow>& gearGlyph() {
    auto px = [](int x, int y) { return QRect(x, y, 1, 1); };
    auto tall = [](int x, int y) { return QRect(x, y, 1, 2); };
    static const std::vector<GlyphRow> rows = {
        {Color(0xB6, 0xB6, 0xB6), Color(0x80, 0x80, 0x80), {QRect(9, -15, 8, 8)}},
        {Color(0xEE, 0xEE, 0xEE), Color(0x88, 0x88, 0x88), {QRect(12, -12, 2, 2)}},
        {Color(0x54, 0x54, 0x54), Color(0x54, 0x54, 0x54),
         {px(11, -13), px(14, -13), px(11, -10), px(14, -10), tall(10, -12), tall(15, -12), px(9, -14),
          px(16, -14), px(10, -15), px(15, -15), px(9, -9), px(10, -8), px(15, -8), px(16, -9)}},
        {Color(0x49, 0x48, 0x44), Color(0x49, 0x48, 0x44),
         {tall(9, -12), tall(16, -12), px(10, -13), px(10, -10), px(15, -13), px(15, -10)}},
        {Color(0x82, 0x82, 0x84), Color(0x60, 0x60, 0x60), {px(9, -15), px(16, -15), px(9, -8), px(16, -8)}},
        {Color(0x32, 0x31, 0x31), Color(0x32, 0x31, 0x31), {QRect(12, -16, 2, 1), QRect(12, -7, 2, 1)}},
        {Color(0x39, 0x38, 0x38), Color(0x39, 0x38, 0x38), {QRect(12, -15, 2, 1), QRect(12, -8, 2, 1)}},
        {Color(0x3F, 0x3E, 0x3F), Color(0x3F, 0x3E, 0x3F),
         {QRect(10, -14, 6, 1), QRect(10, -9, 6, 1), tall(8, -12), tall(17, -12)}},
        {Color(0x32, 0x31, 0x31), Color(0x32, 0x31, 0x31), {QRect(23, -12, 3, 1), px(24, -11)}},
        {Color(0x82, 0x82, 0x84), Color(0x82, 0x82, 0x84),
         {px(22, -12), px(23, -11), px(24, -10), px(25, -11), px(26, -12)}},
    };
    return rows;
}

// Size in logical pixels, the unit of all layout here: a pixmap 24 pixels wide with a device pixel
// ratio of 2 counts as 12.
QSizeF logicalSize(const QPixmap& p) {
    return p.deviceIndependentSize();
}
}  // namespace

// The thumb is drawn before the buttons, so a pressed cell reaching into the last columns paints
// over it. The custom buttons must precede the label, which takes its weight from the font they
// leave in the painter.
void ActionBar::Event_Paint(QPainter& g) {
    drawControlBar(g);
    if (hasResizeThumb) drawResizeThumb(g);
    if (hasAddButton) drawAddButton(g);
    if (hasRemovebutton) drawRemoveButton(g);
    if (hasActionMenu) drawActionButton(g);
    if (hasCustomButtons) drawCustomButtons(g);
    if (!mLabel.isEmpty()) drawLabel(g);
    drawBorder(g);
}

void ActionBar::drawControlBar(QPainter&) {
    // The bar has no background of its own: it sits transparent on its parent.
}

// The separator sits at x + w, which is also the first column of the next cell. Cells are
// therefore drawn from left to right: a pressed cell covers its left neighbour's separator and
// then draws its own edge there. On the 20-pixel bar the fills start at row -2, so the upper tone
// shows in rows 0 to 7 and the lower one in rows 8 to 19, while the top edge at -3 falls outside.
void ActionBar::drawButtonCell(QPainter& g, int x, int w, bool pressed, bool leftEdge) {
    const int H = height();
    if (!pressed) {
        Draw::line(g, x + w, H - 22, x + w, H, kSeparator);
        return;
    }
    Draw::fillRect(g, x, H - 22, w, 10, kPressedUpper);
    Draw::fillRect(g, x, H - 12, w, 12, kPressedLower);
    if (leftEdge) Draw::line(g, x, H - 22, x, H, kPressedEdge);
    Draw::line(g, x + w, H - 22, x + w, H, kPressedEdge);
    Draw::line(g, x, H - 23, x + w, H - 23, kPressedEdge);
}

// Offsets count up from two pixels below the bar. At height 20, y0 is 22: the horizontal stroke
// takes rows 9 and 10 with its light shadow in row 11.
void ActionBar::drawSign(QPainter& g, int x0, bool enabled, bool plus) {
    const int y0 = height() + 2;
    const Color c = enabled ? kGlyph : kGlyphDisabled;
    Draw::line(g, x0 + 12, y0 - 13, x0 + 19, y0 - 13, c);
    Draw::line(g, x0 + 12, y0 - 12, x0 + 19, y0 - 12, c);
    Draw::line(g, x0 + 12, y0 - 11, x0 + 19, y0 - 11, kGlyphShadow);
    if (!plus) return;
    // The upright comes after the horizontal shadow so that it covers the light row where the two
    // cross.
    Draw::line(g, x0 + 15, y0 - 16, x0 + 15, y0 - 9, c);
    Draw::line(g, x0 + 16, y0 - 16, x0 + 16, y0 - 9, c);
    Draw::line(g, x0 + 15, y0 - 8, x0 + 16, y0 - 8, kGlyphShadow);
}

void ActionBar::drawStandardButton(QPainter& g, int x0, bool pressed, bool leftEdge, bool enabled, bool plus) {
    const int H = height();
    drawButtonCell(g, x0, kCell, pressed, leftEdge);
    // This light column already lies in the next cell (column 31 for x0 = 0), so a pressed button
    // drawn there afterwards hides it.
    Draw::line(g, x0 + kCell + 1, H - 21, x0 + kCell + 1, H - 1, kHighlight);
    drawSign(g, x0, enabled, plus);
}

void ActionBar::drawAddButton(QPainter& g) {
    // Dragging off the button clears the over flag, so the cell looks released although the press
    // is still tracked. There is no cell to the left, hence no left edge.
    drawStandardButton(g, 0, mouseDownOnAddButton && mouseOverAddButton, false, AddButtonEnabled, true);
}

void ActionBar::drawRemoveButton(QPainter& g) {
    drawStandardButton(g, removeButtonLeft(), mouseDownOnRemoveButton && mouseOverRemoveButton, true,
                       RemoveButtonEnabled, false);
}

void ActionBar::drawResizeThumb(QPainter& g) {
    const int W = width();
    if (resizeVertical) {
        ChromeStyle::drawVerticalGrip(g, W, height());
        return;
    }
    const int yb = height() + 1;
    // Three dark grip lines, each followed by a light one a column to the right and a row lower.
    // At height 20 the dark ones start at row 5 and the light ones at row 6.
    for (int dx : {12, 9, 6}) Draw::line(g, W - dx, yb - 16, W - dx, yb - 7, kGrip);
    for (int dx : {11, 8, 5}) Draw::line(g, W - dx, yb - 15, W - dx, yb - 6, kHighlight);
}

void ActionBar::drawActionButton(QPainter& g) {
    if (ChromeStyle::scaleFactor(g) > 1.0) {
        drawActionButtonRetina(g);
        return;
    }
    const int x0 = actionButtonLeft();
    const int a = height() + 1;
    // Only the press flag counts here, not the pointer position: the button keeps its pressed look
    // until the release, even when the pointer has moved away.
    drawButtonCell(g, x0, kCell, mouseDownOnActionButton, true);
    for (const GlyphRow& row : gearGlyph()) {
        const Color c = mouseDownOnActionButton ? row.pressed : row.normal;
        // With x0 = 60 and height 20, the first rectangle (9, -15) lands at (69, 6).
        for (const QRect& r : row.shapes) Draw::fillRect(g, x0 + r.x(), a + r.y(), r.width(), r.height(), c);
    }
}

void ActionBar::drawActionButtonRetina(QPainter& g) {
    const int x0 = actionButtonLeft();
    const int a = height() + 1;
    drawButtonCell(g, x0, kCell, mouseDownOnActionButton, true);
    // The same picture serves both states; only the cell behind it shows the press.
    ChromePicture::named(QStringLiteral("ActionButton")).draw(g, x0 + 7, a - 15);
}

// Walks the row with a running x, adding each button's width. The widths stored on the way must
// match what is drawn, since hit testing relies on them.
void ActionBar::drawCustomButtons(QPainter& g) {
    const int H = height();
    const QFont font = ChromeStyle::smallSystemFont(0, true);
    const QFontMetricsF metrics(font);
    int x = customRowStart();
    for (int i = 0; i < static_cast<int>(customButtons.size()); ++i) {
        ActionBarButton& btn = *customButtons[static_cast<std::size_t>(i)];
        if (i == 0 && hasNavigationButtons) Draw::line(g, x, H - 22, x, H, kSeparator);
        // Fetched once per button and passed on, because a masked picture is composed anew at each
        // call.
        const QPixmap icon = btn.icon();
        const bool textButton = icon.isNull();
        int w = kCell;
        if (textButton) {
            g.setFont(font);
            // Measured in capitals, as drawn. A text advance of 41.3 gives 42 + 16 = 58; an
            // identifier icon 12 wide makes it 74, and a dot as well 88.
            w = static_cast<int>(std::ceil(metrics.horizontalAdvance(btn.identifier().toUpper()))) + 16;
            if (!btn.identifierIcon().isNull())
                w += static_cast<int>(logicalSize(btn.identifierIcon()).width()) + 4;
            if (btn.HasDotColor) w += 14;
            btn.w = w;
        }
        // The mouse handlers put an index in mouseOverCustomButton only during a press and reset
        // it to -1 when the pointer leaves that button, so mere hovering does not show a cell as
        // pressed.
        drawButtonCell(g, x, w, i == mouseOverCustomButton, true);
        if (textButton) drawTextButton(g, btn, x);
        else drawPictureButton(g, btn, icon, x, w);
        x += w;
    }
}

void ActionBar::drawPictureButton(QPainter& g, const ActionBarButton& btn, const QPixmap& icon, int x, int w) {
    QPixmap picture = btn.enabled ? icon : btn.iconDisabled;
    const bool faded = picture.isNull();
    if (faded) picture = icon;  // a disabled button without its own picture shows it faded
    const QSizeF size = logicalSize(picture);
    // Centres the picture in the cell and in the full bar height, dropping fractions: 12 x 12 in a
    // 30 x 20 cell goes to x + 9, row 4.
    const int px = x + static_cast<int>((w - size.width()) / 2);
    const int py = static_cast<int>((height() - size.height()) / 2);
    // Saving and restoring keeps the reduced opacity from spreading to the buttons drawn after
    // this one.
    g.save();
    if (faded) g.setOpacity(0.35);
    g.drawPixmap(px, py, picture);
    g.restore();
}

void ActionBar::drawTextButton(QPainter& g, const ActionBarButton& btn, int x) {
    int t = x;
    const QPixmap identifierIcon = btn.identifierIcon();
    int dotLeft = x + 4;
    if (!identifierIcon.isNull()) {
        g.drawPixmap(x + 4, 2, identifierIcon);
        const int iconWidth = static_cast<int>(logicalSize(identifierIcon).width());
        t = x + iconWidth;
        // With both, the dot follows the icon rather than covering it.
        dotLeft = x + 4 + iconWidth + 2;
    }
    if (btn.HasDotColor) {
        Draw::fillOval(g, dotLeft, 5, 10, 10, btn.DotColor);
        Draw::ovalOutline(g, dotLeft, 5, 10, 10, kDotOutline);
        t = dotLeft + 6;
    }
    // The text starts at x + 8 when alone, x + 20 after an icon 12 wide, x + 18 after a dot and x
    // + 32 after both. These offsets belong with the width sum in drawCustomButtons; change them
    // together or the text may overrun its cell.
    Draw::textAtBaseline(g, btn.identifier().toUpper(), t + 8, height() - 6, kIdentifier);
}

void ActionBar::drawLabel(QPainter& g) {
    // Bold when text buttons were drawn before it in the same paint.
    const QFont font = ChromeStyle::smallSystemFont(0, g.font().bold());
    g.setFont(font);
    const int lw = static_cast<int>(QFontMetricsF(font).horizontalAdvance(mLabel));
    // Keeps 8 pixels free on the right: an advance of 50.6 in a bar 200 wide starts at 142. A
    // label wider than the bar gets a negative x and loses its beginning.
    const int x = width() - lw - 8;
    // The white copy goes first, one row lower, so the dark text lies on top and the white shows
    // as a lower edge.
    Draw::textAtBaseline(g, mLabel, x, 16, Colors::White);
    Draw::textAtBaseline(g, mLabel, x, 15, kLabelDark);
}

void ActionBar::drawBorder(QPainter& g) {
    ChromeStyle::drawBorder(g, width(), height(), BorderTop, BorderBottom, BorderLeft, BorderRight);
}
