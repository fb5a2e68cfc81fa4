// TextElement's layout: lines, line height, width and height, kept until refreshAfterChanges.

#include "platform/Text.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/TextElement.h"
#include "report/elements/TextElementAdvance.h"
#include "report/elements/TextElementWrap.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/ReportUnits.h"

#include <QRegularExpression>
#include <cmath>

using namespace ReportUnits;

namespace {

bool textLayoutIsLeft(const QString& align) { return Text::equalsIgnoreCase(align, u"left"); }

// Millimetres to two decimals, from element pixels.
double textLayoutHeightMM(double pixels) { return std::round(pixels / kPixelsPerMM * 100.0) / 100.0; }

QString textLayoutOneLine(const QString& text) {
    // CR LF stands first in the expression and becomes one blank; matched singly, its two
    // characters would give two.
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    // Most texts hold no line end: they stay as they are, without a pass of the expression.
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString line = text;
    return line.replace(lineEnds, QStringLiteral(" "));
}

}  // namespace

// The width comes in print pixels; callers divide by printScale() where they need element pixels.
double TextElement::measureWidth(const QString& text) const {
    return StringWidth(text, &font(), mIsPrinting, false);
}

// Runs again on each layout of a one-line text, drawings included, since only wrapped lines are
// kept; cutOneLine spares the repeated cut.
void TextElement::prepareOneLine() {
    mLineTexts.clear();
    const QString line = textLayoutOneLine(mStyledText);
    // The run of the line is the box width, or the box height for a quarter-turned text; a
    // text without it is not cut.
    if (mWrapWidth == 0) {
        mLineTexts.append(line);
        return;
    }
    const double s = printScale();
    if (mAutoFontSize && !mFontResized) {
        getSuitableFontSize(line);
        mLineTexts.append(cutOneLine(line, s * mWrapWidth));
        // Set even when the first size already fitted: it marks the search as done, so the next
        // layout goes straight to the cut.
        mFontResized = true;
        return;
    }
    mLineTexts.append(cutOneLine(line, s * mWrapWidth));
}

QString TextElement::cutOneLine(const QString& line, double room) {
    const ReportFont& f = font();
    const int size = effectiveFontSize(f, false);
    const int style = (f.Bold ? 1 : 0) | (f.Italic ? 2 : 0) | (f.Underline ? 4 : 0);
    for (const OneLineCut& kept : mOneLineCuts) {
        if (kept.room == room && kept.size == size && kept.style == style && kept.ellipsis == CuttingTextWithPoints &&
            kept.line == line && kept.fontName == f.FontName)
            return kept.cut;
    }
    OneLineCut made{line, room, f.FontName, size, style, CuttingTextWithPoints,
                    CuttingText(line, room, &f, CuttingTextWithPoints)};
    // The newer cut moves to the second place before the first is overwritten, and the oldest
    // drops out, so two alternating resolutions both stay kept.
    mOneLineCuts[1] = std::move(mOneLineCuts[0]);
    mOneLineCuts[0] = std::move(made);
    return mOneLineCuts[0].cut;
}

void TextElement::calculateHeight() {
    RotateText_translate_Property_To_PropertyPx();
    // Without a width there is nothing to align in. This overwrites the element's own Align
    // setting, not a working copy.
    if (mDrawnWidth == 0 && !textLayoutIsLeft(Align))
        Align = QStringLiteral("left");
    layOut(false);
}

