// Picture resize mode: which picture shows its handles (resizePicture, the paragraph that
// holds it, the handle grabbed), entering and leaving the mode, hit tests of points
// against the pictures on the visible pages, and fitting new pictures to the page.
//
// States: no picture in resize mode (handle 0 at first or after clearResizePicture, -1
// after leaving through setResizePicture() or finding no picture), or one picture in it
// with its handle: 8 bottom-right corner, 5 middle of the right edge, 7 middle of the
// bottom edge, 0 none. While a picture is in resize mode it is the selection.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTOwner.h"

// Keeps the document's one resizable picture, its paragraph and the grabbed handle in step with
// the resize flag each picture carries itself, and answers where pictures lie. Entering the mode
// records the picture, works out the handle when a point is given, then turns on the picture's own
// flag; a read-only control blocks this. The paragraph's positions must be refreshed before the
// picture's start position is read for the selection, or the selection could use a stale index.
void FTDocument::clearResizePicture() {
    resizePicture.reset();
    resizeParagraph.reset();
    resizeHandle = 0;
}

// Unlike the plain clear, this first has the held paragraph deselect its pictures, so it must run
// before the reference to that paragraph is dropped.
void FTDocument::setResizePicture() {
    if (const auto p = getResizeParagraph()) p->deselectResizePictures();
    resizePicture.reset();
    resizeParagraph.reset();
    resizeHandle = -1;
}

void FTDocument::setResizePicture(const std::shared_ptr<FTPicture>& picture,
                                  const std::shared_ptr<FTParagraph>& paragraph) {
    if (control().ReadOnly || !picture || !paragraph) return;
    resizePicture = picture;
    resizeParagraph = paragraph;
    resizeHandle = 0;
    picture->setResizeMode(true);
    paragraph->updatePositions(false);
    const FTInt index = paragraph->getAbsoluteIndex();
    selectSegment(index, picture->getStartPosition(), index, picture->getStartPosition());
}

// Records the picture and the handle under the point but leaves the selection alone; callers that
// need the picture selected do that afterwards.
void FTDocument::setResizePicture(const std::shared_ptr<FTPicture>& picture,
                                  const std::shared_ptr<FTParagraph>& paragraph, FTInt x, FTInt y) {
    const FTOwner& c = control();
    if (c.ReadOnly || !picture) return;
    FTInt page = 0, px = 0, py = 0;
    c.findPictureCoordinates(picture, page, px, py);
    const double zoom = c.getScale();
    resizePicture = picture;
    resizeParagraph = paragraph;
    FTInt handle = 0;
    // Handles are tested relative to the picture's corner. Below full zoom outside page view, the
    // display point is divided by the zoom first: x 100 at zoom 0.5 with px 150 gives 200 - 150 =
    // 50. Otherwise the control converts the point to page coordinates.
    if (zoom < 1.0 && !c.isPageViewMode()) {
        handle = picture->isPointInHandle(FTUtilities::toInt(double(x) / zoom - double(px)),
                                          FTUtilities::toInt(double(y) / zoom - double(py)));
    } else {
        FTInt pageIndex = 0, pageX = 0, pageY = 0;
        c.convertDisplayToPageCoordinates(x, y, pageIndex, pageX, pageY);
        handle = picture->isPointInHandle(pageX - px, pageY - py);
    }
    resizeHandle = handle;
    picture->setResizeMode(true);
}

void FTDocument::setResizePicture(const std::shared_ptr<FTParagraph>& paragraph, FTInt position, FTInt x,
                                  FTInt y) {
    if (control().ReadOnly || !paragraph) return;
    const auto item = paragraph->getItem(paragraph->findPictureItem(position));
    // No item at the position leaves the current mode untouched, while an item that is no picture
    // ends it.
    if (!item) return;
    const auto picture = std::dynamic_pointer_cast<FTPicture>(item);
    if (!picture) {
        setResizePicture();
        return;
    }
    // Returning here keeps the handle already grabbed on this picture.
    if (picture == getResizePicture()) return;
    setResizePicture(picture, paragraph, x, y);
    picture->setResizeMode(true);
    paragraph->updatePositions(false);
    const FTInt index = paragraph->getAbsoluteIndex();
    selectSegment(index, picture->getStartPosition(), index, picture->getStartPosition());
}

