// The report text element: its model, its layout (wrap, cut, shrinking, measures, hit tests)
// and its drawing, upright and turned, for the preview and for an export.

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>

#include "platform/Exceptions.h"
#include "report/elements/ImageElement.h"
#include "report/elements/RecordingFilter.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/TextElement.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/ReportUnits.h"
#include "tests/support/ElementsTestSupport.h"

using namespace ReportUnits;

namespace {

class TextElementModel : public PrintGlobalsTest {};
class TextElementLayout : public PrintGlobalsTest {};
class TextElementDrawing : public PrintGlobalsTest {};
class TextElementTurned : public PrintGlobalsTest {};

// A text that counts the drawings that reached their end.
class TextCountingElement : public TextElement {
public:
    int ended = 0;
    // A drawing in the export state without a filter.
    void refreshExportingWithoutFilter() {
        mExporting = true;
        Refresh(false);
        mExporting = false;
    }

protected:
    void drawSelfText() override { ++ended; }
};

// Print pixels of a text in the element's font at the resolution in force.
double textPrintWidthOf(const TextElement& element, const QString& text) {
    return StringWidth(text, element.Font.get(), true, false);
}

// The columns (x) and rows (y) of the picture that hold ink.
struct TextInkBox {
    int left = -1, right = -1, top = -1, bottom = -1;
    bool empty() const { return left < 0; }
};
TextInkBox textInkOf(const QImage& image, const QRect& within) {
    TextInkBox box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                if (box.left < 0 || x < box.left) box.left = x;
                if (x > box.right) box.right = x;
                if (box.top < 0) box.top = y;
                box.bottom = y;
            }
    return box;
}

}  // namespace

TEST_F(TextElementModel, NewElementsAndTheirSettings) {
    TextElement text;
    EXPECT_EQ(text.Align, "left");
    EXPECT_EQ(text.VerticalAlign, "bottom");
    EXPECT_TRUE(text.CuttingTextWithPoints);
    EXPECT_FALSE(text.WrapLines);
    EXPECT_EQ(text.FontSize_Min(), 6);
    EXPECT_EQ(text.CalculatedTextFieldAsString(), "0");
    EXPECT_EQ(text.LineSpace, 1.2);
    EXPECT_TRUE(text.AllowFreeInputs());
    EXPECT_EQ(text.AllowFreeInputsAsString, "1");
    EXPECT_FALSE(text.AllowUserEdit());
    EXPECT_EQ(text.Font->FontName, "Arial");
    EXPECT_EQ(text.Font->FontSize, 10);
    EXPECT_EQ(ElementType(&text), "Text");

    const struct {
        double set;
        double read;
    } angles[] = {{1.5708, 0}, {3.14, 3.14}, {-1.57, -1.57}, {1.57, 1.57}, {3.1416, 0}, {0, 0}};
    for (const auto& a : angles) {
        text.setRotateAngle(a.set);
        EXPECT_EQ(text.RotateAngle(), a.read) << a.set;
    }

    text.setText(QStringLiteral("one") + QChar(11) + "two\nthree\rfour\r\nfive");
    EXPECT_EQ(text.Text(), "one\r\ntwo\r\nthree\r\nfour\r\nfive");

    const TextElement placed(10, 20, "x", 12, "Arial");
    EXPECT_DOUBLE_EQ(placed.Left_MM(), 10);
    EXPECT_DOUBLE_EQ(placed.Top_MM(), 20);
    EXPECT_EQ(placed.Font->FontSize, 12);
    EXPECT_EQ(placed.LineSpace, 1.2);

    // The point and inch views convert the stored pixels and nothing else.
    TextElement sized;
    sized.setLeft_DTP(72);
    EXPECT_DOUBLE_EQ(sized.Left_Pixel, DTPToPixel(72));
    EXPECT_DOUBLE_EQ(sized.Left_DTP(), PixelToDTP(sized.Left_Pixel));
    sized.setTop_DTP(36);
    EXPECT_DOUBLE_EQ(sized.Top_Pixel, DTPToPixel(36));
    sized.setWidth_Inch(1);
    EXPECT_DOUBLE_EQ(sized.Width_Pixel, InchToPixel(1));
    sized.setHeight_MM(10);
    EXPECT_DOUBLE_EQ(sized.Height_Pixel(), MMToPixel(10));
    EXPECT_DOUBLE_EQ(sized.Height_Inch(), PixelToInch(MMToPixel(10)));

    qint64 index = 5;
    text.setRotateAngle(1.57);
    text.getnextItemID(index);
    EXPECT_EQ(index, 4);
    for (double angle : {0.0, -1.57, 3.14}) {
        index = 5;
        text.setRotateAngle(angle);
        text.getnextItemID(index);
        EXPECT_EQ(index, 6) << angle;
    }
}

