/*
 * Builds the pages of a form report from a text of sections that begins with "[report". Load or
 * LoadStream comes first and fills the reader; Build does nothing while the reader has no
 * settings. The reader then calls back into the report, through hooks for values, data sets and
 * pictures and through Builders for the elements. Build_Init resets eoData and has the reader fill
 * it, and Build_Page goes on with the same eoData, so it has to come later. Stored user inputs are
 * read in while a page with editable elements is built, and UserInputs_Save hands changed ones to
 * OnSaveValues.
 */
#include "report/forms/CQULReport_FormDVF.h"

#include <QFile>
#include <QFileInfo>

#include "report/elements/CQULRectangle.h"
#include "report/elements/PrintGlobals.h"
#include "report/pages/CQULPage.h"
#include "report/settings/CNamedValues.h"
#include "report/settings/CSettings.h"
#include "report/util/modConvert.h"

namespace {

// Looks at the first seven characters only: "[Report]" and "[reportdata]" both pass, while a
// shorter text or one with a leading blank fails. That is why the load methods ask for the section
// itself afterwards.
bool startsAsReport(const QString& text) {
    return text.left(7).compare(QLatin1String("[report"), Qt::CaseInsensitive) == 0;
}

// Whether the value matches the alternative under the operator's kind of comparison.
bool termMatches(const QString& op, const QString& value, const QString& alternative) {
    // Converted up front because the four order comparisons are numeric whatever the texts look
    // like.
    const double number = modConvert::StrToFloat(value);
    const double other = modConvert::StrToFloat(alternative);
    if (op == QLatin1String(">")) return number > other;
    if (op == QLatin1String(">=")) return number >= other;
    if (op == QLatin1String("<")) return number < other;
    if (op == QLatin1String("<=")) return number <= other;
    // The remaining operators end here, "<>" and "!=" included: they are tested for equality and
    // the caller inverts the result. A zero from StrToFloat does not show by itself that the text
    // is a number, so StrIsZero settles it. The value alone decides the kind of comparison: "5" is
    // compared as a number, "abc" as text without regard to case.
    const bool isNumber = number != 0 || modConvert::StrIsZero(value);
    if (isNumber) return number == other;
    return value.compare(alternative, Qt::CaseInsensitive) == 0;
}

}  // namespace

// The reader's builders are the form report's own.
class CQULReport_FormDVF::Builders : public FormElementBuilders {
public:
    explicit Builders(CQULReport_FormDVF& report) : r(report) {}

    void Form_AddCheckbox(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                          double topMM, double widthMM, double heightMM, const Color& borderColor,
                          double borderThickness, const Color& checkColor, double checkLineThickness, bool checked,
                          bool allowUserEdit, const QString& checkGroup) override {
        r.AddCheckbox(name, visibleByPrinting, visibleByPreview, leftMM, topMM, widthMM, heightMM, borderColor,
                      borderThickness, checkColor, checkLineThickness, checked, allowUserEdit, checkGroup);
    }
    void Form_AddLine(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM, double topMM,
                      double lengthMM, double leftEndMM, double topEndMM, const Color& lineColor, double thickness,
                      const QString& straight, qint64 lineStyle, double dotSpaceMM) override {
        r.AddLine(name, visibleByPrinting, visibleByPreview, leftMM, topMM, lengthMM, leftEndMM, topEndMM, lineColor,
                  thickness, straight, lineStyle, dotSpaceMM);
    }
    void Form_AddOval(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM, double topMM,
                      double widthMM, double heightMM, const Color& borderColor, double borderThickness,
                      const Color& fillColor, bool filled) override {
        r.AddOval(name, visibleByPrinting, visibleByPreview, leftMM, topMM, widthMM, heightMM, borderColor,
                  borderThickness, fillColor, filled);
    }
    void Form_AddPicture(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                         double topMM, const QString& pictureFilePath, const ReportPictureRef& picture,
                         double scaleFactor, double widthMM, double heightMM, const QString& alignHorizontal,
                         const QString& alignVertical) override {
        r.AddPicture(name, visibleByPrinting, visibleByPreview, leftMM, topMM, pictureFilePath, picture, scaleFactor,
                     widthMM, heightMM, alignHorizontal, alignVertical);
    }
    void Form_AddRectangle(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                           double topMM, double widthMM, double heightMM, double cornerRadiusMM,
                           const Color& borderColor, double borderThickness, const Color& fillColor, bool filled,
                           double textMarginMM, double textMarginTopMM) override {
        // AddRectangle has no parameters for the margins, so they wait here for OnAddElement to
        // put them on the rectangle while the call runs.
        r.eoPendingMargins = std::make_pair(textMarginMM, textMarginTopMM);
        r.AddRectangle(name, visibleByPrinting, visibleByPreview, leftMM, topMM, widthMM, heightMM, cornerRadiusMM,
                       borderColor, borderThickness, fillColor, filled);
        // Cleared right after the call, or a rectangle added later by another way would get these
        // margins too.
        r.eoPendingMargins.reset();
    }
    void Form_AddTextToRectangle(const QString& name, const QString& text, const CQULFont& font,
                                 const QString& textAlign) override {
        r.AddTextToRectangle(name, text, font, textAlign);
    }
    void Form_AddText(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM, double topMM,
                      double widthMM, double heightMM, const QString& text, const CQULFont& font, const QString& align,
                      double lineSpace, bool wrapLines, double rotation, const QString& verticalAlign,
                      bool allowUserEdit, const QString& textMaterials, bool allowFreeInputs,
                      const QString& inputDescription, bool calculated, const QString& formula, qint64 autoFontSize,
                      bool textCleaning) override {
        r.AddText(name, visibleByPrinting, visibleByPreview, leftMM, topMM, widthMM, heightMM, text, font, align,
                  lineSpace, wrapLines, rotation, verticalAlign, allowUserEdit, textMaterials, allowFreeInputs,
                  inputDescription, calculated, formula, autoFontSize, textCleaning);
    }

private:
    // The report owns this object through eoBuilders, so a plain reference is enough.
    CQULReport_FormDVF& r;
};

