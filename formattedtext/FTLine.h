#pragma once
// One composed line of a paragraph: the items line breaking placed on it (copies of
// style runs cut to the line; pictures shared with the paragraph), the position of its
// first character, its type, the paragraph spacing it carries, and metrics cached per
// scale. Line types: 1 first of several, 2 middle, 3 last of several, 4 only line.
//
// This is the record the layout layer fills: construction, adding items, measuring,
// breaking, drawing and hit testing arrive with it.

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
