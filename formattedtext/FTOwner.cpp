/*
 * Keeps the zoom of whoever shows a document, turns display points into page points and finds
 * where a picture was last drawn. It also ties model objects to the owner's lifetime: links made
 * from an owner share its slot, which the destructor empties. The zoom from setScale decides how
 * points convert: below 1 the display scale stays at 1 and distances are divided by the zoom, from
 * 1 up they are taken as they are.
 */
#include "formattedtext/FTOwner.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTPicture.h"
#include "platform/Text.h"

#include <cmath>

using FTUtilities::toInt;

FTOwnerLink::FTOwnerLink(FTOwner* owner) : mSlot(owner ? owner->mSlot.mSlot : nullptr) { hold(); }

FTOwnerLink FTOwnerLink::forOwner(FTOwner* owner) {
    FTOwnerLink link;
    link.mSlot = new Slot{owner};
    return link;
}

FTOwner::FTOwner() : mSlot(FTOwnerLink::forOwner(this)) { FTUtilities::initialize(); }

// Runs before the members are destroyed, so objects that die with mDoc already find their owner
// missing.
FTOwner::~FTOwner() { mSlot.empty(); }

QString FTOwner::checkFontName(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty() || Text::equalsIgnoreCase(n, QStringLiteral("System")) ||
        Text::equalsIgnoreCase(n, QStringLiteral("SmallSystem")))
        return QStringLiteral("Arial");
    return n;
}

void FTOwner::setScale(double value, bool notify) {
    // The negated test refuses NaN as well, which value <= 0 would let through.
    if (!(value > 0) || isEditViewMode() || isSingleViewMode()) return;
    mScale = std::clamp(value, kMinScale, kMaxScale);
    // A zoom of 0.5 gives a display scale of 1, and 20 is first cut to 16 and gives 16.
    mDisplayScale = std::max(1.0, mScale);
    if (notify && mDoc) scaleChanged();
}

void FTOwner::scaleChanged() {
    mDoc->adjustClippingPage();
    mDoc->scale();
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
        const double pageHeight = mDoc ? double(mDoc->getPageHeightLength()) : 0.0;
        const double gap = mDoc ? double(mDoc->getPageSpace()) : 0.0;
        const FTInt u = toInt(yd + double(y));
        // With pages 800 high, a gap of 10 and zoom 0.5, a step is 410. Unscrolled, y = 500 falls
        // on page 1 (counted from 0), whose top is 410, so pageY is 90 / 0.5 = 180. Without a
        // document the step is 0 and the page stays 0.
        const double step = gap + pageHeight * mScale;
        page = step > 0 ? toInt(double(u) / step) : 0;
        const FTInt pageTop = toInt(double(page) * (pageHeight * mScale + gap));
        if (mScale < 1.0) {
            pageX = toInt((xd - double(xDisplayAlignmentOffset) + double(x)) / mScale);
            pageY = toInt(double(u - pageTop) / mScale);
        } else {
            pageX = toInt(xd - double(xDisplayAlignmentOffset) + double(x));
            pageY = u - pageTop;
        }
        return;
    }
    page = 0;
    if (mScale < 1.0) {
        pageX = toInt(xd + (double(x) - double(xDisplayAlignmentOffset)) / mScale);
        pageY = toInt(yd + double(y) / mScale);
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
    const auto shown = mDoc ? mDoc->findPageContainingPicture(picture) : nullptr;
    if (!shown) return false;
    page = shown->getAbsolutePage();
    // The last drawn place is the picture's bottom-left corner.
    FTInt drawnPage = 0, drawnX = 0, drawnY = 0;
    picture->getLastDrawnCoordinates(drawnPage, drawnX, drawnY);
    x = drawnX;
    y = drawnY - toInt(picture->getHeight(getDisplayScale()));
    return true;
}
