// Display coordinates of the control and the selection rectangle.
//
// Spaces: display (pixels of the display picture, origin at its top-left), absolute (the
// vertical distance from the top of the whole composed document), page (a page index from
// 0 and a place on that page; outside page view always page 0), window (the parent's
// coordinates: the control's position plus a display position). The display positions X
// and Y are held negated: 0 at the document's start, -v when a bar stands at v. Below a
// zoom of 1 page drawing shrinks everything but the page gaps, so the conversions there
// divide by the scale. Nothing here redraws, scrolls or raises an event, and nothing
// fails: positions outside the display or the document give positions outside the page.
//
// The display-to-page conversion is the owner's (FTOwner), as the model uses it too.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTScrollbar.h"

#include <climits>

using FTUtilities::toInt;

FTInt FormattedText::convertDisplayToAbsoluteCoordinates(FTInt y) const {
    return toInt(double(std::llabs(yDisplayPosition)) + double(y));
}

void FormattedText::convertPageToDisplayCoordinates(FTInt page, FTInt pageX, FTInt pageY, FTInt& x, FTInt& y) const {
    const double H = mDoc ? double(mDoc->getPageHeightLength()) : 0.0;
    const double G = mDoc ? double(mDoc->getPageSpace()) : 0.0;
    x = pageX + xDisplayPosition;
    if (mScale >= 1.0) {
        y = toInt((G + H * mScale) * double(page) + double(pageY) + double(yDisplayPosition));
    } else {
        // The page stride unscaled and Y brought to the same size: the caller shrinks the
        // part without the gaps.
        const FTInt unscaled = toInt(G + H) * page + pageY;
        y = toInt(double(unscaled) + double(yDisplayPosition) / mScale);
    }
}

void FormattedText::constrainToDisplay(FTInt& left, FTInt& top, FTInt& width, FTInt& height) const {
    const FTInt CL = x(), CT = y(), CW = this->width(), CH = this->height();
    if (left < CL) {
        width += left - CL;
        left = CL;
    }
    if (top < CT) {
        height += top - CT;
        top = CT;
    }
    const FTInt vw = isBarShown(vScrollbar) ? vScrollbar->width() : 0;
    if (left + width > CL + CW - vw) width = CL + CW - vw - left;
    const FTInt hh = isBarShown(hScrollbar) ? hScrollbar->height() : 0;
    if (top + height > CT + CH - hh) height = CT + CH - hh - top;
}

bool FormattedText::findPictureCoordinates(const std::shared_ptr<FTPicture>& picture, std::shared_ptr<FTPage>& page,
                                           FTInt& x, FTInt& y) const {
    page = mDoc && picture ? mDoc->findPageContainingPicture(picture) : nullptr;
    x = 0;
    y = 0;
    if (!page) return false;
    page->findPictureCoordinates(*picture, x, y);
    // Drawing records the bottom edge.
    y = toInt(double(y) - picture->getHeight(mDisplayScale));
    return true;
}

// ---- the selection rectangle ----------------------------------------------------------------------------------

namespace {

// The box of the selected lines as last drawn, in page coordinates.
struct SelectedBox {
    bool found = false;
    FTInt minX = 2147483647, maxX = -2147483647, topY = 0, bottomY = 0;
    FTInt minPage = 2147483647, maxPage = 0;
};

SelectedBox selectedLines(const FTDocument& d) {
    SelectedBox box;
    for (const auto& paragraph : d.getSelectedParagraphs()) {
        for (FTInt j = 0; j < paragraph->getProxyItemCount(); ++j) {
            const auto part = paragraph->getProxyItem(j);
            if (!part) continue;
            for (FTInt k = part->getLineStart(); k <= part->getLineEnd(); ++k) {
                const auto line = paragraph->getLine(k);
                FTInt x = 0, y = 0, w = 0, h = 0;
                if (!line || !line->getSelectionDimensions(x, y, w, h)) continue;
                if (!box.found) box.topY = y;
                box.found = true;
                box.bottomY = y + h;
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x + w);
                box.minPage = std::min(box.minPage, part->getPage());
                box.maxPage = std::max(box.maxPage, part->getPage());
            }
        }
    }
    return box;
}

}  // namespace

void FormattedText::findSelectionRectangle(FTInt& left, FTInt& top, FTInt& width, FTInt& height) const {
    const auto whole = [&] {
        left = x();
        top = y();
        width = this->width();
        height = this->height();
    };
    if (!mDoc || !mDoc->isSelected()) return whole();
    const double s = getScale();

    if (const auto picture = mDoc->getResizePicture()) {
        FTInt drawnPage = 0;
        picture->getLastDrawnCoordinates(drawnPage, left, top);
        if (isPageViewMode()) {
            const auto part = mDoc->getInsertionPoint()->getCurrentProxyParagraph();
            convertPageToDisplayCoordinates(part ? part->getAbsolutePage() : 0, left, top, left, top);
        }
        if (s < 1) {
            left = toInt(double(left) * s);
            top = toInt(double(top) * s);
        }
        left += x();
        top += y();
        width = toInt(picture->getWidth(s, 0));
        height = toInt(picture->getHeight(s));
        top -= height;
        left += xDisplayAlignmentOffset;
        constrainToDisplay(left, top, width, height);
        return;
    }

    const SelectedBox box = selectedLines(*mDoc);
    // No line reports a box (nothing of the selection drawn yet): the control's own.
    if (!box.found) return whole();
    FTInt firstX = 0, topY = 0, ignored = 0, bottomY = 0;
    convertPageToDisplayCoordinates(box.minPage, 0, box.topY, firstX, topY);
    convertPageToDisplayCoordinates(box.maxPage, firstX, box.bottomY, ignored, bottomY);
    left = box.minX;
    top = topY;
    width = box.maxX - box.minX;
    height = bottomY - topY;
    if (!isPageViewMode()) {
        if (s < 1) {
            left = toInt(double(left) * s);
            top = toInt(double(top) * s);
        }
        left += x();
        top = (y() - yDisplayPosition) + top;
        if (s < 1) {
            width = toInt(double(width) * s);
            height = toInt(double(height) * s);
        }
    } else {
        const FTInt G = mDoc->getPageSpace();
        if (s < 1) {
            // The page gaps keep their size while everything else shrinks.
            left = toInt(double(left) * s);
            top = toInt(double(top - G * box.minPage) * s + double(G * box.minPage));
        }
        left = x() + left + xDisplayPosition;
        top = y() + top;
        if (s < 1) {
            const FTInt gaps = G * (box.maxPage - box.minPage);
            width = toInt(double(width) * s);
            height = toInt(double(height - gaps) * s + double(gaps));
        }
    }
    left += xDisplayAlignmentOffset;
}
