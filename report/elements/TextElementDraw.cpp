// TextElement's drawing: lines as text shapes at the print resolution, or handed to the export
// filter; the turned drawing is TextElementTurned.cpp.

#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "report/elements/ReportExportFilter.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/TextElement.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/ReportUnits.h"

#include <cmath>
#include <optional>

using namespace ReportUnits;

namespace {

enum class TextDrawAlign { Left, Center, Right, Justify };

// An unknown word counts as "left".
TextDrawAlign textDrawAlignOf(const QString& align) {
    if (Text::equalsIgnoreCase(align, u"center"))
        return TextDrawAlign::Center;
    if (Text::equalsIgnoreCase(align, u"right"))
        return TextDrawAlign::Right;
    if (Text::equalsIgnoreCase(align, u"justify"))
        return TextDrawAlign::Justify;
    return TextDrawAlign::Left;
}

}  // namespace

void TextElement::drawSelf() {
    try {
        RotateText_translate_Property_To_PropertyPx();
        // A turned text is rendered for the export at 288 dpi; the scope gives back the
        // export's 72 on every path.
        std::optional<DpiScope> turnedExport;
        if (mExporting) {
            exportFilter().onData(this, mDrawnLeft, mDrawnTop);
            if (mRotateAngle != 0)
                turnedExport.emplace(288);
        }
        if (mBaseFontSize == 0)
            mBaseFontSize = font().FontSize;
        if (mDrawnWidth == 0 && !Text::equalsIgnoreCase(Align, u"left"))
            Align = QStringLiteral("left");
        const double extent = layOut(true);
        if (mExporting)
            exportFilter().onData(this, mDrawnLeft, mDrawnTop);
        if (mRotateAngle != 0) {
            drawTurned(extent);
        } else {
            drawMarker();
            drawUprightLines();
        }
        turnedExport.reset();
        drawSelfText();
    } catch (...) {
        reportSwallowedFailure("TextElement.Event_drawSelf");
    }
}

std::shared_ptr<StringShape> TextElement::lineShape(const QString& text) const {
    const ReportFont& f = font();
    auto shape = std::make_shared<StringShape>();
    shape->Bold = f.Bold;
    shape->Italic = f.Italic;
    shape->Underline = f.Underline;
    shape->TextFont = f.FontName;
    shape->TextSize = double(f.FontSize) * printScale();
    shape->FillColor = getPercentageColor(f.FontColor, BrightNess, true);
    shape->Text = text;
    return shape;
}

// Hands a line to the filter (x its left end) or adds it to the element.
void TextElement::emitLine(const std::shared_ptr<StringShape>& shape, double x) {
    if (mExporting)
        exportFilter().onText(this, shape->Text, x, shape->Y, Font.get(), 0);
    else
        Append(shape);
}

void TextElement::drawMarker() {
    if (!(AllowUserEdit() && UserEditEnabled && !mIsPrinting))
        return;
    const double s = printScale();
    const Color light(190, 226, 255);
    auto marker = std::make_shared<RoundRectShape>();
    marker->BorderWidth = s;
    marker->BorderColor = light;
    marker->Border = 100;
    marker->FillColor = light;
    marker->Fill = 100;
    marker->Width = s * mDrawnWidth;
    marker->Height = s * MMToPixel(TextHeight_MM());
    marker->X = s * mDrawnLeft + marker->Width / 2;
    marker->Y = s * mDrawnTop + marker->Height / 2;
    if (!mExporting)
        Append(marker);
}

void TextElement::drawUprightLines() {
    const double s = printScale();
    const TextDrawAlign align = textDrawAlignOf(Align);
    const qint64 used = FontSize_Used();
    for (qsizetype i = 0; i < mLineTexts.size(); ++i) {
        const QString& line = mLineTexts.at(i);
        // Measured only where a justified line or the filter needs the width.
        QStringList words;
        double lineWidth = 0;
        bool justified = false;
        if (align == TextDrawAlign::Justify && i < mLineTexts.size() - 1) {
            words = line.split(QLatin1Char(' '));
            if (words.size() >= 2) {
                lineWidth = measureWidth(line);
                justified = lineWidth / s <= mDrawnWidth;
            }
        } else if (mExporting && align != TextDrawAlign::Left) {
            lineWidth = measureWidth(line);
        }
        if (justified) {
            // The gap goes into every blank. It is worked out from the words as they are
            // drawn (each with its trailing blank), so the last word ends at the box's right
            // edge exactly, kerning across the blanks included.
            QStringList wordTexts;
            std::vector<double> widths;
            double sum = 0;
            for (qsizetype k = 0; k < words.size(); ++k) {
                wordTexts.append(k + 1 < words.size() ? words.at(k) + QLatin1Char(' ') : words.at(k));
                widths.push_back(measureWidth(wordTexts.back()));
                sum += widths.back();
            }
            const double gap = (mDrawnWidth - sum / s) / double(words.size() - 1);
            double p = mDrawnLeft;
            for (qsizetype k = 0; k < wordTexts.size(); ++k) {
                auto shape = lineShape(wordTexts.at(k));
                shape->Y = s * mDrawnTop + s * double(used) + double(i) * mLineHeight;
                shape->X = s * p;
                shape->HorizontalAlignment = StringShape::Anchor::Left;
                p += widths[size_t(k)] / s + gap;
                emitLine(shape, shape->X);
            }
            continue;
        }
        auto shape = lineShape(line);
        // A line in a shrunk font keeps the baseline of the size the element was given.
        double top = mDrawnTop;
        if (mFontResized)
            top += double(FontSize_Default() - used);
        shape->Y = s * top + s * double(used) + double(i) * mLineHeight;
        double x = 0;
        switch (align) {
        case TextDrawAlign::Right:
            shape->X = s * (mDrawnLeft + mDrawnWidth);
            shape->HorizontalAlignment = StringShape::Anchor::Right;
            x = shape->X - (mExporting ? lineWidth : 0);
            break;
        case TextDrawAlign::Center:
            shape->X = s * (mDrawnLeft + mDrawnWidth / 2);
            shape->HorizontalAlignment = StringShape::Anchor::Center;
            x = shape->X - (mExporting ? lineWidth / 2 : 0);
            break;
        case TextDrawAlign::Left:
        case TextDrawAlign::Justify:
            shape->X = s * mDrawnLeft;
            shape->HorizontalAlignment = StringShape::Anchor::Left;
            x = shape->X;
            break;
        }
        emitLine(shape, x);
    }
}
