// Inline pictures: the model, fitting to the page, resizing sizes, scale changes and the
// cached encodings the formats save.

#include "formattedtext/FTPicture.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"

#include <QBuffer>
#include <QDomElement>
#include <QPainter>
#include <cmath>

using FTUtilities::roundToInt;
using FTUtilities::toInt;

using FTUtilities::drawStretched;

FTPicture::FTPicture(FTOwner* control, const QImage& picture, bool newId, bool inhibit)
    : FTObject(control, newId) {
    // While this flag is set, markForUpdate returns at once, so building a picture with inhibit
    // true neither marks it as changed nor restarts the document's data update. It goes back to
    // false afterwards, so later changes count.
    inhibitUpdates = inhibit;
    setPicture(picture);
    inhibitUpdates = false;
}

FTPicture::FTPicture(FTOwner* control, bool newId) : FTObject(control, newId) {}

std::shared_ptr<FTObject> FTPicture::clone() {
    auto c = std::make_shared<FTPicture>(getControl(), originalPicture, true, true);
    // The constructor goes through adjustDisplay, which sets both factors to 1, so the caches and
    // factors have to be copied after it. The copied caches spare the clone encoding the same
    // pixels again.
    c->hexPictureCache = hexPictureCache;
    c->rtfPictData = rtfPictData;
    c->scaledWidthFactor = scaledWidthFactor;
    c->scaledHeightFactor = scaledHeightFactor;
    copy(*c);
    return c;
}

void FTPicture::dump(QStringList& lines) const {
    lines << QStringLiteral("Picture") << QString();
    FTObject::dump(lines);
    lines << QString();
}

// Codes other than 0, 3 and 4 leave the picture as it is.
void FTPicture::changeStyle(FTInt code) {
    // Pictures toggle where the two-argument form sets.
    if (code == 0) FTObject::changeStyle(0, false);
    else if (code == 3) FTObject::changeStyle(3, !underline);
    else if (code == 4) FTObject::changeStyle(4, !strikeThrough);
}

double FTPicture::displayScale() const { return control().getDisplayScale(); }

double FTPicture::safeSlope() const {
    // Slope is height divided by width. checkDimensions divides by it, so zero, negative, infinite
    // or NaN values are replaced by 1, a square.
    return (std::isfinite(slope) && slope > 0) ? slope : 1.0;
}

// ---- content ----------------------------------------------------------------------------

void FTPicture::setPicture(const QImage& picture) {
    // A null picture throws before any member has changed, so the old content stays whole.
    if (picture.isNull()) throwNilObject("picture");
    QImage copy = FTUtilities::newPicture(picture.width(), picture.height());
    if (copy.size() == picture.size()) {
        QPainter p(&copy);
        // Source mode copies the pixels with their alpha instead of blending them over what the
        // new image holds.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, picture);
    } else {
        drawStretched(copy, picture);  // over the size budget: keep all of it, smaller
    }
    originalPicture = copy;
    // adjustDisplay settles the size of display but paints nothing, so the drawing has to follow
    // it.
    adjustDisplay(originalPicture);
    drawStretched(display, originalPicture);
    markForUpdate();
    const double s = displayScale();
    // The current size is kept free of the display scale: a display 300 pixels wide at scale 1.5
    // gives 200. The measuring methods multiply by the scale they are asked for.
    currentWidth = toInt(display.width() / s);
    currentHeight = toInt(display.height() / s);
}

// ---- sizing -------------------------------------------------------------------------------

QImage FTPicture::createNewPicture(FTInt width, FTInt height, FTInt) {
    return FTUtilities::newPicture(std::max<FTInt>(width, 3), std::max<FTInt>(height, 3));
}

void FTPicture::getMaximumSize(FTInt& maxWidth, FTInt& maxHeight) const {
    const auto d = requireDoc();
    const double s = displayScale();
    maxWidth = toInt(FTUtilities::getScaledLength(d->getMarginWidth(), s, 72.0));
    maxHeight = toInt(FTUtilities::getScaledLength(d->getMarginHeight(), s, 72.0));
}

