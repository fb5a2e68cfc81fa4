#pragma once
// A picture's displayed size before and after a change ("Image Resize": a resize drag, or
// the picture set back to its own size). startPosition is just after the picture. Undo and
// redo set the one size or the other and leave the picture selected, not in resize mode; a
// position that holds no picture any more changes nothing.

#include "formattedtext/undo/FTUndoBase.h"

class FTUndoImage : public FTUndoBase {
public:
    FTUndoImage(FTUndoManager* manager, const QString& name, const std::shared_ptr<FTInsertionOffset>& position,
                FTInt oldWidth, FTInt oldHeight, FTInt newWidth, FTInt newHeight);
    void undo() override { changePictureSize(oldWidth, oldHeight); }
    void redo() override { changePictureSize(newWidth, newHeight); }
    bool positionsExist(bool undoing) const override;
    void changePictureSize(FTInt width, FTInt height);

    FTInt oldWidth, oldHeight, newWidth, newHeight;
};
