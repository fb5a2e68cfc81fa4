// Extending the selection by composed lines (Shift+Up/Down): the end at which the caret
// stands moves by lines to the offset nearest the caret's remembered column (caretOffset,
// never recomputed here, so a run of steps keeps its column). A step crosses at most one
// paragraph boundary; when the two ends meet the selection becomes a plain caret.
//
// Monolithic items: when the moving end lands right before a monolithic item (a picture,
// a tab) on its line, it moves past it, so the item the column points at is selected.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTObject.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"

namespace {

using Position = std::shared_ptr<FTInsertionOffset>;

// What every variant prepares: the column, the range's offsets and its lines.
struct LineStep {
    double scale = 1.0;
    FTInt x = 0;
    FTInt sp = 0, sl = 0, so = 0;
    FTInt ep = 0, el = 0, eo = 0;
    bool firstSelected = false;
    bool lastSelected = false;
};

}  // namespace

bool FTDocument::addToSelectionByLineRangeCheck(FTInt& paragraph, FTInt& line) const {
    const auto p = getParagraph(paragraph);
    const FTInt count = p ? p->getLineCount() : 0;
    if (line > count - 1) {
        if (paragraph < getParagraphCount() - 1) {
            ++paragraph;
            line = 0;
            return true;
        }
        const auto last = getParagraph(getParagraphCount() - 1);
        line = last ? last->getLineCount() : 0;
        return false;
    }
    if (line < 0) {
        if (paragraph > 0) {
            --paragraph;
            const auto previous = getParagraph(paragraph);
            line = previous ? previous->getLineCount() - 1 : 0;
            return true;
        }
        paragraph = 0;
        line = -1;
        return false;
    }
    return false;
}

bool FTDocument::addToSelectionCheck(FTInt startParagraph, FTInt startOffset, FTInt endParagraph,
                                     FTInt endOffset, double caretOffset) {
    if (startParagraph != endParagraph || startOffset != endOffset) return true;
    deselectAll();
    insertionPoint->setInsertionPoint(startParagraph, startOffset, false, false);
    insertionPoint->setBias(caretOffset == 0.0);
    anchor = AnchorTag::none;
    return false;
}

void FTDocument::addToSelectionByLine(FTInt n) {
    if (n == 0) return;
    Position start, end;
    bool keep = false;
    if (isSelected()) {
        getSelectionRange(start, end);
        if (anchor == AnchorTag::left) keep = addToSelectionByLineAnchorLeft(n, start, end);
        else if (anchor == AnchorTag::right) keep = addToSelectionByLineAnchorRight(n, start, end);
    } else {
        keep = addToSelectionByLineAnchorNone(n, start, end);
    }
    updateSelectionAndAnchor(keep, start, end);
}

namespace {

LineStep prepare(const FTDocument& d, const Position& start, const Position& end, bool withEnds) {
    LineStep s;
    s.scale = d.control().getDisplayScale();
    s.x = FTUtilities::toInt(d.insertionPoint->getCaretOffset(false));
    const auto caret = d.getInsertionOffset();
    s.so = withEnds ? start->offset : caret->offset;
    s.eo = withEnds ? end->offset : caret->offset;
    d.findSelectionLines(s.sp, s.sl, s.ep, s.el);
    if (withEnds) {
        const auto first = d.getParagraph(s.sp) ? d.getParagraph(s.sp)->getLine(s.sl) : nullptr;
        const auto last = d.getParagraph(s.ep) ? d.getParagraph(s.ep)->getLine(s.el) : nullptr;
        s.firstSelected = first && first->isFirstPositionSelected();
        s.lastSelected = last && last->isLastPositionSelected();
    }
    return s;
}

FTInt lengthOf(const FTDocument& d, FTInt paragraph) {
    const auto p = d.getParagraph(paragraph);
    return p ? p->getLength() : 0;
}

FTInt lineCountOf(const FTDocument& d, FTInt paragraph) {
    const auto p = d.getParagraph(paragraph);
    return p ? p->getLineCount() : 0;
}

FTInt offsetAt(const FTDocument& d, FTInt paragraph, FTInt line, FTInt x, double scale) {
    const auto p = d.getParagraph(paragraph);
    return p ? d.findLineOffset(p, x, line, scale) : 0;
}

// Moves an end that stands right before a monolithic item on its line past that item.
FTInt pastMonolithicItem(const FTDocument& d, FTInt paragraph, FTInt line, FTInt offset) {
    const auto p = d.getParagraph(paragraph);
    const auto l = p ? p->getLine(line) : nullptr;
    if (!l) return offset;
    const auto item = l->getItemFromOffset(offset + 1);
    return item && item->isMonolithic() && item->getLength() > 0 ? offset + 1 : offset;
}

}  // namespace

