#pragma once
// TextElement: the report element that prints a text (captions, cell values, page numbers,
// axis labels, input fields of the preview).
//
// Model (TextElement.cpp): settings, sizes in pixels of 1/72 inch with their millimetre,
// inch and point views, the font (shared: a caller may put one font into several texts),
// the input flags kept as "1"/"0" texts. RotateAngle holds only 0, 3.14, -1.57 or 1.57.
//
// Layout (TextElementLayout.cpp), made on demand and kept: a wrapping text becomes the
// lines of its word wrap within the box, with what found no room below it set aside as
// the missing text; a one-line text is cut to the box with "..." (its font optionally
// shrunk point by point first). Kept results: Height not 0 (laid out), mDrawnWidth not 0
// (width known), mWrapped (lines of a wrapping text), mFontResized (font shrunk).
// refreshAfterChanges drops them and lays out again at 96 dpi.
//
// Drawing (TextElementDraw.cpp, TextElementTurned.cpp): one text shape per line (one per
// word on a justified line) at the print resolution; in the preview an editable text
// stands on a light blue box; a turned text is drawn into a picture. While exporting, the
// lines go to the filter's onText (left end, baseline, font, turn 0) and a turned text
// goes as a picture element. Alignment words and line texts compare without letter case;
// an unknown alignment counts as "left".

#include <QString>
#include <QStringList>
#include <limits>
#include <memory>

#include "report/elements/ReportFont.h"
#include "report/elements/PrintElement.h"

class QImage;

class TextElement : public PrintElement {
public:
    // An empty text with a new font (Arial 10), line space 1.2, free inputs allowed, not
    // editable.
    TextElement();
    // A text at left, top (millimetres) with the font's size and name.
    TextElement(double leftMM, double topMM, const QString& text, qint64 fontSize, const QString& fontName);
    // A copy: settings and font (at its size before any shrinking; a font of its own),
    // editing enabled; not the layout. From null: no font, as the model has it.
    explicit TextElement(const TextElement* source);

    ElementKind reportKind() const override { return ElementKind::Text; }
    TextElement* asText() override { return this; }

    // ---- settings ----------------------------------------------------------------------
    QString Align = QStringLiteral("left");
    QString AllowFreeInputsAsString;
    QString AllowUserEditAsString;
    bool CuttingTextWithPoints = true;
    std::shared_ptr<ReportFont> Font;
    double LineSpace = 0;
    QString TextMaterials;
    QString Text_Initial;
    bool UserEditEnabled = false;
    QString UserInput_Description;
    QString VerticalAlign = QStringLiteral("bottom");
    double Width_Pixel = 0;
    bool WrapLines = false;
    // A wrapped word wider than the box is cut at the box's width instead of running over
    // it (a table's cells keep their text inside); off, such a word stands alone and overflows.
    bool BreakLongWords = false;

    bool AllowFreeInputs() const;
    void setAllowFreeInputs(bool value);
    bool AllowUserEdit() const;
    void setAllowUserEdit(bool value);
    bool CalculatedTextField() const;
    void setCalculatedTextField(bool value);
    QString CalculatedTextFieldAsString() const { return mCalculatedTextFieldAsString; }
    double RotateAngle() const { return mRotateAngle; }
    // Keeps exactly 0, 3.14, -1.57 and 1.57; stores 0 for any other angle.
    void setRotateAngle(double angle);
    QString Text() const { return mStyledText; }
    // Vertical tabs and every line end become CR LF. The layout stays (refreshAfterChanges).
    void setText(const QString& text);
    static QString LineEndings_Conformation(const QString& text);
    bool TextCleaning() const { return mTextCleaning; }
    void setTextCleaning(bool value) { mTextCleaning = value; }
    virtual bool HasUserchanged() const { return mUserChanged; }
    virtual void setHasUserchanged(bool value) { mUserChanged = value; }
    virtual bool UserInput_Available() const { return mUserInput_Available; }
    virtual void setUserInput_Available(bool value) { mUserInput_Available = value; }

    // ---- font sizes ---------------------------------------------------------------------
    qint64 FontSize_Default() const;
    qint64 FontSize_Min() const { return mMinFontSize; }
    qint64 FontSize_Used() const;
    bool Font_AutoSize() const { return mAutoFontSize; }
    // Above 0: shrink until the text fits, not below minimum; 0 or less: off, the font back
    // at its default size.
    void Font_AutoSize(qint64 minimum);
    bool Font_Resized() const { return mFontResized; }