void FTDocument::setResizePictureAtOffset(const FTInsertionOffset& offset) {
    const auto p = getParagraph(offset.paragraph);
    if (!p) return;
    p->updatePositions(false);
    // An offset lies between characters and item positions count from 1, so offset 4 looks up
    // position 5, the character just after it.
    const auto picture = std::dynamic_pointer_cast<FTPicture>(p->getItem(p->findPictureItem(offset.offset + 1)));
    if (!picture) {
        resizePicture.reset();
        resizeParagraph.reset();
        resizeHandle = -1;
        return;
    }
    if (picture == getResizePicture()) return;
    setResizePicture(picture, p);
    // With a read-only control the call above changes nothing, so the picture held here may be an
    // earlier one or none.
    if (const auto current = getResizePicture()) current->setResizeMode(true);
}

// The first paragraph in document order that reports a picture in resize mode wins, and its handle
// is worked out afresh from the point.
void FTDocument::findResizeModePicture(FTInt x, FTInt y) {
    for (const auto& p : paragraphs) {
        if (const auto picture = p->hasResizeModePicture()) {
            setResizePicture(picture, p, x, y);
            return;
        }
    }
    clearResizePicture();
}

void FTDocument::deselectResizePictures() {
    if (isInResizeMode())
        for (const auto& p : paragraphs) p->deselectResizePictures();
    // Runs even when no picture was in the mode, so the handle ends at -1 either way.
    setResizePicture();
}

bool FTDocument::isPointInPicture(FTInt x, FTInt y, FTInt scrollPosition, FTInt visibleHeight,
                                  std::shared_ptr<FTParagraph>& paragraph,
                                  std::shared_ptr<FTPicture>& picture) const {
    const FTOwner& c = control();
    const FTInt s = std::abs(scrollPosition);
    // Without pages this is -1, so the check below returns before the page list is indexed. That
    // early return leaves both output arguments as the caller passed them.
    const FTInt lastVisible = std::min(findVisiblePage(s + visibleHeight), FTInt(pages.size()) - 1);
    const FTInt pageIndex = findVisiblePage(s + y);
    if (pageIndex > lastVisible || pageIndex < 0) return false;
    FTInt converted = 0, pageX = 0, pageY = 0;
    c.convertDisplayToPageCoordinates(x, y, converted, pageX, pageY);
    const double scale = c.getDisplayScale();
    if (scale < 1.0) {
        pageX = FTUtilities::toInt(double(pageX) / scale);
        pageY = FTUtilities::toInt(double(pageY) / scale);
    }
    const auto proxy = pages[size_t(pageIndex)]->findParagraph(pageX, pageY, scale, true);
    paragraph.reset();
    picture.reset();
    if (!proxy) return false;
    // The paragraph search above needs the unshifted y; only the picture test takes the scroll
    // off. With s 300 and pageY 450 the paragraph is sought at 450 and the picture at 150.
    if (!c.isPageViewMode()) pageY -= s;
    picture = proxy->isPointInPicture(pageX, pageY, scale);
    if (!picture) return false;
    paragraph = proxy->getParent();
    return true;
}

void FTDocument::checkPicture(const std::shared_ptr<FTPicture>& picture) {
    if (!picture) return;
    // A control that answers true has dealt with the picture itself, and no fitting follows.
    if (auto* c = getControl(); c && c->checkPicture(picture)) return;
    const FTInt availableWidth =
        FTUtilities::toInt(FTUtilities::getScaledLength(getPageWidth() - getRightMargin() - getLeftMargin(), 1, 72));
    const FTInt availableHeight =
        FTUtilities::toInt(FTUtilities::getScaledLength(getPageHeight() - getBottomMargin() - getTopMargin(), 1, 72));
    const FTInt width = FTUtilities::toInt(picture->getWidth(1.0, 0.0));
    const FTInt height = FTUtilities::toInt(picture->getHeight(1.0));
    if (width <= availableWidth && height <= availableHeight) return;
    // Guards the divisions below, for example for a picture too wide whose height is 0.
    if (width <= 0 || height <= 0) return;
    // The smaller ratio keeps both sides within the page: 600 by 400 in an area of 300 by 400
    // gives min(0.5, 1.0), so 300 by 200. Pictures that already fit returned earlier and are never
    // enlarged.
    picture->scalePicture(std::min(double(availableWidth) / double(width), double(availableHeight) / double(height)));
}

std::shared_ptr<FTPage> FTDocument::findPageContainingPicture(const std::shared_ptr<FTPicture>& picture) const {
    if (!picture) return nullptr;
    for (const auto& page : pages)
        if (page->containsPicture(*picture)) return page;
    return nullptr;
}

std::shared_ptr<FTParagraph> FTDocument::findParagraphContainingPicture(const std::shared_ptr<FTPicture>& picture) const {
    if (!picture) return nullptr;
    for (const auto& p : paragraphs)
        if (p->containsPicture(*picture)) return p;
    return nullptr;
}
