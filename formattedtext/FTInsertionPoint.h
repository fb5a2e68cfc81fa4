#pragma once
// The caret of a document: its position (io), the place the last move left it
// (previousInsertionOffset, reported as the old position of the next move), the proxy
// that shows it, its remembered horizontal offset for moves by lines (caretOffset, at
// the display scale) and its blink phase.
//
// Every caret move goes through one routine (setInsertionPoint with a paragraph index):
// an unchanged request only re-measures; otherwise the request is normalised (a negative
// paragraph is the document start, one past the last paragraph is the document end),
// clamped, the proxy is found, the offset re-measured when asked, and a change of place
// (not of bias alone) is reported to the control when trackChanges is on.
//
// States: placed (io set) or without a place (after reset). The document's caret tracks
// changes; scratch carets made for hit testing do not.

#include "formattedtext/FTBase.h"

#include <memory>

class FTInsertionPoint : public FTBase {
public:
    FTInsertionPoint(FTOwner* control, const std::shared_ptr<FTDocument>& document,
                     bool trackChanges);

    // A copy of the caret's position.
    std::shared_ptr<FTInsertionOffset> getOffset() const;
    bool getBias() const;
    void setBias(bool value);
    bool getCaretState() const { return caretState; }
    void setCaretState(bool value) { caretState = value; }
    // The remembered horizontal offset, measured anew first when asked.
    double getCaretOffset(bool recompute);
    void calculateCaretOffset();
    std::shared_ptr<FTParagraph> getCurrentParagraph() const;
    // The proxy showing the caret; composes the document once when the remembered proxy
    // is gone (the paragraph was laid out anew).
    std::shared_ptr<FTParagraphProxy> getCurrentProxyParagraph();
    void findProxy();
    // Height from the caret's proxy's top to the bottom of the caret's line.
    FTInt getHeightToOffset();
    // True only at the place behind the paragraph's end (offset = length + 1).
    bool isAtEndOfParagraph() const;
    // Leaves the caret without a place; previousInsertionOffset is kept.
    void reset();

    // ---- moves ------------------------------------------------------------------------------
    // To a position (none: the document start).
    void setInsertionPoint(const std::shared_ptr<FTInsertionOffset>& position, bool recompute);
    // Into a paragraph object (none: no effect).
    void setInsertionPoint(const std::shared_ptr<FTParagraph>& paragraph, FTInt offset,
                           bool recompute, bool bias);
    // Into a given proxy: offset counts from the proxy's first line, and the proxy is kept
    // where one offset ends one proxy and starts the next.
    void setInsertionPoint(const std::shared_ptr<FTParagraphProxy>& proxy, FTInt offset,
                           bool recompute, bool bias);
    // The move itself.
    void setInsertionPoint(FTInt paragraph, FTInt offset, bool recompute, bool bias);

    double caretOffset = 0.0;
    bool caretState = false;
    FTInt currentProxyParagraph = -1;
    std::shared_ptr<FTInsertionOffset> io;
    std::shared_ptr<FTInsertionOffset> previousInsertionOffset;
    bool setProxy = true;
    bool trackChanges = false;
};