TEST_F(TextElementModel, CopiesStartFromTheUnshrunkFontOfTheirOwn) {
    TextElement source(0, 0, "a text much too long for its narrow box", 12, "Arial");
    source.Width_Pixel = 20;
    source.Font_AutoSize(7);
    source.TextHeight_MM();  // lays out: the font shrinks to 7
    EXPECT_EQ(source.FontSize_Used(), 7);
    source.Align = "right";
    source.TextMaterials = "a;b";

    const TextElement copy(&source);
    EXPECT_EQ(copy.Font->FontSize, 12);
    EXPECT_NE(copy.Font, source.Font);
    EXPECT_TRUE(copy.UserEditEnabled);
    EXPECT_TRUE(copy.Font_AutoSize());
    EXPECT_EQ(copy.FontSize_Min(), 7);
    EXPECT_EQ(copy.Align, "right");
    EXPECT_EQ(copy.TextMaterials, "a;b");
    EXPECT_EQ(copy.Width_Pixel, 20);
    EXPECT_EQ(copy.Text(), source.Text());

    // Switching shrinking off puts the font back and keeps the minimum.
    source.Font_AutoSize(0);
    EXPECT_EQ(source.FontSize_Used(), 12);
    EXPECT_EQ(source.FontSize_Min(), 7);
    EXPECT_FALSE(source.Font_AutoSize());

    // A copy from none has no font: reading it fails instead of crashing.
    TextElement none(static_cast<const TextElement*>(nullptr));
    EXPECT_THROW(none.FontSize_Used(), NilObjectException);
}

TEST_F(TextElementLayout, HeightsOfTheUnitsTable) {
    // 10 points at 288 dpi: line height 48 print pixels, 12 element pixels, 4.23 mm.
    TextElement one(0, 0, "Line", 10, "Arial");
    EXPECT_DOUBLE_EQ(one.TextHeight_MM(), 4.23);
    EXPECT_DOUBLE_EQ(one.lineHeight(), 48);

    TextElement three(0, 0, "Word Word Word", 10, "Arial");
    three.WrapLines = true;
    three.Width_Pixel = textPrintWidthOf(three, "Word ") / 4;
    EXPECT_DOUBLE_EQ(three.TextHeight_MM(), 12.7);
    EXPECT_EQ(three.LinesCount(), 3);
    EXPECT_EQ(three.Lines(1), "Word");
    EXPECT_EQ(three.Lines(0), "");
    EXPECT_EQ(three.Lines(4), "");

    TextElement empty;
    empty.WrapLines = true;
    EXPECT_DOUBLE_EQ(empty.TextHeight_MM(), 4.23);

    // Laid out once: a later change of text does not show until refreshAfterChanges.
    three.setText("Word");
    EXPECT_DOUBLE_EQ(three.TextHeight_MM(), 12.7);
    three.refreshAfterChanges();
    EXPECT_EQ(three.LinesCount(), 1);
    EXPECT_EQ(globals().mPrintDpi, 288);
}

