// The table report's paging and filling walks; see TableReport.h for the three walks and
// TableReportLayout.h for the slices of a row taller than the table area.
//
// Paging and filling share one height function and one placing rule (RowPlacer), so a filled
// page holds exactly the rows, and the slices, its band counted. A row goes onto the next
// pages when it does not fit under the rows above it; each further slice of a tall row
// starts pages of its own, and the rows after its last slice follow on the same page. The
// row a band goes on with from the band before is read once: the run keeps the last band's
// rows.
//
// Nothing leaves its cell: a wrapped text breaks a word wider than its box at the box's width,
// a one-line text is cut to its box with "...", a number is never wrapped, and one wider than
// the widest column (100 mm less the margins) is written in exponent form. A slice of a tall
// row shows the same lines of every text of the row; cells with fewer lines, one-line cells
// and pictures show on its first slice only.

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "printing/TableReport.h"
#include "printing/TableReportLayout.h"
#include "report/elements/ImageElement.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/ReportPicture.h"
#include "report/elements/ReportUnits.h"
#include "report/elements/TextElement.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"
#include "report/util/ReportYield.h"

using ReportUnits::MMToPixel;
using ReportUnits::PixelToMM;
using namespace TableLayout;

namespace {

std::shared_ptr<ImageElement> pictureElement(const ReportPictureRef& picture) {
    auto image = std::make_shared<ImageElement>();
    image->Picture = picture;
    const double margin = PixelToMM(kCellMargin);
    if (image->Width_MM_Scaled() + margin > kPictureMM || image->Height_MM_Scaled() + margin > kPictureMM)
        image->ScaleTo(kPictureMM - margin, kPictureMM - margin);
    return image;
}

}  // namespace

// ---- slices -----------------------------------------------------------------------------------

qint64 TableReport::Layout::slicesOf(double height) const {
    if (height <= area) return 1;
    const qint64 lines = std::llround((height - kCellMargin) / lineStep);
    return std::max<qint64>(1, (lines + sliceLines - 1) / sliceLines);
}

double TableReport::Layout::sliceHeight(double height, qint64 slice) const {
    const qint64 slices = slicesOf(height);
    if (slices == 1) return height;
    const qint64 lines = std::llround((height - kCellMargin) / lineStep);
    const qint64 shown = slice + 1 < slices ? sliceLines : lines - (slices - 1) * sliceLines;
    return double(shown) * lineStep + kCellMargin;
}

// Places rows one after another into bands, as the pages show them.
class TableReport::RowPlacer {
public:
    RowPlacer(const TableReport& report, std::vector<Band>& bands)
        : mReport(report), mBands(bands), mY(report.mLayout->rowsTop) {}

    void add(double height) {
        const Layout& L = *mReport.mLayout;
        const qint64 slices = L.slicesOf(height);
        for (qint64 slice = 0; slice < slices; ++slice) {
            const double h = L.scaled(L.sliceHeight(height, slice), mReport.mScale);
            if (slice > 0 || (mY + h > mReport.mFooterTop && mBand.rowCount > 0)) {
                mBands.push_back(mBand);
                mBand = Band{mRow, 0, mOdd, slice};
                mY = L.rowsTop;
            }
            ++mBand.rowCount;
            mY = std::trunc(mY + h);
        }
        ++mRow;
        mOdd = !mOdd;
    }
    void finish() { mBands.push_back(mBand); }

private:
    const TableReport& mReport;
    std::vector<Band>& mBands;
    Band mBand;
    double mY;
    qint64 mRow = 0;
    bool mOdd = false;
};

// ---- heights and paging -----------------------------------------------------------------------

double TableReport::rowHeight(const TableRow& row, const std::vector<ReportPictureRef>* decoded) const {
    const Layout& L = *mLayout;
    double height = 0;
    QString align;
    const int n = std::min(int(mHeadings.size()), int(row.size()));
    for (int c = 0; c < n; ++c) {
        const TableCell& cell = row[c];
        if (cell.kind == TableCell::Kind::Picture) {
            // A picture decoded already is not read again.
            std::optional<ReportPictureSize> size;
            if (decoded && std::size_t(c) < decoded->size() && (*decoded)[std::size_t(c)]) {
                const ReportPicture& p = *(*decoded)[std::size_t(c)];
                size = ReportPictureSize{p.image.width(), p.image.height(), p.horizontalResolution, p.verticalResolution};
            } else {
                size = ReportPictures::readSize(cell.picture);
            }
            if (size) {
                height = std::max(height, pictureCellMeasure(*size).shownHeight);
                continue;
            }
        }
        // A number takes one line; a truth value or an empty cell too unless its column
        // wraps: its text need not be made to know that.
        const bool oneLine = cell.kind == TableCell::Kind::Empty || cell.kind == TableCell::Kind::Boolean;
        if (isNumber(cell) || (oneLine && !L.capped[c])) {
            height = std::max(height, L.lineHeight);
            continue;
        }
        const QString text = cell.kind == TableCell::Kind::Picture ? QStringLiteral("(BLOB)") : cellText(cell, align);
        if (L.capped[c] || hasLineBreak(text)) {
            height = std::max(height, wrappedHeight(L.cellFont, MMToPixel(mColumnWidthsMM[c]) - kCellMargin, text));
        } else {
            height = std::max(height, L.lineHeight);
        }
    }
    return height + kCellMargin;
}

