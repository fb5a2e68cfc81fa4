/*
 * Holds the settings of a text element: its text with uniform line ends, its font, its size in
 * pixels and its turn. Sizes set in other units are converted to pixels at once, and the yes/no
 * settings go through ReportConvert into strings and back. The font has a default size and a used
 * size, which can differ under automatic sizing. RotateText_translate_Property_To_PropertyPx
 * derives the drawn position and the wrap width from these settings.
 */
#include "report/elements/TextElement.h"

#include "platform/Exceptions.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportUnits.h"
#include "report/util/ReportRun.h"
#include "report/util/ReportConvert.h"

#include <QRegularExpression>

using namespace ReportUnits;

TextElement::TextElement() : Font(std::make_shared<ReportFont>()) {
    LineSpace = 1.2;
    AllowUserEditAsString = QStringLiteral("0");
    setAllowFreeInputs(true);
}

TextElement::TextElement(double leftMM, double topMM, const QString& text, qint64 fontSize, const QString& fontName)
    : TextElement() {
    // The delegated constructor has already made the Font, so it can be filled in directly.
    Font->FontSize = fontSize;
    Font->FontName = fontName;
    setLeft_MM(leftMM);
    setTop_MM(topMM);
    setText(text);
}

TextElement::TextElement(const TextElement* source) : PrintElement(source) {
    if (!source)
        return;
    Font = std::make_shared<ReportFont>();
    setText(source->Text());
    setCalculatedTextField(source->CalculatedTextField());
    Width_Pixel = source->Width_Pixel;
    setHeight_Pixel(source->Height_Pixel());
    Font->Assign(source->Font.get());
    // Must follow Assign, which works from the source's font as it stands now. If the default size
    // is 12 and the font is at 9, the copy starts at 12.
    Font->FontSize = source->FontSize_Default();
    WrapLines = source->WrapLines;
    BreakLongWords = source->BreakLongWords;
    Align = source->Align;
    AllowUserEditAsString = source->AllowUserEditAsString;
    // Set whatever the source holds, unlike the fields around it.
    UserEditEnabled = true;
    setRotateAngle(source->RotateAngle());
    AllowFreeInputsAsString = source->AllowFreeInputsAsString;
    CuttingTextWithPoints = source->CuttingTextWithPoints;
    // Comes after the font size is set. A minimum above 0 leaves that size alone and only switches
    // automatic sizing on.
    if (source->Font_AutoSize())
        Font_AutoSize(source->FontSize_Min());
    LineSpace = source->LineSpace;
    TextMaterials = source->TextMaterials;
    UserInput_Description = source->UserInput_Description;
    VerticalAlign = source->VerticalAlign;
}

ReportFont& TextElement::font() const {
    if (!Font)
        throw NilObjectException(QStringLiteral("A text of the report has no font."));
    return *Font;
}

bool TextElement::AllowFreeInputs() const { return ReportConvert::AlphaToBoolean(AllowFreeInputsAsString); }
void TextElement::setAllowFreeInputs(bool value) { AllowFreeInputsAsString = ReportConvert::BooleanToAlpha(value); }
bool TextElement::AllowUserEdit() const { return ReportConvert::AlphaToBoolean(AllowUserEditAsString); }
void TextElement::setAllowUserEdit(bool value) { AllowUserEditAsString = ReportConvert::BooleanToAlpha(value); }
bool TextElement::CalculatedTextField() const { return ReportConvert::AlphaToBoolean(mCalculatedTextFieldAsString); }
void TextElement::setCalculatedTextField(bool value) {
    mCalculatedTextFieldAsString = ReportConvert::BooleanToAlpha(value);
}

void TextElement::setRotateAngle(double angle) {
    // Only these exact values are kept, and other angles become 0: 3.14159 and -3.14 both give
    // upright text. isUpright and isQuarterTurned can therefore compare with == and between them
    // cover each angle set here.
    mRotateAngle = (angle == 0 || angle == 3.14 || angle == -1.57 || angle == 1.57) ? angle : 0.0;
}

QString TextElement::LineEndings_Conformation(const QString& text) {
    // The pair stands first, so that CR LF becomes one line end and not two.
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    // Most texts (a table's cells) hold no line end at all: they stay as they are.
    if (!text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(11)))
        return text;
    QString out = text;
    // Character 11, the vertical tab, counts as a line end too. The early return above must test
    // for it as well, or a text with no other line end would keep it.
    out.replace(QChar(11), ReportEndOfLine());
    out.replace(lineEnds, ReportEndOfLine());
    return out;
}

void TextElement::setText(const QString& text) { mStyledText = LineEndings_Conformation(text); }

// A base size of 0 means none was noted, and the font's own size is the default.
qint64 TextElement::FontSize_Default() const { return mBaseFontSize != 0 ? mBaseFontSize : font().FontSize; }
qint64 TextElement::FontSize_Used() const { return font().FontSize; }

void TextElement::Font_AutoSize(qint64 minimum) {
    if (minimum > 0) {
        mAutoFontSize = true;
        mMinFontSize = minimum;
    } else {
        mAutoFontSize = false;
        // Switching automatic sizing off brings the default size back, so a size changed in the
        // meantime does not stay. A minimum of 0 or less leads here.
        font().FontSize = FontSize_Default();
    }
    mFontResized = false;
}

double TextElement::Height_MM() const { return PixelToMM(Height_Pixel()); }
void TextElement::setHeight_MM(double mm) { setHeight_Pixel(MMToPixel(mm)); }
double TextElement::Height_Inch() const { return PixelToInch(Height_Pixel()); }
void TextElement::setHeight_Inch(double inches) { setHeight_Pixel(InchToPixel(inches)); }
double TextElement::Width_MM() const { return PixelToMM(Width_Pixel); }
void TextElement::setWidth_MM(double mm) { Width_Pixel = MMToPixel(mm); }
double TextElement::Width_Inch() const { return PixelToInch(Width_Pixel); }
void TextElement::setWidth_Inch(double inches) { Width_Pixel = InchToPixel(inches); }
double TextElement::Left_DTP() const { return PixelToDTP(Left_Pixel); }
void TextElement::setLeft_DTP(double points) { Left_Pixel = DTPToPixel(points); }
double TextElement::Top_DTP() const { return PixelToDTP(Top_Pixel); }
void TextElement::setTop_DTP(double points) { Top_Pixel = DTPToPixel(points); }

bool TextElement::isUpright() const { return mRotateAngle == 0 || mRotateAngle == 3.14; }
bool TextElement::isQuarterTurned() const { return mRotateAngle == 1.57 || mRotateAngle == -1.57; }

void TextElement::RotateText_translate_Property_To_PropertyPx() {
    const PrintGlobals& g = PrintGlobals::instance();
    mDrawnLeft = Left_Pixel + g.mLeftBorder;
    mDrawnTop = Top_Pixel + g.mTopBorder;
    mDrawnWidth = Width_Pixel;
    mDrawnHeight = mHeight_Pixel;
    // Quarter-turned text runs along the height: a box 300 wide and 80 high wraps at 300 when
    // upright and at 80 when turned. mDrawnHeight must be set before this line.
    mWrapWidth = isUpright() ? Width_Pixel : mDrawnHeight;
}

void TextElement::getnextItemID(qint64& index) const {
    // At 1.57 the items are gone through backwards, so a loop using this must start at the last
    // item and end below the first. At -1.57 the index counts up, as for upright text.
    if (mRotateAngle == 1.57)
        --index;
    else
        ++index;
}
