// The table report's build: the measuring walk, the sheets and the scale, the heading and
// grid groups; the paging and filling walks are in TableReportPages.cpp. See TableReport.h
// for the three walks and the memory they keep.
//
// Row heights: a row is its tallest cell + 10 px. A text cell of a column that never needs
// more than one line (no cell wider than the column, no line break) is one line tall without
// being measured again; a cell of a capped column is measured wrapped at the column's
// content width; a picture is its shown height. The measuring walk works these heights out
// as it goes (a column that reaches the cap has its final width from then on, and its
// earlier cells fit on one line); it keeps them run-length coded, so a table of equal rows
// costs a few numbers. Only a table with line breaks in its texts, or rows of too many
// different heights, takes a separate paging walk.
//
// Fitting shrinks the table to the printable width, but never its text below
// kSmallestFitPoints: a table that would need more goes on over sheets at that size, as
// without fitting, so no row shrinks to nothing and a page holds a readable number of rows.

#include "printing/TableReport.h"

#include <algorithm>
#include <cmath>

#include "platform/fonts/GlyphCoverage.h"
#include "printing/TableReportLayout.h"
#include "report/elements/ReportFont.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportPicture.h"
#include "report/elements/TextElement.h"
#include "report/elements/TextElementAdvance.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"
#include "report/util/ReportYield.h"

using ReportUnits::MMToPixel;
using ReportUnits::PixelToMM;
using namespace TableLayout;

namespace {

// The font a report font shows in on the screen, for asking which characters it has.
QFont tableScreenFont(const ReportFont& font) {
    QFont shown(font.FontName);
    shown.setPixelSize(int(std::max<qint64>(1, font.FontSize)));
    shown.setBold(font.Bold);
    shown.setItalic(font.Italic);
    return shown;
}

}  // namespace

namespace {

constexpr std::size_t kMostHeightRuns = 4096;
// The smallest size fitting shrinks text to: 6-point Liberation Sans has an x-height of
// about 1.1 mm, the least that print reads without a magnifier (the size of fine print).
constexpr double kSmallestFitPoints = 6;

}  // namespace

namespace TableLayout {

bool hasLineBreak(const QString& text) {
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(u'\v');
}

bool isNumber(const TableCell& cell) {
    return cell.kind == TableCell::Kind::Integer || cell.kind == TableCell::Kind::Real;
}

std::shared_ptr<TextElement> wrappedCellText(const std::shared_ptr<ReportFont>& font, double width, const QString& text) {
    auto element = std::make_shared<TextElement>();
    element->Font = font;
    element->WrapLines = true;
    element->BreakLongWords = true;
    element->Width_Pixel = width;
    element->setText(text);
    return element;
}

double wrappedHeight(const std::shared_ptr<ReportFont>& font, double width, const QString& text) {
    return MMToPixel(wrappedCellText(font, width, text)->TextHeight_MM());
}

PictureCellMeasure pictureCellMeasure(const ReportPictureSize& size) {
    const double w = size.horizontalResolution > 0 ? size.width / size.horizontalResolution * 72.0 : 0.0;
    const double h = size.verticalResolution > 0 ? size.height / size.verticalResolution * 72.0 : 0.0;
    const double margin = PixelToMM(kCellMargin);
    const bool fitted = PixelToMM(w) + margin > kPictureMM || PixelToMM(h) + margin > kPictureMM;
    return {std::max(PixelToMM(w), PixelToMM(h)), fitted ? MMToPixel(kPictureMM - margin) : h};
}

}  // namespace TableLayout

void TableReport::Layout::addHeight(double h) {
    if (needsPagingWalk) return;
    if (!heightRuns.empty() && heightRuns.back().first == h) {
        ++heightRuns.back().second;
        return;
    }
    if (heightRuns.size() >= kMostHeightRuns) {
        needsPagingWalk = true;
        heightRuns.clear();
        heightRuns.shrink_to_fit();
        return;
    }
    heightRuns.emplace_back(h, 1);
}

