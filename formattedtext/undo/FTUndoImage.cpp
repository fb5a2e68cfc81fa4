/*
 * Switches a picture between two stored sizes and records such a change for the manager. The
 * picture is looked up by position on each undo or redo, not held by pointer, so the step still
 * works when another step has replaced the picture object in between.
 */
#include "formattedtext/undo/FTUndoImage.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "platform/Exceptions.h"

FTUndoImage::FTUndoImage(FTUndoManager* manager, const QString& name, const std::shared_ptr<FTInsertionOffset>& position,
                         FTInt oldWidth, FTInt oldHeight, FTInt newWidth, FTInt newHeight)
    : FTUndoBase(manager, name), oldWidth(oldWidth), oldHeight(oldHeight), newWidth(newWidth), newHeight(newHeight) {
    if (!position) throwNilObject("position of a picture");
    startPosition = position->clone();
}

bool FTUndoImage::positionsExist(bool) const { return exists(document(), startPosition); }

void FTUndoImage::changePictureSize(FTInt width, FTInt height) {
    FTDocument& d = document();
    const auto picture = d.getPictureAtOffset(*startPosition);
    if (!picture) return;
    picture->setPictureSize(width, height);
    // The new size affects the line layout, so the paragraph is marked for composing again.
    if (const auto p = d.getParagraph(startPosition->paragraph)) p->makeDirty();
    d.deselectAll();
    d.deselectResizePictures();
    // The picture takes up one position: with startPosition at offset 5, the range 4 to 5 is
    // selected.
    if (const auto before = startPosition->minus(1)) selectRange(d, before, startPosition);
}

void FTUndoManager::saveImageChange(const std::shared_ptr<FTInsertionOffset>& position, FTInt oldWidth,
                                    FTInt oldHeight, FTInt newWidth, FTInt newHeight) {
    if (oldWidth <= 0 || oldHeight <= 0 || newWidth <= 0 || newHeight <= 0) return;
    // An unchanged size returns before appendItem, which would clear the redo stack for a step
    // without effect.
    if (oldWidth == newWidth && oldHeight == newHeight) return;
    appendItem(std::make_shared<FTUndoImage>(this, QStringLiteral("Image Resize"), position, oldWidth, oldHeight,
                                             newWidth, newHeight));
}
