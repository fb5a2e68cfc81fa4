#include "report/elements/TextElement.h"

#include "platform/Exceptions.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/modPrintingGlobals.h"
#include "report/util/ReportRun.h"
#include "report/util/modConvert.h"

#include <QRegularExpression>

using namespace modPrintingGlobals;

CQULText::CQULText() : Font(std::make_shared<CQULFont>()) {
    LineSpace = 1.2;
    AllowUserEditAsString = QStringLiteral("0");
    setAllowFreeInputs(true);
}

CQULText::CQULText(double leftMM, double topMM, const QString& text, qint64 fontSize, const QString& fontName)
    : CQULText() {
    Font->FontSize = fontSize;
    Font->FontName = fontName;
    setLeft_MM(leftMM);
    setTop_MM(topMM);
    setText(text);
}

CQULText::CQULText(const CQULText* source) : CQULPrintElement(source) {
    if (!source)
        return;
    Font = std::make_shared<CQULFont>();
    setText(source->Text());
    setCalculatedTextField(source->CalculatedTextField());
    Width_Pixel = source->Width_Pixel;
    setHeight_Pixel(source->Height_Pixel());
    Font->Assign(source->Font.get());
    Font->FontSize = source->FontSize_Default();
    WrapLines = source->WrapLines;
    BreakLongWords = source->BreakLongWords;
    Align = source->Align;
    AllowUserEditAsString = source->AllowUserEditAsString;
    UserEditEnabled = true;
    setRotateAngel(source->RotateAngel());
    AllowFreeInputsAsString = source->AllowFreeInputsAsString;
    CuttingTextWithPoints = source->CuttingTextWithPoints;
    if (source->Font_AutoSize())
        Font_AutoSize(source->FontSize_Min());
    LineSpace = source->LineSpace;
    TextMaterials = source->TextMaterials;
    UserInput_Description = source->UserInput_Description;
    VerticalAlign = source->VerticalAlign;
}

CQULFont& CQULText::font() const {
    if (!Font)
        throw NilObjectException(QStringLiteral("CQULText has no font"));
    return *Font;
}

bool CQULText::AllowFreeInputs() const { return modConvert::AlphaToBoolean(AllowFreeInputsAsString); }
void CQULText::setAllowFreeInputs(bool value) { AllowFreeInputsAsString = modConvert::BooleanToAlpha(value); }
bool CQULText::AllowUserEdit() const { return modConvert::AlphaToBoolean(AllowUserEditAsString); }
void CQULText::setAllowUserEdit(bool value) { AllowUserEditAsString = modConvert::BooleanToAlpha(value); }
bool CQULText::CalculatedTextField() const { return modConvert::AlphaToBoolean(esCalculatedTextFieldAsString); }
void CQULText::setCalculatedTextField(bool value) {
    esCalculatedTextFieldAsString = modConvert::BooleanToAlpha(value);
}

void CQULText::setRotateAngel(double angle) {
    edRotateAngel = (angle == 0 || angle == 3.14 || angle == -1.57 || angle == 1.57) ? angle : 0.0;
}

QString CQULText::LineEndings_Conformation(const QString& text) {
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    // Most texts (a table's cells) hold no line end at all: they stay as they are.
    if (!text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(11)))
        return text;
    QString out = text;
    out.replace(QChar(11), ReportEndOfLine());
    out.replace(lineEnds, ReportEndOfLine());
    return out;
}

void CQULText::setText(const QString& text) { esText = LineEndings_Conformation(text); }

qint64 CQULText::FontSize_Default() const { return eiDefaultFontSize != 0 ? eiDefaultFontSize : font().FontSize; }
qint64 CQULText::FontSize_Used() const { return font().FontSize; }

void CQULText::Font_AutoSize(qint64 minimum) {
    if (minimum > 0) {
        ebAutoFontSize = true;
        eiMinFontSize = minimum;
    } else {
        ebAutoFontSize = false;
        font().FontSize = FontSize_Default();
    }
    ebFontResized = false;
}

double CQULText::Height_MM() const { return PixelToMM(Height_Pixel()); }
void CQULText::setHeight_MM(double mm) { setHeight_Pixel(MMToPixel(mm)); }
double CQULText::Height_Inch() const { return PixelToInch(Height_Pixel()); }
void CQULText::setHeight_Inch(double inches) { setHeight_Pixel(InchToPixel(inches)); }
double CQULText::Width_MM() const { return PixelToMM(Width_Pixel); }
void CQULText::setWidth_MM(double mm) { Width_Pixel = MMToPixel(mm); }
double CQULText::Width_Inch() const { return PixelToInch(Width_Pixel); }
void CQULText::setWidth_Inch(double inches) { Width_Pixel = InchToPixel(inches); }
double CQULText::Left_DTP() const { return PixelToDTP(Left_Pixel); }
void CQULText::setLeft_DTP(double points) { Left_Pixel = DTPToPixel(points); }
double CQULText::Top_DTP() const { return PixelToDTP(Top_Pixel); }
void CQULText::setTop_DTP(double points) { Top_Pixel = DTPToPixel(points); }

bool CQULText::isUpright() const { return edRotateAngel == 0 || edRotateAngel == 3.14; }
bool CQULText::isQuarterTurned() const { return edRotateAngel == 1.57 || edRotateAngel == -1.57; }

void CQULText::RotateText_translate_Property_To_PropertyPx() {
    const PrintGlobals& g = PrintGlobals::instance();
    edLeft = Left_Pixel + g.gdPrint_LeftBorder_Pixel;
    edTop = Top_Pixel + g.gdPrint_TopBorder_Pixel;
    edWidth = Width_Pixel;
    edHeight = edHeight_Pixel;
    edWrapWidth = isUpright() ? Width_Pixel : edHeight;
}

void CQULText::getnextItemID(qint64& index) const {
    if (edRotateAngel == 1.57)
        --index;
    else
        ++index;
}