TableReport::TableReport(std::shared_ptr<const PrintOptions> options)
    : DatabaseReport(std::move(options)), mRunState(std::make_unique<RunState>()) {}

TableReport::~TableReport() = default;

qint64 TableReport::GlyphsMissing() const {
    return (mHeadingCoverage ? mHeadingCoverage->missing() : 0) + (mCellCoverage ? mCellCoverage->missing() : 0);
}

QStringList TableReport::GlyphsMissingScripts() const {
    QStringList scripts = mHeadingCoverage ? mHeadingCoverage->scripts() : QStringList();
    if (mCellCoverage) scripts += mCellCoverage->scripts();
    scripts.removeDuplicates();
    return scripts;
}

void TableReport::Table_Settings_GridAndColors(bool grid, const Color& header, const Color& even, const Color& odd) {
    mGridEnabled = grid;
    colBackgroundHeader = header;
    colBackgroundEven = even;
    colBackgroundOdd = odd;
}

void TableReport::GetFields() { mHeadings.clear(); }

std::unique_ptr<TableRowCursor> TableReport::GetContent() {
    return std::make_unique<MemoryTableRows>(std::make_shared<const std::vector<TableRow>>());
}

// ---- runs -------------------------------------------------------------------------------------

void TableReport::Run_Begin() {
    if (++mRunState->depth == 1) Run_Open();
}

void TableReport::Run_End() {
    if (mRunState->depth == 0) return;
    if (--mRunState->depth > 0) return;
    mRunState->cursor.reset();
    mRunState->nextRow = 0;
    Run_Close();
}

ReportOutcome TableReport::ExportTo(ReportExportFilter* filter, bool waitCursor) {
    const RunScope run(*this);
    return DatabaseReport::ExportTo(filter, waitCursor);
}

ReportOutcome TableReport::Print_Run(ReportPrintJob& job) {
    const RunScope run(*this);
    return DatabaseReport::Print_Run(job);
}

// ---- build ------------------------------------------------------------------------------------

void TableReport::Build() {
    DatabaseReport::Build();
    if (Cancelled()) return;
    mRunState->cursor.reset();
    mRunState->forgetRows();
    mBuilding = true;
    try {
        const RunScope run(*this);
        Build_Table();
    } catch (...) {
        mBuilding = false;
        throw;
    }
    mBuilding = false;
}

