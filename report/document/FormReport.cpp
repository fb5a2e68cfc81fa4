// The form report: its build cycle over the form's pages (once, or once per selected key)
// and the builders that turn form values into elements.

#include "report/document/FormReport.h"

#include "platform/Exceptions.h"

#include "report/elements/CheckboxElement.h"
#include "report/elements/ReportFont.h"
#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/OvalElement.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/TextElement.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"
#include "report/util/ReportConvert.h"

// Builds the form's pages and turns form values into page elements. Build picks a single pass or
// one pass per selected key, and both passes go through Build_Page, which adds a page and makes it
// the target for what follows. The element builders create an element through formElement, fill it
// in and hand it to AddElement, which routes it by mAddElementsTo to the current page or the
// template group. That target must exist before a builder is called. The property hooks only
// return the caller's default here, so the form's real values come from a subclass.
FormReport::~FormReport() = default;

QString FormReport::PropertyOfElement(const QString&, const QString&, const QString& defaultValue) {
    return defaultValue;
}

QString FormReport::PropertyOfPage(const QString&, const QString&, const QString& defaultValue) {
    return defaultValue;
}

QString FormReport::PropertyOfReport(const QString&, const QString& defaultValue) { return defaultValue; }

// Keys are appended without a check for duplicates, so a key added twice is offered to the build
// twice.
void FormReport::Selection_Add(const ReportValue& key) { mSelectionKeys.push_back(key); }

void FormReport::Selection_AddArray(const std::vector<ReportValue>* keys) {
    if (keys) mSelectionKeys.insert(mSelectionKeys.end(), keys->begin(), keys->end());
}

ReportPictureRef FormReport::OnGetPicture(const QString&, double&, double&, double&) { return nullptr; }

std::vector<ReportValue> FormReport::OnSection_LoadDataSet(const QString&, qint64) { return {}; }

// ---- build ------------------------------------------------------------------------------------

void FormReport::Build() {
    const QString source = PropertyOfReport(QStringLiteral("datasource"), QStringLiteral("none"));
    // Empty and "none" in any letter case mean one pass without keys; any other text makes the
    // build follow the selected keys, and with no keys selected no page is added.
    if (source.isEmpty() || source.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0)
        Build_Report();
    else
        Build_ReportOnDataSource();
    // Reached after a cancelled or invisible build too, since both passes simply return; only an
    // exception skips it. The setting sits in a shared instance, so it outlasts this report.
    PrintGlobals::instance().mPrintDpi = 288;
}

void FormReport::Build_Report() {
    // Read before Build_Init, so a change of the page count made in that hook has no effect on
    // this build.
    const qint64 count = ReportConvert::AlphaToInt(PropertyOfReport(QStringLiteral("pagecount"), QStringLiteral("0")));
    Build_Init();
    // An invisible report has still run Build_Init, but gets no pages.
    if (!ValueAsBoolean(PropertyOfReport(QStringLiteral("visible"), QStringLiteral("1")))) return;
    for (qint64 i = 1; i <= count; ++i) {
        // Checked before each page: a cancel stops further pages, while those already added stay
        // in the report.
        if (Cancelled()) return;
        Build_Page(i);
    }
}

void FormReport::Build_ReportOnDataSource() {
    const qint64 count = ReportConvert::AlphaToInt(PropertyOfReport(QStringLiteral("pagecount"), QStringLiteral("0")));
    Build_Init();
    if (!ValueAsBoolean(PropertyOfReport(QStringLiteral("visible"), QStringLiteral("1")))) return;
    // A copy, because the hooks called in the loop may add keys, and growing the vector while
    // iterating over it would invalidate the iterators. Keys added meanwhile are not built in this
    // run.
    const std::vector<ReportValue> keys = mSelectionKeys;
    for (const ReportValue& key : keys) {
        if (Cancelled()) return;
        // A refused key skips all of its pages, and the build goes on with the next key. With
        // three keys, one of them refused, and a page count of 2, four pages are built.
        if (!OnNewSelection(key)) continue;
        // Form page numbers start again at 1 for each key, so two keys with three pages each give
        // 1, 2, 3, 1, 2, 3.
        for (qint64 j = 1; j <= count; ++j) {
            if (Cancelled()) return;
            Build_Page(j);
        }
    }
}

void FormReport::Build_Page(qint64 number) {
    Page_AddNew();
    // The id is the page's number within the form, not its place in the report, so it repeats when
    // several keys are built.
    Page_Last->setCurrentPageID(number);
}

