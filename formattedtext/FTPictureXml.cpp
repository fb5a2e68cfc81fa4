// Pictures and custom objects in the editor's XML format.
//
// A picture is the element "FTPicture": its pixels in "d" (3 bytes each, red, green and
// blue, column by column from the left, each column from the top, Base64 on one line;
// the cached text of the item is written as it is), its own size "w" x "h", the size it is
// shown at "sw" x "sh", and the attributes every item shares. A custom object's owner
// makes the element (SaveXML) and reads it (OpenXML); the editor adds the sizes and the
// shared attributes, and writes no pixels for it.
//
// Foreign sizes are bounded: sides within 1..kMaxPictureSide, data that fits neither
// layout gives a blank picture, and the memory that a read allocates beyond its data
// (blank pictures, pictures shown larger than the page's text area) comes out of the
// read's budget (FTXmlReadScope); past it a blank picture is the smallest one and a
// picture is shown at its own size.

#include "formattedtext/FTPicture.h"

#include "formattedtext/FTCustom.h"
#include "formattedtext/FTOwner.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTXml.h"

#include <cmath>

using FTUtilities::toInt;

namespace {

FTInt area(const QSize& size) { return FTInt(size.width()) * size.height(); }

// A shown length as written: the product of a whole size and its scale factor, which lands
// a hair off the whole number it stands for (300 / 468 * 468), is written as that number,
// so that reading it back gives the same size again.
double shownLength(FTInt current, double factor) {
    const double length = double(current) * factor;
    const double whole = std::round(length);
    return std::abs(length - whole) < 1e-9 ? whole : length;
}

}  // namespace

FTPicture::FTPicture(FTOwner* control, const QDomElement& element, bool newId)
    : FTPicture(control, FTXmlElementAttributes(element), newId) {}

FTPicture::FTPicture(FTOwner* control, const QXmlStreamAttributes& attributes, bool newId)
    : FTPicture(control, FTXmlListAttributes(attributes), newId) {}

FTPicture::FTPicture(FTOwner* control, const FTXmlAttributes& attributes, bool newId)
    : FTPicture(control, newId) {
    readBaseXml(attributes);
    readPictureXml(attributes);
}

void FTPicture::readPictureXml(const FTXmlAttributes& a) {
    const FTInt side = FTUtilities::kMaxPictureSide;
    const FTInt w = std::clamp<FTInt>(FTXml::readInteger(a.value(QStringLiteral("w"))), 1, side);
    const FTInt h = std::clamp<FTInt>(FTXml::readInteger(a.value(QStringLiteral("h"))), 1, side);
    const QString data = a.value(QStringLiteral("d"));
    if (data.isEmpty() || !setPictureHexData(w, h, data)) {
        const QSize size = FTUtilities::boundedPictureSize(w, h);
        const bool fits = FTXml::takePictureBudget(getControl(), area(size));
        setPicture(fits ? FTUtilities::newPicture(size.width(), size.height()) : createNewPicture(3, 3, 32));
    }
    const FTInt ownWidth = originalPicture.width(), ownHeight = originalPicture.height();
    const double sw = FTXml::readReal(a.value(QStringLiteral("sw")));
    const double sh = FTXml::readReal(a.value(QStringLiteral("sh")));
    // The scale factors follow from the size shown (setPictureSize).
    FTInt shownWidth = sw > 0 ? toInt(sw) : ownWidth;
    FTInt shownHeight = sh > 0 ? toInt(sh) : ownHeight;
    if (shownWidth != ownWidth || shownHeight != ownHeight) {
        const double s = displayScale();
        const QSize shown = FTUtilities::boundedPictureSize(toInt(double(shownWidth) * s), toInt(double(shownHeight) * s));
        FTInt maxWidth = 0, maxHeight = 0;
        getMaximumSize(maxWidth, maxHeight);
        const bool beyondPage = shown.width() > maxWidth || shown.height() > maxHeight;
        if (beyondPage && !FTXml::takePictureBudget(getControl(), area(shown))) {
            shownWidth = ownWidth;
            shownHeight = ownHeight;
        }
    }
    setPictureSize(shownWidth, shownHeight);
    callScaleChanged();
}

void FTPicture::getXML(QDomDocument& document, QDomElement& parent) {
    QDomElement e = callSaveXML(document);
    if (e.isNull()) {
        e = document.createElement(QStringLiteral("FTPicture"));
        e.setAttribute(QStringLiteral("d"), getPictureHexData());
    }
    FTXml::setInteger(e, QStringLiteral("w"), originalPicture.width());
    FTXml::setInteger(e, QStringLiteral("h"), originalPicture.height());
    FTXml::setReal(e, QStringLiteral("sw"), shownLength(currentWidth, scaledWidthFactor));
    FTXml::setReal(e, QStringLiteral("sh"), shownLength(currentHeight, scaledHeightFactor));
    getBaseXML(document, e);
    parent.appendChild(e);
}

void FTCustom::openXml(const QDomElement& element) {
    OpenXML(element);
    const FTXmlElementAttributes attributes(element);
    readBaseXml(attributes);
    readPictureXml(attributes);
    Open();
    repaintOriginal();
}
