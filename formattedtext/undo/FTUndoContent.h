#pragma once
// Steps of the formatting commands: a range's XML text before and after a change.
//
// FTUndoContent: a change of characters that keeps the range's length (bold, font, colour,
// case, links...), recorded in one call after the change (saveContent).
// FTUndoParagraph: a change of paragraph attributes, its range widened to whole paragraphs
// (offset 0 of the first to the end of the last), recorded before the change
// (saveOriginalParagraph) and completed after it (saveNewParagraph, setNewContent).
//
// Undo and redo replace the range by the one text or the other and select the range; one
// pair of positions serves both texts. The paragraph step's text brings the paragraphs'
// attributes back with it.

#include "formattedtext/undo/FTUndoBase.h"

class FTUndoContent : public FTUndoBase {
public:
    FTUndoContent(FTUndoManager* manager, const QString& name, const std::shared_ptr<FTInsertionOffset>& start,
                  const std::shared_ptr<FTInsertionOffset>& end, const QString& before, const QString& after);
    void undo() override { changeContent(originalContent, false); }
    void redo() override { changeContent(newContent, false); }
    bool positionsExist(bool undoing) const override;

    QString originalContent;
    QString newContent;

protected:
    FTUndoContent(FTUndoManager* manager, const QString& name);
    // Replaces start..end by text; withAttributes has the receiving paragraph take the
    // attributes of the text's first paragraph.
    void changeContent(const QString& text, bool withAttributes);
};

class FTUndoParagraph : public FTUndoContent {
public:
    FTUndoParagraph(FTUndoManager* manager, const QString& name, const std::shared_ptr<FTInsertionOffset>& start,
                    const std::shared_ptr<FTInsertionOffset>& end);
    void undo() override { changeContent(originalContent, true); }
    void redo() override { changeContent(newContent, true); }
    // newContent = the covered paragraphs as they are now.
    void setNewContent();
};
