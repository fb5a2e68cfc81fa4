#pragma once
// StyledTextElement: the report element that shows rich text given as RTF: several fonts, sizes,
// styles and colours in one box, paragraphs with their own alignment.
//
// Content: the RTF is read once, at construction, into the editor's own document, held by a
// headless owner (no widget); nothing changes it afterwards. Copies carry it.
//
// Lines (StyledTextModel.h): made the first time they are needed (drawing, Height_Pixel,
// Text_WidthPixel) at the working width and kept; a width set afterwards moves centred and
// right-aligned lines but does not break them again. One height per line: the largest line
// height of the fonts on it.
//
// Drawing: the lines one below the other, each a group of text shapes (one per entry) at the
// print resolution, until the element's height is used up (a line is never cut). For the PDF
// export the lines are rendered into a picture at 288 dpi and exported as a picture element;
// any other filter receives the element through onData.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "report/elements/PrintElement.h"
#include "report/elements/StyledTextModel.h"

class FTHeadlessOwner;
class QImage;

class StyledTextElement : public PrintElement {
public:
    explicit StyledTextElement(const QString& rtf);
    StyledTextElement(double leftMM, double topMM, const QString& rtf);
    // A copy: the base element's fields, the styled text, the width and the fixed height.
    // From null: nothing, and no styled text.
    explicit StyledTextElement(const StyledTextElement* source);
    ~StyledTextElement() override;

    ElementKind reportKind() const override { return ElementKind::Rtf; }

    // 0: up to the page's right border.
    double Width_Pixel = 0;
    double Width_MM() const;
    void setWidth_MM(double mm);
    double Width_Inch() const;
    void setWidth_Inch(double inches);
    // The fixed height when one was set (above 0), else the sum of the line heights plus 2
    // (0 without lines).
    double Height_Pixel();
    void setHeight_Pixel(double pixels) { mHeightRequirement = pixels; }
    double Height_MM();
    void setHeight_MM(double mm);
    double Height_Inch();
    void setHeight_Inch(double inches);

    // The styled text written out as RTF, and its plain text (paragraphs joined by CR LF).
    // Both throw NilObjectException for an element copied from none.
    QString RTFData() const;
    QString Text() const;
    // The wrap width (not the widest line's), wrapping first while it is 0.
    double Text_WidthPixel();

    // Views of the lines, for pages and tests.
    const std::vector<std::vector<StyledTextEntry>>& wrappedLines() const;
    const std::vector<int>& alignments() const;
    const std::vector<double>& lineHeights() const { return mLineHeight; }
    double workingWidth() const { return mDrawnWidth; }

protected:
    void drawSelf() override;

private:
    void rtf_translate_Property_To_PropertyPx();
    void applyDefaultWidth();
    void CalculateLineHeights();
    void Text_Wrap();
    double mDrawnHeight() const;
    const FTHeadlessOwner& styledText() const;
    // Draws the lines (into the element, or into the picture for the PDF export).
    void drawLines(QImage* picture);

    std::unique_ptr<FTHeadlessOwner> mStyledText;
    std::optional<StyledTextLines> mWrappedText;
    std::vector<double> mLineHeight;
    double mHeightRequirement = 0;
    double mDrawnWidth = 0;
};
