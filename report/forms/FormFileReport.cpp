/*
 * Connects a form file, read by FormFileReader, with the report building of FormReport. The reader
 * calls back into the report through the hooks set in connectReader, for values, formulas, rows
 * and pictures, and through Builders, which turns its element calls into the report's own Add
 * methods. Loading comes first: without settings in the reader a build does nothing. Build_Init
 * passes the form's header through mFormData into the report's properties, and Build_Page adds a
 * page's elements and stored inputs. UserInputs_Save later hands edited inputs to the saving
 * hooks.
 */
#include "report/forms/FormFileReport.h"

#include <QFile>
#include <QFileInfo>

#include "report/elements/RectangleElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/pages/ReportPage.h"
#include "report/settings/NamedValues.h"
#include "report/settings/SettingsStore.h"
#include "report/util/ReportConvert.h"

namespace {

// Seven characters take in the bracket and the word but no closing bracket, so "[Report]" and
// "[REPORT=" both pass. A shorter text fails the comparison.
bool startsAsReport(const QString& text) {
    return text.left(7).compare(QLatin1String("[report"), Qt::CaseInsensitive) == 0;
}

// Whether the value matches the alternative under the operator's kind of comparison.
bool termMatches(const QString& op, const QString& value, const QString& alternative) {
    // Both sides are converted up front, as the four ordering operators compare numbers whatever
    // the texts hold.
    const double number = ReportConvert::StrToFloat(value);
    const double other = ReportConvert::StrToFloat(alternative);
    if (op == QLatin1String(">")) return number > other;
    if (op == QLatin1String(">=")) return number >= other;
    if (op == QLatin1String("<")) return number < other;
    if (op == QLatin1String("<=")) return number <= other;
    // A result of 0 can also come from a text that is no number, so StrIsZero decides whether the
    // value really is a zero. "05" and "5" match as numbers, "Yes" and "yes" as texts.
    const bool isNumber = number != 0 || ReportConvert::StrIsZero(value);
    if (isNumber) return number == other;
    return value.compare(alternative, Qt::CaseInsensitive) == 0;
}

}  // namespace

// The reader's builders are the form report's own.
class FormFileReport::Builders : public FormElementBuilders {
public:
    // Stores the reference and nothing more, which matters because the report is still under
    // construction when this runs.
    explicit Builders(FormFileReport& report) : mReport(report) {}

    void Form_AddCheckbox(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                          double topMM, double widthMM, double heightMM, const Color& borderColor,
                          double borderThickness, const Color& checkColor, double checkLineThickness, bool checked,
                          bool allowUserEdit, const QString& checkGroup) override {
        mReport.AddCheckbox(name, visibleByPrinting, visibleByPreview, leftMM, topMM, widthMM, heightMM, borderColor,
                      borderThickness, checkColor, checkLineThickness, checked, allowUserEdit, checkGroup);
    }
    void Form_AddLine(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM, double topMM,
                      double lengthMM, double leftEndMM, double topEndMM, const Color& lineColor, double thickness,
                      const QString& straight, qint64 lineStyle, double dotSpaceMM) override {
        mReport.AddLine(name, visibleByPrinting, visibleByPreview, leftMM, topMM, lengthMM, leftEndMM, topEndMM, lineColor,
                  thickness, straight, lineStyle, dotSpaceMM);
    }
    void Form_AddOval(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM, double topMM,
                      double widthMM, double heightMM, const Color& borderColor, double borderThickness,
                      const Color& fillColor, bool filled) override {
        mReport.AddOval(name, visibleByPrinting, visibleByPreview, leftMM, topMM, widthMM, heightMM, borderColor,
                  borderThickness, fillColor, filled);
    }
    void Form_AddPicture(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                         double topMM, const QString& pictureFilePath, const ReportPictureRef& picture,
                         double scaleFactor, double widthMM, double heightMM, const QString& alignHorizontal,
                         const QString& alignVertical) override {
        mReport.AddPicture(name, visibleByPrinting, visibleByPreview, leftMM, topMM, pictureFilePath, picture, scaleFactor,
                     widthMM, heightMM, alignHorizontal, alignVertical);
    }
    void Form_AddRectangle(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                           double topMM, double widthMM, double heightMM, double cornerRadiusMM,
                           const Color& borderColor, double borderThickness, const Color& fillColor, bool filled,
                           double textMarginMM, double textMarginTopMM) override {
        // AddRectangle has no parameters for the margins, so they wait in mPendingMargins until
        // OnAddElement sets them on the new rectangle. They have to be in place before the call,
        // since the element is added inside it.
        mReport.mPendingMargins = std::make_pair(textMarginMM, textMarginTopMM);
        mReport.AddRectangle(name, visibleByPrinting, visibleByPreview, leftMM, topMM, widthMM, heightMM, cornerRadiusMM,
                       borderColor, borderThickness, fillColor, filled);
        // Cleared at once, so that a rectangle added later does not take over these margins.
        mReport.mPendingMargins.reset();
    }
    void Form_AddTextToRectangle(const QString& name, const QString& text, const ReportFont& font,
                                 const QString& textAlign) override {
        mReport.AddTextToRectangle(name, text, font, textAlign);
    }
    void Form_AddText(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM, double topMM,
                      double widthMM, double heightMM, const QString& text, const ReportFont& font, const QString& align,
                      double lineSpace, bool wrapLines, double rotation, const QString& verticalAlign,
                      bool allowUserEdit, const QString& textMaterials, bool allowFreeInputs,
                      const QString& inputDescription, bool calculated, const QString& formula, qint64 autoFontSize,
                      bool textCleaning) override {
        mReport.AddText(name, visibleByPrinting, visibleByPreview, leftMM, topMM, widthMM, heightMM, text, font, align,
                  lineSpace, wrapLines, rotation, verticalAlign, allowUserEdit, textMaterials, allowFreeInputs,
                  inputDescription, calculated, formula, autoFontSize, textCleaning);
    }

private:
    FormFileReport& mReport;
};