TEST_F(TextElementLayout, WidthsOfBoxesWithoutWidth) {
    TextElement wrapping(0, 0, "some words", 10, "Arial");
    wrapping.WrapLines = true;
    const double room = globals().mPageWidth - globals().mRightBorder -
                        globals().mLeftBorder;
    EXPECT_DOUBLE_EQ(wrapping.TextWidth_Pixel(), room);

    TextElement oneLine(0, 0, "short\r\nand a longer line", 10, "Arial");
    oneLine.Align = "right";
    EXPECT_DOUBLE_EQ(oneLine.TextWidth_Pixel(), textPrintWidthOf(oneLine, "and a longer line") / 4);
    EXPECT_EQ(oneLine.Align, "left");
    EXPECT_EQ(oneLine.Lines(1), "short and a longer line");
    EXPECT_EQ(oneLine.Text_Shortened(), "short and a longer line");
}

TEST_F(TextElementLayout, MissingTextOfAFullBox) {
    TextElement text(0, 0, "alpha beta alpha beta gamma\r\nsecond paragraph", 10, "Arial");
    text.WrapLines = true;
    text.Width_Pixel = textPrintWidthOf(text, "alpha beta") / 4 - 1;  // one word a line
    text.setHeight_Pixel(26);  // with the second line the box is full
    text.TextHeight_MM();
    EXPECT_EQ(text.LinesCount(), 2);
    // The rest starts where the next line starts, not at the first equal word.
    EXPECT_EQ(text.Text_Missing(), "alpha beta gamma\r\nsecond paragraph");
    EXPECT_TRUE(text.Text_IsTooLong());

    // Each wrap starts from no missing text.
    text.setHeight_Pixel(0);
    text.refreshAfterChanges();
    EXPECT_EQ(text.Text_Missing(), "");
    EXPECT_FALSE(text.Text_IsTooLong());

    // A quarter-turned text has no height limit.
    TextElement turned(0, 0, text.Text(), 10, "Arial");
    turned.WrapLines = true;
    turned.setRotateAngle(1.57);
    turned.setHeight_Pixel(text.Width_Pixel);
    turned.Width_Pixel = 26;
    turned.TextHeight_MM();
    EXPECT_EQ(turned.LinesCount(), 7);
    EXPECT_EQ(turned.Text_Missing(), "");
}

TEST_F(TextElementLayout, ShrinkingAndCutting) {
    TextElement text(0, 0, "A caption that does not fit", 12, "Arial");
    text.Font_AutoSize(6);
    // Between the widths at 10 and 11 points: 12 and 11 do not fit, 10 does.
    const auto widthAt = [&](qint64 size) {
        ReportFont f;
        f.FontSize = size;
        return StringWidth(text.Text(), &f, false, false);
    };
    text.Width_Pixel = (widthAt(10) + widthAt(11)) / 2 / 4;
    text.TextHeight_MM();
    EXPECT_EQ(text.FontSize_Used(), 10);
    EXPECT_EQ(text.FontSize_Default(), 12);
    EXPECT_TRUE(text.Font_Resized());
    EXPECT_EQ(text.Text_Shortened(), "");
    // The line height stays that of the size given.
    EXPECT_DOUBLE_EQ(text.lineHeight(), 12 * 4 * 1.2);

    TextElement tiny(0, 0, "A caption that does not fit", 12, "Arial");
    tiny.Font_AutoSize(6);
    tiny.Width_Pixel = 20;
    tiny.TextHeight_MM();
    EXPECT_EQ(tiny.FontSize_Used(), 6);
    EXPECT_EQ(tiny.FontSize_Default(), 12);
    EXPECT_TRUE(tiny.Text_Shortened().endsWith("..."));
    EXPECT_TRUE(tiny.Text_IsTooLong());

    // With shrinking on, the text is too long only when it does not fit at the minimum.
    TextElement atMinimum(0, 0, "A caption that does not fit", 12, "Arial");
    atMinimum.Font_AutoSize(8);
    atMinimum.Width_Pixel = (widthAt(8) + 8) / 4;
    EXPECT_FALSE(atMinimum.Text_IsTooLong());
    atMinimum.Width_Pixel = (widthAt(8) - 8) / 4;
    EXPECT_TRUE(atMinimum.Text_IsTooLong());

    TextElement fits(0, 0, "Fits", 10, "Arial");
    fits.Width_Pixel = 100;
    EXPECT_EQ(fits.Text_Shortened(), "");
}

