#pragma once
// FormReport: a report whose pages come from a form definition. The build asks the
// form's report properties ("datasource", "pagecount", "visible") through PropertyOfReport
// and builds each page through Build_Page, once, or once per selected data key. Every hook
// here does nothing or answers its default, so the class is used through a subclass (the
// form file report) that answers the hooks and calls the element builders.
//
// Builders take positions and sizes in millimetres and border, line and check-mark
// thicknesses in points; where both visibilities are taken, the printing one comes first.
//
// Field values and formulas: texts may hold references "[formularfeld.Name]" to text
// elements of the current page and formulas "[=name(arguments)]" of a fixed function table
// (summe, mittelwert, differenz, runden, abs, glätten, ersetzen, wenn, verketten and their
// other names). Our own evaluator reads exactly that language; nesting deeper than
// kFormulaMaxDepth or a formula longer than kFormulaMaxLength gives "0" (false in
// ValueAsBoolean). Number results are written in the form StrToFloat reads back in the
// user's locale.

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/Color.h"
#include "report/document/ReportDocument.h"
#include "report/elements/ReportPicture.h"
#include "report/util/ReportValue.h"

class ReportFont;
class ReportGroup;

class FormReport : public ReportDocument {
public:
    static constexpr int kFormulaMaxDepth = 32;
    static constexpr qsizetype kFormulaMaxLength = 64 * 1024;

    using ReportDocument::ReportDocument;
    ~FormReport() override;

    // Loads the form the text names; false here.
    virtual bool Load(const QString& reference) { return false; }

    virtual QString PropertyOfElement(const QString& section, const QString& key, const QString& defaultValue);
    virtual QString PropertyOfPage(const QString& section, const QString& key, const QString& defaultValue);
    virtual QString PropertyOfReport(const QString& key, const QString& defaultValue);

    // Keys selected before Execute; the form is built once per key.
    virtual void Selection_Add(const ReportValue& key);
    virtual void Selection_AddArray(const std::vector<ReportValue>* keys);
    const std::vector<ReportValue>& Selection() const { return mSelectionKeys; }

    void FormulaFields_CalculateNew(qint64 page) override;

    // ---- values and formulas (public for the form file report and tests) -------------------
    // The text with every "[formularfeld.Name]" replaced by the text of that element of the
    // current page ("[[" an escaped bracket); unresolved references stay as written.
    virtual QString OnGetValue(const QString& text);
    // The condition text for ValueAsBoolean: the value when it holds no bracket, else "False".
    virtual QString OnGetValueAsBoolean(const QString& text);
    virtual QString OnSolve_CalcFormula(const QString& formula);
    virtual bool OperatorIsFormula(const QString& name) const;
    virtual bool ValueAsBoolean(const QString& text);
    virtual Color ValueAsColor(const QString& text) const;
    virtual double ValueAsDouble(const QString& text) const;
    virtual qint64 ValueAsInteger(const QString& text) const;
    // Surrounding blanks and the characters "-/,;" at both ends removed.
    virtual QString CleaningText(const QString& text) const;

    // The text form of a formula's number result, read back by ReportConvert::StrToFloat.
    static QString numberText(double value);

protected:
    void Build() override;

    // ---- element builders ------------------------------------------------------------------
    virtual void AddCheckbox(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                             double topMM, double widthMM, double heightMM, const Color& borderColor,
                             double borderThickness, const Color& checkColor, double checkLineThickness, bool checked,
                             bool allowUserEdit, const QString& checkGroup);
    virtual void AddElement(const std::shared_ptr<PrintElement>& element);
    virtual void AddLine(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM, double topMM,
                         double lengthMM, double leftEndMM, double topEndMM, const Color& lineColor, double thickness,
                         const QString& straight, qint64 lineStyle, double dotSpaceMM);
    virtual void AddOval(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM, double topMM,
                         double widthMM, double heightMM, const Color& borderColor, double borderThickness,
                         const Color& fillColor, bool filled);
    virtual void AddPicture(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                            double topMM, const QString& pictureFilePath, const ReportPictureRef& picture,
                            double scaleFactor, double widthMM, double heightMM, const QString& alignHorizontal,
                            const QString& alignVertical);
    virtual void AddRectangle(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                              double topMM, double widthMM, double heightMM, double cornerRadiusMM,
                              const Color& borderColor, double borderThickness, const Color& fillColor, bool filled);
    virtual void AddText(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM, double topMM,
                         double widthMM, double heightMM, const QString& text, const ReportFont& font,
                         const QString& align, double lineSpace, bool wrapLines, double rotation,
                         const QString& verticalAlign, bool allowUserEdit, const QString& textMaterials,
                         bool allowFreeInputs, const QString& inputDescription, bool calculated,
                         const QString& formula, qint64 autoFontSize, bool textCleaning);
    // Gives the rectangle of that name (where AddElement puts elements) a text.
    virtual void AddTextToRectangle(const QString& name, const QString& text, const ReportFont& font,
                                    const QString& textAlign);

    // ---- hooks ------------------------------------------------------------------------------
    virtual void Build_Init() {}
    // Adds the page; a subclass calls this and then builds the page's elements.
    virtual void Build_Page(qint64 number);
    virtual void OnAddElement(const std::shared_ptr<PrintElement>& element) {}
    // Resolves a picture reference; may change the scale (percent) and give shifts in mm.
    virtual ReportPictureRef OnGetPicture(const QString& reference, double& scaleFactor, double& leftShift,
                                          double& topShift);
    virtual bool OnNewSelection(const ReportValue& key) { return true; }
    virtual std::shared_ptr<NamedValues> OnReadValues(qint64 recordId, qint64 pageId) { return nullptr; }
    virtual void OnSaveProgress(qint64 count) {}
    virtual void OnSaveStart(qint64 total) {}
    virtual void OnSaveStop() {}
    // Stores one page's inputs; true when they were stored (only then are they marked saved).
    virtual bool OnSaveValues(qint64 recordId, qint64 pageId, const NamedValues& values) { return false; }
    // The row keys of a repeated data section; none here (empty: no rows).
    virtual std::vector<ReportValue> OnSection_LoadDataSet(const QString& dataSource, qint64 repetitions);
    virtual bool OnSection_SelectRow(const QString& dataSource, const ReportValue& rowKey) { return false; }

    // ---- formula functions (argument text inside the parentheses) ----------------------------
    virtual double OnSolve_ABS(const QString& arguments);
    virtual double OnSolve_AVG(const QString& arguments);
    virtual double OnSolve_Dif(const QString& arguments);
    virtual QString OnSolve_Replace(const QString& arguments);
    virtual double OnSolve_Round(const QString& arguments);
    virtual double OnSolve_Sum(const QString& arguments);
    virtual QString OnSolve_Trim(const QString& arguments);
    virtual QString OnSolve_Concat(const QString& arguments);
    virtual QString OnSolve_When(const QString& arguments);

    virtual void TemplateGroup_Clear();

    bool mPreviewShowsOnlyPrinted = false;
    // 0: the current page, 1: the template group, other: nowhere.
    qint64 mAddElementsTo = 0;
    std::shared_ptr<ReportGroup> mTemplateGroup;
    std::vector<ReportValue> mSelectionKeys;

private:
    void Build_Report();
    void Build_ReportOnDataSource();
    // The nesting depth of the formula being evaluated; deeper than kFormulaMaxDepth gives "0".
    int mFormulaDepth = 0;
};