bool FTDocument::addToSelectionByLineAnchorRight(FTInt n, Position& start, Position& end) {
    anchor = AnchorTag::right;
    LineStep s = prepare(*this, start, end, true);
    s.el += n;
    addToSelectionByLineRangeCheck(s.ep, s.el);
    if (n > 0) {
        bool wholeParagraph = false;
        if (s.x == 0) {
            if (s.el < lineCountOf(*this, s.ep) - 1) {
                s.el += 1;
                addToSelectionByLineRangeCheck(s.ep, s.el);
            } else {
                wholeParagraph = true;
            }
        }
        if (s.el > lineCountOf(*this, s.ep) - 1) {
            s.eo = lengthOf(*this, s.ep);  // past the document's last line
        } else {
            s.eo = wholeParagraph ? lengthOf(*this, s.ep) + 1 : offsetAt(*this, s.ep, s.el, s.x, s.scale);
            s.eo = pastMonolithicItem(*this, s.ep, s.el, s.eo);
            if (s.so == lengthOf(*this, s.sp) && s.sp + 1 < getParagraphCount()) {
                s.sp += 1;  // a start at a paragraph's end moves to the next paragraph
                s.so = 0;
            }
        }
    } else if (s.x >= 1 && end->isEnd()) {
        const auto last = getParagraph(s.ep) ? getParagraph(s.ep)->getLine(lineCountOf(*this, s.ep) - 1) : nullptr;
        if (last && last->getWidth(s.scale) > double(s.x)) s.el = lineCountOf(*this, s.ep) - 1;
        s.eo = offsetAt(*this, s.ep, s.el, s.x, s.scale);
    } else {
        if (s.x == 0 && s.lastSelected) s.x = 2147483647;
        s.eo = offsetAt(*this, s.ep, s.el, s.x, s.scale);
        if (s.ep < s.sp && s.eo >= lengthOf(*this, s.ep) && s.so == 0) {
            s.sp = s.ep;  // the ends meet at the boundary between the paragraphs
            s.so = s.eo;
        } else if (s.ep < s.sp) {
            // The moving end passed the fixed start into an earlier paragraph.
            s.eo = pastMonolithicItem(*this, s.ep, s.el, s.eo);
            std::swap(s.sp, s.ep);
            std::swap(s.so, s.eo);
            anchor = AnchorTag::left;
        } else if (s.ep == s.sp && (s.el < s.sl || (s.el == s.sl && s.eo < s.so))) {
            std::swap(s.so, s.eo);
            anchor = AnchorTag::left;
        }
    }
    start->set(s.sp, s.so);
    end->set(s.ep, s.eo);
    return addToSelectionCheck(s.sp, s.so, s.ep, s.eo, insertionPoint->getCaretOffset(false));
}

bool FTDocument::addToSelectionByLineAnchorLeft(FTInt n, Position& start, Position& end) {
    anchor = AnchorTag::left;
    LineStep s = prepare(*this, start, end, true);
    const FTInt startOffsetBefore = s.so;
    s.sl += n;
    const bool changed = addToSelectionByLineRangeCheck(s.sp, s.sl);
    // An end at a paragraph's start is reported on the previous paragraph's last line.
    if (s.ep < end->paragraph) s.eo = lengthOf(*this, s.ep) + 1;
    if (n < 0) {
        if (s.x > 0 && s.firstSelected) s.x = 0;
        if (s.sl == -1) {
            s.so = 0;
        } else {
            const auto line = getParagraph(s.sp) ? getParagraph(s.sp)->getLine(s.sl) : nullptr;
            if (startOffsetBefore >= lengthOf(*this, s.sp) && line && line->getWidth(s.scale) <= double(s.x) &&
                lineCountOf(*this, s.sp) >= 2) {
                s.sl -= 1;
                addToSelectionByLineRangeCheck(s.sp, s.sl);
            }
            s.so = offsetAt(*this, s.sp, s.sl, s.x, s.scale);
        }
    } else if (start->isBeginning() && s.x > 0) {
        s.so = offsetAt(*this, s.sp, 0, s.x, s.scale);
    } else {
        if (s.firstSelected) s.x = 0;
        s.so = offsetAt(*this, s.sp, s.sl, s.x, s.scale);
        if (changed && s.ep < s.sp) {
            s.ep = s.sp;
            s.eo = s.so;
        }
        if (s.sp == s.ep) {
            if (s.so >= lengthOf(*this, s.sp)) {
                s.eo = s.so;  // the selection closes
            } else if (s.el < s.sl || (s.el == s.sl && s.eo < s.so)) {
                std::swap(s.so, s.eo);
                anchor = AnchorTag::right;
            } else if (s.firstSelected && s.lastSelected && s.sl == s.el) {
                s.so = offsetAt(*this, s.sp, s.sl, 0, s.scale);
            }
        }
    }
    start->set(s.sp, s.so);
    end->set(s.ep, s.eo);
    return addToSelectionCheck(s.sp, s.so, s.ep, s.eo, insertionPoint->getCaretOffset(false));
}

bool FTDocument::addToSelectionByLineAnchorNone(FTInt n, Position& start, Position& end) {
    LineStep s = prepare(*this, start, end, false);
    const auto caret = getInsertionOffset();
    if (n > 0) {
        s.el += n;
        addToSelectionByLineRangeCheck(s.ep, s.el);
        const FTInt lines = lineCountOf(*this, s.ep);
        if (s.el == lines) {
            s.eo = offsetAt(*this, s.ep, s.el, s.x, s.scale);  // length + 1: past the last line
        } else if (s.el < lines) {
            s.eo = offsetAt(*this, s.ep, s.el, s.x, s.scale);
            s.eo = pastMonolithicItem(*this, s.ep, s.el, s.eo);
        }
        anchor = AnchorTag::right;
    } else {
        const FTInt onOwnLine = offsetAt(*this, s.sp, s.sl, s.x, s.scale);
        bool startsLine = false;
        if (onOwnLine < caret->offset) {
            // The column lies left of the caret on its own line: that part is selected.
        } else if (s.sl == 0 && caret->isBetweenLines(startsLine) && !startsLine) {
            s.x = 0;
        } else {
            s.sl += n;
        }
        addToSelectionByLineRangeCheck(s.sp, s.sl);
        s.so = offsetAt(*this, s.sp, s.sl, s.x, s.scale);
        anchor = AnchorTag::left;
    }
    if (s.sp == s.ep && s.so == s.eo) {
        anchor = AnchorTag::none;
        return false;
    }
    start = std::make_shared<FTInsertionOffset>(self());
    end = std::make_shared<FTInsertionOffset>(self());
    start->set(s.sp, std::max<FTInt>(s.so, 0));
    end->set(s.ep, s.eo);
    return true;
}