// A text keeps the cuts of its last layouts; a redraw after a change to what a cut depends
// on cuts again, so the element shows what a new element with its settings shows.
TEST_F(TextElementLayout, ARedrawAfterAChangeCutsAgain) {
    const QString longText = QStringLiteral("Position 12 on page 7: 12,50 EUR and more");
    const auto make = [&] {
        auto text = std::make_shared<TextElement>(0, 0, longText, 10, "Arial");
        text->Width_Pixel = 60;
        return text;
    };
    const struct {
        const char* change;
        std::function<void(TextElement&)> apply;
    } rows[] = {
        {"nothing", [](TextElement&) {}},
        {"text", [](TextElement& t) { t.setText(QStringLiteral("Another caption that is far too long")); }},
        {"text with a line end", [](TextElement& t) { t.setText(QStringLiteral("Position 12\non page 7: 12,50 EUR")); }},
        {"width", [](TextElement& t) { t.Width_Pixel = 90; }},
        {"font size", [](TextElement& t) { t.Font->FontSize = 7; }},
        {"bold", [](TextElement& t) { t.Font->Bold = true; }},
        {"italic", [](TextElement& t) { t.Font->Italic = true; }},
        {"font name", [](TextElement& t) { t.Font->FontName = QStringLiteral("Courier New"); }},
        {"no points", [](TextElement& t) { t.CuttingTextWithPoints = false; }},
    };
    for (const auto& row : rows) {
        auto text = make();
        // The export's layout at 72 dpi and the preview's at 288 are both kept.
        RecordingFilter filter;
        text->ExportTo(&filter);
        row.apply(*text);
        auto fresh = make();
        row.apply(*fresh);
        for (const qint64 dpi : {288, 72, 96}) {
            DpiScope scope(dpi);
            text->Refresh(true);
            fresh->Refresh(true);
            ASSERT_EQ(text->LinesCount(), 1) << row.change;
            EXPECT_EQ(text->Lines(1), fresh->Lines(1)) << row.change << " at " << dpi;
        }
        RecordingFilter again, expected;
        text->ExportTo(&again);
        fresh->ExportTo(&expected);
        EXPECT_EQ(again.dump(), expected.dump()) << row.change;
    }
    // The text is cut at all, so every row starts from a kept cut.
    auto plain = make();
    plain->Refresh(true);
    EXPECT_TRUE(plain->Lines(1).endsWith("...")) << plain->Lines(1).toStdString();
}

TEST_F(TextElementLayout, HitTestsAndTheResizeCorner) {
    TextElement text(10, 20, "Hit me", 10, "Arial");
    text.Width_Pixel = 50;
    const double L = text.Left_Pixel + globals().mLeftBorder;
    const double T = text.Top_Pixel + globals().mTopBorder;
    text.TextHeight_MM();
    const double B = T + MMToPixel(text.TextHeight_MM());
    EXPECT_TRUE(text.InCoordinates(L + 25, T + 5));
    EXPECT_FALSE(text.InCoordinates(L + 50.5, T + 5));

    qint64 corner = 9;
    EXPECT_TRUE(text.InResizeCoordinates(L + 52, B + 2, corner));
    EXPECT_EQ(corner, 4);
    corner = 9;
    EXPECT_FALSE(text.InResizeCoordinates(L + 52.01, B + 2, corner));
    EXPECT_EQ(corner, 9);

    // Turned by 1.57 without a width: tested as an upright text.
    TextElement turned(10, 20, "Hit me", 10, "Arial");
    turned.setRotateAngle(1.57);
    turned.setHeight_Pixel(80);
    EXPECT_TRUE(turned.InCoordinates(L, T + 1));
}

