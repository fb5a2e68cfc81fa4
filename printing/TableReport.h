#pragma once
// TableReport: a report that prints a table: a heading row of field names, then one line
// per row, over as many pages as the rows need, between the header and footer bands of
// DatabaseReport.
//
// Three walks over the rows, each forward only, none keeping more than a page's rows:
//  1. measuring (Build_Table_PreCalc): every cell's text is measured on one line; a column is
//     as wide as its widest cell or heading + 10 px, at most 100 mm (once a row reached the
//     cap the column's later rows are not measured), a picture counts its larger side, at
//     most 40 mm. Columns go onto sheets greedily left to right (never a new sheet while the
//     current one holds no column), or, with fit to page width, onto one sheet shrunk by a
//     common scale: positions and sizes are multiplied by it and the fonts take their size
//     times it in whole points (not a group's Scale, which the export draws as pictures).
//     The scale stops where the text would shrink below 6 points; a table that would need
//     more goes on over sheets at that scale, as without fitting.
//  2. paging (Build_Table_Pages): each row's height (its tallest cell + 10 px, scaled) decides
//     where pages break; a page band keeps only its first row, its row count and where the
//     first row goes on from. Rows whose columns can only be one line tall are counted, not
//     measured again. A row taller than the table area goes on over as many pages as it
//     needs, its other cells blank there, so every character of every cell is printed. A
//     heading takes at most half the table area.
//  3. filling (Page_FillContent): a page's elements are made from its band's rows when the
//     page is first needed. Within a run (an export or a print of every page) one cursor
//     steps onward from band to band; outside a run a fill opens its own cursor and skips to
//     the band. The rows of the last band read are kept, so its other sheets need no read.
//
// Cells: TableCells.h; a text never leaves its cell (long words break at the cell's width, a
// number too wide for the widest column is written in exponent form). Geometry: pixels of 1/72 inch relative to the printable area; a
// column of W mm has its content box 5 px in from its left edge and 5 px below its row's top.

#include <QStringList>
#include <memory>
#include <vector>

#include "platform/Color.h"
#include "printing/DatabaseReport.h"
#include "printing/TableCells.h"
#include "report/elements/ReportPicture.h"

class GlyphCoverage;
class ReportFont;
class ReportGroup;
class TextElement;

class TableReport : public DatabaseReport {
public:
    explicit TableReport(std::shared_ptr<const PrintOptions> options = nullptr);
    ~TableReport() override;

    // ---- settings (they stay from build to build) -----------------------------------------
    Color colBackgroundEven = Color::fromInteger(0xEFFFFF);
    Color colBackgroundHeader = Color::fromInteger(0xAEAEAE);
    Color colBackgroundOdd = Color::fromInteger(0xBED5E9);
    bool mFitOnPageWidth = false;
    bool mGridEnabled = false;
    virtual void setTable_Settings_FitToPageWidth(bool fit) { mFitOnPageWidth = fit; }
    virtual void Table_Settings_GridAndColors(bool grid, const Color& header, const Color& even,
                                              const Color& odd);

    // ---- the table of the last build ------------------------------------------------------
    QString mFailureText;          // not empty: printed in place of the table
    QStringList mHeadings;            // heading texts, one per column
    qint64 mRowsCounted = 0;           // rows counted by the measuring walk
    qint64 RowsRead() const override { return mRowsCounted; }
    // Counted over the headings and every cell as the measuring walk reads them.
    qint64 GlyphsMissing() const override;
    QStringList GlyphsMissingScripts() const override;
    std::unique_ptr<GlyphCoverage> mHeadingCoverage, mCellCoverage;
    std::vector<double> mColumnWidthsMM;    // column widths in millimetres
    std::vector<int> mSheetStarts;  // first column of every sheet
    double mScale = 100;            // percent; below 100 only when fitting
    QString mFontFamily;                  // family and size of heading and cells
    int mFontSize = 0;
    int mPageWidthPixel = 0;        // printable width, truncated

    // A page band: the rows on one set of sheets.
    struct Band {
        qint64 firstRow = 0;         // 0-based
        qint64 rowCount = 0;
        bool startsOdd = false;      // the band's first row takes the odd colour
        qint64 firstSlice = 0;       // the slice of a tall first row the band starts at
    };
    const std::vector<Band>& bands() const { return mBands; }
    // The sheets per band (mSheetsToTheRight + 1).
    int sheetCount() const { return int(mSheetStarts.size()); }

    // ---- content a subclass supplies --------------------------------------------------------
    // Fills mHeadings; here: none.
    virtual void GetFields();
    // A cursor before the first row; here: no rows. Null on failure (mFailureText or the
    // cursor's errorMessage says why).
    virtual std::unique_ptr<TableRowCursor> GetContent();

    // ---- runs ---------------------------------------------------------------------------------
    // Exporting and printing (after the print dialog) read the rows through one cursor from band to band.
    ReportOutcome ExportTo(ReportExportFilter* filter, bool waitCursor) override;
    ReportOutcome Print_Run(ReportPrintJob& job) override;
    // Nested calls count; the outermost end lets the cursor go.
    void Run_Begin() override;
    void Run_End() override;

protected:
    void Build() override;
    void Page_FillContent(ReportPage& page, qint64 number) override;
    // The outermost run opens and closes (a build, an export, a print, a single page's
    // fill); a subclass reads its data inside. building() tells a build's run.
    virtual void Run_Open() {}
    virtual void Run_Close() {}
    bool building() const { return mBuilding; }

    // The layout pass: true when laid out, false when cancelled.
    bool Build_Table();
    // Measures the columns; false when cancelled.
    bool Build_Table_PreCalc(TableRowCursor& rows);
    // Breaks the rows into bands, from the measured heights or a walk of its own; false
    // when cancelled.
    bool Build_Table_Pages();
    std::vector<std::shared_ptr<ReportGroup>> Build_Table_Header(double& height);
    std::vector<std::shared_ptr<ReportGroup>> Build_Table_Grid(double height, const Color& colour);

private:
    struct Layout;
    // The unscaled height of a row (its tallest cell + 10 px), before any cut. Pictures are
    // measured from their headers where those tell the size, or taken from `decoded` (one per
    // cell, null where not decoded).
    double rowHeight(const TableRow& row, const std::vector<ReportPictureRef>* decoded = nullptr) const;
    struct RunState;
    class RowPlacer;
    // Reads a band's rows into the run's kept rows; false when they cannot be read.
    bool readBand(std::size_t band);
    void fillBand(ReportPage& page, std::size_t band, int sheet, const std::vector<TableRow>& rows);
    // The height of row `index`, kept with the row while it is a tall row being sliced.
    double filledRowHeight(qint64 index, const TableRow& row, const std::vector<ReportPictureRef>& decoded);
    // The lines of one slice of column c's text wrapped at `width`, joined by line ends.
    QString textSlice(int c, const QString& value, double width, qint64 slice);
    void fillError(ReportPage& page);
    // The lines of a text wrapped at `width` in `font` that fit `limit` pixels, the last
    // ending in "…"; the text itself when it fits.
    QString cutToHeight(const QString& value, double width, double limit, const std::shared_ptr<ReportFont>& font) const;
    // A cell's text: TableCellText's, except that a number wider than the widest column's
    // content box is written in exponent form.
    QString cellText(const TableCell& cell, QString& align) const;

    std::vector<Band> mBands;
    std::unique_ptr<Layout> mLayout;
    std::unique_ptr<RunState> mRunState;
    bool mBuilding = false;
};