void FTPicture::adjustDisplay(const QImage& picture) {
    if (picture.isNull()) {
        display = QImage();
        resetScaled();
        slope = 1.0;
        return;
    }
    const double s = displayScale();
    FTInt maxW, maxH;
    getMaximumSize(maxW, maxH);
    FTInt w = toInt(picture.width() * s), h = toInt(picture.height() * s);
    // Must be set before checkDimensions, which works out the fitted sides from it.
    slope = double(picture.height()) / double(picture.width());
    checkDimensions(w, h, maxW, maxH, true);
    // With an unchanged size the display image stays, and so do the scaled picture and its
    // factors. A new display image makes them void, because the factors are relative to its size.
    if (display.isNull() || display.width() != w || display.height() != h) {
        display = createNewPicture(w, h, 32);
        resetScaled();
    }
}

void FTPicture::checkDimensions(FTInt& width, FTInt& height, FTInt maxWidth, FTInt maxHeight,
                                bool keepProportions) const {
    // Without a positive limit on both sides nothing is changed, not even sides below 3.
    if (!(maxWidth > 0 && maxHeight > 0)) return;
    if (!keepProportions) {
        width = width < 3 ? 3 : std::min(width, maxWidth);
        height = height < 3 ? 3 : std::min(height, maxHeight);
        return;
    }
    if (width < 3 || height < 3) {
        // The longer side becomes 3, the shorter its proportional part.
        const double ow = std::max(1, originalPicture.width());
        const double oh = std::max(1, originalPicture.height());
        if (height < width) {
            width = 3;
            height = toInt(3.0 * oh / ow);
        } else {
            height = 3;
            width = toInt(3.0 * ow / oh);
        }
        return;
    }
    const double s = safeSlope();
    // Take limits of 400 by 300 and a picture of 800 by 1200, slope 1.5. The width is cut to 400,
    // which makes the height 600. That is still above 300, so the last step sets the height to 300
    // and the width to 300 / 1.5 = 200.
    if (width >= maxWidth) {
        width = maxWidth;
        height = roundToInt(double(maxWidth) * s);
    } else if (height >= maxHeight) {
        height = maxHeight;
        width = roundToInt(double(maxHeight) / s);
    }
    // Both sides are bounded: a picture limited by its width may still be too tall.
    if (height > maxHeight) {
        height = maxHeight;
        width = std::min(maxWidth, roundToInt(double(maxHeight) / s));
    }
}

void FTPicture::calculateScaleFactor() {
    // Factors of 1 stand for "no scaled picture", so the measuring methods can multiply by them
    // without a test. With a display 200 wide and a scaled picture 300 wide the width factor is
    // 1.5.
    if (scaledPicture.isNull() || display.isNull()) {
        scaledWidthFactor = 1.0;
        scaledHeightFactor = 1.0;
        return;
    }
    scaledWidthFactor = double(scaledPicture.width()) / double(display.width());
    scaledHeightFactor = double(scaledPicture.height()) / double(display.height());
}

void FTPicture::resetScaled() {
    scaledPicture = QImage();
    calculateScaleFactor();
}

// Width and height are given without the display scale. The original and the display stay; the new
// size lives in scaledPicture and the factors. At scale 1, a 200 by 100 display set to 300 by 100
// gets factors 1.5 and 1, and the slope becomes 1/3.
void FTPicture::setPictureSize(FTInt width, FTInt height) {
    if (display.isNull()) return;
    const double s = displayScale();
    // The asked size is the display's own, so no scaled picture is needed and the factors return
    // to 1.
    if (double(width) * s == double(display.width()) && double(height) * s == double(display.height())) {
        resetScaled();
        adjustDisplay(originalPicture);
        return;
    }
    scaledPicture = createNewPicture(toInt(double(width) * s), toInt(double(height) * s), 32);
    calculateScaleFactor();
    drawStretched(scaledPicture, display);
    if (width > 0) slope = double(height) / double(width);
}

void FTPicture::resetSize() {
    setPictureSize(originalPicture.width(), originalPicture.height());
}