// Builders only stores the reference, as the report is still under construction here.
// connectReader has to follow, since it takes its pointer from eoBuilders.
CQULReport_FormDVF::CQULReport_FormDVF(std::shared_ptr<ReportPreviewContainer> preview)
    : CQULReport_Form(std::move(preview)), eoBuilders(std::make_unique<Builders>(*this)) {
    connectReader();
}

// Acts only while Form_AddRectangle has margins waiting. Elements of another type pass untouched;
// first is the text margin and second the top one, as they were paired there.
void CQULReport_FormDVF::OnAddElement(const std::shared_ptr<CQULPrintElement>& element) {
    if (!eoPendingMargins) return;
    if (auto rectangle = std::dynamic_pointer_cast<CQULRectangle>(element)) {
        rectangle->setTextMargin_MM(eoPendingMargins->first);
        rectangle->setTextMarginTop_MM(eoPendingMargins->second);
    }
}

// Defined here because Builders is a complete type only in this file, and the unique_ptr needs
// that to delete it.
CQULReport_FormDVF::~CQULReport_FormDVF() = default;

// Each hook captures this, and the builder holds a reference to the report, so the reader is tied
// to this very object; a copied or moved report would need its reader connected anew.
void CQULReport_FormDVF::connectReader() {
    eoReader.ValueAsBoolean = [this](const QString& text) { return ValueAsBoolean(text); };
    eoReader.OnGetValue = [this](const QString& text) { return OnGetValue(text); };
    eoReader.OnSolve_CalcFormula = [this](const QString& text) { return OnSolve_CalcFormula(text); };
    eoReader.OnGetValueAsBoolean = [this](const QString& text) { return OnGetValueAsBoolean(text); };
    eoReader.OnSection_LoadDataSet = [this](const QString& source, qint64 rows) {
        return OnSection_LoadDataSet(source, rows);
    };
    eoReader.OnSection_SelectRow = [this](const QString& source, const ReportValue& row) {
        return OnSection_SelectRow(source, row);
    };
    eoReader.OnGetPicture = [this](const QString& reference, double& scale, double& left, double& top) {
        return OnGetPicture(reference, scale, left, top);
    };
    eoReader.CleaningText = [this](const QString& text) { return CleaningText(text); };
    eoReader.Builders = eoBuilders.get();
}

// False for an empty path, a folder, or a file that is missing or can't be opened. Only seven
// bytes are read, and Latin-1 turns each byte into one character, so the content of a foreign file
// can't upset the decoding.
bool CQULReport_FormDVF::FileIsReportFile(const QString& path) {
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    return startsAsReport(QString::fromLatin1(file.read(7)));
}

bool CQULReport_FormDVF::StreamIsReportStream(const QString& text) { return !text.isEmpty() && startsAsReport(text); }