TEST_F(TextElementLayout, UserTextRefreshesAtTheSavedResolution) {
    TextElement text(0, 0, "old", 12, "Arial");
    text.Width_Pixel = 10;
    text.Font_AutoSize(6);
    text.TextHeight_MM();
    globals().mPrintDpi = 300;
    text.SetUserText("new text");
    EXPECT_TRUE(text.HasUserchanged());
    EXPECT_TRUE(text.UserInput_Available());
    EXPECT_EQ(text.Text(), "new text");
    EXPECT_EQ(globals().mPrintDpi, 300);
    EXPECT_EQ(text.FontSize_Default(), 12);
}

TEST_F(TextElementDrawing, OneLineAtThePrintResolution) {
    TextElement text(10, 20, "Upright", 10, "Arial");
    text.Refresh(true);
    const auto shapes = shapesOf<StringShape>(text);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_DOUBLE_EQ(text.lineHeight(), 48);
    EXPECT_DOUBLE_EQ(shapes[0]->TextSize, 40);
    EXPECT_DOUBLE_EQ(shapes[0]->X, 4 * text.drawLeft());
    EXPECT_DOUBLE_EQ(shapes[0]->Y, 4 * text.drawTop() + 40);
    EXPECT_EQ(shapes[0]->HorizontalAlignment, StringShape::Anchor::Left);

    // Three lines: 144 print pixels, 36 element pixels, 12.7 mm; 48 pixels apart.
    TextElement three(10, 20, "Line\r\nLine\r\nLine", 10, "Arial");
    three.WrapLines = true;
    three.Refresh(true);
    const auto lines = shapesOf<StringShape>(three);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(three.heightMM(), 12.7);
    EXPECT_DOUBLE_EQ(lines[1]->Y - lines[0]->Y, 48);
}

TEST_F(TextElementDrawing, AlignmentsAndTheShrunkBaseline) {
    const struct {
        const char* align;
        StringShape::Anchor anchor;
        double xInBox;  // in element pixels from the box's left edge
    } rows[] = {
        {"left", StringShape::Anchor::Left, 0},
        {"RIGHT", StringShape::Anchor::Right, 100},
        {"center", StringShape::Anchor::Center, 50},
        {"sideways", StringShape::Anchor::Left, 0},  // an unknown word counts as left
    };
    for (const auto& r : rows) {
        TextElement text(10, 20, "Aligned", 10, "Arial");
        text.Width_Pixel = 100;
        text.Align = r.align;
        text.Refresh(true);
        const auto shapes = shapesOf<StringShape>(text);
        ASSERT_EQ(shapes.size(), 1u) << r.align;
        EXPECT_EQ(shapes[0]->HorizontalAlignment, r.anchor) << r.align;
        EXPECT_DOUBLE_EQ(shapes[0]->X, 4 * (text.drawLeft() + r.xInBox)) << r.align;
    }

    // Shrunk from 12 to 10: the baseline stays where 12 points would have it.
    TextElement shrunk(10, 20, "A caption that does not fit", 12, "Arial");
    const auto widthAt = [&](qint64 size) {
        ReportFont f;
        f.FontSize = size;
        return StringWidth(shrunk.Text(), &f, true, false);
    };
    shrunk.Width_Pixel = (widthAt(10) + widthAt(11)) / 2 / 4;
    shrunk.Font_AutoSize(6);
    shrunk.Refresh(true);
    EXPECT_EQ(shrunk.FontSize_Used(), 10);
    auto shapes = shapesOf<StringShape>(shrunk);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_DOUBLE_EQ(shapes[0]->Y, 4 * shrunk.drawTop() + 48);
    EXPECT_DOUBLE_EQ(shapes[0]->TextSize, 40);
    shrunk.Refresh(false);  // a second drawing does not shrink again
    EXPECT_EQ(shrunk.FontSize_Used(), 10);
    EXPECT_DOUBLE_EQ(shrunk.lineHeight(), 12 * 4 * 1.2);
}

