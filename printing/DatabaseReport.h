#pragma once
// DatabaseReport: the base of the program's own database reports. Every page gets a header
// band (title, the statement as subtitle when asked for, the logo, a rule) and a footer band
// (a rule, the build's date and time, the page number), 15 mm borders and the paper of the
// print window.
//
// Pages are filled on demand. A build only decides how many pages there are and what each
// holds (a subclass keeps, say, a row range per page); Page_AddNew adds an empty page with a
// fill hook. The first time a page's elements are needed (drawn, printed, exported, searched)
// the hook draws the bands with the final page number, then asks Page_FillContent for the
// rest. Only the last few pages filled keep their elements (kKeptPages); older ones let them
// go and fill again when asked, so a report of a million rows holds a handful of pages'
// elements. An unfilled page still answers its number, page ID and file name.
//
// Page numbers are written when a page is filled, once the count is known: "Page n/m", or in
// right-page mode (a table wider than one sheet) "Page v.h/V.H": row v of V rows of sheets,
// sheet h of H sheets per row. Pages are added row by row, left to right.
//
// Options: the print window's options are read once, when a build starts (options()).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

#include "printing/PrintOptions.h"
#include "report/document/ReportDocument.h"
#include "report/pages/ReportPage.h"

class ReportPage;

class DatabaseReport : public ReportDocument {
public:
    // Options null: the print window's, through PrintOptionsSource, when a build starts.
    explicit DatabaseReport(std::shared_ptr<const PrintOptions> options = nullptr);
    ~DatabaseReport() override;

    // How many filled pages keep their elements.
    static constexpr int kKeptPages = 4;

    // ---- state of the current build -----------------------------------------------------
    QDateTime mBuildDate;        // when the build began; printed in the footer
    int mFooterTop = 0;          // top of the footer band, pixels of the printable area
    int mHeaderBottom = 0;       // bottom of the header band (22 mm: 62 px)
    int mSheetsToTheRight = 0;   // further sheets to the right of each sheet; 0: one sheet
    int mPagesAdded = 0;         // pages added in this build
    int mSheetRow = 0;           // sheets to the right: zero-based row of sheets of the last page
    int mSheetInRow = -1;        // sheets to the right: zero-based sheet of the last page; -1 ordinary
    int mBuildCount = 0;         // builds of this object
    QString mSubtitle;
    QStringList mSubtitles;
    QString mTitleText;
    QStringList mTitles;

    // ---- settings -----------------------------------------------------------------------
    // Appended; the build takes the last one.
    virtual void setHeader_Subtitle(const QString& subtitle);
    virtual void setHeader_Title(const QString& title);
    virtual void setPage_SheetsToTheRight(int pages) { mSheetsToTheRight = pages; }

    // The options this build took (the defaults before the first build).
    const PrintOptionValues& options() const { return mOptionValues; }

    // Paper and orientation from the options, 15 mm borders.
    virtual void PageSetup();
    // Adds an empty page with the fill hook, then counts it
    // (Page_CountAdded).
    void Page_AddNew() override;
    // Advances the page counters for the page just added.
    virtual void Page_CountAdded();

    // The bands, drawn onto a page being filled.
    void Band_Header(ReportPage& page);
    void Band_Footer(ReportPage& page, qint64 number);
    // The number text of page n: "Page n/m" or "Page v.h/V.H".
    QString Band_PageNumberText(qint64 number) const;
    // The name of page n's number element: "Page_" n "_" sheet "_" run.
    QString PageNrElementName(qint64 number) const;

    // Printable area in pixels, from the page set-up.
    static double printableWidth();
    static double printableHeight();

    // A run: one reading of the report's data (a build, a page's fill, an export, a print).
    // Within a run a table report steps one cursor onward from page to page; between runs it
    // holds nothing open. Runs nest: only the outermost begin and end count. A report that
    // exports or prints contained reports opens a run on each around the whole walk.
    virtual void Run_Begin() {}
    virtual void Run_End() {}
    class RunScope {
    public:
        explicit RunScope(DatabaseReport& report) : mReport(report) { mReport.Run_Begin(); }
        ~RunScope() { mReport.Run_End(); }
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        DatabaseReport& mReport;
    };

    // Marks page `number` as filled now: it joins the kept pages, and the oldest kept page
    // beyond kKeptPages lets its elements go. Pages this report fills itself are marked
    // already; a subclass that sets a fill hook of its own calls it from there.
    void keepFilled(qint64 number);

protected:
    void Build() override;
    // The options for the build under way, taken at the first call of a build; a subclass
    // that needs them before calling Build (its settings, its connection) calls it first.
    const PrintOptionValues& takeOptions();
    // Fills page `number` (1-based): the bands (when Page_HasBands), then Page_FillContent.
    virtual void Page_Fill(ReportPage& page, qint64 number);
    virtual void Page_FillContent(ReportPage& page, qint64 number) {}
    virtual bool Page_HasBands() const { return true; }
    // Every filled page lets its elements go (a new build drops the old pages anyway).
    void releaseFilledPages();

private:
    std::shared_ptr<const PrintOptions> mOptionSource;
    PrintOptionValues mOptionValues;
    bool mOptionsTaken = false;
    std::deque<qint64> mKept;
    // Expires with the report, so a page's hook never reaches a report that is gone.
    std::shared_ptr<int> mAlive;
    // The one fill hook of every page this report adds.
    std::shared_ptr<const ReportPage::FillHook> mFillHook;
};
