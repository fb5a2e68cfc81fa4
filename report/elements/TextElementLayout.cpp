// CQULText's layout: lines, line height, width and height, kept until refreshAfterChanges.

#include "platform/Text.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/TextElement.h"
#include "report/elements/TextElementAdvance.h"
#include "report/elements/TextElementWrap.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/modPrintingGlobals.h"

#include <QRegularExpression>
#include <cmath>

using namespace modPrintingGlobals;

namespace {

bool textLayoutIsLeft(const QString& align) { return Text::equalsIgnoreCase(align, u"left"); }

// Millimetres to two decimals, from element pixels.
double textLayoutHeightMM(double pixels) { return std::round(pixels / kPixelsPerMM * 100.0) / 100.0; }

QString textLayoutOneLine(const QString& text) {
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    // Most texts hold no line end: they stay as they are, without a pass of the expression.
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString line = text;
    return line.replace(lineEnds, QStringLiteral(" "));
}

}  // namespace

double CQULText::measureWidth(const QString& text) const {
    return f_getStringWidth(text, &font(), ebIsPrinting, false);
}

void CQULText::prepareOneLine() {
    eaLines.clear();
    const QString line = textLayoutOneLine(esText);
    // The run of the line is the box width, or the box height for a quarter-turned text; a
    // text without it is not cut.
    if (edWrapWidth == 0) {
        eaLines.append(line);
        return;
    }
    const double s = printScale();
    if (ebAutoFontSize && !ebFontResized) {
        getSuitableFontSize(line);
        eaLines.append(cutOneLine(line, s * edWrapWidth));
        ebFontResized = true;
        return;
    }
    eaLines.append(cutOneLine(line, s * edWrapWidth));
}

QString CQULText::cutOneLine(const QString& line, double room) {
    const CQULFont& f = font();
    const int size = effectiveFontSize(f, false);
    const int style = (f.Bold ? 1 : 0) | (f.Italic ? 2 : 0) | (f.Underline ? 4 : 0);
    for (const OneLineCut& kept : mOneLineCuts) {
        if (kept.room == room && kept.size == size && kept.style == style && kept.ellipsis == CuttingTextWithPoints &&
            kept.line == line && kept.fontName == f.FontName)
            return kept.cut;
    }
    OneLineCut made{line, room, f.FontName, size, style, CuttingTextWithPoints,
                    f_getCuttingText(line, room, &f, CuttingTextWithPoints)};
    mOneLineCuts[1] = std::move(mOneLineCuts[0]);
    mOneLineCuts[0] = std::move(made);
    return mOneLineCuts[0].cut;
}

void CQULText::calculateHeight() {
    RotateText_translate_Property_To_PropertyPx();
    if (edWidth == 0 && !textLayoutIsLeft(Align))
        Align = QStringLiteral("left");
    layOut(false);
}

double CQULText::layOut(bool drawing) {
    const PrintGlobals& g = PrintGlobals::instance();
    const double s = printScale();
    if (WrapLines) {
        const double room = double(g.giPrint_PageWidth) - g.gdPrint_RightBorder_Pixel - edLeft;
        if (!ebWraped) {
            if (edWrapWidth == 0) {
                if (edWidth == 0)
                    edWidth = edWrapWidth = room;
                else
                    edWrapWidth = edWidth;
            } else if (edWidth == 0) {
                edWidth = edWrapWidth;
            }
            Text_WrapLine();
            ebWraped = true;
        } else if (drawing) {
            // The lines stay; the drawing settles the widths again.
            if (edWidth != 0)
                edWrapWidth = edWidth;
            else
                edWrapWidth = edWidth = room;
        }
    } else {
        prepareOneLine();
    }
    // A one-line text keeps the line height of the size it was given, shrunk or not.
    const double size = double(WrapLines ? font().FontSize : FontSize_Default());
    edLineHeight = size * s * LineSpace;
    const double n = double(std::max<qsizetype>(eaLines.size(), 1));
    double extent = 0;
    double height = 0;
    if (isUpright()) {
        // The drawing takes a given box height as the text's extent.
        extent = drawing && edHeight_Pixel != 0 ? s * edHeight_Pixel : edLineHeight * n;
        if (edWidth == 0)
            edWidth = measureWidth(esText) / s;
        height = extent / s;
    } else {
        // Turned: the width stays in print pixels, as the turned drawing has it.
        if (edWidth == 0)
            edWidth = edLineHeight * n;
        if (WrapLines)
            height = edWidth;
        else if (edHeight != 0)
            height = edHeight;
        else
            height = (measureWidth(QStringLiteral(" ")) / 2 + measureWidth(esText)) / s;
    }
    Height = textLayoutHeightMM(height);
    return extent;
}