// A file that fails the check never reaches the reader, which keeps what it had loaded before.
// After loading, the parsed settings decide, because the check also lets a section like
// "[reportdata]" through.
bool CQULReport_FormDVF::Load(const QString& path) {
    if (!FileIsReportFile(path)) return false;
    eoReader.LoadFile(path);
    return eoReader.settings()->Section_Exists(QStringLiteral("report"));
}

// The same two steps as Load, for a text already in memory.
bool CQULReport_FormDVF::LoadStream(const QString& text) {
    if (!StreamIsReportStream(text)) return false;
    eoReader.LoadText(text);
    return eoReader.settings()->Section_Exists(QStringLiteral("report"));
}

// Before there are settings, the answer is the default value.
QString CQULReport_FormDVF::PropertyOfElement(const QString& section, const QString& key, const QString& defaultValue) {
    CSettings* s = eoReader.settings();
    return s ? s->AsText_ByNames(section, key, defaultValue) : defaultValue;
}

QString CQULReport_FormDVF::PropertyOfPage(const QString& section, const QString& key, const QString& defaultValue) {
    return PropertyOfElement(section, key, defaultValue);
}

// Key names are compared without regard to case for the page count, and defaultValue plays no part
// in that answer. Without settings the key falls through to the normal lookup, which gives the
// default.
QString CQULReport_FormDVF::PropertyOfReport(const QString& key, const QString& defaultValue) {
    // The page count the build runs to is bounded by the page records there are.
    if (key.compare(QLatin1String("pagecount"), Qt::CaseInsensitive) == 0 && eoReader.settings()) {
        return QString::number(eoReader.PageCount());
    }
    return PropertyOfElement(QStringLiteral("report"), key, defaultValue);
}

// Solves one comparison to "1" or "0"; its right side may list alternatives separated by
// semicolons. A term without an operator goes back unchanged.
QString CQULReport_FormDVF::OnGetValueAsBoolean(const QString& term) {
    // The last operator of this list that occurs anywhere in the term is the term's.
    static const char* const kOperators[] = {"=", ">", "<", "<>", ">=", "<=", "!=", "=="};
    QString op;
    // Two-character operators stand after their parts and so replace them: "x>=5" finds "=", then
    // ">", then ">=", and the last stays.
    for (const char* candidate : kOperators) {
        if (term.contains(QLatin1String(candidate))) op = QLatin1String(candidate);
    }
    if (op.isEmpty()) return term;
    const qsizetype first = term.indexOf(op);
    QString left = term.left(first);
    // A second occurrence of the operator ends the right side: in "x=1=2" the operator is at 1 and
    // 3, so one character is taken and the right side is "1". Without a second one, -1 takes all
    // the rest.
    const qsizetype second = term.indexOf(op, first + op.size());
    QString right = term.mid(first + op.size(), second < 0 ? -1 : second - first - op.size());
    // Puts the list on the right, where it is split: "1;2=x" is solved as "x=1;2". With semicolons
    // on both sides nothing is swapped, and the left side counts as one value.
    if (left.contains(u';') && !right.contains(u';')) std::swap(left, right);
    const QString value = OnGetValue(left);
    bool matched = false;
    // One match is enough, and the alternatives after it are not resolved any more.
    for (const QString& alternative : right.split(u';')) {
        if (termMatches(op, value, OnGetValue(alternative))) {
            matched = true;
            break;
        }
    }
    // Inverting the finished result makes "<>" mean none of the list: for "x<>1;2", a value of 3
    // matches nothing and gives "1", a value of 2 gives "0".
    const bool inverted = op == QLatin1String("<>") || op == QLatin1String("!=");
    return matched != inverted ? QStringLiteral("1") : QStringLiteral("0");
}

void CQULReport_FormDVF::Build() {
    if (!eoReader.settings()) return;
    // Forms are built at 300 dpi; the earlier resolution comes back on every path.
    DpiScope dpi(300);
    CQULReport_Form::Build();
    // Comes last, when the pages and the inputs read into them are there.
    UserInputs_Saved(true);
}

