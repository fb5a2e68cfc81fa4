// TextElement turned upside down (3.14) or by a quarter (1.57, -1.57): the lines are drawn,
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

using namespace ReportUnits;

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

void TextElement::drawTurned(double extent) {
    const double s = printScale();
    const double ascent = TextAscent(&font(), false);
    const qsizetype last = mLineTexts.size() - 1;
    const auto textWidth = [this](const QString& t) { return StringWidth(t, &font(), mIsPrinting, false); };

    if (mRotateAngle == 3.14) {
        const double width = textWidth(mStyledText);
        if (width < 1 || extent < 1)
            return;
        QImage picture = ReportPictures::newTransparent(qint64(width), qint64(extent));
        const TurnedAlign align = turnedAlignOf(Align);
        for (qsizetype i = 0; i <= last; ++i) {
            auto shape = lineShape(mLineTexts.at(i));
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
            shape->Y = ascent / 3 + double(last - i) * mLineHeight;
            shape->Rotation = mRotateAngle;
            turnedDraw(picture, *shape);
        }
        placeTurnedPicture(picture);
        return;
    }

    // A quarter turn: one column of a line height, plus 5 print pixels, per line.
    if (mLineTexts.isEmpty())
        return;
    const double n = double(mLineTexts.size());
    const double pictureWidth = std::trunc(mLineHeight * n + 5 * n);
    double pictureHeight = 0;
    bool heightFromPicture = true;
    if (mDrawnHeight != 0) {
        pictureHeight = s * mDrawnHeight;
        heightFromPicture = false;
    } else if (WrapLines) {
        pictureHeight = s * mDrawnWidth;
    } else {
        pictureHeight = textWidth(mStyledText) + ascent;
    }
    if (pictureWidth < 1 || pictureHeight < 1)
        return;
    QImage picture = ReportPictures::newTransparent(qint64(pictureWidth), qint64(pictureHeight));
    if (heightFromPicture)
        mDrawnHeight = picture.height() / s;
    const bool bottom = Text::equalsIgnoreCase(VerticalAlign, u"bottom");
    const double blank = textWidth(QStringLiteral(" "));
    qint64 i = mRotateAngle == 1.57 ? last : 0;
    for (qsizetype k = 0; k <= last; ++k, getnextItemID(i)) {
        const QString& line = mLineTexts.at(i);
        auto shape = lineShape(line);
        const double lineWidth = textWidth(line);
        const double lineHeight = StringHeight(line, &font(), mIsPrinting, false);
        shape->Y = bottom ? s * mDrawnHeight - (lineWidth + blank / 2) / 2 : lineWidth / 2;
        shape->X = mRotateAngle == -1.57 ? lineHeight / 2 + ascent / 3 + double(i) * mLineHeight
                                          : lineHeight / 2 - ascent / 3 + double(last - i) * mLineHeight;
        shape->Rotation = mRotateAngle;
        turnedDraw(picture, *shape);
    }
    placeTurnedPicture(picture);
}

void TextElement::placeTurnedPicture(const QImage& picture) {
    const double s = printScale();
    auto shape = std::make_shared<PixmapShape>();
    shape->Image = picture;
    const double W = picture.width();
    const double H = picture.height();
    double xe = Left_Pixel;
    switch (turnedAlignOf(Align)) {
    case TurnedAlign::Left:
        shape->X = s * mDrawnLeft + W / 2;
        break;
    case TurnedAlign::Center:
        shape->X = s * (mDrawnLeft + mDrawnWidth / 2);
        xe = Left_Pixel + mDrawnWidth / 2 - (W / s) / 2;
        break;
    case TurnedAlign::Right:
        shape->X = s * (mDrawnLeft + mDrawnWidth) - W / 2;
        xe = Left_Pixel + mDrawnWidth - W / s;
        break;
    }
    shape->Y = s * mDrawnTop + H / 2;
    if (!mExporting) {
        Append(shape);
        return;
    }
    TextElement_ExportPicture(mCurrentFilter, picture, xe, Top_Pixel);
}
