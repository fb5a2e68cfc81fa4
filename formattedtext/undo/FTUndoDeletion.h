#pragma once
// Deletion steps.
//
// FTUndoBackspace ("Backspace") and FTUndoForwardDelete ("Forward Delete"): a run of single
// removals by the one key, recorded right after each removal with a copy of what went (a
// one-character run with its style, an inline item, or the paragraph a joined break merged
// away: obj, in order of removal) and the caret after the latest removal
// (paragraphPosition). Undo puts the copies back at that caret, redo deletes as many
// characters forward from it. A run lasts while nothing else is recorded and the caret does
// not move; the two keys never share a step.
//
// FTUndoDelete (the caller's name: "Delete", "Cut", "Clear", "Forward Delete"): a range
// recorded before it is removed (kept: its text in a plain-text field, else its XML;
// FTKeptRange.h) with its ends and the attributes of its first and last paragraph. Undo
// inserts the range again and selects it; redo removes it.

#include "formattedtext/FTUtilities.h"
#include "formattedtext/undo/FTKeptRange.h"
#include "formattedtext/undo/FTUndoBase.h"

class FTUndoBackspace : public FTUndoBase {
public:
    FTUndoBackspace(FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& offset,
                    const QString& name = QStringLiteral("Backspace"));
    void undo() override;
    void redo() override;
    bool positionsExist(bool undoing) const override;
};

class FTUndoForwardDelete : public FTUndoBackspace {
public:
    FTUndoForwardDelete(FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& offset);
    void undo() override;
};

class FTUndoDelete : public FTUndoBase {
public:
    FTUndoDelete(FTUndoManager* manager, const QString& name, const std::shared_ptr<FTInsertionOffset>& start,
                 const std::shared_ptr<FTInsertionOffset>& end, const FTKeptRange& content);
    void undo() override;
    void redo() override;
    bool positionsExist(bool undoing) const override;

    FTKeptRange kept;
    FTUtilities::ParagraphAttributes firstPa;
    FTUtilities::ParagraphAttributes lastPa;
};