bool TableReport::Build_Table() {
    mPageWidthPixel = int(printableWidth());
    mFontFamily = options().effectiveFontFamily();
    mFontSize = options().effectiveFontPoints();
    mLayout = std::make_unique<Layout>();
    Layout& L = *mLayout;
    L.cellFont = std::make_shared<ReportFont>();
    L.cellFont->FontName = mFontFamily;
    L.cellFont->FontSize = mFontSize;
    L.headerFont = std::make_shared<ReportFont>();
    L.headerFont->FontName = mFontFamily;
    L.headerFont->FontSize = mFontSize;
    L.headerFont->Bold = true;
    L.headerFont->Underline = !mGridEnabled;
    const std::shared_ptr<TextElement> line = wrappedCellText(L.cellFont, 10000, QStringLiteral("Xg"));
    L.lineHeight = MMToPixel(line->TextHeight_MM());
    // Unrounded: a tall row's lines are counted from its height.
    L.lineStep = std::max(1.0, line->lineHeight() / printScale());
    L.advances72 = TextAdvance_TableFor(*L.cellFont, true);
    mColumnWidthsMM.clear();
    mSheetStarts.clear();
    mBands.clear();
    mRowsCounted = 0;
    mHeadingCoverage.reset();
    mCellCoverage.reset();
    mScale = 100;

    if (!mFailureText.isEmpty()) {
        Page_AddNew();
        return true;
    }
    GetFields();
    std::unique_ptr<TableRowCursor> rows = GetContent();
    if (!rows) {
        if (mFailureText.isEmpty()) mFailureText = QStringLiteral("RecordSet is NIL");
        Page_AddNew();
        return true;
    }
    if (!Build_Table_PreCalc(*rows)) return false;
    if (!rows->errorMessage().isEmpty()) {
        // The statement failed part way (a run-time error of a later row).
        mFailureText = rows->errorMessage();
        mBands.clear();
        Page_AddNew();
        return true;
    }
    rows.reset();

    const int extra = sheetCount() - 1;
    setPage_SheetsToTheRight(extra);
    L.k = mScale / 100;
    L.cellFontDrawn = L.cellFont;
    L.headerFontDrawn = L.headerFont;
    if (L.k < 1) {
        // Shrunk as fonts of whole points; a group's Scale would make the export draw every
        // row as a picture.
        // (A hair over, so the floor's 6/11 of 11 points is 6 points.)
        const qint64 points = std::max<qint64>(1, qint64(std::floor(mFontSize * L.k + 1e-9)));
        L.cellFontDrawn = std::make_shared<ReportFont>(*L.cellFont);
        L.cellFontDrawn->FontSize = points;
        L.headerFontDrawn = std::make_shared<ReportFont>(*L.headerFont);
        L.headerFontDrawn->FontSize = points;
    }
    L.heading = Build_Table_Header(L.headingHeight);
    if (mGridEnabled) L.headingGrid = Build_Table_Grid(L.headingHeight, colBackgroundHeader);
    for (std::size_t i = 0; i < L.heading.size(); ++i) {
        L.heading[i]->setTop_Pixel(mHeaderBottom);
        if (mGridEnabled) L.headingGrid[i]->setTop_Pixel(mHeaderBottom);
    }
    L.rowsTop = std::trunc(mHeaderBottom + L.scaled(L.headingHeight, mScale));
    // A row taller than the table area goes on over the next pages, a slice a page.
    L.area = std::max(kCellMargin + 1, (mFooterTop - L.rowsTop) * 100 / mScale);
    L.sliceLines = std::max<qint64>(1, qint64(std::floor((L.area - kCellMargin) / L.lineStep)));
    if (!Build_Table_Pages()) return false;
    for (std::size_t b = 0; b < mBands.size(); ++b) {
        for (int s = 0; s < sheetCount(); ++s) Page_AddNew();
        ReportYield::yield();
        if (Cancelled()) return false;
    }
    return true;
}

