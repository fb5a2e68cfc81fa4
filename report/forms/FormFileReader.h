#pragma once
// FormFileReader: builds a report from a report form file (".dvf") or a text in the same
// syntax. Build_Init reads the header and the data sections; Build_Page builds one page:
// check boxes, pictures, lines, ovals, rectangles and texts, each once or repeated over the
// rows of its data section. Triangles, styled texts, charts and groups are written by the
// form writer but not read back.
//
// Reading never fails on missing data: a missing key gives its default, a missing page or
// element record is skipped, an unknown kind builds nothing. Counts are bounded by the
// records the text holds (at most kMaxPages pages, kMaxElements elements a page), so a
// count of two billion costs no more than the records behind it.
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

class CQULPage;
class CQULPrintElement;
class CSettings;
struct FormReportData;

class FormFileReader {
public:
    static constexpr qint64 kMaxPages = 10000;
    static constexpr qint64 kMaxElements = 100000;

    FormFileReader();
    ~FormFileReader();
    FormFileReader(const FormFileReader&) = delete;
    FormFileReader& operator=(const FormFileReader&) = delete;

    // Loads the form file (Windows-1252); false when it cannot be read.
    bool LoadFile(const QString& path);
    // Loads a form held as text.
    void LoadText(const QString& text);
    CSettings* settings() const { return eoSettings.get(); }
    QString iniFile() const { return eoIniFile; }
    QString pictFolder() const { return eoPictFolder; }
    void setPictFolder(const QString& folder) { eoPictFolder = folder; }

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
    // Puts a built element on the page (default: the page's Element_Add).
    std::function<void(CQULPage&, const std::shared_ptr<CQULPrintElement>&)> AddElement;
    // Set for reports that show in the preview only what they print.
    bool ebDervant_Report = false;

    // ---- building ------------------------------------------------------------------------
    void Build_Init(FormReportData& report);
    // Takes the page setup from page 1's record (once per build) and answers whether page P
    // is to be built: its record is there and "visible" holds.
    bool PageWanted(FormReportData& report, qint64 pageNumber);
    // Whether the last PageWanted took the page setup; cleared by the call.
    bool takeSetupTaken() { return std::exchange(ebSetupTaken, false); }
    // Builds the elements of page P onto the page.
    void BuildElements(FormReportData& report, CQULPage& page, qint64 pageNumber);
    // Adds page P to the report's pages and answers it; null when the page is not built.
    std::shared_ptr<CQULPage> Build_Page(FormReportData& report, qint64 pageNumber);
    // The pages to build: "pagecount", bounded by the page records present.
    qint64 PageCount() const;
    // A whole build: the report's pages emptied, the header read, every page built.
    void Build(FormReportData& report);
    void ElementToReport(FormReportData& report, CQULPage& page, const QString& pageRecord, const QString& position);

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
    CommonKeys readCommon(const QString& record) const;
    void scanRecords();
    QString stored(const QString& name) const;
    bool asBoolean(const QString& text) const;
    QString resolve(const QString& text) const;
    void addElement(CQULPage& page, const std::shared_ptr<CQULPrintElement>& element);
    // Runs add once, or once per row of the record's data section with the copies' names
    // and places.
    void bind(FormReportData& report, const QString& record, const QString& name, double left, double top,
              const std::function<void(const QString&, double, double, bool repeated)>& add);

    void Build_CheckBox(FormReportData& report, CQULPage& page, const QString& record);
    void Build_Image(FormReportData& report, CQULPage& page, const QString& record);
    void Build_Line(FormReportData& report, CQULPage& page, const QString& record);
    void Build_Oval(FormReportData& report, CQULPage& page, const QString& record);
    void Build_Rectangle(FormReportData& report, CQULPage& page, const QString& record);
    void Build_Text(FormReportData& report, CQULPage& page, const QString& record);

    std::unique_ptr<CSettings> eoSettings;
    QString eoIniFile;
    QString eoPictFolder;
    bool ebPageInited = false;
    bool ebSetupTaken = false;
    qint64 eiLastPageRecord = 0;
    std::map<qint64, qint64> eoLastElementRecord;   // page number -> highest element position
};