// mBuilders is initialised ahead of mFormReader, following the order in the class, and the reader
// is wired in the body when both exist. On destruction the reader goes first, so its plain pointer
// to the builders does not outlive them.
FormFileReport::FormFileReport(std::shared_ptr<ReportPreviewContainer> preview)
    : FormReport(std::move(preview)), mBuilders(std::make_unique<Builders>(*this)) {
    connectReader();
}

// Leaves at once unless Form_AddRectangle has margins waiting; the cast then passes over elements
// that are no rectangle.
void FormFileReport::OnAddElement(const std::shared_ptr<PrintElement>& element) {
    if (!mPendingMargins) return;
    if (auto rectangle = std::dynamic_pointer_cast<RectangleElement>(element)) {
        rectangle->setTextMargin_MM(mPendingMargins->first);
        rectangle->setTextMarginTop_MM(mPendingMargins->second);
    }
}

// Defined here, where Builders is a complete type, because the unique_ptr needs the full
// definition to delete it.
FormFileReport::~FormFileReport() = default;

void FormFileReport::connectReader() {
    mFormReader.ValueAsBoolean = [this](const QString& text) { return ValueAsBoolean(text); };
    mFormReader.OnGetValue = [this](const QString& text) { return OnGetValue(text); };
    mFormReader.OnSolve_CalcFormula = [this](const QString& text) { return OnSolve_CalcFormula(text); };
    mFormReader.OnGetValueAsBoolean = [this](const QString& text) { return OnGetValueAsBoolean(text); };
    mFormReader.OnSection_LoadDataSet = [this](const QString& source, qint64 rows) {
        return OnSection_LoadDataSet(source, rows);
    };
    mFormReader.OnSection_SelectRow = [this](const QString& source, const ReportValue& row) {
        return OnSection_SelectRow(source, row);
    };
    // Scale, left and top are passed by reference, so what OnGetPicture sets there reaches the
    // reader.
    mFormReader.OnGetPicture = [this](const QString& reference, double& scale, double& left, double& top) {
        return OnGetPicture(reference, scale, left, top);
    };
    mFormReader.CleaningText = [this](const QString& text) { return CleaningText(text); };
    mFormReader.Builders = mBuilders.get();
}

// Reads at most seven bytes, so a large file costs no more than a small one. An empty path, a
// folder or a file that cannot be opened gives false rather than an error.
bool FormFileReport::FileIsReportFile(const QString& path) {
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    return startsAsReport(QString::fromLatin1(file.read(7)));
}