TEST_F(TextElementDrawing, JustifiedLinesEndAtTheRightEdge) {
    TextElement text(10, 20, "one two three four five six seven eight nine", 10, "Arial");
    text.WrapLines = true;
    text.Align = "justify";
    text.Width_Pixel = textPrintWidthOf(text, "one two three four") / 4 + 2;
    text.Refresh(true);
    ASSERT_EQ(text.LinesCount(), 3);
    const auto shapes = shapesOf<StringShape>(text);
    const double right = 4 * (text.drawLeft() + text.Width_Pixel);
    for (int line = 0; line < 2; ++line) {
        const double y = 4 * text.drawTop() + 40 + line * 48;
        std::shared_ptr<StringShape> lastWord;
        int words = 0;
        for (const auto& s : shapes)
            if (s->Y == y) {
                lastWord = s;
                ++words;
            }
        ASSERT_TRUE(lastWord) << line;
        EXPECT_GT(words, 1) << line;
        EXPECT_NEAR(lastWord->X + textPrintWidthOf(text, lastWord->Text), right, 1e-6) << line;
    }
    // The last line is one plain shape.
    const double lastY = 4 * text.drawTop() + 40 + 2 * 48;
    int lastShapes = 0;
    for (const auto& s : shapes)
        if (s->Y == lastY) ++lastShapes;
    EXPECT_EQ(lastShapes, 1);
}

TEST_F(TextElementDrawing, ExportHandsLinesOverAt72Dpi) {
    TextElement text(10, 20, "right aligned", 10, "Arial");
    text.Width_Pixel = 100;
    text.Align = "right";
    text.setAllowUserEdit(true);
    text.UserEditEnabled = true;
    RecordingFilter filter;
    text.ExportTo(&filter);
    ASSERT_EQ(filter.calls.size(), 3u);
    EXPECT_EQ(filter.calls[0].call, "onData");
    EXPECT_EQ(filter.calls[1].call, "onData");
    const auto& line = filter.calls[2];
    EXPECT_EQ(line.call, "onText");
    EXPECT_EQ(line.text, "right aligned");
    EXPECT_EQ(line.turn, 0);
    const double left = text.Left_Pixel + globals().mLeftBorder;
    const double top = text.Top_Pixel + globals().mTopBorder;
    ReportFont at72;
    EXPECT_NEAR(line.x, left + 100 - StringWidthWithoutDPI("right aligned", &at72, true), 1e-9);
    EXPECT_DOUBLE_EQ(line.y, top + 10);
    // After the export the element holds its preview drawing: the marker, then the line.
    EXPECT_EQ(globals().mPrintDpi, 288);
    ASSERT_EQ(text.Count(), 2);
    const auto marker = std::dynamic_pointer_cast<RoundRectShape>(text.Item(0));
    ASSERT_TRUE(marker);
    EXPECT_DOUBLE_EQ(marker->Width, 400);
    EXPECT_DOUBLE_EQ(marker->X - marker->Width / 2, 4 * left);
    EXPECT_DOUBLE_EQ(marker->Y - marker->Height / 2, 4 * top);
    EXPECT_EQ(marker->FillColor, Color(190, 226, 255));
    // Printing draws no marker.
    text.Refresh(false);
    EXPECT_TRUE(shapesOf<RoundRectShape>(text).empty());
}

