// Formatting commands of the document: character attributes over a range of positions
// and paragraph attributes over the selected paragraphs.
//
// The range walk: a range inside one paragraph takes the paragraph's range form with the
// positions (start.offset + 1, end.offset), even where it covers the whole paragraph.
// Over several paragraphs the paragraphs between take the whole form (from the last
// towards the first, found from the end paragraph's stored index), then the first
// paragraph (whole when the range starts at its offset 0, else the range to its end),
// then the last (whole when the range reaches its length, else the positions 0..end).
// Last the selection is applied again, which reports two selection changes when there is
// one. The walk records no undo, raises no event and composes nothing: the paragraphs
// mark themselves dirty. A missing position throws NilObjectException before anything
// changes; a paragraph index outside the document, or a range given backwards over
// several paragraphs, changes nothing (and reselects nothing).

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"

using Position = std::shared_ptr<FTInsertionOffset>;

bool FTDocument::walkRange(const Position& start, const Position& end, const ParagraphChange& whole,
                           const ParagraphRangeChange& range, bool endsAsRanges, bool reselectAfter) {
    if (!start) throwNilObject("start of a range");
    const auto first = getParagraph(start->paragraph);
    if (!end) throwNilObject("end of a range");
    const auto last = getParagraph(end->paragraph);
    if (!first || !last) return false;
    // A range given backwards over several paragraphs would walk down to the document's
    // start without meeting its first paragraph: it changes nothing instead.
    if (first->getId() != last->getId() && first->getAbsoluteIndex() > last->getAbsoluteIndex()) return false;
    if (first->getId() == last->getId()) {
        range(*first, start->offset + 1, end->offset);
    } else {
        for (FTInt n = std::min(last->getAbsoluteIndex(), getParagraphCount()) - 1; n >= 0; --n) {
            FTParagraph& between = *paragraphs[size_t(n)];
            if (between.getId() == first->getId()) break;
            whole(between);
        }
        if (start->offset == 0 && !endsAsRanges)
            whole(*first);
        else
            range(*first, start->offset + 1, first->getLength());
        if (last->getLength() <= end->offset && !endsAsRanges)
            whole(*last);
        else
            range(*last, endsAsRanges ? 1 : 0, end->offset);
    }
    if (reselectAfter) reselect();
    return true;
}

// ---- style flags ---------------------------------------------------------------------------------

void FTDocument::changeStyle(const Position& start, const Position& end, FTInt code, bool value) {
    walkRange(
        start, end, [&](FTParagraph& p) { p.changeStyle(code, value); },
        [&](FTParagraph& p, FTInt a, FTInt b) { p.changeStyle(a, b, code, value); });
}

void FTDocument::changePlainStyle(const Position& s, const Position& e, bool v) { changeStyle(s, e, 0, v); }
void FTDocument::changeBoldStyle(const Position& s, const Position& e, bool v) { changeStyle(s, e, 1, v); }
void FTDocument::changeItalicStyle(const Position& s, const Position& e, bool v) {
    changeStyle(s, e, 2, v);
}
void FTDocument::changeUnderlineStyle(const Position& s, const Position& e, bool v) {
    changeStyle(s, e, 3, v);
}
void FTDocument::changeStrikeThrough(const Position& s, const Position& e, bool v) {
    changeStyle(s, e, 4, v);
}
void FTDocument::changeSuperscript(const Position& s, const Position& e, bool v) {
    changeStyle(s, e, 5, v);
}
void FTDocument::changeSubscript(const Position& s, const Position& e, bool v) { changeStyle(s, e, 6, v); }

// ---- other character attributes -------------------------------------------------------------------

void FTDocument::changeFont(const QString& name, const Position& start, const Position& end) {
    walkRange(
        start, end, [&](FTParagraph& p) { p.changeFont(name); },
        [&](FTParagraph& p, FTInt a, FTInt b) { p.changeFont(a, b, name); });
}

void FTDocument::changeSize(FTInt size, const Position& start, const Position& end) {
    walkRange(
        start, end, [&](FTParagraph& p) { p.changeSize(size); },
        [&](FTParagraph& p, FTInt a, FTInt b) { p.changeSize(a, b, size); });
}