double TextElement::layOut(bool drawing) {
    const PrintGlobals& g = PrintGlobals::instance();
    const double s = printScale();
    if (WrapLines) {
        const double room = double(g.mPageWidth) - g.mRightBorder - mDrawnLeft;
        if (!mWrapped) {
            // With neither width set, the text runs to the right page border: page width 800,
            // border 50 and left edge 100 give 650. If just one of the two widths is set, the
            // other takes its value.
            if (mWrapWidth == 0) {
                if (mDrawnWidth == 0)
                    mDrawnWidth = mWrapWidth = room;
                else
                    mWrapWidth = mDrawnWidth;
            } else if (mDrawnWidth == 0) {
                mDrawnWidth = mWrapWidth;
            }
            Text_WrapLine();
            mWrapped = true;
        } else if (drawing) {
            // The lines stay; the drawing settles the widths again.
            if (mDrawnWidth != 0)
                mWrapWidth = mDrawnWidth;
            else
                mWrapWidth = mDrawnWidth = room;
        }
    } else {
        prepareOneLine();
    }
    // A one-line text keeps the line height of the size it was given, shrunk or not.
    const double size = double(WrapLines ? font().FontSize : FontSize_Default());
    mLineHeight = size * s * LineSpace;
    const double n = double(std::max<qsizetype>(mLineTexts.size(), 1));
    double extent = 0;
    double height = 0;
    if (isUpright()) {
        // The drawing takes a given box height as the text's extent.
        extent = drawing && mHeight_Pixel != 0 ? s * mHeight_Pixel : mLineHeight * n;
        if (mDrawnWidth == 0)
            mDrawnWidth = measureWidth(mStyledText) / s;
        height = extent / s;
    } else {
        // Turned: the width stays in print pixels, as the turned drawing has it.
        if (mDrawnWidth == 0)
            mDrawnWidth = mLineHeight * n;
        // A wrapped text takes its width as height; otherwise a box height wins. Without one it is
        // the run of the text plus half a blank: a blank of 6 and a text of 100 at scale 2 give (3
        // + 100) / 2 = 51.5.
        if (WrapLines)
            height = mDrawnWidth;
        else if (mDrawnHeight != 0)
            height = mDrawnHeight;
        else
            height = (measureWidth(QStringLiteral(" ")) / 2 + measureWidth(mStyledText)) / s;
    }
    // A value other than 0 tells TextHeight_MM and Text_Shortened that the layout stands, until
    // refreshAfterChanges sets it back to 0.
    mHeight = textLayoutHeightMM(height);
    return extent;
}

void TextElement::Text_WrapLine() {
    const double s = printScale();
    mLineHeight = double(font().FontSize) * s * LineSpace;
    TextWrapLimits limits;
    limits.wrapWidth = s * mWrapWidth;
    limits.heightLimit = s * mDrawnHeight;
    limits.lineHeight = mLineHeight;
    // The height limit applies only to an unturned text with a box height. All lengths in the
    // limits are print pixels, like the widths of the advance table.
    limits.limitHeight = mRotateAngle == 0 && mDrawnHeight > 0;
    limits.breakLongWords = BreakLongWords;
    limits.ascent = limits.limitHeight ? TextAscent(&font(), false) : 0.0;
    const TextWrapResult result = TextElement_WrapLines(mStyledText, limits, *TextAdvance_TableFor(font(), false));
    mLineTexts = result.lines;
    mMissingText = result.missingText;
}

// Tries sizes downwards from the current one and leaves the font at the first whose text is
// narrower than the room; an exact fit does not count. With room 100 and widths 120, 108 and 96 at
// sizes 10, 9 and 8 it stops at 8. If none fits, the font ends at mMinFontSize and the caller cuts
// the line.
void TextElement::getSuitableFontSize(const QString& text) {
    const double available = printScale() * mWrapWidth;
    ReportFont& f = font();
    if (mBaseFontSize == 0)
        mBaseFontSize = f.FontSize;
    for (qint64 size = f.FontSize; size >= mMinFontSize; --size) {
        f.FontSize = size;
        if (available > StringWidth(text, &f, false, false))
            break;
    }
}

double TextElement::TextHeight_MM() {
    if (mHeight == 0)
        calculateHeight();
    return mHeight;
}
double TextElement::TextHeight_Pixel() { return MMToPixel(TextHeight_MM()); }
double TextElement::TextHeight_Inch() { return MMToInch(TextHeight_MM()); }

double TextElement::TextWidth_Pixel() {
    if (mDrawnWidth == 0)
        calculateHeight();
    return mDrawnWidth;
}
double TextElement::TextWidth_MM() { return PixelToMM(TextWidth_Pixel()); }
double TextElement::TextWidth_Inch() { return PixelToInch(TextWidth_Pixel()); }