TEST_F(TextElementDrawing, DrawingsEndOnlyWhenTheyDoNotFail) {
    TextCountingElement text;
    text.setText("drawn");
    text.Refresh(true);
    EXPECT_EQ(text.ended, 1);
    EXPECT_EQ(shapesOf<StringShape>(text).size(), 1u);
    // Exporting without a filter fails at the first handing over.
    text.refreshExportingWithoutFilter();
    EXPECT_EQ(text.Count(), 0);
    EXPECT_EQ(text.ended, 1);
    // Without a font the drawing stops at its first use: nothing drawn, no end raised.
    text.Font.reset();
    text.Refresh(true);
    EXPECT_EQ(text.Count(), 0);
    EXPECT_EQ(text.ended, 1);
}

TEST_F(TextElementTurned, QuarterTurnedPictures) {
    TextCountingElement text;
    text.setText("WWWWWWWWWW\r\nW");
    text.WrapLines = true;
    text.setRotateAngle(-1.57);
    text.setHeight_Pixel(200);
    text.Width_Pixel = 40;
    text.Refresh(true);
    auto pictures = shapesOf<PixmapShape>(text);
    ASSERT_EQ(pictures.size(), 1u);
    const QImage& picture = pictures[0]->Image;
    // Two lines of 10 points with line space 1.2: 48 x 2 + 5 x 2 print pixels wide.
    EXPECT_EQ(picture.width(), 106);
    EXPECT_EQ(picture.height(), 800);
    EXPECT_EQ(text.ended, 1);
    // -1.57: the first (long) line is the left column; both stand at the foot.
    const TextInkBox first = textInkOf(picture, QRect(0, 0, 48, 800));
    const TextInkBox second = textInkOf(picture, QRect(48, 0, 58, 800));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_GT(first.bottom - first.top, 4 * (second.bottom - second.top));
    EXPECT_GT(first.bottom, 780);
    EXPECT_GT(second.bottom, 780);
    EXPECT_GE(first.left, 0);

    // 1.57: the first line is the right column.
    text.setRotateAngle(1.57);
    text.Refresh(true);
    const QImage turned = shapesOf<PixmapShape>(text)[0]->Image;
    const TextInkBox right = textInkOf(turned, QRect(48, 0, 58, 800));
    const TextInkBox left = textInkOf(turned, QRect(0, 0, 48, 800));
    EXPECT_GT(right.bottom - right.top, 4 * (left.bottom - left.top));

    // At the head for any other vertical alignment.
    text.VerticalAlign = "top";
    text.Refresh(true);
    EXPECT_LT(textInkOf(shapesOf<PixmapShape>(text)[0]->Image, QRect(0, 0, 106, 800)).top, 20);
}

TEST_F(TextElementTurned, OneLineWithoutHeightIsNotCut) {
    TextElement text(0, 0, "A turned caption", 10, "Arial");
    text.setRotateAngle(-1.57);
    text.Width_Pixel = 20;
    text.Refresh(true);
    EXPECT_EQ(text.Lines(1), "A turned caption");
    const auto pictures = shapesOf<PixmapShape>(text);
    ASSERT_EQ(pictures.size(), 1u);
    // Height: the text's width plus the ascent; mDrawnHeight follows the picture.
    const double expected = std::trunc(textPrintWidthOf(text, "A turned caption") + TextAscent(text.Font.get(), false));
    EXPECT_EQ(pictures[0]->Image.height(), int(expected));
    EXPECT_DOUBLE_EQ(text.workingHeight(), expected / 4);
    // With a height the line is cut to it.
    text.setHeight_Pixel(20);
    text.Refresh(true);
    EXPECT_TRUE(text.Lines(1).endsWith("...")) << text.Lines(1).toStdString();
}

