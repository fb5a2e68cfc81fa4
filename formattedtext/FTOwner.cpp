#include "formattedtext/FTOwner.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTPicture.h"
#include "platform/Text.h"

#include <cmath>

using FTUtilities::toInt;

FTOwnerLink::FTOwnerLink(FTOwner* owner) : slot(owner ? owner->slot.slot : nullptr) { hold(); }

FTOwnerLink FTOwnerLink::forOwner(FTOwner* owner) {
    FTOwnerLink link;
    link.slot = new Slot{owner};
    return link;
}

FTOwner::FTOwner() : slot(FTOwnerLink::forOwner(this)) { FTUtilities::initialize(); }

FTOwner::~FTOwner() { slot.empty(); }

QString FTOwner::checkFontName(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty() || Text::equalsIgnoreCase(n, QStringLiteral("System")) ||
        Text::equalsIgnoreCase(n, QStringLiteral("SmallSystem")))
        return QStringLiteral("Arial");
    return n;
}

void FTOwner::setScale(double value, bool notify) {
    if (!(value > 0) || isEditViewMode() || isSingleViewMode()) return;
    scale = std::clamp(value, kMinScale, kMaxScale);
    displayScale = std::max(1.0, scale);
    if (notify && doc) scaleChanged();
}

void FTOwner::scaleChanged() {
    doc->adjustClippingPage();
    doc->scale();
}

bool FTOwner::setInhibitUpdates(bool inhibit) {
    const bool previous = inhibitUpdates;
    inhibitUpdates = inhibit;
    return previous;
}

void FTOwner::getAutoCompleteOptions(QString& prefix, QStringList& options) {
    prefix.clear();
    options.clear();
}

void FTOwner::convertDisplayToPageCoordinates(FTInt x, FTInt y, FTInt& page, FTInt& pageX, FTInt& pageY) const {
    const double xd = double(std::llabs(xDisplayPosition));
    const double yd = double(std::llabs(yDisplayPosition));
    if (isPageViewMode()) {
        const double pageHeight = doc ? double(doc->getPageHeightLength()) : 0.0;
        const double gap = doc ? double(doc->getPageSpace()) : 0.0;
        const FTInt u = toInt(yd + double(y));
        const double step = gap + pageHeight * scale;
        page = step > 0 ? toInt(double(u) / step) : 0;
        const FTInt pageTop = toInt(double(page) * (pageHeight * scale + gap));
        if (scale < 1.0) {
            pageX = toInt((xd - double(xDisplayAlignmentOffset) + double(x)) / scale);
            pageY = toInt(double(u - pageTop) / scale);
        } else {
            pageX = toInt(xd - double(xDisplayAlignmentOffset) + double(x));
            pageY = u - pageTop;
        }
        return;
    }
    page = 0;
    if (scale < 1.0) {
        pageX = toInt(xd + (double(x) - double(xDisplayAlignmentOffset)) / scale);
        pageY = toInt(yd + double(y) / scale);
    } else {
        pageX = toInt(xd - double(xDisplayAlignmentOffset) + double(x));
        pageY = toInt(yd + double(y));
    }
}

bool FTOwner::findPictureCoordinates(const std::shared_ptr<FTPicture>& picture, FTInt& page, FTInt& x,
                                     FTInt& y) const {
    page = 0;
    x = 0;
    y = 0;
    const auto shown = doc ? doc->findPageContainingPicture(picture) : nullptr;
    if (!shown) return false;
    page = shown->getAbsolutePage();
    // The last drawn place is the picture's bottom-left corner.
    FTInt drawnPage = 0, drawnX = 0, drawnY = 0;
    picture->getLastDrawnCoordinates(drawnPage, drawnX, drawnY);
    x = drawnX;
    y = drawnY - toInt(picture->getHeight(getDisplayScale()));
    return true;
}