// Puts a new group in place instead of emptying the old one, so anything still holding the old
// group keeps its elements.
void FormReport::TemplateGroup_Clear() { mTemplateGroup = std::make_shared<ReportGroup>(0, 0); }

// ---- builders ---------------------------------------------------------------------------------

namespace {

// The common start of the element builders: a new element with its name, both visibilities and its
// position. The element belongs to no page or group until AddElement receives it.
template <typename Element>
std::shared_ptr<Element> formElement(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                                     double topMM) {
    auto element = std::make_shared<Element>();
    element->Name = name;
    element->setVisibleByPrinting(visibleByPrinting);
    element->setVisibleByPreview(visibleByPreview);
    element->setLeft_MM(leftMM);
    element->setTop_MM(topMM);
    return element;
}

}  // namespace

void FormReport::AddElement(const std::shared_ptr<PrintElement>& element) {
    // The hook comes first, so a subclass can still change the element before it is stored. It
    // also sees elements that the routing below then drops because mAddElementsTo is neither 0 nor
    // 1.
    OnAddElement(element);
    if (mAddElementsTo == 0) {
        if (!Page_Last) throw NilObjectException(QStringLiteral("An element was added without a current page."));
        Page_Last->Element_Add(element);
    } else if (mAddElementsTo == 1) {
        if (!mTemplateGroup) throw NilObjectException(QStringLiteral("An element was added without a template group."));
        mTemplateGroup->Element_Add(element);
    }
}

void FormReport::AddCheckbox(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                                  double topMM, double widthMM, double heightMM, const Color& borderColor,
                                  double borderThickness, const Color& checkColor, double checkLineThickness,
                                  bool checked, bool allowUserEdit, const QString& checkGroup) {
    auto box = formElement<CheckboxElement>(name, visibleByPrinting, visibleByPreview, leftMM, topMM);
    box->setWidth_MM(widthMM);
    box->setHeight_MM(heightMM);
    box->BorderColor = borderColor;
    box->BorderThickness_Pixel = borderThickness;
    box->CheckColor = checkColor;
    box->CheckLineThickness_Pixel = checkLineThickness;
    box->setValue(checked);
    // The starting state is kept beside the value, so the two are equal until the box is changed.
    box->Value_Initial = checked;
    box->setAllowUserEdit(allowUserEdit);
    box->setCheckGroup(checkGroup);
    AddElement(box);
}

void FormReport::AddLine(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                              double topMM, double lengthMM, double leftEndMM, double topEndMM, const Color& lineColor,
                              double thickness, const QString& straight, qint64 lineStyle, double dotSpaceMM) {
    auto line = formElement<LineElement>(name, visibleByPrinting, visibleByPreview, leftMM, topMM);
    line->setLength_MM(lengthMM);
    line->setLeftEnd_MM(leftEndMM);
    line->setTopEnd_MM(topEndMM);
    line->LineColor = lineColor;
    line->Thickness_Pixel = thickness;
    line->Straight = straight;
    line->LineStyle = lineStyle;
    line->setDotSpace_MM(dotSpaceMM);
    AddElement(line);
}

void FormReport::AddOval(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                              double topMM, double widthMM, double heightMM, const Color& borderColor,
                              double borderThickness, const Color& fillColor, bool filled) {
    auto oval = formElement<OvalElement>(name, visibleByPrinting, visibleByPreview, leftMM, topMM);
    oval->setWidth_MM(widthMM);
    oval->setHeight_MM(heightMM);
    oval->BorderColor = borderColor;
    oval->BorderThickness_Pixel = borderThickness;
    oval->FillColor = fillColor;
    // The fill colour is handed over even when filled is false; this flag is separate from it.
    oval->FillOval = filled;
    AddElement(oval);
}

void FormReport::AddPicture(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                                 double topMM, const QString& pictureFilePath, const ReportPictureRef& picture,
                                 double scaleFactor, double widthMM, double heightMM, const QString& alignHorizontal,
                                 const QString& alignVertical) {
    auto image = formElement<ImageElement>(name, visibleByPrinting, visibleByPreview, leftMM, topMM);
    // Picture and path are independent: either, both or neither may be given, and a missing one
    // leaves the element's own default untouched.
    if (picture) image->Picture = picture;
    if (!pictureFilePath.isEmpty()) image->setPictureFilePath(pictureFilePath);
    // Both sizes must be non-zero for the picture to be fitted. A width of 40 with a height of 0
    // ignores the 40 and uses scaleFactor instead.
    if (widthMM != 0 && heightMM != 0)
        image->ScaleTo(widthMM, heightMM);
    else
        image->ScaleFactor = scaleFactor;
    image->setAlign_Horizontal(alignHorizontal);
    image->setAlign_Vertical(alignVertical);
    AddElement(image);
}