void FTPicture::scalePicture(double factor) {
    // Written as a negated comparison so that a NaN factor is refused along with zero and negative
    // ones.
    if (display.isNull() || !(factor > 0)) return;
    QImage scaled = FTUtilities::newPicture(toInt(display.width() * factor),
                                            toInt(display.height() * factor));
    drawStretched(scaled, display);
    // Unlike setPictureSize this replaces the original: the resized display pixels become
    // originalPicture, and detail that the display did not hold is gone.
    setPicture(scaled);
}

void FTPicture::getCurrentSize(FTInt& width, FTInt& height) {
    width = toInt(getWidth(1.0, 0.0));
    height = toInt(getHeight(1.0));
}

FTInt FTPicture::getPictureHeight() const {
    // The height at the display scale without the descent that Event_Height adds.
    return toInt(double(currentHeight) * scaledHeightFactor * displayScale());
}

// ---- measuring and scale -----------------------------------------------------------------------

double FTPicture::Event_Ascent(double scale) {
    // The descent is added once here and twice in Event_Height, leaving one part above the picture
    // and one below. It is not multiplied by the scale: height 100, factor 1.5, scale 1 and
    // descent 2 give an ascent of 152 and a height of 154.
    return double(currentHeight) * scaledHeightFactor * scale + descent;
}

double FTPicture::Event_Height(double scale) {
    return double(currentHeight) * scaledHeightFactor * scale + 2.0 * descent;
}

double FTPicture::Event_Width(double scale, double) {
    return double(currentWidth) * scaledWidthFactor * scale;
}

double FTPicture::Event_PartialWidth(FTInt, FTInt, double scale, double xOffset) {
    // A picture cannot be divided, so whatever part is asked for measures as the whole.
    return Event_Width(scale, xOffset);
}

void FTPicture::Event_ScaleChanged() {
    if (display.isNull()) return;
    const double s = displayScale();
    // The unscaled size stays fixed and the pixels are made anew from it. With a current width of
    // 200, factor 1.5 and scale 2, the display becomes 400 wide and the scaled picture 600, so the
    // factors still hold.
    display = createNewPicture(toInt(double(currentWidth) * s), toInt(double(currentHeight) * s), 32);
    // Drawn from the original, so repeated scale changes do not add up their losses.
    drawStretched(display, originalPicture);
    if (!scaledPicture.isNull()) {
        scaledPicture = createNewPicture(toInt(double(currentWidth) * scaledWidthFactor * s),
                                         toInt(double(currentHeight) * scaledHeightFactor * s), 32);
        drawStretched(scaledPicture, originalPicture);
    }
    if (handlesPictureScaleChanged()) {
        // The handler draws on the scaled picture if there is one, otherwise on the display, and
        // after the redraw above, which would otherwise wipe out its work.
        QImage& target = scaledPicture.isNull() ? display : scaledPicture;
        FTGraphics g(target);
        Event_PictureScaleChanged(g);
    }
}

// ---- caches ----------------------------------------------------------------------------------

void FTPicture::markForUpdate() {
    if (inhibitUpdates) return;
    // Both encodings are derived from the pixels. An empty text means "not encoded yet" to the two
    // getters, so clearing is what makes them encode again.
    hexPictureCache.clear();
    rtfPictData.clear();
    needsUpdate = true;
    if (const auto d = getDocument()) d->restartUpdateData();
}

void FTPicture::updateData(bool force) {
    if (!force && !needsUpdate) return;
    // The getters are called for the caches they fill. A cache that is already filled is kept even
    // with force.
    getPictureRTFData();
    getPictureHexData();
    needsUpdate = false;
}

QString FTPicture::getPictureHexData() {
    if (!hexPictureCache.isEmpty()) return hexPictureCache;
    const QImage img = originalPicture.convertToFormat(QImage::Format_ARGB32);
    const int W = img.width(), H = img.height();
    QByteArray bytes;
    bytes.resize(qsizetype(W) * H * 3);
    char* out = bytes.data();
    // The text is Base64, not hex digits: red, green and blue per pixel, without alpha, column by
    // column. A 2 by 2 picture gives (0,0), (0,1), (1,0), (1,1), which is 12 bytes or 16
    // characters. setPictureHexData reads the same order, so the loops must change together.
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            const QRgb px = img.pixel(x, y);
            *out++ = char(qRed(px));
            *out++ = char(qGreen(px));
            *out++ = char(qBlue(px));
        }
    }
    hexPictureCache = QString::fromLatin1(bytes.toBase64());
    return hexPictureCache;
}