void CQULText::Text_WrapLine() {
    const double s = printScale();
    edLineHeight = double(font().FontSize) * s * LineSpace;
    TextWrapLimits limits;
    limits.wrapWidth = s * edWrapWidth;
    limits.heightLimit = s * edHeight;
    limits.lineHeight = edLineHeight;
    limits.limitHeight = edRotateAngel == 0 && edHeight > 0;
    limits.breakLongWords = BreakLongWords;
    limits.ascent = limits.limitHeight ? f_getTextAscent(&font(), false) : 0.0;
    const TextWrapResult result = TextElement_WrapLines(esText, limits, *TextAdvance_TableFor(font(), false));
    eaLines = result.lines;
    esMissingText = result.missingText;
}

void CQULText::getSuitableFontSize(const QString& text) {
    const double available = printScale() * edWrapWidth;
    CQULFont& f = font();
    if (eiDefaultFontSize == 0)
        eiDefaultFontSize = f.FontSize;
    for (qint64 size = f.FontSize; size >= eiMinFontSize; --size) {
        f.FontSize = size;
        if (available > f_getStringWidth(text, &f, false, false))
            break;
    }
}

double CQULText::TextHeight_MM() {
    if (Height == 0)
        calculateHeight();
    return Height;
}
double CQULText::TextHeight_Pixel() { return MMToPixel(TextHeight_MM()); }
double CQULText::TextHeight_Inch() { return MMToInch(TextHeight_MM()); }

double CQULText::TextWidth_Pixel() {
    if (edWidth == 0)
        calculateHeight();
    return edWidth;
}
double CQULText::TextWidth_MM() { return PixelToMM(TextWidth_Pixel()); }
double CQULText::TextWidth_Inch() { return PixelToInch(TextWidth_Pixel()); }

QString CQULText::Lines(qint64 index) const {
    if (index < 1 || index > eaLines.size())
        return QString();
    return eaLines.at(index - 1);
}

QString CQULText::Text_Cutted() {
    if (WrapLines)
        return QString();
    if (Height == 0)
        calculateHeight();
    if (!eaLines.isEmpty() && eaLines.first() != esText)
        return eaLines.first();
    return QString();
}

QString CQULText::Text_Missing() {
    if (!WrapLines)
        return QString();
    if (!ebWraped)
        calculateHeight();
    return esMissingText;
}

bool CQULText::Text_IsToLong() {
    if (esText.isEmpty())
        return false;
    if (ebWraped)
        return !Text_Missing().isEmpty();
    if (Width_Pixel == 0)
        return false;
    CQULFont measured;
    measured.Bold = font().Bold;
    measured.FontName = font().FontName;
    if (ebAutoFontSize && eiMinFontSize > 0)
        measured.FontSize = eiMinFontSize;
    else if (eiDefaultFontSize > 0)
        measured.FontSize = eiDefaultFontSize;
    else
        measured.FontSize = font().FontSize;
    return f_getStringWidth(esText, &measured, false, false) > Width_Pixel * printScale();
}

bool CQULText::InCoordinates(double x, double y) {
    const PrintGlobals& g = PrintGlobals::instance();
    const double L = Left_Pixel + g.gdPrint_LeftBorder_Pixel;
    const double T = Top_Pixel + g.gdPrint_TopBorder_Pixel;
    if (isQuarterTurned() && Width_Pixel != 0)
        return L <= x && x <= L + TextHeight_Pixel() && T <= y && y <= T + edWidth;
    return L <= x && x <= L + edWidth && T <= y && y <= T + MMToPixel(TextHeight_MM());
}

bool CQULText::InResizeCoordinates(double x, double y, qint64& corner) {
    const PrintGlobals& g = PrintGlobals::instance();
    const double L = Left_Pixel + g.gdPrint_LeftBorder_Pixel;
    const double T = Top_Pixel + g.gdPrint_TopBorder_Pixel;
    double R = 0;
    double B = 0;
    if (isQuarterTurned() && Width_Pixel != 0) {
        R = L + TextHeight_Pixel();
        B = T + edWidth;
    } else {
        // The width is read before the height measure lays the text out.
        R = L + edWidth;
        B = T + MMToPixel(TextHeight_MM());
    }
    if (R - 2 <= x && x <= R + 2 && B - 2 <= y && y <= B + 2) {
        corner = 4;
        return true;
    }
    return false;
}

void CQULText::SetUserText(const QString& text) {
    setHasUserchanged(true);
    setUserInput_Available(true);
    setText(text);
    font().FontSize = FontSize_Default();
    refreshAfterChanges();
}

void CQULText::refreshAfterChanges() {
    ebWraped = false;
    ebFontResized = false;
    edLineHeight = 0;
    eiDefaultFontSize = 0;
    Height = 0;
    eaLines.clear();
    DpiScope dpi(96);
    TextHeight_MM();
}