void FormReport::AddRectangle(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                                   double topMM, double widthMM, double heightMM, double cornerRadiusMM,
                                   const Color& borderColor, double borderThickness, const Color& fillColor,
                                   bool filled) {
    auto rect = formElement<RectangleElement>(name, visibleByPrinting, visibleByPreview, leftMM, topMM);
    rect->setWidth_MM(widthMM);
    rect->setHeight_MM(heightMM);
    rect->setRoundCornerRadius_MM(cornerRadiusMM);
    rect->BorderColor = borderColor;
    rect->BorderThickness_Pixel = borderThickness;
    rect->FillColor = fillColor;
    rect->FillRectangle = filled;
    AddElement(rect);
}

void FormReport::AddText(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                              double topMM, double widthMM, double heightMM, const QString& text, const ReportFont& font,
                              const QString& align, double lineSpace, bool wrapLines, double rotation,
                              const QString& verticalAlign, bool allowUserEdit, const QString& textMaterials,
                              bool allowFreeInputs, const QString& inputDescription, bool calculated,
                              const QString& formula, qint64 autoFontSize, bool textCleaning) {
    auto element = formElement<TextElement>(name, visibleByPrinting, visibleByPreview, leftMM, topMM);
    element->setWidth_MM(widthMM);
    element->setHeight_MM(heightMM);
    element->setTextCleaning(textCleaning);
    element->setText(text);
    // Takes the text as passed in rather than reading it back from the element, so it does not
    // depend on what setText makes of it.
    element->Text_Initial = text;
    // The element gets a font object of its own, so the caller's font is assigned into it and not
    // shared between elements.
    if (!element->Font) element->Font = std::make_shared<ReportFont>();
    element->Font->Assign(&font);
    element->Align = align;
    element->WrapLines = wrapLines;
    element->setRotateAngle(rotation);
    element->LineSpace = lineSpace;
    element->VerticalAlign = verticalAlign;
    element->setAllowUserEdit(allowUserEdit);
    element->TextMaterials = textMaterials;
    element->setAllowFreeInputs(allowFreeInputs);
    element->UserInput_Description = inputDescription;
    element->setCalculatedTextField(calculated);
    // Called after size, text, font, wrapping and line spacing are set, so whatever it reads of
    // them is already final.
    element->Font_AutoSize(autoFontSize);
    // The formula is listed on the current page under the element's name, even when the element
    // itself goes to the template group; a calculated text therefore needs a current page in
    // either case. The check comes before AddElement, so a failure leaves no element behind
    // without its formula.
    if (calculated) {
        if (!Page_Last) throw NilObjectException(QStringLiteral("A calculated text was added without a current page."));
        Page_Last->AddToFormulaList(name, formula);
    }
    AddElement(element);
}

// Looks in the same place where AddElement puts elements, so the rectangle must have been added
// first and mAddElementsTo must not have changed since. Unlike AddElement, it returns quietly when
// there is no target or no match.
void FormReport::AddTextToRectangle(const QString& name, const QString& text, const ReportFont& font,
                                         const QString& textAlign) {
    std::shared_ptr<PrintElement> found;
    if (mAddElementsTo == 0 && Page_Last)
        found = Page_Last->Element_Find(name);
    else if (mAddElementsTo == 1 && mTemplateGroup)
        found = mTemplateGroup->Element_Find(name);
    // An element of another kind with the same name is left as it is.
    if (!found || found->reportKind() != ElementKind::Rectangle) return;
    auto rect = std::dynamic_pointer_cast<RectangleElement>(found);
    if (!rect) return;
    rect->Text = text;
    if (!rect->Font) rect->Font = std::make_shared<ReportFont>();
    rect->Font->Assign(&font);
    rect->TextAlign = textAlign;
}

// Strips one edge character at a time and trims again after each, because a blank may hide the
// next one. "-/ Main, ;" becomes "/ Main, ;", then "Main, ;", then "Main," and finally "Main".
// Characters inside the text stay, so "A-B" is unchanged, and a text made up only of such
// characters and blanks ends up empty.
QString FormReport::CleaningText(const QString& text) const {
    static const QString kEdgeChars = QStringLiteral("-/,;");
    QString s = text.trimmed();
    while (!s.isEmpty() && kEdgeChars.contains(s.front())) s = s.mid(1).trimmed();
    while (!s.isEmpty() && kEdgeChars.contains(s.back())) {
        s.chop(1);
        s = s.trimmed();
    }
    return s;
}