void FTDocument::changeTextColor(const Position& start, const Position& end, const Color& color) {
    walkRange(
        start, end, [&](FTParagraph& p) { p.changeColor(color); },
        [&](FTParagraph& p, FTInt a, FTInt b) { p.changeColor(a, b, color); });
}

void FTDocument::changeBackgroundColor(const Position& start, const Position& end, const Color& color) {
    walkRange(
        start, end, [&](FTParagraph& p) { p.changeBackgroundColor(color); },
        [&](FTParagraph& p, FTInt a, FTInt b) { p.changeBackgroundColor(a, b, color); });
}

void FTDocument::changeBackgroundColor(const Position& start, const Position& end) {
    walkRange(
        start, end, [](FTParagraph& p) { p.changeBackgroundColor(); },
        [](FTParagraph& p, FTInt a, FTInt b) { p.changeBackgroundColor(a, b); }, true);
}

void FTDocument::changeMark(const Position& start, const Position& end, const Color& color) {
    walkRange(
        start, end, [&](FTParagraph& p) { p.changeMark(color); },
        [&](FTParagraph& p, FTInt a, FTInt b) { p.changeMark(a, b, color); });
}

void FTDocument::changeMark(const Position& start, const Position& end) {
    walkRange(
        start, end, [](FTParagraph& p) { p.changeMark(); },
        [](FTParagraph& p, FTInt a, FTInt b) { p.changeMark(a, b); });
}

void FTDocument::changeOpacity(double opacity, const Position& start, const Position& end) {
    walkRange(
        start, end, [&](FTParagraph& p) { p.changeOpacity(opacity); },
        [&](FTParagraph& p, FTInt a, FTInt b) { p.changeOpacity(a, b, opacity); });
}

void FTDocument::changeShadow(bool on, const Color& color, double offset, double blur, double opacity,
                              double angle, const Position& start, const Position& end) {
    walkRange(
        start, end, [&](FTParagraph& p) { p.changeShadow(on, color, offset, blur, opacity, angle); },
        [&](FTParagraph& p, FTInt a, FTInt b) {
            p.changeShadow(a, b, on, color, offset, blur, opacity, angle);
        });
}

void FTDocument::makeFontBigger(const Position& start, const Position& end) {
    walkRange(
        start, end, [](FTParagraph& p) { p.makeFontBigger(); },
        [](FTParagraph& p, FTInt a, FTInt b) { p.makeFontBigger(a, b); });
}

void FTDocument::makeFontSmaller(const Position& start, const Position& end) {
    walkRange(
        start, end, [](FTParagraph& p) { p.makeFontSmaller(); },
        [](FTParagraph& p, FTInt a, FTInt b) { p.makeFontSmaller(a, b); });
}

// ---- named styles -----------------------------------------------------------------------------------

void FTDocument::changeCharacterStyle(const Position& start, const Position& end, FTInt number) {
    walkRange(
        start, end, [&](FTParagraph& p) { p.changeCharacterStyle(number); },
        [&](FTParagraph& p, FTInt a, FTInt b) { p.changeCharacterStyle(a, b, number); });
}

void FTDocument::updateWithStyle(const Position& start, const Position& end,
                                 const std::shared_ptr<FTCharacterStyle>& style) {
    const FTCharacterStyle* s = style.get();
    walkRange(
        start, end, [&](FTParagraph& p) { p.updateWithStyle(s); },
        [&](FTParagraph& p, FTInt a, FTInt b) { p.updateWithStyle(a, b, s); }, false, false);
}

// ---- letter case ---------------------------------------------------------------------------------------
// Only the end paragraph's change of length moves the range's end: the other paragraphs
// lie before it. The selection, when it is this range, follows before it is applied again.