TEST_F(TextElementTurned, UpsideDownRowsInReverseOrder) {
    TextCountingElement text;
    text.setText("W\r\nWWWWWWWW\r\nWWWW");
    text.WrapLines = true;
    text.Width_Pixel = 200;
    text.setRotateAngle(3.14);
    text.Refresh(true);
    const auto pictures = shapesOf<PixmapShape>(text);
    ASSERT_EQ(pictures.size(), 1u);
    const QImage& picture = pictures[0]->Image;
    EXPECT_EQ(picture.height(), 144);
    // The first line (one W) lies lowest, the last (four) at the top; left-aligned lines
    // begin at the picture's left edge.
    const TextInkBox top = textInkOf(picture, QRect(0, 0, picture.width(), 48));
    const TextInkBox bottom = textInkOf(picture, QRect(0, 96, picture.width(), 48));
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(bottom.empty());
    EXPECT_GT(top.right - top.left, 3 * (bottom.right - bottom.left));
    EXPECT_LT(top.left, 8);
    EXPECT_LT(bottom.left, 8);

    // The picture stands at the box's left edge, also for "justify" and an unknown word.
    for (const char* align : {"left", "justify", "sideways"}) {
        text.Align = align;
        text.Refresh(true);
        const auto placed = shapesOf<PixmapShape>(text);
        ASSERT_EQ(placed.size(), 1u) << align;
        EXPECT_DOUBLE_EQ(placed[0]->X - placed[0]->Image.width() / 2.0, 4 * text.drawLeft()) << align;
    }

    // An empty text: no picture, and the drawing still ends.
    TextCountingElement empty;
    empty.setRotateAngle(3.14);
    empty.Refresh(true);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.ended, 1);
}

TEST_F(TextElementTurned, ExportGoesAsOnePictureElement) {
    TextElement text(10, 20, "Turned right", 10, "Arial");
    text.setRotateAngle(-1.57);
    text.Align = "right";
    text.Width_Pixel = 100;
    text.setHeight_Pixel(80);
    RecordingFilter filter;
    double scale = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
    qint64 dpiDuringImage = 0;
    filter.dataHook = [&](ReportItem* item, double, double) {
        if (auto* image = dynamic_cast<ImageElement*>(item)) {
            scale = image->ScaleFactor;
            pictureWidth = image->Picture->image.width();
            pictureHeight = image->Picture->image.height();
            dpiDuringImage = PrintGlobals::instance().mPrintDpi;
        }
    };
    text.ExportTo(&filter);
    EXPECT_TRUE(filter.callsOf("onText").empty());
    const auto data = filter.callsOf("onData");
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0].kind, "Text");
    EXPECT_EQ(data[1].kind, "Text");
    EXPECT_EQ(data[2].kind, "Image");
    EXPECT_DOUBLE_EQ(scale, 25);
    EXPECT_EQ(pictureWidth, 53);  // one line: 48 + 5 print pixels
    EXPECT_EQ(pictureHeight, 320);
    EXPECT_EQ(dpiDuringImage, 72);
    EXPECT_DOUBLE_EQ(data[2].x, text.Left_Pixel + 100 - 53.0 / 4 + globals().mLeftBorder);
    EXPECT_DOUBLE_EQ(data[2].y, text.Top_Pixel + globals().mTopBorder);
    EXPECT_EQ(globals().mPrintDpi, 288);
    // The preview holds the picture again, at the box's right edge.
    const auto pictures = shapesOf<PixmapShape>(text);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_DOUBLE_EQ(pictures[0]->X + pictures[0]->Image.width() / 2.0, 4 * (text.drawLeft() + 100));
}

TEST_F(TextElementTurned, FailuresGiveTheResolutionBack) {
    // A turned text that fails in its export drawing (no font) after raising the resolution.
    TextElement turned(0, 0, "turned", 10, "Arial");
    turned.setRotateAngle(3.14);
    turned.Font.reset();
    RecordingFilter filter;
    turned.ExportTo(&filter);
    EXPECT_EQ(globals().mPrintDpi, 288);
    EXPECT_EQ(filter.callsOf("onData").size(), 1u);

    // A layout at 96 dpi that fails.
    TextElement fontless(0, 0, "fontless", 10, "Arial");
    fontless.Font.reset();
    EXPECT_THROW(fontless.refreshAfterChanges(), NilObjectException);
    EXPECT_EQ(globals().mPrintDpi, 288);
}