bool TableReport::Build_Table_PreCalc(TableRowCursor& rows) {
    Layout& L = *mLayout;
    const int n = int(mHeadings.size());
    const double margin = PixelToMM(kCellMargin);
    const double scale = printScale();
    std::vector<double> widths(n, 0.0);
    L.capped.assign(n, false);
    mHeadingCoverage = std::make_unique<GlyphCoverage>(tableScreenFont(*L.headerFont));
    mCellCoverage = std::make_unique<GlyphCoverage>(tableScreenFont(*L.cellFont));
    for (int c = 0; c < n; ++c) {
        mHeadingCoverage->add(mHeadings[c]);
        const double heading = ReportUnits::StringWidth(mHeadings[c], L.headerFont.get(), false, false) / scale;
        widths[c] = PixelToMM(heading) + margin;
    }
    const std::shared_ptr<TextAdvanceTable> advances = TextAdvance_TableFor(*L.cellFont, false);
    TableRow row;
    QString align;
    while (rows.next(row)) {
        if (Cancelled()) return false;
        double height = 0;
        for (int c = 0; c < n && c < int(row.size()); ++c) {
            const TableCell& cell = row[c];
            if (cell.kind == TableCell::Kind::Picture) {
                // Measured from its header where that tells the size: decoded only to be drawn.
                if (const std::optional<ReportPictureSize> size = ReportPictures::readSize(cell.picture)) {
                    const PictureCellMeasure measure = pictureCellMeasure(*size);
                    double v = measure.largerSideMM + margin;
                    if (v > kPictureMM) v = kPictureMM;
                    if (!L.capped[c]) widths[c] = std::max(widths[c], v);
                    height = std::max(height, measure.shownHeight);
                    if (!L.capped[c] && widths[c] > kCapMM) {
                        widths[c] = kCapMM;
                        L.capped[c] = true;
                    }
                    continue;
                }
                // Bytes that no longer decode print as a BLOB's text.
            }
            const QString text = cell.kind == TableCell::Kind::Picture ? QStringLiteral("(BLOB)") : cellText(cell, align);
            mCellCoverage->add(text);
            if (hasLineBreak(text)) L.needsPagingWalk = true;
            if (!L.capped[c] && !text.isEmpty()) {
                // Only a text that may be the widest so far is measured exactly; the
                // estimate from character advances settles the rest.
                const double widest = MMToPixel(widths[c] - margin) * scale;
                if (advances->estimate(text) * 1.02 + 2 >= widest) {
                    const double w = ReportUnits::StringWidth(text, L.cellFont.get(), false, false) / scale;
                    widths[c] = std::max(widths[c], PixelToMM(w) + margin);
                }
            }
            // The cap holds once a row is measured, also for a column as wide as a long heading.
            if (!L.capped[c] && widths[c] > kCapMM) {
                widths[c] = kCapMM;
                L.capped[c] = true;
            }
            if (L.capped[c] && !L.needsPagingWalk && !isNumber(cell)) {
                height = std::max(height, wrappedHeight(L.cellFont, MMToPixel(kCapMM) - kCellMargin, text));
            } else {
                height = std::max(height, L.lineHeight);
            }
        }
        L.addHeight(height + kCellMargin);
        ++mRowsCounted;
        ReportYield::yield();
    }
    if (Cancelled()) return false;

    // Fitting: the scale that brings every column onto one sheet, but not below the floor.
    mScale = 100;
    bool oneSheet = false;
    if (mFitOnPageWidth) {
        double total = 0;
        for (int c = 0; c < n; ++c) total += widths[c];
        if (MMToPixel(total) > mPageWidthPixel) mScale = mPageWidthPixel / MMToPixel(total) * 100;
        const double floor = std::min(100.0, kSmallestFitPoints / std::max(1, mFontSize) * 100);
        oneSheet = mScale >= floor;
        mScale = std::max(mScale, floor);
    }
    // Sheets: greedy, left to right, each as wide as the printable width at the scale; a
    // column wider than a sheet gets a sheet of its own, and no sheet is ever opened while
    // the current one holds no column.
    const double sheetWidth = PixelToMM(mPageWidthPixel) * 100 / mScale;
    double current = 0;
    int columnsOnSheet = 0;
    mSheetStarts.push_back(0);
    for (int c = 0; c < n; ++c) {
        const double w = widths[c];
        mColumnWidthsMM.push_back(w);
        if (!oneSheet && columnsOnSheet > 0 && current + w > sheetWidth) {
            mSheetStarts.push_back(c);
            current = w;
            columnsOnSheet = 1;
        } else {
            current += w;
            ++columnsOnSheet;
        }
    }

    L.sheetOf.assign(n, 0);
    L.left.assign(n, 0);
    int sheet = -1;
    double x = 0;
    for (int c = 0; c < n; ++c) {
        if (std::find(mSheetStarts.begin(), mSheetStarts.end(), c) != mSheetStarts.end()) {
            ++sheet;
            x = 0;
        }
        L.sheetOf[c] = std::max(sheet, 0);
        L.left[c] = x;
        x += MMToPixel(mColumnWidthsMM[c]);
    }
    return true;
}

// ---- heading and grid -------------------------------------------------------------------------