QString FTPicture::getPictureRTFData() {
    if (!rtfPictData.isEmpty()) return rtfPictData;
    // A picture resized by setPictureSize is written with its resized pixels, any other with the
    // original ones.
    const bool scaled = !scaledPicture.isNull() && (scaledWidthFactor != 1.0 || scaledHeightFactor != 1.0);
    const QImage& pic = scaled ? scaledPicture : originalPicture;
    if (pic.isNull()) return QString();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pic.save(&buffer, "PNG");
    rtfPictData = QStringLiteral("{\\pict \\pngblip \\picw%1 \\pich%2 %3}")
                      .arg(pic.width())
                      .arg(pic.height())
                      .arg(QString::fromLatin1(png.toHex().toUpper()));
    return rtfPictData;
}

bool FTPicture::setPictureHexData(FTInt w, FTInt h, const QString& data) {
    // Sizes and data come from documents: check them before anything is allocated.
    if (w < 1 || h < 1 || w > FTUtilities::kMaxPictureSide || h > FTUtilities::kMaxPictureSide ||
        w * h > FTUtilities::kMaxPictureArea)
        return false;
    // Two layouts are accepted: exactly w by h pixels, or one extra column and row. For 2 by 2
    // that is 12 or 27 bytes.
    const qint64 padded = (w + 1) * (h + 1) * 3;
    // Base64 turns 3 bytes into 4 characters, so the 27 bytes of a padded 2 by 2 picture need 36.
    // With 64 to spare, text over 100 characters is refused before it is decoded.
    if (qint64(data.size()) > (padded + 2) / 3 * 4 + 64) return false;
    const QByteArray bytes = QByteArray::fromBase64(data.toLatin1());
    // Data of neither layout is no picture of this size: taking it would show a part of it
    // shifted into the wrong columns.
    if (!bytes.isEmpty() && bytes.size() != w * h * 3 && bytes.size() != padded) return false;
    QImage pic(int(w), int(h), QImage::Format_ARGB32);
    // Empty data is accepted and leaves a fully transparent picture of the given size.
    pic.fill(Qt::transparent);
    if (!bytes.isEmpty()) {
        const bool exact = bytes.size() == w * h * 3;
        const FTInt cols = exact ? w : w + 1, rows = exact ? h : h + 1;
        qsizetype i = 0;
        for (FTInt x = 0; x < cols && i + 3 <= bytes.size(); ++x) {
            for (FTInt y = 0; y < rows && i + 3 <= bytes.size(); ++y, i += 3) {
                // Pixels of the extra column and row are read past, not drawn. The loop header
                // still moves i on by 3, which keeps the following pixels in step.
                if (x >= w || y >= h) continue;
                // The bytes go through uchar because a plain char may be negative from 128 up. The
                // result is opaque, as the data holds no alpha.
                pic.setPixel(int(x), int(y), qRgb(uchar(bytes[i]), uchar(bytes[i + 1]), uchar(bytes[i + 2])));
            }
        }
    }
    setPicture(pic);
    return true;
}

// ---- resize mode and cursor ----------------------------------------------------------------------

void FTPicture::setResizeMode(bool value) {
    // Setting the mode it already has does nothing, so the focus calls come once per change.
    if (value == resizeMode) return;
    setDrawHandles(true);
    // Stored before the focus calls, so code they run sees the new mode.
    resizeMode = value;
    if (value) callGotFocus();
    else callLostFocus();
}

void FTPicture::setCursor(Qt::CursorShape cursor) {
    // The cursor is recorded after the control has accepted the shape; on refusal currentCursor
    // keeps its old value.
    if (!control().setPointerShape(cursor)) return;
    currentCursor = cursor;
}

QDomElement FTPicture::callSaveXML(QDomDocument&) { return QDomElement(); }
