#pragma once
// The caret of a document: where typed text goes, its remembered horizontal offset for
// moves by lines, its blink phase and the proxy that shows it. Moving, drawing and the
// caret geometry join this class with the editing and layout layers.

#include "formattedtext/FTForward.h"

#include <memory>

class FTInsertionPoint {
public:
    explicit FTInsertionPoint(const std::shared_ptr<FTDocument>& document);

    // A copy of the caret's position (null while the caret has none).
    std::shared_ptr<FTInsertionOffset> getOffset() const;
    bool getBias() const;
    // Places the caret. recompute asks for the remembered horizontal offset to be
    // recomputed from the new place; that needs composed lines and arrives with them.
    void setInsertionPoint(FTInt paragraph, FTInt offset, bool recompute, bool bias);
    std::shared_ptr<FTParagraph> getCurrentParagraph() const;
    bool getCaretState() const { return caretState; }

    std::weak_ptr<FTDocument> doc;
    std::shared_ptr<FTInsertionOffset> offset;
    double caretOffset = 0.0;
    bool caretState = false;
    FTInt currentProxyId = -1;
};