std::vector<std::shared_ptr<ReportGroup>> TableReport::Build_Table_Header(double& height) {
    const Layout& L = *mLayout;
    height = 0;
    std::vector<std::shared_ptr<ReportGroup>> groups;
    for (int s = 0; s < sheetCount(); ++s) groups.push_back(std::make_shared<ReportGroup>(0, 0));
    // A heading takes at most half the table area; a longer name ends in "…".
    const double most = std::max(L.lineHeight, (mFooterTop - mHeaderBottom) / 2 - kCellMargin);
    for (int c = 0; c < int(mHeadings.size()); ++c) {
        const double width = MMToPixel(mColumnWidthsMM[c]) - kCellMargin;
        QString name = mHeadings[c];
        double h = wrappedHeight(L.headerFont, width, name);
        if (h > most) {
            name = cutToHeight(name, width, most, L.headerFont);
            h = wrappedHeight(L.headerFont, width, name);
        }
        height = std::max(height, h);
        auto text = wrappedCellText(L.headerFontDrawn, width * L.k, name);
        text->Left_Pixel = (L.left[c] + 5) * L.k;
        text->Top_Pixel = 5 * L.k;
        groups[L.sheetOf[c]]->Element_Add(text);
    }
    height += kCellMargin;
    return groups;
}

std::vector<std::shared_ptr<ReportGroup>> TableReport::Build_Table_Grid(double height, const Color& colour) {
    const Layout& L = *mLayout;
    std::vector<std::shared_ptr<ReportGroup>> groups;
    for (int s = 0; s < sheetCount(); ++s) groups.push_back(std::make_shared<ReportGroup>(0, 0));
    for (int c = 0; c < int(mHeadings.size()); ++c) {
        auto cell = std::make_shared<RectangleElement>();
        cell->BorderThickness_Pixel = 0.5;
        cell->FillColor = colour;
        cell->FillRectangle = true;
        cell->Left_Pixel = L.left[c] * L.k;
        cell->Top_Pixel = 0;
        cell->Width_Pixel = MMToPixel(mColumnWidthsMM[c]) * L.k;
        cell->Height_Pixel = height * L.k;
        groups[L.sheetOf[c]]->Element_Add(cell);
    }
    return groups;
}

QString TableReport::cutToHeight(const QString& value, double width, double limit,
                                   const std::shared_ptr<ReportFont>& font) const {
    const std::shared_ptr<TextElement> probe = wrappedCellText(font, width, value);
    if (MMToPixel(probe->TextHeight_MM()) <= limit) return value;
    // The lines that fit, the last one ending in an ellipsis.
    const double line = std::max(1.0, mLayout->lineHeight);
    const qint64 fit = std::max<qint64>(1, qint64(limit / line));
    QStringList kept;
    for (qint64 i = 1; i <= std::min(fit, probe->LinesCount()); ++i) kept.append(probe->Lines(i).trimmed());
    if (kept.isEmpty()) return value;
    QString last = kept.takeLast();
    const double room = width * printScale();
    // Whole characters come off the end, never half a surrogate pair.
    while (!last.isEmpty() && ReportUnits::StringWidth(last + QChar(0x2026), font.get(), false, false) > room)
        last.chop(last.size() >= 2 && last.back().isLowSurrogate() && last.at(last.size() - 2).isHighSurrogate() ? 2 : 1);
    kept.append(last + QChar(0x2026));
    return kept.join(u'\n');
}

QString TableReport::cellText(const TableCell& cell, QString& align) const {
    const QString plain = TableCellText::convert(cell, align);
    if (!isNumber(cell)) return plain;
    // Measured at 72 dpi, so every walk decides alike at whatever resolution it runs.
    const double room = MMToPixel(kCapMM) - kCellMargin;
    const Layout& L = *mLayout;
    if (L.advances72 && L.advances72->estimate(plain) * 1.02 + 2 < room) return plain;
    if (ReportUnits::StringWidthWithoutDPI(plain, L.cellFont.get(), false) <= room) return plain;
    return TableCellText::exponent(cell.kind == TableCell::Kind::Real ? cell.real : double(cell.integer));
}

void TableReport::fillError(ReportPage& page) {
    auto box = std::make_shared<RectangleElement>();
    box->Left_Pixel = 0;
    box->Top_Pixel = mHeaderBottom;
    box->Width_Pixel = mPageWidthPixel;
    box->setHeight_MM(20);
    box->Text = mFailureText;
    if (!box->Font) box->Font = std::make_shared<ReportFont>();
    box->Font->Bold = true;
    box->Font->FontColor = Color::fromInteger(0xFF0000);
    page.Element_Add(box);
}
