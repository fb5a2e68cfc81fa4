#pragma once
// Undo records of the formatting commands: a content record (a range of characters as
// XML text before and after a change) and a paragraph record (whole paragraphs as XML
// text before and after a change of their attributes).
//
// The records keep what their step needs; undoing and redoing them replaces the range by
// the kept text, which needs the document's XML reader: until the undo layer builds that
// on it, both directions leave the document as it is.

#include "formattedtext/undo/FTUndoManager.h"

#include <QString>
#include <memory>

class FTUndoContent : public FTUndoBase {
public:
    FTUndoContent(FormattedText* control, const QString& name,
                  const std::shared_ptr<FTInsertionOffset>& start,
                  const std::shared_ptr<FTInsertionOffset>& end, const QString& before,
                  const QString& after);
    void undo() override {}
    void redo() override {}

    std::shared_ptr<FTInsertionOffset> startOffset;
    std::shared_ptr<FTInsertionOffset> endOffset;
    QString contentBefore;
    QString contentAfter;
};

class FTUndoParagraph : public FTUndoBase {
public:
    // Covers the paragraphs first..last, from offset 0 of the first to the end of the last.
    FTUndoParagraph(FormattedText* control, const QString& name, FTInt firstParagraph, FTInt lastParagraph);
    void undo() override {}
    void redo() override {}
    // The XML text of the covered stretch as the document holds it now.
    QString currentContent() const;

    FTInt firstParagraph = 0;
    FTInt lastParagraph = 0;
    QString contentBefore;
    QString contentAfter;
    bool closed = false;
};