bool TableReport::Build_Table_Pages() {
    const Layout& L = *mLayout;
    RowPlacer placer(*this, mBands);
    if (L.needsPagingWalk) {
        const std::unique_ptr<TableRowCursor> rows = GetContent();
        if (!rows) return false;
        TableRow row;
        while (rows->next(row)) {
            if (Cancelled()) return false;
            placer.add(rowHeight(row));
            ReportYield::yield();
        }
    } else {
        // From the heights the measuring walk kept.
        for (const auto& [height, count] : L.heightRuns) {
            for (qint64 k = 0; k < count; ++k) placer.add(height);
            if (Cancelled()) return false;
        }
    }
    placer.finish();
    return true;
}

// ---- filling ----------------------------------------------------------------------------------

void TableReport::Page_FillContent(ReportPage& page, qint64 number) {
    if (!mLayout) return;
    if (!mFailureText.isEmpty() || mBands.empty()) {
        if (number == 1) fillError(page);
        return;
    }
    const int sheets = std::max(1, sheetCount());
    const std::size_t band = std::size_t((number - 1) / sheets);
    const int sheet = int((number - 1) % sheets);
    if (band >= mBands.size()) return;
    const RunScope run(*this);
    if (mRunState->cachedBand != std::ptrdiff_t(band)) {
        if (!readBand(band)) {
            mRunState->cachedRows.clear();
            mRunState->cachedBand = -1;
            return;
        }
        mRunState->cachedBand = std::ptrdiff_t(band);
    }
    fillBand(page, band, sheet, mRunState->cachedRows);
}

bool TableReport::readBand(std::size_t band) {
    const Band& b = mBands[band];
    RunState& R = *mRunState;
    std::vector<TableRow> rows;
    rows.reserve(std::size_t(b.rowCount));
    // The row a band goes on with is the last one read.
    if (R.cachedBand >= 0 && !R.cachedRows.empty() && R.cursor &&
        mBands[std::size_t(R.cachedBand)].firstRow + qint64(R.cachedRows.size()) - 1 == b.firstRow &&
        R.nextRow == b.firstRow + 1)
        rows.push_back(std::move(R.cachedRows.back()));
    R.cachedRows.clear();
    R.cachedBand = -1;
    const qint64 from = b.firstRow + qint64(rows.size());
    // Onward from where the run's cursor stands, else from the start.
    if (!R.cursor || R.nextRow > from) {
        R.cursor = GetContent();
        R.nextRow = 0;
        if (!R.cursor) return false;
    }
    if (R.nextRow < from) R.nextRow += R.cursor->skip(from - R.nextRow);
    if (R.nextRow != from) return false;
    TableRow row;
    while (qint64(rows.size()) < b.rowCount && R.cursor->next(row)) {
        rows.push_back(row);
        ++R.nextRow;
    }
    R.cachedRows = std::move(rows);
    return true;
}

double TableReport::filledRowHeight(qint64 index, const TableRow& row, const std::vector<ReportPictureRef>& decoded) {
    RunState& R = *mRunState;
    if (R.slicedRow == index) return R.slicedHeight;
    const double height = rowHeight(row, &decoded);
    if (mLayout->slicesOf(height) > 1) {
        R.slicedRow = index;
        R.slicedHeight = height;
        R.slicedLines.assign(row.size(), std::nullopt);
    }
    return height;
}

QString TableReport::textSlice(int c, const QString& value, double width, qint64 slice) {
    const Layout& L = *mLayout;
    RunState& R = *mRunState;
    if (std::size_t(c) >= R.slicedLines.size()) return QString();
    std::optional<QStringList>& lines = R.slicedLines[std::size_t(c)];
    if (!lines) {
        const std::shared_ptr<TextElement> wrapped = wrappedCellText(L.cellFont, width, value);
        wrapped->TextHeight_MM();
        lines.emplace();
        for (qint64 i = 1; i <= wrapped->LinesCount(); ++i) lines->append(wrapped->Lines(i));
    }
    // Every line fits the width, so the lines joined wrap again as they are.
    const qint64 first = slice * L.sliceLines;
    if (first >= lines->size()) return QString();
    return lines->mid(first, L.sliceLines).join(u'\n');
}