bool FormFileReport::StreamIsReportStream(const QString& text) { return !text.isEmpty() && startsAsReport(text); }

bool FormFileReport::Load(const QString& path) {
    if (!FileIsReportFile(path)) return false;
    mFormReader.LoadFile(path);
    // The opening check cannot tell "[report]" from "[reports]", so the record itself is looked up
    // after loading.
    return mFormReader.settings()->Section_Exists(QStringLiteral("report"));
}

bool FormFileReport::LoadStream(const QString& text) {
    if (!StreamIsReportStream(text)) return false;
    mFormReader.LoadText(text);
    return mFormReader.settings()->Section_Exists(QStringLiteral("report"));
}

// Answers the default while no form is loaded.
QString FormFileReport::PropertyOfElement(const QString& section, const QString& key, const QString& defaultValue) {
    SettingsStore* s = mFormReader.settings();
    return s ? s->AsText_ByNames(section, key, defaultValue) : defaultValue;
}

QString FormFileReport::PropertyOfPage(const QString& section, const QString& key, const QString& defaultValue) {
    return PropertyOfElement(section, key, defaultValue);
}

QString FormFileReport::PropertyOfReport(const QString& key, const QString& defaultValue) {
    // The page count the build runs to is bounded by the page records there are.
    if (key.compare(QLatin1String("pagecount"), Qt::CaseInsensitive) == 0 && mFormReader.settings()) {
        return QString::number(mFormReader.PageCount());
    }
    return PropertyOfElement(QStringLiteral("report"), key, defaultValue);
}

// Resolves the value once through OnGetValue, then the alternatives one by one until one matches.
// For "size=3;5", with size resolving to 5 and the digits to themselves, "3" fails, "5" matches
// and the answer is "1". A term without an operator comes back unchanged.
QString FormFileReport::OnGetValueAsBoolean(const QString& term) {
    // The last operator of this list that occurs anywhere in the term is the term's.
    static const char* const kOperators[] = {"=", ">", "<", "<>", ">=", "<=", "!=", "=="};
    QString op;
    for (const char* candidate : kOperators) {
        if (term.contains(QLatin1String(candidate))) op = QLatin1String(candidate);
    }
    if (op.isEmpty()) return term;
    const qsizetype first = term.indexOf(op);
    QString left = term.left(first);
    // A second occurrence of the operator ends the right side: "a=b=c" compares a with b and drops
    // the rest. Without one, the length -1 makes mid take everything that remains.
    const qsizetype second = term.indexOf(op, first + op.size());
    QString right = term.mid(first + op.size(), second < 0 ? -1 : second - first - op.size());
    // When just the left side holds semicolons the sides change places, so "1;2=x" is read as
    // "x=1;2".
    if (left.contains(u';') && !right.contains(u';')) std::swap(left, right);
    const QString value = OnGetValue(left);
    bool matched = false;
    for (const QString& alternative : right.split(u';')) {
        if (termMatches(op, value, OnGetValue(alternative))) {
            matched = true;
            break;
        }
    }
    // termMatches answers these two as if they asked for equality, so the result is turned round
    // once, after the whole list. "x<>1;2" is thus true when x is neither 1 nor 2.
    const bool inverted = op == QLatin1String("<>") || op == QLatin1String("!=");
    return matched != inverted ? QStringLiteral("1") : QStringLiteral("0");
}

void FormFileReport::Build() {
    if (!mFormReader.settings()) return;
    // Forms are built at 300 dpi; the earlier resolution comes back on every path.
    DpiScope dpi(300);
    FormReport::Build();
    // Comes last, after Build_Page has loaded the stored inputs into the pages.
    UserInputs_Saved(true);
}

