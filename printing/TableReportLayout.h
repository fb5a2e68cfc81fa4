#pragma once
// The table report's layout of one build, shared by its measuring (TableReport.cpp) and its
// paging and filling (TableReportPages.cpp). Private to the table report.
//
// Heights are unscaled pixels; fitting draws them at k = scale / 100. A row taller than the
// table area (from the first row's top to the footer) is shown in slices, one a page: every
// slice but the last shows sliceLines wrapped lines of each of its texts, the last the rest.
// Only wrapped texts make a row that tall (a picture is at most 40 mm, a one-line text one
// line), and every wrapped line of a row is lineStep high, so a row's height tells its
// lines and its slices.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "printing/TableCells.h"
#include "printing/TableReport.h"
#include "report/elements/ReportPicture.h"

class ReportFont;
class TextAdvanceTable;
class TextElement;

namespace TableLayout {

constexpr double kCellMargin = 10;      // px: 5 on each side, and above and below
constexpr double kCapMM = 100;          // widest column
constexpr double kPictureMM = 40;       // largest picture cell, margins included

bool hasLineBreak(const QString& text);
// A number is written on one line: never wrapped, never broken, cut only with a mark.
bool isNumber(const TableCell& cell);
// A wrapping text of a cell (or a probe measuring one): its words never leave the box.
std::shared_ptr<TextElement> wrappedCellText(const std::shared_ptr<ReportFont>& font, double width, const QString& text);
double wrappedHeight(const std::shared_ptr<ReportFont>& font, double width, const QString& text);

// A picture cell's measures from the picture's size alone, as an ImageElement holding the
// picture gives them: its larger side in millimetres, and the height it is shown at (its own,
// or the 40 mm square less the margins when it does not fit in that square).
struct PictureCellMeasure {
    double largerSideMM = 0;
    double shownHeight = 0;
};
PictureCellMeasure pictureCellMeasure(const ReportPictureSize& size);

}  // namespace TableLayout

struct TableReport::Layout {
    std::shared_ptr<ReportFont> cellFont;
    std::shared_ptr<ReportFont> headerFont;
    // Fitting draws the table at k = scale / 100 of its size: positions and sizes times k,
    // the fonts at their size times k in whole points. Heights are worked out at full size.
    double k = 1;
    std::shared_ptr<ReportFont> cellFontDrawn;
    std::shared_ptr<ReportFont> headerFontDrawn;
    double lineHeight = 0;                  // px of a one-line cell text
    double lineStep = 1;                    // px from one wrapped line to the next
    std::shared_ptr<TextAdvanceTable> advances72;   // the cell font's, at 72 dpi
    std::vector<bool> capped;               // columns at the 100 mm cap
    std::vector<int> sheetOf;               // sheet of every column
    std::vector<double> left;               // px of each column's left edge on its sheet
    bool needsPagingWalk = false;           // line breaks, or too many different heights
    std::vector<std::pair<double, qint64>> heightRuns;  // unscaled row heights, run-length
    std::vector<std::shared_ptr<ReportGroup>> heading;
    std::vector<std::shared_ptr<ReportGroup>> headingGrid;
    double headingHeight = 0;               // unscaled
    double rowsTop = 0;                     // first row's top on every page
    double area = 0;                        // unscaled px from rowsTop to the footer
    qint64 sliceLines = 1;                  // wrapped lines a slice of a tall row shows

    double scaled(double h, double scale) const { return scale / 100 * h; }
    void addHeight(double h);
    // The pages a row of this height takes: 1 unless it is taller than the table area.
    qint64 slicesOf(double height) const;
    // The height of one slice of such a row; the row's own height when it takes one page.
    double sliceHeight(double height, qint64 slice) const;
};

// What a run holds: the cursor it steps onward from band to band, and the rows of the band
// read last (its other sheets, and a tall row's next slice, need no read).
struct TableReport::RunState {
    int depth = 0;
    std::unique_ptr<TableRowCursor> cursor;
    qint64 nextRow = 0;                      // the row the cursor gives next
    std::ptrdiff_t cachedBand = -1;
    std::vector<TableRow> cachedRows;
    // The tall row sliced last: its height and its texts' wrapped lines by column (none
    // until a slice needs them), so each further slice costs no wrap of the whole text.
    qint64 slicedRow = -1;
    double slicedHeight = 0;
    std::vector<std::optional<QStringList>> slicedLines;

    void forgetRows() {
        cachedBand = -1;
        cachedRows.clear();
        slicedRow = -1;
        slicedLines.clear();
    }
};
