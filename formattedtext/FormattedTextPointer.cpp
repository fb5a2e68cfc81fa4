// The mouse pointer and the mouse side of inline pictures: the pointer over text, links,
// the scroll bars and a picture being resized; a press on a handle of the picture in
// resize mode starts a resize, each drag step resizes it, and the release records one
// "Image Resize" step for the whole press; the body of the picture in resize mode can be
// dragged out of the control.
//
// Handles of a picture W x H (points relative to its top-left corner, bounds inclusive):
// 8 the bottom-right corner, 5 the middle of the right edge, 7 the middle of the bottom
// edge; the corner wins where it overlaps the right edge's handle.

#include "formattedtext/FormattedText.h"
#include "formattedtext/FormattedTextInputSupport.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <QMimeData>

using namespace FTInput;
using FTUtilities::toInt;

void FormattedText::setMouseCursor(std::optional<Qt::CursorShape> shape) {
    if (shape) {
        setPointerShape(*shape);
        return;
    }
    if (testAttribute(Qt::WA_SetCursor)) unsetCursor();
}

void FormattedText::setHandleCursor(FTInt handle) {
    const auto picture = mDoc ? mDoc->getResizePicture() : nullptr;
    if (!picture) return;
    switch (handle) {
    case 5: picture->setCursor(Qt::SizeHorCursor); break;
    case 7: picture->setCursor(Qt::SizeVerCursor); break;
    case 8: picture->setCursor(Qt::SizeFDiagCursor); break;
    default: break;
    }
}

void FormattedText::setMousePointer(FTInt x, FTInt y) {
    if (!mFocusState || !mDoc) return;
    // Back to the control's own coordinates: the display sits inside a one-pixel border.
    const double s = isDoubleDensity() ? 2.0 : 1.0;
    const double cx = double(x) / s + 1.0, cy = double(y) / s + 1.0;
    if (isBarShown(vScrollbar) && cx >= double(width() - vScrollbar->width())) return setMouseCursor(std::nullopt);
    if (isBarShown(hScrollbar) && cy >= double(height() - hScrollbar->height())) return setMouseCursor(std::nullopt);
    FTDocument& d = *mDoc;
    if (const auto picture = d.getResizePicture()) {
        picture->callMouseMovement(x, y);
        // A plain picture keeps its handle's pointer only while the button is held.
        if (!picture->isCustom() && !inMouseDownEvent) {
            picture->forgetCursor();
            setMouseCursor(std::nullopt);
        } else {
            setMouseCursor(picture->getCurrentCursor());
        }
        return;
    }
    const auto at = d.findXYOffset(x, y);
    const auto item = at ? d.getObjectAtOffset(*at) : nullptr;
    const auto* run = dynamic_cast<const FTStyleRun*>(item.get());
    setMouseCursor(run && !run->extras().HyperLink.isEmpty() ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

bool FormattedText::handlePictureResize(FTInt x, FTInt y) {
    FTDocument& d = requireDocument();
    d.findResizeModePicture(x, y);
    const auto picture = d.getResizePicture();
    if (!picture || d.getResizeHandle() <= 0) return true;
    setHandleCursor(d.getResizeHandle());
    picture->setDrawHandles(false);
    if (const auto p = d.getResizeParagraph()) p->makeDirty();
    update(true, true);
    return false;
}

void FormattedText::resizePictureStep(FTInt x, FTInt y) {
    FTDocument& d = requireDocument();
    const auto picture = d.getResizePicture();
    if (!picture) return;
    const auto measure = [&](FTInt& w, FTInt& h) {
        w = toInt(picture->getWidth(1.0, 0.0));
        h = toInt(picture->getHeight(1.0));
    };
    if (!mImageResizeOffset) {
        // The step below the resize must not take the change as its own.
        requireUndo().finishTop();
        measure(mImageResizeWidthOld, mImageResizeHeightOld);
        mImageResizeWidthNew = mImageResizeWidthOld;
        mImageResizeHeightNew = mImageResizeHeightOld;
        // The step finds the picture again just after it, wherever the press left the caret.
        const auto paragraph = d.getResizeParagraph();
        const FTInt after = paragraph ? paragraph->findOffsetOfPicture(*picture) : -1;
        mImageResizeOffset = after >= 1 ? d.newInsertionOffset(paragraph->getAbsoluteIndex(), after) : d.getInsertionOffset();
    } else {
        measure(mImageResizeWidthNew, mImageResizeHeightNew);
    }
    std::shared_ptr<FTPage> before;
    FTInt left = 0, top = 0;
    findPictureCoordinates(picture, before, left, top);
    if (!isPageViewMode()) {
        left -= xDisplayPosition;
        top -= yDisplayPosition;
    }
    picture->resizePictureMouseDrag(d.getResizeHandle(), left, top, x, y, !altHeld());
    measure(mImageResizeWidthNew, mImageResizeHeightNew);
    picture->callResize();
    updatePartial(1, 1);
    std::shared_ptr<FTPage> after;
    findPictureCoordinates(picture, after, left, top);
    if (before && after && after->getAbsolutePage() != before->getAbsolutePage())
        vScrollTo(d.getPageTop(after->getAbsolutePage(), getScale()));
}

void FormattedText::handlePictureDrag(FTInt x, FTInt y) {
    if (!DragAndDrop || !mDoc) return;
    FTDocument& d = *mDoc;
    const auto picture = d.getResizePicture();
    const auto paragraph = d.getResizeParagraph();
    if (!picture || !paragraph) return;
    const FTInt offset = paragraph->findOffsetOfPicture(*picture) - 1;
    if (offset < 0) return;
    const auto start = d.newInsertionOffset(paragraph->getAbsoluteIndex(), offset);
    const auto end = start->plus(1);
    auto data = std::make_unique<QMimeData>();
    data->setImageData(picture->getOriginalPicture());
    data->setData(kXmlMime, d.getXML(start, end).toUtf8());
    data->setData(kRtfMime, d.getRTF(start, end));
    data->setData(kOriginMime, dragToken());
    // The place of the picture stays with the control: a drop never reads it from data.
    draggedPictureEnd = end;
    mInDragAndDrop = true;
    if (useTestDragItems) {
        testDragItem = std::move(data);
        return;
    }
    execDrag(std::move(data), x, y);
    draggedPictureEnd.reset();
}
