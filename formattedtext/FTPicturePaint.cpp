// Inline pictures: painting with the selection overlay, the frame and the three resize
// handles, hit tests of handles, and one step of a mouse resize.
//
// Handles (10 x 10, inside the picture's edge): 5 middle of the right edge, 7 middle of
// the bottom edge, 8 bottom-right corner; 0 none. Hit areas count both bounds, so they
// are 11 pixels wide. With keepProportions the other side follows along `slope`.

#include "formattedtext/FTPicture.h"

#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTOwner.h"

#include <QPainter>

using FTUtilities::toInt;

namespace {
const Color kHandleFill{0xCA, 0xCA, 0xCA};
const Color kHandleFrame{0x00, 0x00, 0x00};
const Color kUnfocusedOverlay{0xDA, 0xDA, 0xDA};
constexpr int kOverlayMask = 100;  // mask grey 100: the overlay lets (100/255) through
constexpr FTInt kHandle = 10;
}  // namespace

// Runs before the foreground and fills only the area behind the picture. The selection colour is
// for the screen outside resize mode; on paper a selected picture falls through to its ordinary
// background colour, if it has one.
void FTPicture::Event_PaintBackground(FTGraphics& g, FTInt x, FTInt, FTInt, FTInt, double top,
                                      double height, bool printing, double scale) {
    if (display.isNull()) return;
    const QImage& shown = getPicture();
    if (isSelected() && !resizeMode && !printing) {
        g.setForeColor(getObjectColor());
        saveSelectDimensions(x, toInt(top), shown.width(), toInt(height));
        g.fillRect(double(x), top, double(shown.width()), height);
    } else if (useBackgroundColor()) {
        g.setForeColor(getBackgroundColor());
        // The shown picture is measured in device pixels at the display scale, which means nothing
        // on paper, so printing asks getWidth for the width at the print scale.
        const FTInt w = printing ? toInt(getWidth(scale, 0.0)) : shown.width();
        g.fillRect(double(x), top, double(w), height);
    }
}

void FTPicture::Event_PaintForeground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge,
                                      FTInt rightEdge, double spaceBefore, double spaceAfter,
                                      bool printing, double scale) {
    if (display.isNull()) return;
    const double os = getObjectScale(printing, scale);
    if (!printing) {
        // A custom object repaints its own picture first, so what is drawn is current.
        QImage& own = scaledPicture.isNull() ? display : scaledPicture;
        // Paints straight into the stored image, not a copy, so it has to happen before getPicture
        // is copied below; otherwise the screen would show the previous content.
        FTGraphics pg(own);
        Event_PicturePaintForeground(pg, x, y, leftEdge, rightEdge, spaceBefore, spaceAfter,
                                     false, scale);
    }
    QImage pic = getPicture();
    // The overlay goes onto a separate image, so the stored picture never takes on the selection
    // tint.
    if (!printing && !resizeMode) pic = selectImage(pic, isSelected());
    FTInt w = pic.width(), h = pic.height();
    if (printing) {
        // Paper size is rebuilt from document pixels: a currentWidth of 300 with factor 1.5 and os
        // 2 prints 900 wide, whatever the display scale is.
        w = toInt(double(currentWidth) * scaledWidthFactor * os);
        h = toInt(double(currentHeight) * scaledHeightFactor * os);
    }
    // y is the bottom edge of the picture, so the top is found by going up h; a positive nudge
    // moves the picture down.
    const FTInt top = toInt(double(y - h) + nudge * os);

    if (!printing) {
        g.drawPicture(pic, double(x), double(top), double(w), double(h), 0, 0, pic.width(), pic.height());
    } else if (isCustom()) {
        QImage printed = FTUtilities::newPicture(w, h);
        {
            // The inner block ends pg before the finished image is drawn onto the page.
            FTGraphics pg(printed);
            Event_PicturePaintForeground(pg, x, y, leftEdge, rightEdge, spaceBefore, spaceAfter,
                                         true, scale);
        }
        // The position comes from the image's own height rather than h, so its bottom stays on y
        // even if the allocation was bounded to a smaller size.
        g.drawPicture(printed, double(x), double(y - printed.height()));
    } else {
        // Print from the full-resolution picture; nudge does not apply on paper.
        g.drawPicture(originalPicture, double(x), double(y - h), double(w), double(h), 0, 0,
                      originalPicture.width(), originalPicture.height());
    }

    if (resizeMode && !printing) {
        g.setPenWidth(1);
        g.setPenHeight(1);
        if (drawHandles && isResizable()) {
            const FTInt hx = toInt(double(x) + double(w - kHandle) / 2.0);
            const FTInt hy = y - kHandle;
            const FTInt vy = toInt(double(top) + double(h - kHandle) / 2.0);
            struct Square { FTInt x, y; bool shown; };
            // A middle handle is dropped when its side is 20 or less, the length of two handles;
            // the corner always stays. For w = 100 the bottom squares start at x + 45 and x + 90.
            const Square squares[3] = {{hx, hy, w > 20}, {x + w - kHandle, hy, true},
                                       {x + w - kHandle, vy, h > 20}};
            g.setForeColor(kHandleFill);
            for (const auto& s : squares)
                if (s.shown) g.fillRect(double(s.x), double(s.y), kHandle, kHandle);
            // Frames come in a second pass, so no fill can cover the frame of a neighbouring
            // handle on a small picture.
            g.setForeColor(kHandleFrame);
            for (const auto& s : squares)
                if (s.shown) g.drawRect(double(s.x), double(s.y), kHandle, kHandle);
        }
        if (drawBorder) {
            g.setForeColor(borderColor);
            g.drawRect(double(x), double(top), double(w), double(h));
        }
    }

    drawUnderline(g, w, x, y, printing, scale);
    drawMark(g, w, x, y, printing, scale);
    drawStrikethrough(g, w, x, y, printing, scale);
}