// Starts from an empty FormReportData, so nothing of an earlier build remains in it. The folder
// extension and the section list go in before the reader runs; the header values come out after
// it.
void FormFileReport::Build_Init() {
    mFormData = FormReportData();
    mFormData.PictureFolder_Extension = PictureFolder_Extension;
    mFormData.List_Section = List_Section();
    mFormReader.PreviewShowsOnlyPrinted = mPreviewShowsOnlyPrinted;
    mFormReader.Build_Init(mFormData);
    Name = mFormData.Name;
    Title = mFormData.Title;
    Topic = mFormData.Topic;
    Description = mFormData.Description;
    Hint = mFormData.Hint;
    Author = mFormData.Author;
    Copyright = mFormData.Copyright;
    Edition = mFormData.Edition;
    Datasource = mFormData.Datasource;
    Dataselection = mFormData.Dataselection;
    // A date the form does not give leaves the report's own one standing, whereas the texts above
    // are overwritten even by empty ones.
    if (mFormData.Expirydate) Expirydate = *mFormData.Expirydate;
    if (mFormData.Mod_Timestamp) Mod_Timestamp = *mFormData.Mod_Timestamp;
    Designer_Version = mFormData.Designer_Version;
    Designer_App = mFormData.Designer_App;
    Appversion = mFormData.Appversion;
    PWD = mFormData.PWD;
    setBrightNess(mFormData.BrightNess);
    PictureInFolder = mFormData.PictureInFolder;
    if (mFormData.List_Section != List_Section()) setList_Section(mFormData.List_Section);
}

void FormFileReport::Build_Page(qint64 number) {
    // Asked before anything is built, because the page's paper and borders may change with it;
    // takeSetupTaken tells whether they are to be applied. That happens even when the page itself
    // is then left out.
    const bool wanted = mFormReader.PageWanted(mFormData, number);
    if (mFormReader.takeSetupTaken()) {
        Page_Setup(mFormData.PageOrientation, mFormData.PaperFormat);
        Set_BorderWidth_MM(mFormData.LeftBorder_MM, mFormData.RightBorder_MM, mFormData.TopBorder_MM, mFormData.BottomBorder_MM);
    }
    if (!wanted) return;
    FormReport::Build_Page(number);
    const std::shared_ptr<ReportPage> page = Page_Last;
    if (!page) return;
    page->VisibleAsString = QStringLiteral("1");
    mFormReader.BuildElements(mFormData, number);
    // Checked after BuildElements, since the form's editable elements are added there. Stored
    // values are loaded first and formulas calculated afterwards, so the results rest on the
    // loaded inputs.
    if (page->HasUserEditableElements()) {
        const std::shared_ptr<NamedValues> inputs = OnReadValues(page->CurrentRecordID(), number);
        page->UserInputs_Load(inputs.get());
        FormulaFields_CalculateNew(Page_Count);
    }
}

// Hands the inputs of changed pages to OnSaveValues; with newEntry set, unchanged pages are stored
// too. Without editable elements, with a store ID of 0 or with nothing to store, it reports
// success. One refused page does not stop the rest: if the second of three is not stored, the
// others still are, and the outcome names 1 page.
ReportOutcome FormFileReport::UserInputs_Save(bool newEntry) {
    if (!HasUserEditableElements() || Current_StoreID == 0) return ReportOutcome::done();
    if (!HasUserChanged() && !newEntry) return ReportOutcome::done();
    const auto& pages = Pages();
    OnSaveStart(qint64(pages.size()));
    qint64 notStored = 0;
    try {
        qint64 i = 0;
        for (const auto& [number, page] : pages) {
            // Counts skipped pages as well, so the progress reaches the total given to
            // OnSaveStart.
            OnSaveProgress(++i);
            if (!page || !(page->HasUserChanged() || newEntry)) continue;
            const std::shared_ptr<NamedValues> values = page->UserInputs_Get();
            const bool stored = OnSaveValues(page->CurrentRecordID(), page->CurrentPageID(),
                                             values ? *values : NamedValues());
            // Only inputs a hook stored are marked saved; the others stay changed.
            if (stored) page->UserInputs_Saved(false);
            else ++notStored;
        }
    } catch (...) {
        // Closes what OnSaveStart opened before passing the exception on. The normal path calls
        // OnSaveStop outside the try block, so it does not run twice.
        OnSaveStop();
        throw;
    }
    OnSaveStop();
    if (notStored > 0) {
        return ReportOutcome::failed(QStringLiteral("The inputs of %1 page(s) were not stored.").arg(notStored));
    }
    return ReportOutcome::done();
}