    // ---- sizes ------------------------------------------------------------------------------
    virtual double Height_Pixel() const { return mHeight_Pixel; }
    virtual void setHeight_Pixel(double pixels) { mHeight_Pixel = pixels; }
    double Height_MM() const;
    void setHeight_MM(double mm);
    double Height_Inch() const;
    void setHeight_Inch(double inches);
    double Width_MM() const;
    void setWidth_MM(double mm);
    double Width_Inch() const;
    void setWidth_Inch(double inches);
    double Left_DTP() const;
    void setLeft_DTP(double points);
    double Top_DTP() const;
    void setTop_DTP(double points);

    // ---- layout and its measures (TextElementLayout.cpp) ----------------------------------------
    double TextHeight_MM();
    double TextHeight_Pixel();
    double TextHeight_Inch();
    double TextWidth_Pixel();
    double TextWidth_MM();
    double TextWidth_Inch();
    // The line at a 1-based index; empty outside 1..LinesCount.
    QString Lines(qint64 index) const;
    qint64 LinesCount() const { return mLineTexts.size(); }
    // An unwrapped text as its one line shows it (shortened with "..." where it does not
    // fit), or empty when that line is the whole text or the text wraps.
    QString Text_Shortened();
    QString Text_Missing();
    // Whether the text does not fit: a wrapped text left some out, an unwrapped one is wider
    // than the box even at its smallest size.
    bool Text_IsTooLong();
    bool InCoordinates(double x, double y) override;
    bool InResizeCoordinates(double x, double y, qint64& corner) override;
    // Text the user typed: marked as changed and available, the font back at its default
    // size, laid out again.
    void SetUserText(const QString& text);
    // Drops the layout and lays the text out again at 96 dpi.
    void refreshAfterChanges();
    // Steps a running line index: down for a text turned by 1.57, up otherwise.
    void getnextItemID(qint64& index) const;

    // Read-only views of the layout, for pages, filters and tests.
    double workingWidth() const { return mDrawnWidth; }
    double workingWrapWidth() const { return mWrapWidth; }
    double lineHeight() const { return mLineHeight; }
    double heightMM() const { return mHeight; }
    double workingHeight() const { return mDrawnHeight; }

protected:
    void drawSelf() override;
    // Raised at the end of a drawing that did not fail, for classes that extend the text.
    virtual void drawSelfText() {}

private:
    // Working geometry from the stored box (position with the page borders, width, height,
    // and the wrap width: the box height for a quarter-turned text).
    void RotateText_translate_Property_To_PropertyPx();
    // The font, or NilObjectException for a text copied from none.
    ReportFont& font() const;
    bool isQuarterTurned() const;
    bool isUpright() const;
    double measureWidth(const QString& text) const;
    void calculateHeight();
    void Text_WrapLine();
    void getSuitableFontSize(const QString& text);
    // The one line of a text that does not wrap (TextElementLayout.cpp).
    void prepareOneLine();
    // The line cut to room (print pixels) in the font as it stands, taken from the last
    // two cuts when line, room and font are the same.
    QString cutOneLine(const QString& line, double room);
    // Lines, line height, width and Height, for a measure or for the drawing (which settles
    // the widths of kept lines again and takes a given box height as an upright text's
    // extent); answers the extent in print pixels, for the upside-down picture.
    double layOut(bool drawing);
    void drawMarker();
    void drawUprightLines();
    void drawTurned(double extent);           // TextElementTurned.cpp
    void placeTurnedPicture(const QImage& picture);
    std::shared_ptr<class StringShape> lineShape(const QString& text) const;
    void emitLine(const std::shared_ptr<StringShape>& shape, double x);

    // The cuts of the last two layouts (an export's at 72 dpi and the preview's that follows
    // it): a cut depends only on these inputs, so a redraw takes it instead of measuring.
    struct OneLineCut {
        QString line;
        double room = std::numeric_limits<double>::quiet_NaN();   // never equal: no cut yet
        QString fontName;
        int size = 0;   // the effective size
        int style = 0;  // bold 1, italic 2, underline 4
        bool ellipsis = false;
        QString cut;
    };
    OneLineCut mOneLineCuts[2];

    QStringList mLineTexts;
    bool mAutoFontSize = false;
    bool mFontResized = false;
    bool mTextCleaning = false;
    bool mUserChanged = false;
    bool mUserInput_Available = false;
    bool mWrapped = false;
    double mDrawnHeight = 0;
    double mHeight_Pixel = 0;
    double mLineHeight = 0;
    double mRotateAngle = 0;
    double mDrawnWidth = 0;
    double mWrapWidth = 0;
    qint64 mBaseFontSize = 0;
    qint64 mMinFontSize = 6;
    QString mCalculatedTextFieldAsString = QStringLiteral("0");
    QString mMissingText;
    QString mStyledText;
    double mHeight = 0;
};
