#pragma once
// FormFileReader: reads a report form file (".dvf") or a text in the same syntax for the
// form file report. Build_Init reads the header and the data sections; PageWanted and
// BuildElements build one page through the report's element builders: check boxes,
// pictures, lines, ovals, rectangles and texts, each once or repeated over the rows of its
// data section. Triangles, styled texts, charts and groups are written by the
// form writer but not read back.
//
// Reading never fails on missing data: a missing key gives its default, a missing page or
// element record is skipped, an unknown kind builds nothing. Counts are bounded by the
// records the text holds, so a count of two billion costs no more than the records behind
// it. A form that holds more than kMaxPages pages or kMaxElements elements on a page is
// refused whole when it is loaded (its load error names the limit): part of it would print
// as if it were all.
//
// Picture file names keep their file name only, looked up in the picture folder: the form
// file's folder, or "<form file without extension> <picture folder word>" beside it.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "report/util/ReportValue.h"

#include "platform/Color.h"
#include "report/elements/ReportPicture.h"

class ReportFont;
class SettingsStore;
struct FormReportData;

// What the reader builds elements with: the form report's element builders, each adding its
// element to the page being built. Positions and sizes in millimetres.
class FormElementBuilders {
public:
    virtual ~FormElementBuilders() = default;
    virtual void Form_AddCheckbox(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                                  double topMM, double widthMM, double heightMM, const Color& borderColor,
                                  double borderThickness, const Color& checkColor, double checkLineThickness,
                                  bool checked, bool allowUserEdit, const QString& checkGroup) = 0;
    virtual void Form_AddLine(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                              double topMM, double lengthMM, double leftEndMM, double topEndMM, const Color& lineColor,
                              double thickness, const QString& straight, qint64 lineStyle, double dotSpaceMM) = 0;
    virtual void Form_AddOval(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                              double topMM, double widthMM, double heightMM, const Color& borderColor,
                              double borderThickness, const Color& fillColor, bool filled) = 0;
    virtual void Form_AddPicture(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                                 double topMM, const QString& pictureFilePath, const ReportPictureRef& picture,
                                 double scaleFactor, double widthMM, double heightMM, const QString& alignHorizontal,
                                 const QString& alignVertical) = 0;
    // The rectangle's text margins come with it, so its text stays where it was.
    virtual void Form_AddRectangle(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                                   double topMM, double widthMM, double heightMM, double cornerRadiusMM,
                                   const Color& borderColor, double borderThickness, const Color& fillColor,
                                   bool filled, double textMarginMM, double textMarginTopMM) = 0;
    virtual void Form_AddTextToRectangle(const QString& name, const QString& text, const ReportFont& font,
                                         const QString& textAlign) = 0;
    virtual void Form_AddText(const QString& name, bool visibleByPrinting, bool visibleByPreview, double leftMM,
                              double topMM, double widthMM, double heightMM, const QString& text, const ReportFont& font,
                              const QString& align, double lineSpace, bool wrapLines, double rotation,
                              const QString& verticalAlign, bool allowUserEdit, const QString& textMaterials,
                              bool allowFreeInputs, const QString& inputDescription, bool calculated,
                              const QString& formula, qint64 autoFontSize, bool textCleaning) = 0;
};

class FormFileReader {
public:
    static constexpr qint64 kMaxPages = 10000;
    static constexpr qint64 kMaxElements = 100000;

    FormFileReader();
    ~FormFileReader();
    FormFileReader(const FormFileReader&) = delete;
    FormFileReader& operator=(const FormFileReader&) = delete;

    // Loads the form file (Windows-1252); false when it cannot be read, or when it is too
    // large to read or holds more than a limit (loadError says so; the form is then empty).
    bool LoadFile(const QString& path);
    // Loads a form held as text; refused as a file is.
    void LoadText(const QString& text);
    // Why the last load read nothing of its form, or empty.
    QString loadError() const;
    SettingsStore* settings() const { return mSettings.get(); }
    QString iniFile() const { return mIniFile; }
    QString pictFolder() const { return mPictFolder; }
    void setPictFolder(const QString& folder) { mPictFolder = folder; }

