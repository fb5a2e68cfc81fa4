// CQULText turned upside down (3.14) or by a quarter (1.57, -1.57): the lines are drawn,
// turned, into a picture at the print resolution, which is placed in the box, or exported
// as a picture element.
//
// Where a turned line lies: the renderer turns a text about its anchor, which is on the
// baseline, and aligns it before turning. So for a quarter turn the anchor's X is where the
// baseline runs (the ascent lies towards the lower X for -1.57, the higher for 1.57), and
// the line, centred on its anchor, runs along the picture's height centred on Y. Upside
// down, a line that should begin at X visually is anchored at its end, and the other way
// round; the ascent hangs below the baseline, so row i lies between Y and Y + the ascent.

#include "platform/Text.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/TextElement.h"
#include "report/elements/ReportPicture.h"
#include "report/elements/TextElementPicture.h"
#include "report/elements/TextMeasure.h"

#include <QPainter>

using namespace modPrintingGlobals;

namespace {

enum class TurnedAlign { Left, Center, Right };

TurnedAlign turnedAlignOf(const QString& align) {
    if (Text::equalsIgnoreCase(align, u"center"))
        return TurnedAlign::Center;
    if (Text::equalsIgnoreCase(align, u"right"))
        return TurnedAlign::Right;
    return TurnedAlign::Left;  // "left", "justify" and unknown words
}

void turnedDraw(QImage& picture, const StringShape& shape) {
    QPainter painter(&picture);
    ShapeRenderer::draw(painter, shape);
}

}  // namespace

void CQULText::drawTurned(double extent) {
    const double s = printScale();
    const double ascent = f_getTextAscent(&font(), false);
    const qsizetype last = eaLines.size() - 1;
    const auto textWidth = [this](const QString& t) { return f_getStringWidth(t, &font(), ebIsPrinting, false); };

    if (edRotateAngel == 3.14) {
        const double width = textWidth(esText);
        if (width < 1 || extent < 1)
            return;
        QImage picture = ReportPictures::newTransparent(qint64(width), qint64(extent));
        const TurnedAlign align = turnedAlignOf(Align);
        for (qsizetype i = 0; i <= last; ++i) {
            auto shape = lineShape(eaLines.at(i));
            switch (align) {
            case TurnedAlign::Left:
                shape->X = 0;
                shape->HorizontalAlignment = StringShape::Anchor::Right;
                break;
            case TurnedAlign::Center:
                shape->X = picture.width() / 2.0;
                shape->HorizontalAlignment = StringShape::Anchor::Center;
                break;
            case TurnedAlign::Right:
                shape->X = picture.width();
                shape->HorizontalAlignment = StringShape::Anchor::Left;
                break;
            }
            shape->Y = ascent / 3 + double(last - i) * edLineHeight;
            shape->Rotation = edRotateAngel;
            turnedDraw(picture, *shape);
        }
        placeTurnedPicture(picture);
        return;
    }

    // A quarter turn: one column of a line height, plus 5 print pixels, per line.
    if (eaLines.isEmpty())
        return;
    const double n = double(eaLines.size());
    const double pictureWidth = std::trunc(edLineHeight * n + 5 * n);
    double pictureHeight = 0;
    bool heightFromPicture = true;
    if (edHeight != 0) {
        pictureHeight = s * edHeight;
        heightFromPicture = false;
    } else if (WrapLines) {
        pictureHeight = s * edWidth;
    } else {
        pictureHeight = textWidth(esText) + ascent;
    }
    if (pictureWidth < 1 || pictureHeight < 1)
        return;
    QImage picture = ReportPictures::newTransparent(qint64(pictureWidth), qint64(pictureHeight));
    if (heightFromPicture)
        edHeight = picture.height() / s;
    const bool bottom = Text::equalsIgnoreCase(VerticalAlign, u"bottom");
    const double blank = textWidth(QStringLiteral(" "));
    qint64 i = edRotateAngel == 1.57 ? last : 0;
    for (qsizetype k = 0; k <= last; ++k, getnextItemID(i)) {
        const QString& line = eaLines.at(i);
        auto shape = lineShape(line);
        const double lineWidth = textWidth(line);
        const double lineHeight = f_getStringHeight(line, &font(), ebIsPrinting, false);
        shape->Y = bottom ? s * edHeight - (lineWidth + blank / 2) / 2 : lineWidth / 2;
        shape->X = edRotateAngel == -1.57 ? lineHeight / 2 + ascent / 3 + double(i) * edLineHeight
                                          : lineHeight / 2 - ascent / 3 + double(last - i) * edLineHeight;
        shape->Rotation = edRotateAngel;
        turnedDraw(picture, *shape);
    }
    placeTurnedPicture(picture);
}

void CQULText::placeTurnedPicture(const QImage& picture) {
    const double s = printScale();
    auto shape = std::make_shared<PixmapShape>();
    shape->Image = picture;
    const double W = picture.width();
    const double H = picture.height();
    double xe = Left_Pixel;
    switch (turnedAlignOf(Align)) {
    case TurnedAlign::Left:
        shape->X = s * edLeft + W / 2;
        break;
    case TurnedAlign::Center:
        shape->X = s * (edLeft + edWidth / 2);
        xe = Left_Pixel + edWidth / 2 - (W / s) / 2;
        break;
    case TurnedAlign::Right:
        shape->X = s * (edLeft + edWidth) - W / 2;
        xe = Left_Pixel + edWidth - W / s;
        break;
    }
    shape->Y = s * edTop + H / 2;
    if (!ebExporting) {
        Append(shape);
        return;
    }
    TextElement_ExportPicture(eoCurFilter, picture, xe, Top_Pixel);
}