QImage FTPicture::getHighlightPicture(FTInt width, FTInt height) const {
    QImage pic = FTUtilities::newPicture(width, height);
    Color c = control().getFocusState() ? FTGraphics::highlightColor() : kUnfocusedOverlay;
    c.transparency = kOverlayMask;
    pic.fill(c.toQColor());
    return pic;
}

QImage FTPicture::selectImage(const QImage& picture, bool selected) const {
    if (!selected) return picture;
    QImage out = FTUtilities::newPicture(picture.width(), picture.height());
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    p.drawImage(0, 0, getHighlightPicture(picture.width(), picture.height()));
    return out;
}

// Takes coordinates relative to the picture's top-left corner. In a 100 x 60 picture the right
// band is x 90 to 100 and the middle of that edge y 25 to 35, so (95, 30) gives 5.
FTInt FTPicture::isPointInHandle(FTInt x, FTInt y) const {
    if (!isResizable()) return 0;
    const QImage& shown = getPicture();
    const FTInt W = shown.width(), H = shown.height();
    const bool right = W - kHandle <= x && x <= W;
    const bool bottom = H - kHandle <= y && y <= H;
    const FTInt midX = toInt(double(W - kHandle) / 2.0), midY = toInt(double(H - kHandle) / 2.0);
    // The corner is tested first because on a small picture its area overlaps the middle ones: at
    // height 20 the middle covers y 5 to 15 and the bottom band 10 to 20.
    if (right && bottom) return 8;
    if (right && midY <= y && y <= midY + kHandle) return 5;
    if (midX <= x && x <= midX + kHandle && bottom) return 7;
    return 0;
}

bool FTPicture::isPointWithin(FTInt x, FTInt y) const {
    const QImage& shown = getPicture();
    return 0 <= x && x <= shown.width() && 0 <= y && y <= shown.height();
}

void FTPicture::findDeltas(FTInt x, FTInt y, FTInt& deltaWidth, FTInt& deltaHeight) {
    const double s = safeSlope();
    // Averages the width the pointer asks for, x, and the width its height implies, y / s. With s
    // = 0.5 and pointer (200, 80) that is the mean of 200 and 160: width 180, height 90.
    const FTInt newWidth = toInt((double(y) + s * double(x)) / (2.0 * s));
    const FTInt newHeight = toInt(double(newWidth) * s);
    FTInt cw, ch;
    getCurrentSize(cw, ch);
    const double ds = displayScale();
    // newWidth is in device pixels and cw in document pixels, so cw is multiplied by the display
    // scale before subtracting.
    deltaWidth = toInt(double(newWidth) - double(cw) * ds);
    deltaHeight = toInt(double(newHeight) - double(ch) * ds);
}

void FTPicture::resizePictureMouseDrag(FTInt handle, FTInt left, FTInt top, FTInt x, FTInt y,
                                       bool keepProportions) {
    if (display.isNull()) return;
    FTInt page, px, py;
    // left and top are compared with the pointer below, so the pointer is first brought into page
    // coordinates; the page number is not used.
    control().convertDisplayToPageCoordinates(x, y, page, px, py);
    x = px;
    y = py;
    const QImage& shown = getPicture();
    FTInt w = shown.width(), h = shown.height();
    FTInt dw = 0, dh = 0;
    if (keepProportions) {
        // An edge handle supplies the present size for the other axis, so one step covers half the
        // pointer's movement: at 200 x 100 and slope 0.5, pulling the right edge to 220 gives 210
        // x 105.
        if (handle == 5) findDeltas(x - left, h, dw, dh);
        else if (handle == 7) findDeltas(w, y - top, dw, dh);
        else findDeltas(x - left, y - top, dw, dh);
    } else {
        if (handle == 5) dw = x - (left + w);
        else if (handle == 7) dh = y - (top + h);
        else if (handle == 8) {
            dw = x - (left + w);
            dh = y - (top + h);
        } else {
            return;
        }
    }
    FTInt maxW, maxH;
    getMaximumSize(maxW, maxH);
    w += dw;
    h += dh;
    checkDimensions(w, h, maxW, maxH, keepProportions);
    // Back at display's own size no separate scaled picture is needed, which keeps the rule that
    // scaledPicture exists only while the sizes differ.
    if (w == display.width() && h == display.height()) {
        resetSize();
    } else {
        // createNewPicture never goes below 3 x 3, so dragging past the opposite edge still leaves
        // a picture and the slope division below has a nonzero width.
        scaledPicture = createNewPicture(w, h, 32);
        callResize();
    }
    // Must follow the replacement of scaledPicture, since the factors are its size over display's.
    calculateScaleFactor();
    // A free resize sets the proportions that later proportional drags hold: 300 x 150 gives 0.5.
    if (!keepProportions && !scaledPicture.isNull())
        slope = double(scaledPicture.height()) / double(scaledPicture.width());
}

// Stretches from display each time, not from the previous scaled picture, so the many steps of a
// drag do not add up their losses.
void FTPicture::callResize() {
    FTUtilities::drawStretched(scaledPicture, display);
}

// Unlike callResize alone, this also marks the cached encodings as out of date; without a scaled
// picture there is nothing to redraw.
void FTPicture::callResized() {
    if (scaledPicture.isNull()) return;
    callResize();
    markForUpdate();
}
