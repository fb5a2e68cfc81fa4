// View modes, magnification and page geometry of the control.
//
//   mode          value  page                                   zoom     bars        desk
//   page view     0      separate pages, the document's size    scale    both        BackgroundColor
//   normal view   1      one continuous page of the page width  scale    both        white
//   edit view     2      the page width follows the display     1.0      vertical    white
//   single view   3      every paragraph one unwrapped line     1.0      both        white
//
// The page properties (PageWidth, the margins) are only the start values checkDisplayMode
// hands to the document when the control opens; afterwards the document holds the page
// size and margins, and setPageSize and setMargins change them there with undo. The edit
// and single view setters hold redraws back while they change scale, mode, margins and
// bars, and redraw once at the end.
//
// Pictures are refitted to the text area whenever the page size, the margins or the view
// width change, so none sticks out past the column.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/undo/FTUndoManager.h"

using FTUtilities::toInt;

// ---- view modes ----------------------------------------------------------------------------------------

void FormattedText::setPageViewMode() {
    Mode = 0;
    if (mDoc) mDoc->checkPictureSizes();
    updateFull();
    resize();
    vScrollTo(0);
    showHorizontalScrollbar(true);
    showVerticalScrollbar(true);
    callTextChangedEvent();
}

void FormattedText::setNormalViewMode() {
    Mode = 1;
    if (mDoc) mDoc->checkPictureSizes();
    updateFull();
    resize();
    vScrollTo(0);
    showHorizontalScrollbar(true);
    showVerticalScrollbar(true);
}

void FormattedText::setEditViewMode(double margin) { setEditViewMode(margin, margin, margin, margin); }

void FormattedText::setEditViewMode(double left, double right, double top, double bottom) {
    const bool previous = setInhibitUpdates(true);
    try {
        setScale(1.0, true);  // before the mode changes: page and normal view drop their zoom
        Mode = 2;
        if (mDoc) mDoc->setMargins(left, right, top, bottom);
        showHorizontalScrollbar(false);
        showVerticalScrollbar(true);
    } catch (...) {
        setInhibitUpdates(previous);
        throw;
    }
    setInhibitUpdates(previous);
    resize();
}

void FormattedText::setSingleViewMode(double margin) { setSingleViewMode(margin, margin, margin, margin); }

void FormattedText::setSingleViewMode(double left, double right, double top, double bottom) {
    const bool previous = setInhibitUpdates(true);
    try {
        setScale(1.0, true);
        Mode = 3;
        if (mDoc) mDoc->setMargins(left, right, top, bottom);
        showHorizontalScrollbar(true);
        showVerticalScrollbar(true);
    } catch (...) {
        setInhibitUpdates(previous);
        throw;
    }
    setInhibitUpdates(previous);
    updateFull();
}

void FormattedText::checkDisplayMode() {
    if (!mDoc) return;
    mDoc->setPageSize(PageWidth, PageHeight);
    switch (Mode) {
    case 0:
    case 1:
        mDoc->setMargins(LeftMargin, RightMargin, TopMargin, BottomMargin);
        if (Mode == 0) setPageViewMode();
        else setNormalViewMode();
        break;
    case 2: setEditViewMode(EditViewMargin); break;
    default: break;  // single view: left to whoever set it
    }
}

// ---- page geometry with undo ---------------------------------------------------------------------------

void FormattedText::setMargins(double left, double right, double top, double bottom) {
    if (!mDoc) return;
    if (mDoc->getLeftMargin() == left && mDoc->getRightMargin() == right && mDoc->getTopMargin() == top &&
        mDoc->getBottomMargin() == bottom)
        return;
    if (mUndo) mUndo->saveOriginalMargins(QStringLiteral("Margins"));
    mDoc->setLeftMargin(left);
    mDoc->setRightMargin(right);
    mDoc->setTopMargin(top);
    mDoc->setBottomMargin(bottom);
    if (mUndo) mUndo->saveNewMargins();
    mDoc->markAllParagraphsDirty();
    mDoc->checkPictureSizes();
    callTextChangedEvent();
    update(true, true);
}

void FormattedText::setPageSize(double width, double height) {
    if (!mDoc) return;
    if (mDoc->getPageWidth() == width && mDoc->getPageHeight() == height) return;
    if (mUndo) mUndo->saveOriginalPage(QStringLiteral("Page Size"));
    mDoc->setPageSize(width, height);
    if (mUndo) mUndo->saveNewPage();
    mDoc->checkPictureSizes();
    callTextChangedEvent();
    updateFull();
}

// ---- alignment and guides --------------------------------------------------------------------------------

void FormattedText::setDisplayAlignment(FTInt alignment) {
    DisplayAlignment = alignment;
    hasMoved = true;
    update(true, true);
}

FTInt FormattedText::calculateDisplayAlignmentOffset(FTInt alignment) const {
    if (!mDoc || (alignment != 1 && alignment != 2)) return 0;
    const double page = mDoc->getPageWidthLength() * getScale();
    const double room = double(getDisplayWidth()) - page;
    return std::max<FTInt>(0, toInt(alignment == 1 ? room / 2.0 : room));
}

void FormattedText::changeMarginGuides(bool show) {
    ShowMarginGuides = show;
    update(true, true);
}

// ---- a picture's natural size -------------------------------------------------------------------------------

void FormattedText::resetImageSize() {
    if (!mDoc || !mDoc->isInResizeMode()) return;
    const auto picture = mDoc->getResizePicture();
    const FTInt oldWidth = toInt(picture->getWidth(1.0, 0.0)), oldHeight = toInt(picture->getHeight(1.0));
    picture->resetSize();
    const FTInt newWidth = toInt(picture->getWidth(1.0, 0.0)), newHeight = toInt(picture->getHeight(1.0));
    if (mUndo) mUndo->saveImageChange(mDoc->getInsertionOffset(), oldWidth, oldHeight, newWidth, newHeight);
    updateFull();
}

// ---- zoom ---------------------------------------------------------------------------------------------------------

void FormattedText::scaleChanged() {
    FTOwner::scaleChanged();
    callTextChangedEvent();
    updateFull();
}