// Does not lay out by itself: while no layout is kept, there are no lines and the answer is empty.
QString TextElement::Lines(qint64 index) const {
    if (index < 1 || index > mLineTexts.size())
        return QString();
    return mLineTexts.at(index - 1);
}

QString TextElement::Text_Shortened() {
    if (WrapLines)
        return QString();
    if (mHeight == 0)
        calculateHeight();
    // Line ends turned into blanks also make the line differ, so such a text comes back even when
    // nothing was cut.
    if (!mLineTexts.isEmpty() && mLineTexts.first() != mStyledText)
        return mLineTexts.first();
    return QString();
}

QString TextElement::Text_Missing() {
    if (!WrapLines)
        return QString();
    if (!mWrapped)
        calculateHeight();
    return mMissingText;
}

bool TextElement::Text_IsTooLong() {
    if (mStyledText.isEmpty())
        return false;
    if (mWrapped)
        return !Text_Missing().isEmpty();
    if (Width_Pixel == 0)
        return false;
    ReportFont measured;
    measured.Bold = font().Bold;
    measured.FontName = font().FontName;
    // With auto size on, the smallest allowed size decides, as the text may still shrink to it;
    // otherwise the size before any shrinking does.
    if (mAutoFontSize && mMinFontSize > 0)
        measured.FontSize = mMinFontSize;
    else if (mBaseFontSize > 0)
        measured.FontSize = mBaseFontSize;
    else
        measured.FontSize = font().FontSize;
    return StringWidth(mStyledText, &measured, false, false) > Width_Pixel * printScale();
}

bool TextElement::InCoordinates(double x, double y) {
    const PrintGlobals& g = PrintGlobals::instance();
    const double L = Left_Pixel + g.mLeftBorder;
    const double T = Top_Pixel + g.mTopBorder;
    // A quarter turn swaps the sides: the text height spans x and the drawn width spans y.
    if (isQuarterTurned() && Width_Pixel != 0)
        return L <= x && x <= L + TextHeight_Pixel() && T <= y && y <= T + mDrawnWidth;
    return L <= x && x <= L + mDrawnWidth && T <= y && y <= T + MMToPixel(TextHeight_MM());
}

bool TextElement::InResizeCoordinates(double x, double y, qint64& corner) {
    const PrintGlobals& g = PrintGlobals::instance();
    const double L = Left_Pixel + g.mLeftBorder;
    const double T = Top_Pixel + g.mTopBorder;
    double R = 0;
    double B = 0;
    if (isQuarterTurned() && Width_Pixel != 0) {
        R = L + TextHeight_Pixel();
        B = T + mDrawnWidth;
    } else {
        // The width is read before the height measure lays the text out.
        R = L + mDrawnWidth;
        B = T + MMToPixel(TextHeight_MM());
    }
    // Hits within 2 pixels of the bottom right corner: R 200 and B 50 take x from 198 to 202 and y
    // from 48 to 52. On a miss, corner keeps its value.
    if (R - 2 <= x && x <= R + 2 && B - 2 <= y && y <= B + 2) {
        corner = 4;
        return true;
    }
    return false;
}

void TextElement::SetUserText(const QString& text) {
    setHasUserchanged(true);
    setUserInput_Available(true);
    setText(text);
    // Must come before refreshAfterChanges, which clears mBaseFontSize: a shrunk size left in the
    // font would then be taken for the given one.
    font().FontSize = FontSize_Default();
    refreshAfterChanges();
}

void TextElement::refreshAfterChanges() {
    mWrapped = false;
    mFontResized = false;
    mLineHeight = 0;
    mBaseFontSize = 0;
    mHeight = 0;
    mLineTexts.clear();
    // The 96 dpi hold for this layout only. TextHeight_MM does the work because mHeight was set to
    // 0 above.
    DpiScope dpi(96);
    TextHeight_MM();
}