    // ---- hooks of the report that uses the reader; each has a plain default -------------------
    // A flag text or condition read as a boolean (default: "1", "true", "ja").
    std::function<bool(const QString&)> ValueAsBoolean;
    // A text with its field references resolved (default: as it stands).
    std::function<QString(const QString&)> OnGetValue;
    // The result of a formula text (default: as it stands).
    std::function<QString(const QString&)> OnSolve_CalcFormula;
    // A row condition's answer as text (default: ValueAsBoolean as "1" or "0").
    std::function<QString(const QString&)> OnGetValueAsBoolean;
    // The rows of a data source, at most the count asked for (default: none).
    std::function<std::vector<ReportValue>(const QString& source, qint64 rows)> OnSection_LoadDataSet;
    // Makes a row current; false skips it (default: true).
    std::function<bool(const QString& source, const ReportValue& row)> OnSection_SelectRow;
    // A picture for a reference (a logo, a field), or none; may change the scale (percent) and
    // give shifts in mm.
    std::function<ReportPictureRef(const QString&, double&, double&, double&)> OnGetPicture;
    // A display text without surrounding blanks and "-/,;" at its ends.
    std::function<QString(const QString&)> CleaningText;
    // The builders the elements are made with; without them nothing is built.
    FormElementBuilders* Builders = nullptr;
    // Set for reports that show in the preview only what they print.
    bool PreviewShowsOnlyPrinted = false;

    // ---- building ------------------------------------------------------------------------
    void Build_Init(FormReportData& report);
    // Takes the page setup from page 1's record (once per build) and answers whether page P
    // is to be built: its record is there and "visible" holds.
    bool PageWanted(FormReportData& report, qint64 pageNumber);
    // Whether the last PageWanted took the page setup; cleared by the call.
    bool takeSetupTaken() { return std::exchange(mSetupTaken, false); }
    // Builds the elements of page P through the builders.
    void BuildElements(const FormReportData& report, qint64 pageNumber);
    // The pages to build: "pagecount", bounded by the page records present.
    qint64 PageCount() const;
    void ElementToReport(const FormReportData& report, const QString& pageRecord, const QString& position);

private:
public:
    class RecordKeys;

private:
    struct CommonKeys {
        double left = 0;
        double top = 0;
        bool visiblePreview = true;
        bool visiblePrinting = true;
        QString name;
    };
    // The keys every element record starts with; a record without "name" names its element
    // after itself.
    CommonKeys readCommon(const RecordKeys& keys, const QString& record) const;
    void scanRecords();
    // After a load: refuses a form over a limit, leaving an empty store and the reason.
    void refuseOverLimits();
    // The limit the loaded form is over, said, or empty.
    QString limitExceeded() const;
    QString stored(const QString& name) const;
    bool asBoolean(const QString& text) const;
    QString resolve(const QString& text) const;
    // Runs add once, or once per row of the record's data section with the copies' names
    // and places.
    void bind(const FormReportData& report, const RecordKeys& keys, const QString& name, double left, double top,
              const std::function<void(const QString&, double, double, bool repeated)>& add);

    void Build_CheckBox(const FormReportData& report, const QString& record);
    void Build_Image(const FormReportData& report, const QString& record);
    void Build_Line(const FormReportData& report, const QString& record);
    void Build_Oval(const FormReportData& report, const QString& record);
    void Build_Rectangle(const FormReportData& report, const QString& record);
    void Build_Text(const FormReportData& report, const QString& record);

    std::unique_ptr<SettingsStore> mSettings;
    QString mRefusal;   // why the last load was refused for a limit
    QString mIniFile;
    QString mPictFolder;
    bool mPageInited = false;
    bool mSetupTaken = false;
    qint64 mLastPageRecord = 0;
    std::map<qint64, qint64> mLastElementRecord;   // page number -> highest element position
};
