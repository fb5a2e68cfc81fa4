#pragma once
// One composed line of a paragraph: the items line breaking placed on it (copies of
// style runs cut to the line; pictures shared with the paragraph), the position of its
// first character, its type, the paragraph spacing it carries, and metrics cached per
// scale. Line types: 1 first of several, 2 middle, 3 last of several, 4 only line.
//
// Measuring and hit testing work on the line's items: a prefix of k characters is as wide
// as the items (or parts of runs) that hold them. Line breaking and drawing arrive with
// the layout layer; until then FTParagraph::layoutLines fills lines.

#include "formattedtext/FTBase.h"

#include <QString>
#include <memory>
#include <vector>

class FTLine : public FTBase {
public:
    // A middle line (type 2) of the paragraph starting at paragraphPosition, holding one
    // empty style run until the first item is added.
    FTLine(FormattedText* control, const std::shared_ptr<FTParagraph>& paragraph,
           FTInt paragraphPosition, double lineSpacing);

    FTInt getLength() const { return length; }
    FTInt getParagraphOffset() const { return paragraphOffset; }
    std::shared_ptr<FTParagraph> getParagraph() const { return paragraph.lock(); }
    bool isLastLineOfParagraph() const { return lineType == 3 || lineType == 4; }

    // Width of the whole line at the scale; kept at scale 1.
    double getWidth(double scale);
    // Width of the line's first `characters` characters at the scale.
    double getPrefixWidth(FTInt characters, double scale) const;
    // The number of the line's characters before the character edge nearest to x (x from
    // the line's start): the widest prefix not wider than x, one more from the next
    // character's midpoint on; past the end the length, or length + 1 on the last line.
    FTInt findOffset(FTInt x, double scale) const;
    // The first item holding the paragraph position, or null.
    std::shared_ptr<FTObject> getItemFromOffset(FTInt position) const;
    bool isFirstPositionSelected() const;
    bool isLastPositionSelected() const;
    // One of its items is selected, or it ends a paragraph of several lines whose mark is.
    bool isLineSelected() const;
    // The tallest item's height at scale 1 times the line spacing (the default font's
    // height for a line without items).
    double measureHeight() const;
    double measureAscent() const;

    double afterSpace = 0.0;
    FTInt alignment = 0;
    double ascent = -1.0;
    double ascentScale = 0.0;
    double beforeSpace = 0.0;
    FTInt bottom = 0;
    bool drawBeforeSpace = false;
    bool endOfDoc = false;
    bool gotText = false;
    double height = -1.0;
    double heightScale = 0.0;
    FTInt id = 0;
    std::vector<std::shared_ptr<FTObject>> items;
    FTInt length = 0;
    double lineSpacing = 1.0;
    FTInt lineType = 2;
    std::weak_ptr<FTParagraph> paragraph;
    FTInt paragraphOffset = 0;
    bool selectPilcrow = false;
    QString text;
    FTInt top = 0;
    double width = -1.0;
    FTInt xPos = 0;
    FTInt yPos = 0;
};