void TableReport::fillBand(ReportPage& page, std::size_t band, int sheet, const std::vector<TableRow>& rows) {
    const Layout& L = *mLayout;
    if (mGridEnabled && std::size_t(sheet) < L.headingGrid.size()) page.Element_Add(L.headingGrid[sheet]);
    if (std::size_t(sheet) < L.heading.size()) page.Element_Add(L.heading[sheet]);
    const int n = int(mHeadings.size());
    double y = L.rowsTop;
    bool odd = mBands[band].startsOdd;
    QString align;
    std::vector<ReportPictureRef> decoded;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TableRow& row = rows[r];
        const qint64 slice = r == 0 ? mBands[band].firstSlice : 0;
        // The pictures of this sheet, decoded once for the row's height and its drawing.
        decoded.assign(row.size(), nullptr);
        for (int c = 0; c < n && c < int(row.size()); ++c)
            if (L.sheetOf[c] == sheet && row[c].kind == TableCell::Kind::Picture)
                decoded[std::size_t(c)] = ReportPictures::readBytes(row[c].picture);
        const double full = filledRowHeight(mBands[band].firstRow + qint64(r), row, decoded);
        const bool sliced = L.slicesOf(full) > 1;
        const double height = L.sliceHeight(full, slice);
        auto group = std::make_shared<ReportGroup>(0, 0);
        for (int c = 0; c < n && c < int(row.size()); ++c) {
            if (L.sheetOf[c] != sheet) continue;
            const double w = MMToPixel(mColumnWidthsMM[c]) - kCellMargin;
            const TableCell& cell = row[c];
            if (cell.kind == TableCell::Kind::Picture) {
                if (const ReportPictureRef picture = decoded[std::size_t(c)]) {
                    if (slice > 0) continue;
                    auto image = pictureElement(picture);
                    const double p = image->Width_Pixel_Scaled();
                    if (L.k < 1) image->ScaleTo(image->Width_MM_Scaled() * L.k, image->Height_MM_Scaled() * L.k);
                    image->Left_Pixel = (L.left[c] + 5 + (w > p ? (w - p) / 2 : 0)) * L.k;
                    image->Top_Pixel = 5 * L.k;
                    group->Element_Add(image);
                    continue;
                }
            }
            QString value = cell.kind == TableCell::Kind::Picture ? QStringLiteral("(BLOB)") : cellText(cell, align);
            if (cell.kind == TableCell::Kind::Picture) align = QStringLiteral("left");
            // A number stays on one line, cut with "..." should even its exponent form not fit.
            const bool wraps = !isNumber(cell) && (L.capped[c] || hasLineBreak(value));
            if (sliced && wraps) value = textSlice(c, value, w, slice);
            if (slice > 0 && (!wraps || value.isEmpty())) continue;
            auto text = std::make_shared<TextElement>();
            text->Font = L.cellFontDrawn;
            // A column that never needs a second line keeps its texts on one line: they fit
            // its box by measure (or are cut to it with "..."), and one line is laid out far
            // faster than a wrap. A wrapping text breaks a word wider than its box.
            text->WrapLines = wraps;
            text->BreakLongWords = true;
            // A left-aligned line may use the cell's right margin too: it fits its column by
            // measure, and with room to spare the cut to the box is settled by an estimate
            // instead of shaping the text once more.
            text->Width_Pixel = (!text->WrapLines && align == QLatin1String("left") ? w + kCellMargin / 2 : w) * L.k;
            text->setText(value);
            text->Align = align;
            text->Left_Pixel = (L.left[c] + 5) * L.k;
            text->Top_Pixel = 5 * L.k;
            group->Element_Add(text);
        }
        if (mGridEnabled) {
            auto grid = std::make_shared<ReportGroup>(0, 0);
            for (int c = 0; c < n; ++c) {
                if (L.sheetOf[c] != sheet) continue;
                auto cell = std::make_shared<RectangleElement>();
                cell->BorderThickness_Pixel = 0.5;
                cell->FillColor = odd ? colBackgroundOdd : colBackgroundEven;
                cell->FillRectangle = true;
                cell->Left_Pixel = L.left[c] * L.k;
                cell->Width_Pixel = MMToPixel(mColumnWidthsMM[c]) * L.k;
                cell->Height_Pixel = height * L.k;
                grid->Element_Add(cell);
            }
            grid->setTop_Pixel(y);
            page.Element_Add(grid);
        }
        group->setTop_Pixel(y);
        page.Element_Add(group);
        y = std::trunc(y + L.scaled(height, mScale));
        odd = !odd;
    }
}