// Starts from fresh data, so nothing of an earlier build stays in eoData. What the reader needs
// from the report goes in before its Build_Init, and the results are copied back after it.
void CQULReport_FormDVF::Build_Init() {
    eoData = FormReportData();
    eoData.PictureFolder_Extension = PictureFolder_Extension;
    eoData.List_Section = List_Section();
    eoReader.ebDervant_Report = ebDervant_Report;
    eoReader.Build_Init(eoData);
    Name = eoData.Name;
    Title = eoData.Title;
    Topic = eoData.Topic;
    Description = eoData.Description;
    Hint = eoData.Hint;
    Author = eoData.Author;
    Copyright = eoData.Copyright;
    Edition = eoData.Edition;
    Datasource = eoData.Datasource;
    Dataselection = eoData.Dataselection;
    // The two dates are optional: when the reader found none, the report keeps the value it had.
    if (eoData.Expirydate) Expirydate = *eoData.Expirydate;
    if (eoData.Mod_Timestamp) Mod_Timestamp = *eoData.Mod_Timestamp;
    Designer_Version = eoData.Designer_Version;
    Designer_App = eoData.Designer_App;
    Appversion = eoData.Appversion;
    PWD = eoData.PWD;
    setBrightNess(eoData.BrightNess);
    PictureInFolder = eoData.PictureInFolder;
    // The list went in with the report's own value, so a difference means the reader changed it;
    // otherwise the setter is not called.
    if (eoData.List_Section != List_Section()) setList_Section(eoData.List_Section);
}

// Asks the reader whether the page is wanted, has the base class make it, then fills it with
// elements and stored inputs.
void CQULReport_FormDVF::Build_Page(qint64 number) {
    const bool wanted = eoReader.PageWanted(eoData, number);
    // Stands before the early return, so a setup that came with an unwanted page still holds for
    // the pages after it. It also has to precede the base call, which makes the page.
    if (eoReader.takeSetupTaken()) {
        Page_Setup(eoData.PageOrientation, eoData.PaperFormat);
        Set_BorderWidth_MM(eoData.LeftBorder_MM, eoData.RightBorder_MM, eoData.TopBorder_MM, eoData.BottomBorder_MM);
    }
    if (!wanted) return;
    CQULReport_Form::Build_Page(number);
    // A pointer of its own keeps this page in hand even if Page_Last moves on while the elements
    // are built.
    const std::shared_ptr<CQULPage> page = Page_Last;
    if (!page) return;
    page->VisibleAsString = QStringLiteral("1");
    eoReader.BuildElements(eoData, number);
    // Inputs can be loaded only once their elements exist, and the formulas are calculated after
    // that because they may depend on the loaded values.
    if (page->HasUserEditableElements()) {
        const std::shared_ptr<CNamedValues> inputs = OnReadValues(page->CurrentRecordID(), number);
        page->UserInputs_Load(inputs.get());
        FormulaFields_CalculateNew(Page_Count);
    }
}

// Having nothing to save counts as done: no editable elements, a Current_StoreID of 0, or no
// change without newEntry. With newEntry, unchanged pages are saved as well.
ReportOutcome CQULReport_FormDVF::UserInputs_Save(bool newEntry) {
    if (!HasUserEditableElements() || Current_StoreID == 0) return ReportOutcome::done();
    if (!HasUserChanged() && !newEntry) return ReportOutcome::done();
    const auto& pages = Pages();
    // The total covers all pages, and progress below counts skipped ones too, so the two agree:
    // with three pages and only the second changed, progress runs 1, 2, 3 and OnSaveValues is
    // called once.
    OnSaveStart(qint64(pages.size()));
    qint64 notStored = 0;
    try {
        qint64 i = 0;
        for (const auto& [number, page] : pages) {
            OnSaveProgress(++i);
            if (!page || !(page->HasUserChanged() || newEntry)) continue;
            // The hook takes an object, not a pointer, so a page that returns none passes an empty
            // set.
            const std::shared_ptr<CNamedValues> values = page->UserInputs_Get();
            const bool stored = OnSaveValues(page->CurrentRecordID(), page->CurrentPageID(),
                                             values ? *values : CNamedValues());
            // Only inputs a hook stored are marked saved; the others stay changed.
            if (stored) page->UserInputs_Saved(false);
            else ++notStored;
        }
    } catch (...) {
        // Pairs the stop with OnSaveStart before the exception goes on; pages stored up to then
        // stay marked as saved.
        OnSaveStop();
        throw;
    }
    OnSaveStop();
    // Reported after every page had its turn, so one refusal does not hold up the others. Refused
    // pages still count as changed, and a later call tries them again.
    if (notStored > 0) {
        return ReportOutcome::failed(QStringLiteral("The inputs of %1 page(s) were not stored.").arg(notStored));
    }
    return ReportOutcome::done();
}