void FTDocument::changeCase(const Position& start, const Position& end, const ParagraphChange& whole,
                            const ParagraphRangeChange& range) {
    if (!end) throwNilObject("end of a range");
    const auto last = getParagraph(end->paragraph);
    const FTInt before = last ? last->getLength() : 0;
    if (!walkRange(start, end, whole, range, false, false)) return;
    const FTInt grown = last->getLength() - before;
    if (grown != 0) {
        const bool isTheSelection = isSelected() && !isInResizeMode() &&
                                    selectStart->compare(start.get()) == 0 &&
                                    selectEnd->compare(end.get()) == 0;
        end->offset = std::max<FTInt>(0, end->offset + grown);
        if (isTheSelection) selectEnd->offset = end->offset;
    }
    reselect();
}

void FTDocument::changeToLowerCase(const Position& start, const Position& end) {
    changeCase(
        start, end, [](FTParagraph& p) { p.changeToLowerCase(); },
        [](FTParagraph& p, FTInt a, FTInt b) { p.changeToLowerCase(a, b); });
}

void FTDocument::changeToUpperCase(const Position& start, const Position& end) {
    changeCase(
        start, end, [](FTParagraph& p) { p.changeToUpperCase(); },
        [](FTParagraph& p, FTInt a, FTInt b) { p.changeToUpperCase(a, b); });
}

void FTDocument::changeToTitleCase(const Position& start, const Position& end) {
    changeCase(
        start, end, [](FTParagraph& p) { p.changeToTitleCase(); },
        [](FTParagraph& p, FTInt a, FTInt b) { p.changeToTitleCase(a, b); });
}

// ---- hyperlinks
// ------------------------------------------------------------------------------------------

void FTDocument::changeHyperLink(const Position& start, const Position& end, const QString& link,
                                 bool newWindow) {
    walkRange(
        start, end, [&](FTParagraph& p) { p.changeHyperLink(link, newWindow); },
        [&](FTParagraph& p, FTInt a, FTInt b) { p.changeHyperLink(a, b, link, newWindow); });
}

void FTDocument::changeHyperLinkColor(const Position& start, const Position& end, const Color& normal,
                                      const Color& rollover, const Color& visited, const Color& disabled,
                                      bool ulNormal, bool ulRollover, bool ulVisited, bool ulDisabled) {
    walkRange(
        start, end,
        [&](FTParagraph& p) {
            p.changeHyperLinkColor(normal, rollover, visited, disabled, ulNormal, ulRollover, ulVisited,
                                   ulDisabled);
        },
        [&](FTParagraph& p, FTInt a, FTInt b) {
            p.changeHyperLinkColor(a, b, normal, rollover, visited, disabled, ulNormal, ulRollover,
                                   ulVisited, ulDisabled);
        });
}

void FTDocument::removeHyperLink(const Position& start, const Position& end) {
    walkRange(
        start, end, [](FTParagraph& p) { p.removeHyperlinks(); },
        [](FTParagraph& p, FTInt a, FTInt b) { p.removeHyperlinks(a, b); });
}

// ---- paragraph attributes ----------------------------------------------------------------------------

void FTDocument::setParagraphAlignment(FTInt alignment) {
    FTInt first = 0, last = -1;
    getSelectedParagraphIndexes(first, last);
    for (FTInt i = first; i <= last; ++i)
        if (const auto p = getParagraph(i)) p->setAlignment(alignment);
}

void FTDocument::setParagraphStyle(FTInt styleId) {
    const bool hadSelection = isSelected();
    Position start, end;
    if (hadSelection) getSelectionRange(start, end);
    for (const auto& p : getSelectedParagraphs())
        p->setParagraphStyle(styleId, true);
    if (hadSelection) selectSegment(start, end);
}

void FTDocument::changeParagraphBackgroundColor(const Position& start, const Position& end) {
    changeParagraphBackgroundColor(start, end, Colors::White);
}

void FTDocument::changeParagraphBackgroundColor(const Position& start, const Position& end,
                                                const Color& color) {
    if (!start) throwNilObject("start of a range");
    if (!end) throwNilObject("end of a range");
    // The colour needs no composition: the paragraphs are only drawn again.
    for (FTInt i = start->paragraph; i <= end->paragraph; ++i)
        if (const auto p = getParagraph(i)) p->setBackgroundColor(color);
    raiseRevision();
    reselect();
}
